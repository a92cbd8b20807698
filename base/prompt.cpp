#include "base/prompt.h"

#include <QStringList>

namespace telvanta {

using namespace Qt::StringLiterals;

bool reportFailure(Prompt &prompt, const QString &action, const Result<void> &result)
{
    if (result.ok())
        return true;
    if (!result.cancelled())
        prompt.warn(action + u"失败："_s + result.error());
    return false;
}

QString toQtNameFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty() && parts.at(i + 1).isEmpty())
            continue;
        QString pattern = parts.at(i + 1);
        pattern.replace(u';', u' ');
        filters << parts.at(i) + u" (" + pattern + u')';
    }
    return filters.join(u";;");
}

} // namespace telvanta
