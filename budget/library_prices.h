#pragma once

#include <QList>
#include <QString>

namespace telvanta::budget {

class BudgetDocument;

// One data row of the material summary grid as miEbcjg reads it.
struct PriceRow
{
    QString code;   // 材料编号 (column 1)
    QString price;  // 单价 (column 6); empty counts as 0
    QString source; // 材料来源 (column 9)
};

// miEbcjg: the prices of the material summary go to the library. A material the library's
// quota materials (dezck) know gets its price there and in clk, and its source as dezck's 备注
// when it has one; an unknown material not yet among the user's materials (clk_yh) is added
// there from the row of `table` of the single project shown (序号 "05", the class code of its
// TYPE). Rows without 材料编号 are skipped. Gives the number of materials stored, -1 when the
// library refused the work (then nothing is stored).
int savePricesToLibrary(BudgetDocument &doc, const QString &table, const QList<PriceRow> &rows);

} // namespace telvanta::budget
