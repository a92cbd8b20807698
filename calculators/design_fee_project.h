#pragma once

#include "base/result.h"
#include "calculators/design_fee.h"

#include <QList>
#include <QString>

#include <utility>

namespace telvanta::store {
class Database;
}
namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::calculators {

// The survey and design fee calculator in a project file: its state kept in xtxx and the fee
// written into table five.

// The name of the table five line the fee goes into.
QString feeLineName();

// The six xtxx rows (mc, nr) of the calculator's state: 电力类别, 勘察阶段, 工程类型, 设计表,
// 附加系数, 设计数据, with the full-width separators "；" and "|".
QList<std::pair<QString, QString>> stateRows(const DesignFeeCalculator &calculator);

// Restores the state from xtxx: the service type, the design table, the complexity, the stage,
// the checked adjustment rows and the text fields; then the design fee is computed again (from
// the project's totals). False, with the defaults computed instead, when the file has no state
// (no row 电力类别).
Result<bool> restoreState(store::Database &project, DesignFeeCalculator &calculator);

// The id of the single project's table five line "勘察设计费" (B5J); 0 when it has none.
Result<qint64> feeLine(store::Database &project, const QString &projectNo);

// What "是否生成勘察设计费!" = 是 stores, as one unit: the six xtxx rows, the table five line
// "勘察设计费" of the single project shown (备注 "勘察费:" survey fee "+设计费:" design fee, 合计
// their sum), then tables five and one computed again. False (the state stored, no line
// written) when the single project has no such line. On a failure nothing is stored and the
// totals and pending-work flags are as they were.
Result<bool> writeDesignFee(budget::BudgetDocument &doc, const DesignFeeCalculator &calculator);

// The 备注 text of the line.
QString feeLineNote(const DesignFeeCalculator &calculator);

} // namespace telvanta::calculators
