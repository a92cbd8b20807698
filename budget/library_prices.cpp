/*
 * Writes the material summary's prices back into the library database inside one transaction. A
 * row with a code that dezck knows has its price overwritten in dezck and clk. Otherwise, if the
 * user list does not already hold the code, the material is copied from the project's shown table
 * into clk_yh. The returned count includes updated and added materials alike, and a failed commit
 * turns it into -1.
 */
#include "budget/library_prices.h"

#include "budget/budget_document.h"
#include "budget/material_class.h"
#include "store/database.h"
#include "store/material_queries.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

int savePricesToLibrary(BudgetDocument &doc, const QString &table, const QList<PriceRow> &rows)
{
    store::Database &lib = doc.libconn();
    store::Database &db = doc.projconn();
    // An empty project table name stops the work before the library is touched.
    const QString shown = db.table(table);
    if (shown.isEmpty())
        return -1;
    int stored = 0;
    store::Transaction tx(lib);
    for (const PriceRow &row : rows) {
        if (row.code.isEmpty())
            continue;
        bool ok = false;
        // A price that is not a number, including an empty cell, is stored as 0.0; the row is not
        // skipped.
        const double price = row.price.toDouble(&ok);
        const QVariant value = ok ? price : 0.0;
        if (lib.scalar(u"SELECT count(*) FROM dezck WHERE 材料编号=?"_s, {row.code}).toInt() > 0) {
            lib.run(u"UPDATE dezck SET 单价=? WHERE 材料编号=?"_s, {value, row.code});
            lib.run(u"UPDATE clk SET 单价=? WHERE 材料编号=?"_s, {value, row.code});
            // An empty source leaves the existing 备注 unchanged.
            if (!row.source.isEmpty())
                lib.run(u"UPDATE dezck SET 备注=? WHERE 材料编号=?"_s, {row.source, row.code});
            ++stored;
            continue;
        }
        if (store::inUserMaterials(lib, row.code))
            continue;
        // Only the current project's first row with that code, in id order, is copied. A code the
        // project lacks is skipped and not counted.
        QSqlQuery project = db.query(u"SELECT 名称, 单位, 单价, TYPE FROM "_s + shown
                                         + u" WHERE 材料编号=? AND 项目编号=? ORDER BY id"_s,
                                     {row.code, doc.curprojno});
        if (!project.next())
            continue;
        lib.run(
            u"INSERT INTO clk_yh (材料编号, 序号, 材料名称, 单位, 单价, type) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {row.code, u"05"_s, project.value(0), project.value(1), project.value(2),
             classCode(project.value(3).toString())});
        ++stored;
    }
    return tx.commit() ? stored : -1;
}

} // namespace telvanta::budget
