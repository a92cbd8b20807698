#pragma once

#include "base/result.h"
#include "import/table_source.h"
#include "library/quota_workbook_import.h"

#include <QList>
#include <QString>

namespace telvanta::store {
class Database;
}
namespace telvanta::library {
class PriceFile;
}

namespace telvanta::imports {

// Market prices read from a sheet of a workbook into a price file. The user maps the sheet's
// columns to the fields 材料编号, 名称, 规格程式, 单位 and 单价 (单价 is required). A row is
// matched to a library material (clk) by its 材料编号, else by 名称 + 规格程式 + 单位 (one
// material only); a row without a price that reads as a number is skipped and listed, a row that
// matches no material is listed as unmatched. The prices of the matched rows are written into the
// price file as one unit.

// The fields in order, and the header texts that suggest each.
QList<library::HeaderField> priceImportFields();

// The columns the header texts of the sheet's first row suggest.
library::ColumnMapping suggestedPriceMapping(const SourceTable &table);

// A mapping written as "材料编号=A,名称=B,单价=E" (the sheet's column letters or captions); an
// unknown field or column is refused.
Result<library::ColumnMapping> parsePriceMapping(const QString &text, const SourceTable &table);

enum class PriceRowOutcome {
    Changed,   // matched, the file gets a new price
    Unchanged, // matched, the file has that price already
    Unmatched, // no library material
    Skipped,   // no price that reads as a number
};
// 更新, 无变化, 未匹配, 跳过.
QString priceRowOutcomeName(PriceRowOutcome outcome);

struct PriceImportRow
{
    int sheetRow = 0; // the row of the sheet, from 1
    QString code;     // as the sheet has it
    QString name;
    QString model;
    QString unit;
    QString priceText;
    double price = 0;
    QString material; // the library material it matched
    PriceRowOutcome outcome = PriceRowOutcome::Unmatched;
};

struct PriceImportReport
{
    QList<PriceImportRow> rows;
    int count(PriceRowOutcome outcome) const;
};

// Reads the rows (after the first, which holds the headers) and decides each one against the
// library and the price file as they stand. A mapping without 单价, or with a column the sheet
// does not have, is refused.
Result<PriceImportReport> previewPriceImport(store::Database &library, library::PriceFile &file,
                                             const SourceTable &table,
                                             const library::ColumnMapping &mapping);
// Decides again and writes the prices of the changed rows into `file`, as one unit.
Result<PriceImportReport> applyPriceImport(store::Database &library, library::PriceFile &file,
                                           const SourceTable &table,
                                           const library::ColumnMapping &mapping);

// The report as text: the counts, then every row read with what became of it, by row number and
// name.
QString priceImportReportText(const PriceImportReport &report);

} // namespace telvanta::imports
