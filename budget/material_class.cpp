#include "budget/material_class.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

MaterialClass materialClass(const QString &typeCode)
{
    bool ok = false;
    const int code = typeCode.trimmed().toInt(&ok);
    switch (ok ? code : 0) {
    case 2:
        return {u"光缆"_s, u"自购主材"_s};
    case 4:
        return {u"电缆"_s, u"自购主材"_s};
    case 6:
        return {u"钢材及其它"_s, u"自购主材"_s};
    case 8:
        return {u"塑料及塑料制品"_s, u"自购主材"_s};
    case 10:
        return {u"木材及木制品"_s, u"自购主材"_s};
    case 12:
        return {u"水泥及水泥制品"_s, u"自购主材"_s};
    case 14:
        return {u"设备"_s, u"需要安装设备"_s};
    default:
        return {QString(), u"自购主材"_s};
    }
}

QString classCode(const QString &type)
{
    for (int code = 2; code <= 14; code += 2) {
        if (materialClass(QString::number(code)).type == type)
            return QString::number(code);
    }
    return {};
}

} // namespace telvanta::budget
