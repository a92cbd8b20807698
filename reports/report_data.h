#pragma once

#include "base/result.h"
#include "reports/report_template.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

namespace telvanta::store {
class Database;
}

namespace telvanta::reports {

// What a detail row is to the page layout: an ordinary row, a heading that opens the rows after
// it (never the last row of a page), or one of the closing lines (the totals that end a table,
// never alone on a page).
enum class RowKind { Body, Heading, Closing };

// A detail query: one table of the project file (b3j optionally joined with gcl), the fields it
// reads in order ("#" the running number, "" nothing), its order terms ("column", "column desc"
// or "column=value", which sorts the rows equal to value last) and which rows the running
// number counts. The table "gcxx" is the construction project: one row per single project with
// the figures of its table one's 总计 line, and a closing 总计 row (see detailValues).
struct DetailSource
{
    QString table;
    QStringList fields;
    QStringList order;
    bool joinGcl = false;
    Numbering numbering = Numbering::All;

    static DetailSource of(const ReportTemplate &t);
};

// The rows of a detail query as the printed tables show them, one value per field, read
// without changing the file. The rules the printed forms follow are applied to the result:
// - materials of quantity 0 and fee lines of amount 0 of table four are left out;
// - 序号 of tables three and four is the running number (quota items; materials with a code);
// - table one's deduction lines (subsort 5 or RecType 5) are negative; 表编号 is the table's
//   printed number (B2 → 表二); 总价值_外币 holds only the foreign-currency part, the imported
//   lines (B4Y…, B5Y) at 总价值_人民币 divided by the exchange rate (xtbl T 21, 1 when none) and
//   the subtotal lines their sums, and nothing at all when the single project has no imported
//   line;
// - 单位 of 表三乙 and 表三丙 is the unit of the quota item the machine serves (the machine's own
//   unit, 台班, heads the amount columns);
// - 单价_外币 and 合计_外币 of 表四乙 are 单价 and 合计 divided by the exchange rate;
// - gcxx: per single project (tree order) its 项目编号, 项目名称 (without the "[项目编号]"
//   prefix), 索引, 造价 and the columns of its table one's 总计 line, 生产准备及开办费 (the
//   其他费用 of its subsort 5 lines) and 序号 1, 2, …; then a closing row 总计 with the sums.
// Numbers come as doubles, texts as strings, empty cells as null values.
struct DetailValues
{
    QList<QVariantList> rows;
    QList<RowKind> kinds;
};
Result<DetailValues> detailValues(store::Database &db, const DetailSource &source,
                                  const QString &projectNo);

// True when detailValues knows the field for the table: a column of the schema (of gcl as well
// when joined; of B1 for gcxx) or one of the derived fields above.
bool knowsField(store::Database &db, const QString &table, const QString &field,
                bool joinGcl = false);
// A template checked before it is stored or used from a file: the page and columns
// (ReportTemplate::validate), then its table, its columns' fields and its order against the
// project file's schema. Computed fields are only those detailValues derives (the running
// number, the foreign-currency amounts through the single project's 汇率, …). The message
// names the field at fault.
Result<void> checkTemplate(store::Database &db, const ReportTemplate &t);

// The fields a "select *" of the table reads: its schema's columns without the bookkeeping ones.
QStringList allFields(store::Database &db, const QString &table);
// The fields a designer may give a column of the table: allFields, gcl's columns when joined and
// the derived fields of the table (the running number, the foreign-currency amounts, …).
QStringList fieldChoices(store::Database &db, const QString &table, bool joinGcl);
// True when a field of the table holds numbers (a real or integer column, or a derived amount).
bool isNumberField(store::Database &db, const QString &table, const QString &field);

// The detail rows of a template for one single project, one text per grid column as printed
// (formatCell), with their values and kinds. The template is outside input: its table, columns
// and order are checked against the project file's schema (an unknown name refuses the
// template) and the project number is a bound parameter.
struct DetailContent
{
    QList<QStringList> texts;
    QList<QVariantList> values;
    QList<RowKind> kinds;
};
Result<DetailContent> detailContent(store::Database &db, const ReportTemplate &t,
                                    const QString &projectNo);
Result<QList<QStringList>> detailRows(store::Database &db, const ReportTemplate &t,
                                      const QString &projectNo);

// The statement detailValues runs and its parameters (the project number first), or the reason
// the query is refused.
struct DetailQuery
{
    QString statement;
    QVariantList params;
};
Result<DetailQuery> detailStatement(store::Database &db, const ReportTemplate &t,
                                    const QString &projectNo);

// The printed title and number of a table (bgset): the title with its first "预算" (else
// "决算") replaced by the document kind when one is given; the construction project's summary
// (gcxx) is "建设项目总" + kind + "表（汇总表）", numbered 汇总表. Empty texts for a table bgset
// does not list.
std::pair<QString, QString> tableTitle(store::Database &db, const QString &table,
                                       const QString &documentKind);

// The single projects of the file in tree order (gcxx rows whose 索引 has 6 characters).
QStringList singleProjects(store::Database &db);
// The 项目编号 of the construction project (the gcxx row whose 索引 has 2 characters); "" when
// the file has none.
QString constructionProject(store::Database &db);
// The exchange rate of a single project (xtbl T 21); 1 when it is missing or not positive.
double exchangeRate(store::Database &db, const QString &projectNo);

// The report parameters of a single project (loadbl): project variables, totals and amounts
// in words, and the table's printed title and number from bgset for `table`. library may be
// null (no 资格证号 then). unitName, when not empty, replaces 施工单位 and 编制单位.
QHash<QString, QString> reportParameters(store::Database &db, store::Database *library,
                                         const QString &projectNo, const QString &table,
                                         const QString &unitName = {});

// A number as a template column prints it: "0.00" → two decimals, rounded half away from zero.
QString formatCell(const QVariant &value, const ReportColumn &column);
// The decimals of a number format ("0.00" → 2; -1 when it is not a number format).
int decimalsOf(const QString &format);

} // namespace telvanta::reports
