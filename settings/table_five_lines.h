#pragma once

#include "base/result.h"
#include "settings/project_settings.h"

#include <QString>
#include <QStringList>

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::settings {

// The figures of the dispatch sub-lines of table five, as generation works them out.
struct DispatchFigures
{
    QString people;        // P: people dispatched ("" when unknown)
    QString peopleText;    // Pt: P as a whole number
    QString fee;           // F: dispatch fee per person
    QString text;          // Pt×2×F元/人 ("" when T4 is empty)
    QString organised;     // Q: organised general workers dispatched
    QString organisedFee;  // E: their fee per person
    QString organisedText; // Q×2×E元/人 ("" when there are none to dispatch)
};

// The dispatch figures from the labour days of table three (D), T5 (G), T4 (L), the engineering
// type C5 and the edition: people by the labour-day band (429/425/571), fee per person by the
// distance band (427) beginning above the edition's threshold (26 km in edition "1", 35 km
// otherwise, as the fee formulas count it), and for a 通信线路工程 with organised general workers
// (G above 0) their count (700) and fee (428).
DispatchFigures dispatchFigures(budget::BudgetDocument &doc, const SettingsValues &values);

// The management band of cost C (in 万元): 100, 300, 500, 1000, 2000, 3000, 5000 give bands 1 to
// 7; above 5000 band 8.
int managementBand(double cost);
// The supervision band of cost C (in 万元): 50 … 100000 give bands 1 to 13; above, band 14.
int supervisionBand(double cost);

// The fee lines whose columns a rule of their own fills (every other row is an ordinary numbered
// line with its row's formula), by name.
QStringList tableFiveLineRules();

// Regenerates the table five lines (B5J) of the single project shown from the fee-rate rows whose
// syid begins with "0102" and have sc: the root as the 总计 line, the numbered lines, the dispatch
// sub-lines of 技工调遣费 and 成建制普工, the supervision sub-lines (K24), the management fee by the
// cost of table two's first line (×50% in edition "1" without K28), the quality supervision fee
// by the engineering type, 生产准备费 and 大型施工机械调遣费 computed at once; then the parent links
// (sjfyb). Without such rows nothing changes. False (and the file as it was) when a statement
// failed.
Result<void> generateTableFive(budget::BudgetDocument &doc, const SettingsValues &values);

} // namespace telvanta::settings
