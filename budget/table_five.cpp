// Table five: the amounts of the domestic other costs (jsb5) and the total line of the imported
// ones (jsb52).

#include "budget/table_five.h"

#include "store/database.h"
#include "store/transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// One B5J line as the computation holds it.
struct Line
{
    // base is the id of the parent heading. changed marks a line whose 合计 must be written back.
    qint64 id = 0;
    QVariant option;
    qint64 base = 0;
    bool needed = false;
    QString formula; // 备注
    QVariant quantity, price, total;
    bool changed = false;
};

// A quantity or price of "" counts as absent, like null.
bool present(const QVariant &v)
{
    return !v.isNull() && !v.toString().isEmpty();
}

} // namespace

Result<void> jsb5(BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    // The flag is set before any query runs, so it stays set even when the computation fails.
    doc.b5stale = true;
    // A line without an option ranks as a top-level line (level 1): children first, then their
    // headings, the 总计 line (option 0) last, so that it sums amounts already computed.
    QSqlQuery q = db.query(u"SELECT id, option, base, NEEDED, 备注, 数量, 单价, 合计 FROM B5J "
                           "WHERE 项目编号=? ORDER BY coalesce(option, 1) DESC, sort, id"_s,
                           {doc.curprojno});
    if (!q.isActive())
        return store::Database::lastFailure();
    QList<Line> lines;
    while (q.next()) {
        lines.append({q.value(0).toLongLong(), q.value(1), q.value(2).toLongLong(),
                      q.value(3).toBool(), q.value(4).toString(), q.value(5), q.value(6),
                      q.value(7)});
    }
    // The read is finished before the transaction below writes to B5J.
    q.finish();
    // Maps a parent id to its child lines. A base of 0, or a base equal to the line's own id,
    // makes no child. The pointers stay valid because lines is not resized afterwards. Because
    // children come first, each child's updated total is visible through them.
    QHash<qint64, QList<const Line *>> children;
    for (const Line &line : lines) {
        if (line.base != 0 && line.base != line.id)
            children[line.base].append(&line);
    }

    for (Line &line : lines) {
        bool summed = false;
        double sum = 0;
        // Only non-null child totals count; a heading whose children are all null falls through to
        // its own rules.
        for (const Line *child : children.value(line.id)) {
            if (!child->total.isNull()) {
                summed = true;
                sum += child->total.toDouble();
            }
        }
        QVariant total = line.total;
        if (summed) {
            // For example, children of 100, null and 50.5 give 150.5.
            total = sum;
        } else if (line.needed && !line.formula.isEmpty()) {
            const double value = doc.jsgs(line.formula);
            // A non-finite formula result is stored as 0.
            total = std::isfinite(value) ? value : 0.0;
        } else if (line.needed && present(line.quantity) && present(line.price)) {
            total = line.quantity.toDouble() * line.price.toDouble();
        }
        // Comparing nullness as well keeps a change between null and 0 from being missed.
        line.changed = total != line.total || total.isNull() != line.total.isNull();
        line.total = total;
        if (!line.option.isNull() && line.option.toInt() == 0)
            doc.hjz.set(Slot::OtherCosts, line.total.toDouble());
    }

    store::Transaction tx(db);
    // Only changed lines are written.
    for (const Line &line : lines) {
        if (line.changed)
            db.run(u"UPDATE B5J SET 合计=? WHERE id=?"_s, {line.total, line.id});
    }
    return tx.commit();
}

Result<void> jsb52(BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    doc.b5stale = true;
    store::Transaction tx(db);
    QSqlQuery q = db.query(u"SELECT sum(合计_外币), sum(合计_折合人民币) FROM B5Y "
                           "WHERE 项目编号=? AND SUBSORT=1"_s,
                           {doc.curprojno});
    // A failed query, or one yielding no row, returns the connection's last failure.
    if (!q.isActive() || !q.next())
        return store::Database::lastFailure();
    const QVariant foreign = q.value(0);
    const QVariant yuan = q.value(1);
    q.finish();
    // SQL sum over no SUBSORT 1 rows is null, so that column of the SUBSORT 2 line is left as it
    // was.
    if (!foreign.isNull())
        db.run(u"UPDATE B5Y SET 合计_外币=? WHERE 项目编号=? AND SUBSORT=2"_s,
               {foreign.toDouble(), doc.curprojno});
    if (!yuan.isNull())
        db.run(u"UPDATE B5Y SET 合计_折合人民币=? WHERE 项目编号=? AND SUBSORT=2"_s,
               {yuan.toDouble(), doc.curprojno});
    TELVANTA_TRY(tx.commit());
    // The slots change only after the commit succeeds.
    if (!foreign.isNull())
        doc.hjz.set(Slot::ImportedOtherForeign, foreign.toDouble());
    if (!yuan.isNull())
        doc.hjz.set(Slot::ImportedOtherYuan, yuan.toDouble());
    return {};
}

} // namespace telvanta::budget
