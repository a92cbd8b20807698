#pragma once

#include "base/result.h"
#include "settings/project_settings.h"

#include <QString>
#include <QStringList>

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::settings {

// A material class of the material fee lines: its name and the text box of its distance.
struct MaterialClass
{
    QString name;
    int distance; // index of the text box T6 … T12
};
// The seven classes in their order: 光缆 … 水泥及水泥制品, then 设备.
const QList<MaterialClass> &materialClasses();

// The transport band of a distance: 100, 200, 300, 400, 500, 750, 1000, 1250, 1500, 1750, 2000
// give bands 1 to 11; above 2000 band 99.
int transportBand(double km);

// The groups of material fee lines in the order they are written: the class lines with their
// transport, then the insurance, purchase and storage, agency and supply fees, by name.
QStringList materialFeeRules();

// Regenerates the material fee lines (yfset) of the single project shown: per class its header
// and subtotal and, when K1 or K9 is checked and the class has a distance, its transport lines
// (自购主材 or the two equipment sources, and 局领主材) at the rate of its distance band; the
// subtotals by source; transport insurance (per class with K39), of equipment; purchase and
// storage by the engineering type (per class with K37), of equipment; the agency fee (per class
// with K36); the equipment supply fee (edition "1": two transfers or none by O1, else row 1060);
// the closing 合计 and 总计 lines. Which lines are charged (是否) follows K0 to K11. False (and
// the file as it was) when a statement failed.
Result<void> generateMaterialFees(budget::BudgetDocument &doc, const SettingsValues &values);

} // namespace telvanta::settings
