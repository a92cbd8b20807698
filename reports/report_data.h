#pragma once

#include "base/result.h"
#include "reports/report_template.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace telvanta::store {
class Database;
}

namespace telvanta::reports {

// The detail rows of a template for one single project, one text per grid column as printed.
// The template is outside input: its table, columns and order are checked against the project
// file's schema (an unknown name refuses the template) and the project number is a bound
// parameter. Reading never changes the file: rows the printed tables leave out (materials of
// quantity 0) are filtered, running numbers are counted and the deduction rows of table one
// are printed negative, all in the query's result.
Result<QList<QStringList>> detailRows(store::Database &db, const ReportTemplate &t,
                                      const QString &projectNo);

// The statement detailRows runs and its parameters (the project number first), or the reason
// the template is refused. An order term "column=value" sorts the rows equal to value last.
struct DetailQuery
{
    QString statement;
    QVariantList params;
};
Result<DetailQuery> detailStatement(store::Database &db, const ReportTemplate &t,
                                    const QString &projectNo);

// The report parameters of a single project (loadbl): project variables, totals and amounts
// in words, and the table's printed title and number from bgset for `table`. library may be
// null (no 资格证号 then). unitName, when not empty, replaces 施工单位 and 编制单位.
QHash<QString, QString> reportParameters(store::Database &db, store::Database *library,
                                         const QString &projectNo, const QString &table,
                                         const QString &unitName = {});

// A number as a template column prints it: "0.00" → two decimals, rounded half away from zero.
QString formatCell(const QVariant &value, const ReportColumn &column);

} // namespace telvanta::reports
