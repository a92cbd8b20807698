#pragma once

#include <QString>
#include <QVariant>

#include "store/edition.h"

#include <optional>

namespace telvanta::settings {

// Small pieces the generators of fee lines share (the band lookups and the formulas in n are
// the fee-rate table's own, in budget/fee_bands.h).

// The number a settings text holds ("120", " 7.5"); nothing for an empty or non-numeric text.
std::optional<double> numberIn(const QString &text);
// True when the text holds a number above 0 ("120"; not "", "0" or "abc").
bool positive(const QString &text);
// A figure as the generated texts carry it: the shortest plain decimal (95, 92.5, 0.13).
QString figure(double value);
// K25 read as "设备安装工程为引进工程": only in the editions that caption it so ("1" and "2"); in
// edition "" the same box means "计算表二税金时扣除光缆电缆费用".
bool importedProject(bool k25, store::Edition libedition);
// A 费率 read from the fee-rate table as text: its figure, or "" when empty.
QString rateText(const QVariant &rate);

} // namespace telvanta::settings
