/*
 * Provides the table-four material tools over the project and library databases. It proposes the
 * next supplementary code, reads a copied summary row or a detail row into a
 * SupplementaryMaterial, saves a material to the user list clk_yh, changes the source of several
 * b4 rows and renumbers b4's sort by chosen keys. Every project query is limited to doc.curprojno.
 * The two row readers share materialOf, which maps query columns to fields by position.
 * saveToUserList and sortMaterials write inside a store::Transaction that they commit at the end.
 */
#include "budget/material_tools.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/cell_edits.h"
#include "budget/material_class.h"
#include "budget/table_views.h"
#include "calc/formula_evaluator.h"
#include "store/database.h"
#include "store/material_queries.h"
#include "store/process_state.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QSqlQuery>

#include <array>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// A material's fields from a query's columns in the order code, unit, name, price, class, source
// (a negative position: the field stays empty).
SupplementaryMaterial materialOf(const QSqlQuery &q, std::array<int, 6> at)
{
    // A negative position leaves the field empty. copiedMaterial passes -1 for the code because
    // its query has no code column.
    const auto field = [&](int i) { return at[i] < 0 ? QString() : q.value(at[i]).toString(); };
    SupplementaryMaterial m;
    m.code = field(0);
    m.unit = field(1);
    m.name = field(2);
    m.price = field(3);
    m.type = field(4);
    m.source = field(5);
    return m;
}

} // namespace

QString nextSupplementaryCode(BudgetDocument &doc, const QString &current)
{
    // Takes the greatest BCZC code in text order among b4 rows of the shown project.
    const QString last = doc.projconn()
                             .scalar(u"SELECT 材料编号 FROM b4 WHERE 项目编号=? AND 材料编号 LIKE 'BCZC%' "
                                     "ORDER BY 材料编号 DESC LIMIT 1"_s,
                                     {doc.curprojno})
                             .toString();
    if (last.isEmpty())
        return current;
    bool ok = false;
    // Drops the four letters "BCZC". A tail that is not an integer, such as in "BCZCA1", makes the
    // function return `current`.
    const qlonglong n = last.mid(4).toLongLong(&ok);
    if (!ok || n < 0)
        return current;
    // The width 3 with '0' fill is a minimum, not a cap. "BCZC009" gives 9 + 1, written "010";
    // 1234 gives "BCZC1235".
    return u"BCZC"_s + u"%1"_s.arg(n + 1, 3, 10, QChar(u'0'));
}

namespace {

// What a copied row of the summary begins with: its view's key and a colon.
QString copiedMaterialMark()
{
    // copiedMaterialText writes this mark and copiedMaterial searches for it, so both must build
    // it the same way.
    return viewKey(View::MaterialSummary) + u':';
}

} // namespace

QString copiedMaterialText(qint64 id)
{
    return copiedMaterialMark() + QString::number(id);
}

std::optional<SupplementaryMaterial> copiedMaterial(BudgetDocument &doc, const QString &table,
                                                    const QString &clipboardText)
{
    const QString mark = copiedMaterialMark();
    // The mark may stand anywhere in the clipboard text, and anything before it is ignored.
    const qsizetype at = clipboardText.indexOf(mark);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    // Everything after the mark, trimmed, must parse as a whole integer. "…:17 " gives 17, while
    // "…:17x" fails.
    const qint64 id = clipboardText.mid(at + mark.size()).trimmed().toLongLong(&ok);
    store::Database &db = doc.projconn();
    const QString quoted = db.table(table);
    // An empty name from db.table means the project has no such table. That case, like a failed id
    // parse, gives nothing.
    if (!ok || quoted.isEmpty())
        return std::nullopt;
    // Limiting the query to the current project makes an id copied from another project find no
    // row.
    QSqlQuery q = db.query(u"SELECT 单位, 名称, 单价, TYPE, SOURCE FROM "_s + quoted
                               + u" WHERE id=? AND 项目编号=?"_s,
                           {id, doc.curprojno});
    if (!q.next())
        return std::nullopt;
    // The code stays empty, and query columns 0 to 4 fill unit, name, price, class and source.
    return materialOf(q, {-1, 0, 1, 2, 3, 4});
}

std::optional<SupplementaryMaterial> detailMaterial(BudgetDocument &doc, const QString &key,
                                                    bool byName)
{
    // The column is one of two fixed names, and the key is bound as a parameter. When several rows
    // match, ORDER BY id LIMIT 1 takes the earliest.
    QSqlQuery q = doc.projconn().query(
        u"SELECT 材料编号, 单位, 材料名称, 单价, 类别, 来源 FROM hlb WHERE 项目编号=? AND "_s
            + (byName ? u"材料名称"_s : u"材料编号"_s) + u"=? ORDER BY id LIMIT 1"_s,
        {doc.curprojno, key});
    if (!q.next())
        return std::nullopt;
    return materialOf(q, {0, 1, 2, 3, 4, 5});
}

QStringList detailMaterialNames(BudgetDocument &doc)
{
    QStringList names;
    // Material detail rows carry 输出=0, whereas machine and instrument rows are stored with 1. Null
    // or empty names are skipped, and DISTINCT returns each name once, sorted.
    QSqlQuery q = doc.projconn().query(
        u"SELECT DISTINCT 材料名称 FROM hlb WHERE 项目编号=? AND 输出=0 AND coalesce(材料名称,'')<>'' "
        "ORDER BY 材料名称"_s,
        {doc.curprojno});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

Result<void> saveToUserList(BudgetDocument &doc, const SupplementaryMaterial &material)
{
    // The name is checked before the price, so when both are empty only the name is reported.
    if (material.name.isEmpty()) {
        doc.prompt().warn(u"请录入名称！"_s);
        return cancelled(u"请录入名称！"_s);
    }
    if (material.price.isEmpty()) {
        doc.prompt().warn(u"请录入市场单价！"_s);
        return cancelled(u"请录入市场单价！"_s);
    }
    store::Database &lib = doc.libconn();
    store::Transaction tx(lib);
    // The row is inserted with 序号 '05' only when the code is missing. The update runs in both
    // cases, so saving again overwrites the stored values.
    if (!store::inUserMaterials(lib, material.code))
        lib.run(u"INSERT INTO clk_yh (材料编号, 序号) VALUES (?, '05')"_s, {material.code});
    // An unreadable price is stored as 0. The class name becomes its code ("钢材及其它" becomes "6"),
    // and an unknown class becomes "".
    lib.run(u"UPDATE clk_yh SET 材料名称=?, 单位=?, 单价=?, type=? WHERE 材料编号=?"_s,
            {material.name, material.unit, calc::readNumber(material.price).value_or(0),
             classCode(material.type), material.code});
    // A failed commit returns here, so the success message is never shown.
    TELVANTA_TRY(tx.commit());
    doc.prompt().inform(u"已成功补充["_s + material.code + u"] ["_s + material.name
                        + u"]材料到库中"_s);
    return {};
}

Result<void> changeSources(BudgetDocument &doc, const QList<qint64> &ids, const QString &source)
{
    // Empty input is refused before the user is asked.
    if (ids.isEmpty() || source.isEmpty())
        return cancelled();
    if (!doc.prompt().askYesNo(u"是否把选中的主材来源更换为["_s + source + u"]?"_s))
        return cancelled();
    const TableView view = viewFor(View::MaterialSummary, doc.state().libedition);
    store::Database &db = doc.projconn();
    Result<void> result;
    for (qint64 id : ids) {
        QSqlQuery q = db.query(u"SELECT 材料编号, SOURCE FROM b4 WHERE id=? AND 项目编号=?"_s,
                               {id, doc.curprojno});
        // Rows that are gone or have no code are skipped without counting as failures.
        if (!q.next() || q.value(0).toString().isEmpty())
            continue;
        const QString code = q.value(0).toString();
        const QString old = q.value(1).toString();
        // The read is finished before editCell or rercj writes through the same connection.
        q.finish();
        // A changed source is regathered by the edit itself; an unchanged one here.
        Result<void> changed;
        if (old != source && editCell(doc, view, id, 9, source) != EditResult::Stored)
            changed = Error{u"主材["_s + code + u"]的来源未能更换"_s};
        else if (old == source)
            changed = rercj(doc, code, old, source);
        // Only the first failure is kept, while later rows are still processed. If the rows of
        // codes A and C fail, A's message is returned.
        if (!changed && result)
            result = changed;
    }
    return result;
}

QStringList materialSortKeys()
{
    // This list is what Frmsort offers and also the only columns sortMaterials accepts.
    return {u"材料编号"_s, u"名称"_s, u"SOURCE"_s, u"TYPE"_s, u"规格程式"_s};
}

Result<void> sortMaterials(BudgetDocument &doc, const QStringList &keys)
{
    QStringList order;
    for (const QString &k : keys) {
        // Only the offered columns make the order; anything else is left out.
        if (materialSortKeys().contains(k))
            order << store::quoted(k);
    }
    // Reached when no key given was in the offered list, including when `keys` is empty.
    if (order.isEmpty()) {
        doc.prompt().inform(u"没有选择排序项目"_s);
        return cancelled(u"没有选择排序项目"_s);
    }
    if (!doc.prompt().askYesNo(u"是否按当前设置进行排序"_s))
        return cancelled();
    // sort and then id settle ties. Rows equal on every chosen key keep their previous order; keys
    // {TYPE} give ORDER BY "TYPE", sort, id.
    order << u"sort"_s << u"id"_s;
    store::Database &db = doc.projconn();
    QList<qint64> ids;
    // All ids are read and the query is finished before the transaction starts rewriting sort.
    QSqlQuery q = db.query(u"SELECT id FROM b4 WHERE 项目编号=? ORDER BY "_s + order.join(u", "_s),
                           {doc.curprojno});
    while (q.next())
        ids << q.value(0).toLongLong();
    q.finish();
    store::Transaction tx(db);
    // Every row is rewritten, giving sort values 1 to n in the new order.
    for (int i = 0; i < ids.size(); ++i)
        db.run(u"UPDATE b4 SET sort=? WHERE id=?"_s, {i + 1, ids.at(i)});
    return tx.commit();
}

} // namespace telvanta::budget
