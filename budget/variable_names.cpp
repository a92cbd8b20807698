/*
 * Names a control by joining its group and its index, with a dot only for groups that begin with
 * O. It finds a caption by comparing that name with each kProjectVariables row in turn.
 */
#include "budget/variable_names.h"

namespace telvanta {

using namespace Qt::StringLiterals;

QString controlName(const ProjectVariable &variable)
{
    const QString group = QString::fromUtf16(variable.group);
    const QString index = QString::number(variable.index);
    return group.startsWith(u'O') ? QString(group + u'.' + index) : QString(group + index);
}

QString variableCaption(const QString &control)
{
    for (const ProjectVariable &v : kProjectVariables) {
        if (controlName(v) == control)
            return QString::fromUtf16(v.caption);
    }
    return QString();
}

} // namespace telvanta
