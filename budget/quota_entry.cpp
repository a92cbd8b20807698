// Quota item entry: addh for every table, the detail rows of a quota item (addrcj), renumbering.

#include "base/logging.h"
#include "base/prompt.h"
#include "base/rule_table.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/material_class.h"
#include "budget/quantity_dialog.h"
#include "budget/table_four.h"
#include "budget/table_views.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/quota_queries.h"
#include "store/transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <optional>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

QString beforeDash(const QString &code)
{
    const qsizetype dash = code.indexOf(u'-');
    return dash >= 0 ? code.left(dash) : QString();
}

} // namespace

QList<qint64> BudgetDocument::displayOrder(const QString &table)
{
    QList<qint64> ids;
    const TableView view = viewFor(table, m_state.libedition);
    QSqlQuery q = projconn().query(u"SELECT id FROM "_s + store::quoted(view.table)
                                       + u" WHERE 项目编号=? ORDER BY "_s + viewOrder(view),
                                   {curprojno});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

GridPoint BudgetDocument::endOfTable(const QString &table)
{
    QList<qint64> ids;
    if (table.compare(u"b3j"_s, Qt::CaseInsensitive) == 0) {
        QSqlQuery q = projconn().query(
            u"SELECT id FROM b3j WHERE 项目编号=? AND subsort=1 ORDER BY subsort, sort, id"_s,
            {curprojno});
        while (q.next())
            ids << q.value(0).toLongLong();
    } else {
        ids = displayOrder(table);
    }
    GridPoint at;
    at.row = int(ids.size());
    at.id = ids.isEmpty() ? 0 : ids.constLast();
    return at;
}

Result<void> BudgetDocument::newbh(const QString &table, int lb, int row,
                                   const QList<qint64> &displayIds)
{
    store::Database &db = projconn();
    store::Transaction tx(db);
    if (table.compare(u"b3j"_s, Qt::CaseInsensitive) == 0) {
        // The quota rows in their order get sort 1, 2, 3 …; those with a quota number are numbered
        // 1, 2, 3 … in the same order, the others keep their 序号. One statement for the table.
        db.run(
            u"UPDATE b3j SET sort=r.k, 序号=CASE WHEN r.numbered THEN CAST(r.n AS TEXT) ELSE b3j.序号 END "
            "FROM (SELECT id, row_number() OVER w AS k, coalesce(定额编号, '')<>'' AS numbered, "
            "sum(coalesce(定额编号, '')<>'') OVER w AS n FROM b3j WHERE 项目编号=? AND subsort=1 "
            "WINDOW w AS (ORDER BY subsort, sort, id ROWS UNBOUNDED PRECEDING)) AS r "
            // Only rows whose number changes are written.
            "WHERE b3j.id=r.id AND (b3j.sort IS NOT r.k OR (r.numbered AND b3j.序号 IS NOT CAST(r.n AS TEXT)))"_s,
            {curprojno});
        return tx.commit();
    }
    const QString t = db.table(table);
    if (t.isEmpty())
        return Error{u"工程文件中没有"_s + table + u"表"_s};
    const QList<qint64> ids = displayIds.isEmpty() ? displayOrder(table) : displayIds;
    for (int gridRow = 1; gridRow <= ids.size(); ++gridRow) {
        int sort = gridRow;
        if (lb == 1) {
            if (gridRow <= row)
                continue;
            sort = gridRow + 1;
        } else if (row != 0 && gridRow > row) {
            sort = gridRow + 1;
        }
        db.run(u"UPDATE "_s + t + u" SET sort=? WHERE id=?"_s, {sort, ids.at(gridRow - 1)});
    }
    return tx.commit();
}

namespace {

// A quota's contents in the library, which addrcj derives detail rows from: its materials (none
// for a number with the demolition suffix) and its machines and instruments (the number cut
// before its first "拆").
struct QuotaContents
{
    QList<QVariantList> materials; // 材料编号, 材料名称, 规格程式, 单位, 数量, 单价, type
    QList<QVariantList> machines; // 机械编号, 机械名称, 单位, 台班数量, 备注, 台班单价
};

// What addrcj reads besides the detail rows: the library's quota contents and the prices the
// project has already (a material's row of b4, a machine's line of b3y or b3b). Each is read
// once: deriving detail rows changes none of them.
class DetailSources
{
public:
    DetailSources(store::Database &lib, store::Database &db)
        : m_lib(lib)
        , m_db(db)
    {
    }

    const QuotaContents &contents(const QString &code)
    {
        auto it = m_contents.find(code);
        if (it == m_contents.end()) {
            const qsizetype cut = code.indexOf(u"拆"_s);
            it = m_contents.insert(
                code,
                // A material of the library's list, else of the user's (a supplementary
                // quota's own materials are there).
                {m_lib.rows(u"SELECT CASE WHEN c.id IS NULL THEN u.材料编号 ELSE c.材料编号 END, "
                            "CASE WHEN c.id IS NULL THEN u.材料名称 ELSE c.材料名称 END, "
                            "CASE WHEN c.id IS NULL THEN u.规格程式 ELSE c.规格程式 END, "
                            "CASE WHEN c.id IS NULL THEN u.单位 ELSE c.单位 END, dezck.数量, "
                            "CASE WHEN c.id IS NULL THEN u.单价 ELSE c.单价 END, "
                            "CASE WHEN c.id IS NULL THEN u.type ELSE c.type END FROM dezck "
                            "LEFT JOIN clk c ON c.材料编号 = dezck.材料编号 "
                            "LEFT JOIN clk_yh u ON c.id IS NULL AND u.材料编号 = dezck.材料编号 "
                            "WHERE dezck.定额编号=? AND (c.id IS NOT NULL OR u.id IS NOT NULL) "
                            "ORDER BY dezck.id"_s,
                            {code}),
                 m_lib.rows(u"SELECT jxk.机械编号, jxk.机械名称, jxk.单位, dejxk.台班数量, jxk.备注, jxk.台班单价 "
                            "FROM jxk INNER JOIN dejxk ON jxk.机械编号 = dejxk.机械编号 "
                            "WHERE dejxk.定额编号=? ORDER BY dejxk.id"_s,
                            {cut >= 0 ? code.left(cut) : code})});
        }
        return *it;
    }
    // The material's 单价, TYPE and SOURCE in the project's b4; empty when it has no row.
    QVariantList ownMaterial(const QString &code, const QString &project)
    {
        const QString key = project + u'\n' + code;
        auto it = m_materials.find(key);
        if (it == m_materials.end()) {
            const QList<QVariantList> rows = m_db.rows(
                u"SELECT 单价, TYPE, SOURCE FROM b4 WHERE 材料编号=? AND 项目编号=? LIMIT 1"_s,
                {code, project});
            it = m_materials.insert(key, rows.value(0));
        }
        return *it;
    }
    // The 单位单价 of the machine's first line in `table` (b3y or b3b); `library` when it has no
    // line or no price there.
    QVariant ownPrice(const QString &table, const QString &number, const QString &project,
                      const QVariant &library)
    {
        const QString key = table + u'\n' + project + u'\n' + number;
        auto it = m_prices.find(key);
        if (it == m_prices.end()) {
            it = m_prices.insert(
                key, m_db.scalar(u"SELECT 单位单价 FROM "_s + table
                                     + u" WHERE 机械编号=? AND 项目编号=? ORDER BY id LIMIT 1"_s,
                                 {number, project}));
        }
        return it->isNull() ? library : *it;
    }

private:
    store::Database &m_lib;
    store::Database &m_db;
    QHash<QString, QuotaContents> m_contents;
    QHash<QString, QVariantList> m_materials;
    QHash<QString, QVariant> m_prices;
};

// addrcj with its sources; `fresh` when the row's detail rows are known to be gone already.
Result<void> deriveDetailRows(BudgetDocument &doc, DetailSources &sources, int mode,
                              const QString &project, qint64 id, const QString &code, double xs1,
                              double xs2, bool fresh = false)
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    if (!fresh) {
        if (mode == 1)
            store::deleteDetailRows(db, id);
        if (db.scalar(u"SELECT count(*) FROM hlb WHERE bh=?"_s, {id}, 0).toInt() > 0)
            return tx.commit();
    }

    const QString insert = u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 规格程式, 单位, 数量, "
                           "系数, 输出, 单价, 类别, 来源) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"_s;
    const QuotaContents &quota = sources.contents(code);
    for (const QVariantList &m : quota.materials) {
        const QString material = m.at(0).toString();
        MaterialClass cls = materialClass(m.at(6).toString());
        QVariant price = m.at(5);
        // A material the project's table four has takes its price, class and source there.
        if (const QVariantList own = sources.ownMaterial(material, project); !own.isEmpty()) {
            price = own.at(0);
            cls = {own.at(1).toString(), own.at(2).toString()};
        }
        db.run(insert, {id, project, material, m.at(1), m.at(2), m.at(3), m.at(4), 1.0, 0, price,
                        cls.type, cls.source});
        doc.clstale = true;
    }
    for (const QVariantList &j : quota.machines) {
        const QString number = j.at(0).toString();
        const QString kind = j.at(4).toString();
        const bool machine = kind == kMachineFee;
        const QVariant price = sources.ownPrice(machine ? u"b3y"_s : u"b3b"_s, number, project,
                                                j.at(5));
        db.run(insert, {id, project, number, j.at(1), QString(), j.at(2), j.at(3),
                        machine ? xs1 : xs2, 1, price, kind, QString()});
        doc.jxstale = true;
    }
    return tx.commit();
}

} // namespace

Result<void> BudgetDocument::addrcj(int mode, const QString &project, qint64 id,
                                    const QString &code, double xs1, double xs2)
{
    if (code.isEmpty() || id == 0)
        return {};
    DetailSources sources(libconn(), projconn());
    return deriveDetailRows(*this, sources, mode, project, id, code, xs1, xs2);
}

Result<void> BudgetDocument::allrcj(int mode)
{
    store::Database &db = projconn();
    QSqlQuery q = db.query(
        u"SELECT 项目编号, id, 定额编号1 FROM b3j WHERE 定额编号1<>'' ORDER BY 项目编号, id"_s);
    QList<std::tuple<QString, qint64, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString()});
    q.finish();
    // One unit of work for the whole file: one commit, however many rows. Mode 1 deletes the
    // detail rows of every row first, in one statement; the rows are then derived in order.
    store::Transaction tx(db);
    if (mode == 1)
        db.run(u"DELETE FROM hlb WHERE bh IN (SELECT id FROM b3j WHERE 定额编号1<>'')"_s);
    DetailSources sources(libconn(), db);
    for (const auto &[project, id, code] : rows) {
        TELVANTA_TRY(deriveDetailRows(*this, sources, mode, project, id, code, 1.0, 1.0, mode == 1));
    }
    return tx.commit();
}

namespace {

const QString kNoRowsHere = u"对不起！当前表格不可以增加行!"_s;
const QString kMaterialExists = u"对不起!当前工程材料已存在!"_s;
// The row a mode works from is gone (or there is none).
const QString kRowGone = u"这一行已不在表中"_s;

// What addh is asked: the table (as the dispatch table names it), the code (quota, material or
// machine; may be empty), the table's mode and where the grid stands.
struct RowRequest
{
    const QString &table;
    const QString &code;
    int lb;
    const GridPoint &at;
};

// The row the unit of work added or changed, once the unit is stored.
Result<AddResult> committed(store::Transaction &tx, AddResult added)
{
    TELVANTA_TRY(tx.commit());
    return added;
}

// The id of the row an INSERT added, or the store's error.
Result<qint64> inserted(const std::optional<qint64> &id)
{
    if (id)
        return *id;
    return store::Database::lastFailure();
}

// --- b3j: quota rows ---

// A quota of the library as an entry takes it.
struct LibraryQuota
{
    QString number, name, unit;
    double skilled = 0, unskilled = 0; // labour days per unit
    QVariant parameter;                // 参数, stored as option1
    QString index, note;               // 索引 (for the adjustments) and 说明
};

Result<LibraryQuota> libraryQuota(store::Database &lib, const QString &code)
{
    QSqlQuery q = lib.query(
        u"SELECT 编号, 名称, 单位, 技工工日, 普工工日, 参数, 索引, 说明 FROM dek WHERE 编号=?"_s,
        {code});
    if (!q.next())
        return store::missingOrFailed(q, u"定额库中没有编号 "_s + code);
    return LibraryQuota{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toDouble(), q.value(4).toDouble(), q.value(5),
                        q.value(6).toString(), q.value(7).toString()};
}

// The chapter prefix of the nearest quota number at or above grid row `at.row` ("TXL1-"), or
// "Tx-" when there is none.
QString chapterPrefixAbove(BudgetDocument &doc, const GridPoint &at)
{
    const QList<qint64> ids = at.displayIds.isEmpty() ? doc.displayOrder(u"b3j"_s) : at.displayIds;
    for (int r = std::min<int>(at.row, int(ids.size())); r >= 1; --r) {
        const QString number = doc.projconn()
                                   .scalar(u"SELECT 定额编号 FROM b3j WHERE id=?"_s, {ids.at(r - 1)})
                                   .toString();
        const qsizetype dash = number.indexOf(u'-');
        if (dash >= 0)
            return number.left(dash + 1);
    }
    return u"Tx-"_s;
}

// A blank quota row after grid row `at.row`, its number prefilled with the chapter above, ready
// for typing (grid column 1).
Result<AddResult> blankQuotaRow(BudgetDocument &doc, const RowRequest &req)
{
    store::Database &db = doc.projconn();
    const QString prefix = chapterPrefixAbove(doc, req.at);
    store::Transaction tx(db);
    TELVANTA_TRY(doc.newbh(u"b3j"_s, 0, req.at.row));
    const Result<qint64> id = inserted(
        db.insert(u"INSERT INTO b3j (项目编号, 序号, sort, 定额编号) VALUES (?, ?, ?, ?)"_s,
                  {doc.curprojno, QString::number(req.at.row), req.at.row, prefix}));
    if (!id)
        return id.failure();
    return committed(tx, {*id, 1});
}

// True when the quota rows are numbered 1, 2, 3 … already, so that a new row's sort key places
// it without renumbering first.
bool quotaRowsNumbered(BudgetDocument &doc)
{
    return doc.projconn()
        .scalar(u"SELECT count(*)=count(DISTINCT sort) AND min(sort)=1 AND max(sort)=count(*) "
                "AND total(sort<>CAST(sort AS INTEGER))=0 "
                "FROM b3j WHERE 项目编号=? AND subsort=1"_s,
                {doc.curprojno}, 1)
        .toBool();
}

// The materials of the quantity dialog: an unchecked one loses its detail row, a replacement
// takes the place of the library's material.
void applyMaterialChoices(BudgetDocument &doc, qint64 id, const QuantityDialogModel &dialog)
{
    store::Database &db = doc.projconn();
    for (const QuantityDialogModel::Material &m : dialog.materials()) {
        if (!m.checked) {
            db.run(u"DELETE FROM hlb WHERE bh=? AND 材料编号=? AND 项目编号=?"_s,
                   {id, m.code, doc.curprojno});
        } else if (!m.replacement.isEmpty()) {
            QSqlQuery r = doc.libconn().query(
                u"SELECT 材料编号, 材料名称, 规格程式, 单位, 单价 FROM clk WHERE 材料编号=?"_s,
                {m.replacement});
            if (r.next()) {
                db.run(u"UPDATE hlb SET 材料编号=?, 材料名称=?, 规格程式=?, 单位=?, 单价=? "
                       "WHERE bh=? AND 材料编号=? AND 项目编号=?"_s,
                       {r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), id, m.code,
                        doc.curprojno});
            }
        }
    }
}

// Stores an entered quota into row `id` (a new row after grid row `at.row` when id is 0): its
// library values, the dialog's name, quantity and labour factor, the detail rows with the
// dialog's machine and instrument factors and material choices, the 说明 as the shown number;
// then the rows are numbered again and table three is recomputed (grid column 4).
Result<AddResult> storeQuota(BudgetDocument &doc, const RowRequest &req, qint64 id,
                             const LibraryQuota &quota, const QuantityDialogModel &dialog)
{
    store::Database &db = doc.projconn();
    const int row = req.at.row;
    const QString linked = dialog.suffixDemolition() ? quota.number + u"拆"_s : quota.number;
    const double labour = dialog.labourFactor();
    const double qty = dialog.quantityValue();
    store::Transaction tx(db);
    // The new row goes after grid row `row`: its sort key is `row`, which places it there once
    // the quota rows are numbered 1, 2, 3 … (most often they already are).
    if (!quotaRowsNumbered(doc))
        TELVANTA_TRY(doc.newbh(u"b3j"_s, 0, row));
    if (id == 0) {
        const Result<qint64> added = inserted(
            db.insert(u"INSERT INTO b3j (项目编号, 序号, sort) VALUES (?, ?, ?)"_s,
                      {doc.curprojno, QString::number(row), row}));
        if (!added)
            return added.failure();
        id = *added;
    }
    db.run(u"UPDATE b3j SET 定额编号=?, 定额编号1=?, 项目名称=?, 单位=?, 单位技工=?, 单位普工=?, "
           "option1=?, 章号=?, 数量=?, 结算技工=?, 结算普工=? WHERE id=?"_s,
           {linked, linked, dialog.storedName(), quota.unit, quota.skilled, quota.unskilled,
            quota.parameter, beforeDash(quota.number), qty, qty * labour * quota.skilled,
            qty * labour * quota.unskilled, id});
    if (labour != 1.0)
        db.run(u"UPDATE b3j SET rate=?, rate1=? WHERE id=?"_s, {labour, labour, id});
    TELVANTA_TRY(doc.addrcj(1, doc.curprojno, id, linked, dialog.machineFactor(),
                            dialog.instrumentFactor()));
    applyMaterialChoices(doc, id, dialog);
    if (!quota.note.isEmpty())
        db.run(u"UPDATE b3j SET 定额编号=? WHERE id=?"_s, {quota.note, id});
    // Number the rows again so that the new row does not share its 序号 with the row above.
    TELVANTA_TRY(doc.newbh(u"b3j"_s, 0, row));
    TELVANTA_TRY(doc.jsb3());
    return committed(tx, {id, 4});
}

// A quota entered by its number: into a new row after grid row `at.row` (mode 0) or into the
// current row (its quantity offered again), after the quantity dialog. A person's Cancel there
// still stores the quota, with quantity 0.
Result<AddResult> quotaRow(BudgetDocument &doc, const RowRequest &req)
{
    qint64 id = 0;
    QString quantity;
    if (req.lb != 0) {
        id = req.at.id;
        QSqlQuery cur = doc.projconn().query(u"SELECT 项目名称, 数量 FROM b3j WHERE id=?"_s, {id});
        if (!cur.next())
            return store::missingOrFailed(cur, kRowGone);
        quantity = cur.value(1).isNull() ? QString() : cur.value(1).toString();
    }
    const Result<LibraryQuota> quota = libraryQuota(doc.libconn(), req.code);
    if (!quota)
        return quota.failure();
    QuantityDialogModel dialog(doc.libconn(), quota->number, quota->index, quota->name, quota->unit,
                               quantity);
    if (doc.quantityDialog)
        doc.quantityDialog->exec(dialog);
    else
        dialog.cancel();
    return storeQuota(doc, req, id, *quota, dialog);
}

// b3j: a blank row without a code in mode 0, else the quota of the code.
Result<AddResult> quotaTableRow(BudgetDocument &doc, const RowRequest &req)
{
    if (req.lb == 0 && req.code.isEmpty())
        return blankQuotaRow(doc, req);
    return quotaRow(doc, req);
}

// --- b1, b2, b5j: rows made after the row at the insertion point ---

// A row after grid row `at.row` (sort row + 1) that copies `columns` of the insertion point's row
// (of the single project shown when `ofProject`); grid column 0.
Result<AddResult> copyOfInsertionPoint(BudgetDocument &doc, const GridPoint &at,
                                       const QString &table, const QStringList &columns,
                                       bool ofProject)
{
    store::Database &db = doc.projconn();
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << store::quoted(c);
    QString sql = u"SELECT "_s + quotedColumns.join(u',') + u" FROM "_s + store::quoted(table)
                  + u" WHERE id=?"_s;
    QVariantList params{at.id};
    if (ofProject) {
        sql += u" AND 项目编号=?"_s;
        params << doc.curprojno;
    }
    QSqlQuery src = db.query(sql, params);
    if (!src.next())
        return store::missingOrFailed(src, kRowGone);
    QStringList marks;
    QVariantList values{doc.curprojno, at.row + 1};
    for (int i = 0; i < columns.size(); ++i) {
        marks << u"?"_s;
        values << src.value(i);
    }
    src.finish();
    TELVANTA_TRY(doc.newbh(table, 0, at.row));
    const Result<qint64> id = inserted(
        db.insert(u"INSERT INTO "_s + store::quoted(table) + u" (项目编号, sort, "_s
                      + quotedColumns.join(u',') + u") VALUES (?, ?, "_s + marks.join(u',') + u')',
                  values));
    if (!id)
        return id.failure();
    return AddResult{*id, 0};
}

// b1: RecType and subsort of the insertion point's row; a line added by hand (auto 0).
Result<AddResult> tableOneRow(BudgetDocument &doc, const RowRequest &req)
{
    store::Transaction tx(doc.projconn());
    const Result<AddResult> added = copyOfInsertionPoint(doc, req.at, u"B1"_s,
                                                         {u"RecType"_s, u"subsort"_s}, false);
    if (!added)
        return added;
    doc.projconn().run(u"UPDATE B1 SET auto=0 WHERE id=?"_s, {added->id});
    return committed(tx, *added);
}

// b2: subsort, OPTION and base of the insertion point's row.
Result<AddResult> tableTwoRow(BudgetDocument &doc, const RowRequest &req)
{
    store::Transaction tx(doc.projconn());
    const Result<AddResult> added = copyOfInsertionPoint(doc, req.at, u"B2"_s,
                                                         {u"subsort"_s, u"OPTION"_s, u"base"_s},
                                                         false);
    return added ? committed(tx, *added) : added;
}

// b5j: option, subsort and base of the insertion point's row of the single project shown.
Result<AddResult> tableFiveRow(BudgetDocument &doc, const RowRequest &req)
{
    store::Transaction tx(doc.projconn());
    const Result<AddResult> added = copyOfInsertionPoint(doc, req.at, u"B5J"_s,
                                                         {u"option"_s, u"subsort"_s, u"base"_s},
                                                         true);
    return added ? committed(tx, *added) : added;
}

// --- b5y, b3y, b3b, b4 ---

// b5y: the 总计 row first when the table has none, then a row after grid row `at.row` that is not
// needed until filled in (grid column 0).
Result<AddResult> importedTableFiveRow(BudgetDocument &doc, const RowRequest &req)
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    if (db.scalar(u"SELECT count(*) FROM B5Y WHERE 项目编号=? AND SUBSORT=2"_s, {doc.curprojno}, 0)
            .toInt()
        == 0)
        db.run(u"INSERT INTO B5Y (项目编号, 费用名称, NEEDED, SUBSORT) VALUES (?, '总计', 1, 2)"_s,
               {doc.curprojno});
    TELVANTA_TRY(doc.newbh(u"B5Y"_s, 0, req.at.row));
    const Result<qint64> id = inserted(
        db.insert(u"INSERT INTO B5Y (项目编号, sort, NEEDED) VALUES (?, ?, 0)"_s,
                  {doc.curprojno, req.at.row + 1}));
    if (!id)
        return id.failure();
    return committed(tx, {*id, 0});
}

// b3y, b3b: a new machine or instrument row after grid row `at.row` (mode 0) or the current row,
// given the machine of the code; an unknown code leaves the row as it is. Grid column 1 for a new
// row without a code, else 5.
Result<AddResult> machineRow(BudgetDocument &doc, const RowRequest &req)
{
    store::Database &db = doc.projconn();
    const QString table = db.table(req.table);
    store::Transaction tx(db);
    qint64 id = req.at.id;
    if (req.lb == 0) {
        TELVANTA_TRY(doc.newbh(req.table, 0, req.at.row));
        const Result<qint64> added = inserted(db.insert(
            u"INSERT INTO "_s + table
                + u" (项目编号, 序号, sort, auto, 数量, 单位数量) VALUES (?, ?, ?, 0, 0, 1)"_s,
            {doc.curprojno, QString::number(req.at.row), req.at.row}));
        if (!added)
            return added.failure();
        id = *added;
    } else if (id == 0) {
        return Error{kRowGone, ErrorKind::Input};
    }
    if (req.code.isEmpty())
        return committed(tx, {id, req.lb == 0 ? 1 : 5});
    QSqlQuery m = doc.libconn().query(
        u"SELECT 机械名称, 单位, 台班单价, 机械编号 FROM jxk WHERE 机械编号=?"_s, {req.code});
    if (m.next()) {
        db.run(u"UPDATE "_s + table
                   + u" SET 机械名称=?, 单位=?, 单位单价=?, 机械编号=? WHERE id=?"_s,
               {m.value(0), m.value(1), m.value(2), m.value(3), id});
    }
    return committed(tx, {id, 5});
}

// A material of the library's lists: from the list the browser shows when picked there, else the
// library's list, then the user's.
struct ListMaterial
{
    QVariant code, name, sizeAndType, unit, price; // sizeAndType: 规格程式
    MaterialClass cls;
};

Result<ListMaterial> listMaterial(BudgetDocument &doc, const RowRequest &req)
{
    QStringList lists{u"clk"_s, u"clk_yh"_s};
    if (req.lb == 2)
        lists = {req.at.materialList == MaterialList::User ? u"clk_yh"_s : u"clk"_s};
    for (const QString &list : lists) {
        QSqlQuery m = doc.libconn()
                          .query(u"SELECT type, 材料编号, 材料名称, 规格程式, 单位, 单价 FROM "_s
                                     + list + u" WHERE 材料编号=?"_s,
                                 {req.code});
        if (m.next())
            return ListMaterial{m.value(1), m.value(2), m.value(3),
                                m.value(4), m.value(5), materialClass(m.value(0).toString())};
        if (!m.isActive())
            return store::Database::lastFailure();
    }
    return Error{u"材料库中没有编号 "_s + req.code, ErrorKind::Input};
}

// A new row of table four for a material picked in a list (mode 2, after grid row `at.row`),
// refused when the project has the material already; its id.
Result<qint64> newMaterialRow(BudgetDocument &doc, const RowRequest &req)
{
    store::Database &db = doc.projconn();
    if (db.scalar(u"SELECT count(*) FROM b4 WHERE 材料编号=? AND 项目编号=?"_s,
                  {req.code, doc.curprojno}, 0)
            .toInt()
        > 0) {
        doc.prompt().warn(kMaterialExists);
        return cancelled(kMaterialExists);
    }
    TELVANTA_TRY(doc.newbh(u"b4"_s, 1, req.at.row));
    const int row = req.at.row + 1;
    return inserted(db.insert(
        u"INSERT INTO b4 (项目编号, 序号, sort, auto, 数量, 材料编号) VALUES (?, ?, ?, 0, 1, ?)"_s,
        {doc.curprojno, QString::number(row), row, QString(u"bc"_s + QString::number(row))}));
}

// Row `id` of table four takes the material: its values and class; a material of a class also
// prices the project's detail rows of it, and the per-source tables follow (the material the row
// held leaves its table, the new one joins the table of its source). True when it was priced.
Result<bool> takeMaterial(BudgetDocument &doc, qint64 id, const ListMaterial &m,
                          const QString &oldCode, const QString &oldSource)
{
    store::Database &db = doc.projconn();
    db.run(u"UPDATE b4 SET 材料编号=?, 名称=?, 规格程式=?, 单位=?, 单价=?, 合计=?, TYPE=?, SOURCE=? WHERE id=?"_s,
           {m.code, m.name, m.sizeAndType, m.unit, m.price, m.price, m.cls.type, m.cls.source, id});
    if (m.cls.type.isEmpty())
        return false;
    db.run(u"UPDATE hlb SET 单价=? WHERE 材料编号=? AND 项目编号=? AND 输出=0"_s,
           {m.price, m.code, doc.curprojno});
    const QString code = m.code.toString();
    if (!oldCode.isEmpty() && oldCode != code)
        TELVANTA_TRY(rercj(doc, oldCode, oldSource, QString()));
    TELVANTA_TRY(rercj(doc, code, m.cls.source, m.cls.source));
    return true;
}

// b4: the material of the code into the current row (mode 1) or into a new row (mode 2, picked
// in a list); grid column 5. A hand-entered material (mode 0) has a dialog of its own.
Result<AddResult> materialRow(BudgetDocument &doc, const RowRequest &req)
{
    if (req.lb == 0)
        return Error{u"主材汇总表的新材料在“增加”窗口中录入"_s, ErrorKind::Input};
    if (req.lb == 1 && req.at.id == 0)
        return Error{kRowGone, ErrorKind::Input};
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    qint64 id = req.at.id;
    if (req.lb == 2) {
        const Result<qint64> added = newMaterialRow(doc, req);
        if (!added)
            return added.failure();
        id = *added;
    }
    // What the row held before, to take it out of its per-source table.
    QString oldCode, oldSource;
    {
        QSqlQuery old = db.query(u"SELECT 材料编号, SOURCE FROM b4 WHERE id=?"_s, {id});
        if (old.next() && req.lb == 1) {
            oldCode = old.value(0).toString();
            oldSource = old.value(1).toString();
        }
    }
    const Result<ListMaterial> material = listMaterial(doc, req);
    if (!material)
        return material.failure();
    const Result<bool> priced = takeMaterial(doc, id, *material, oldCode, oldSource);
    if (!priced)
        return priced.failure();
    const Result<AddResult> result = committed(tx, {id, 5});
    if (result && *priced)
        doc.clstale = true;
    return result;
}

// The tables rows can be added to, each with the function that adds its row.
struct RowEntry
{
    QString table;
    Result<AddResult> (*add)(BudgetDocument &doc, const RowRequest &req);
};

const QList<RowEntry> &rowEntries()
{
    static const QList<RowEntry> entries{
        {u"b3j"_s, quotaTableRow}, {u"b1"_s, tableOneRow},           {u"b2"_s, tableTwoRow},
        {u"b5j"_s, tableFiveRow},  {u"b5y"_s, importedTableFiveRow}, {u"b3y"_s, machineRow},
        {u"b3b"_s, machineRow},    {u"b4"_s, materialRow},
    };
    return entries;
}

} // namespace

Result<AddResult> BudgetDocument::addh(const QString &table, const QString &deh, int lb,
                                       const GridPoint &at)
{
    if (const RowEntry *entry = ruleFor(rowEntries(), table.toLower(), &RowEntry::table))
        return entry->add(*this, {entry->table, deh, lb, at});
    m_prompt.warn(kNoRowsHere);
    return cancelled(kNoRowsHere);
}

} // namespace telvanta::budget
