/*
 * Maps a numeric material TYPE code to its class and type, and back. materialClass accepts the
 * even codes 2 to 14. Any other number, or text that is not a number, gives an empty class with
 * the bought-materials type. classCode returns the first of those seven codes whose type equals
 * the given one.
 */
#include "budget/material_class.h"

#include "budget/domain_terms.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

MaterialClass materialClass(const QString &typeCode)
{
    bool ok = false;
    const int code = typeCode.trimmed().toInt(&ok);
    switch (ok ? code : 0) {
    case 2:
        return {kOpticalCable, kBoughtMaterials};
    case 4:
        return {kElectricCable, kBoughtMaterials};
    case 6:
        return {kSteel, kBoughtMaterials};
    case 8:
        return {kPlastics, kBoughtMaterials};
    case 10:
        return {kTimber, kBoughtMaterials};
    case 12:
        return {kCement, kBoughtMaterials};
    case 14:
        return {kEquipment, kInstalledEquipment};
    default:
        return {QString(), kBoughtMaterials};
    }
}

QString classCode(const QString &type)
{
    for (int code = 2; code <= 14; code += 2) {
        // Six codes share kBoughtMaterials, so that type gives "2", the first one in the loop,
        // while kInstalledEquipment gives "14"; a type that matches none gives an empty string.
        if (materialClass(QString::number(code)).type == type)
            return QString::number(code);
    }
    return {};
}

} // namespace telvanta::budget
