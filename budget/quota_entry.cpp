// Quota item entry: addh for every table, the detail rows of a quota item (addrcj), renumbering.

#include "base/logging.h"
#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/material_class.h"
#include "budget/quantity_dialog.h"
#include "budget/table_four.h"
#include "budget/table_views.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/quota_queries.h"
#include "store/transaction.h"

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

Result<void> BudgetDocument::newbh(const QString &table, int lb, int row, const QList<qint64> &displayIds)
{
    store::Database &db = projconn();
    store::Transaction tx(db);
    if (table.compare(u"b3j"_s, Qt::CaseInsensitive) == 0) {
        // The quota rows in their order get sort 1, 2, 3 …; those with a quota number are numbered
        // 1, 2, 3 … in the same order, the others keep their 序号. One statement for the table.
        db.run(u"UPDATE b3j SET sort=r.k, 序号=CASE WHEN r.numbered THEN CAST(r.n AS TEXT) ELSE b3j.序号 END "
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

Result<void> BudgetDocument::addrcj(int mode, const QString &project, qint64 id, const QString &code,
                            double xs1, double xs2)
{
    if (code.isEmpty() || id == 0)
        return {};
    store::Database &db = projconn();
    store::Database &lib = libconn();
    store::Transaction tx(db);
    if (mode == 1)
        store::deleteDetailRows(db, id);
    if (db.scalar(u"SELECT count(*) FROM hlb WHERE bh=?"_s, {id}, 0).toInt() > 0)
        return tx.commit();

    const QString insert = u"INSERT INTO hlb (bh, 项目编号, 材料编号, 材料名称, 规格程式, 单位, 数量, "
                           "系数, 输出, 单价, 类别, 来源) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"_s;
    // Materials: a number with the demolition suffix finds none.
    QSqlQuery m = lib.query(
        u"SELECT clk.材料编号, clk.材料名称, clk.规格程式, clk.单位, dezck.数量, clk.单价, clk.type "
        "FROM clk INNER JOIN dezck ON clk.材料编号 = dezck.材料编号 WHERE dezck.定额编号=? "
        "ORDER BY dezck.id"_s,
        {code});
    while (m.next()) {
        const QString material = m.value(0).toString();
        MaterialClass cls = materialClass(m.value(6).toString());
        QVariant price = m.value(5);
        QSqlQuery own = db.query(u"SELECT 单价, TYPE, SOURCE FROM b4 WHERE 材料编号=? AND 项目编号=?"_s,
                                 {material, project});
        if (own.next()) {
            price = own.value(0);
            cls = {own.value(1).toString(), own.value(2).toString()};
        }
        db.run(insert, {id, project, material, m.value(1), m.value(2), m.value(3), m.value(4), 1.0,
                         0, price, cls.type, cls.source});
        clstale = true;
    }

    const qsizetype cut = code.indexOf(u"拆"_s);
    const QString quota = cut >= 0 ? code.left(cut) : code;
    QSqlQuery j = lib.query(
        u"SELECT jxk.机械编号, jxk.机械名称, jxk.单位, dejxk.台班数量, jxk.备注, jxk.台班单价 "
        "FROM jxk INNER JOIN dejxk ON jxk.机械编号 = dejxk.机械编号 WHERE dejxk.定额编号=? "
        "ORDER BY dejxk.id"_s,
        {quota});
    while (j.next()) {
        const QString number = j.value(0).toString();
        const QString kind = j.value(4).toString();
        const bool machine = kind == u"机械费"_s;
        const QString own = machine ? u"b3y"_s : u"b3b"_s;
        const QVariant price = db.scalar(u"SELECT 单位单价 FROM "_s + own
                                             + u" WHERE 机械编号=? AND 项目编号=? ORDER BY id LIMIT 1"_s,
                                         {number, project}, j.value(5));
        db.run(insert, {id, project, number, j.value(1), QString(), j.value(2), j.value(3),
                         machine ? xs1 : xs2, 1, price, kind, QString()});
        jxstale = true;
    }
    return tx.commit();
}

Result<void> BudgetDocument::allrcj(int mode)
{
    QSqlQuery q = projconn().query(
        u"SELECT 项目编号, id, 定额编号1 FROM b3j WHERE 定额编号1<>'' ORDER BY 项目编号, id"_s);
    QList<std::tuple<QString, qint64, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString()});
    q.finish();
    // One unit of work for the whole file: one commit, however many rows.
    store::Transaction tx(projconn());
    for (const auto &[project, id, code] : rows) {
        TELVANTA_TRY(addrcj(mode, project, id, code, 1.0, 1.0));
    }
    return tx.commit();
}

AddResult BudgetDocument::addh(const QString &table, const QString &deh, int lb, const GridPoint &at)
{
    store::Database &db = projconn();
    const QString t = table.toLower();
    const int row = at.row;
    // Every row added is one unit of work: after any failure nothing of it is stored.
    const auto done = [](store::Transaction &tx, AddResult result) {
        return result.id && tx.commit() ? result : AddResult{};
    };

    if (t == u"b3j"_s) {
        qint64 id = 0;
        QString quantity;
        if (lb == 0) {
            if (deh.isEmpty()) {
                // A blank row, prefilled with the chapter prefix of the nearest number above.
                QString prefix = u"Tx-"_s;
                const QList<qint64> ids = at.displayIds.isEmpty() ? displayOrder(u"b3j"_s) : at.displayIds;
                for (int r = std::min<int>(row, int(ids.size())); r >= 1; --r) {
                    const QString number
                        = db.scalar(u"SELECT 定额编号 FROM b3j WHERE id=?"_s, {ids.at(r - 1)}).toString();
                    const qsizetype dash = number.indexOf(u'-');
                    if (dash >= 0) {
                        prefix = number.left(dash + 1);
                        break;
                    }
                }
                store::Transaction tx(db);
                if (!newbh(u"b3j"_s, 0, row))
                    return {};
                const std::optional<qint64> added
                    = db.insert(u"INSERT INTO b3j (项目编号, 序号, sort, 定额编号) VALUES (?, ?, ?, ?)"_s,
                                {curprojno, QString::number(row), row, prefix});
                return done(tx, {added.value_or(0), 1});
            }
        } else {
            id = at.id;
            QSqlQuery cur = db.query(u"SELECT 项目名称, 数量 FROM b3j WHERE id=?"_s, {id});
            if (!cur.next())
                return {};
            quantity = cur.value(1).isNull() ? QString() : cur.value(1).toString();
        }

        // The quota from the library; an unknown number adds or changes nothing.
        QSqlQuery quota = libconn().query(
            u"SELECT 编号, 名称, 单位, 技工工日, 普工工日, 参数, 索引, 说明 FROM dek WHERE 编号=?"_s, {deh});
        if (!quota.next())
            return {};
        const QString number = quota.value(0).toString();
        const QString name = quota.value(1).toString();
        const QString unit = quota.value(2).toString();
        const double skilled = quota.value(3).toDouble();
        const double unskilled = quota.value(4).toDouble();
        const QVariant parameter = quota.value(5);
        const QString index = quota.value(6).toString();
        const QString note = quota.value(7).toString();

        QuantityDialogModel dialog(libconn(), number, index, name, unit, quantity);
        if (quantityDialog)
            quantityDialog->exec(dialog);
        else
            dialog.cancel();

        QString shown = number;
        QString linked = number;
        if (dialog.suffixDemolition()) {
            shown += u"拆"_s;
            linked += u"拆"_s;
        }
        const double labour = dialog.labourFactor();
        const double qty = dialog.quantityValue();

        store::Transaction tx(db);
        // The new row goes after grid row `row`: its sort key is `row`, which places it there
        // once the quota rows are numbered 1, 2, 3 … (most often they already are).
        const bool numbered = db.scalar(u"SELECT count(*)=count(DISTINCT sort) AND min(sort)=1 AND max(sort)=count(*) "
                                        "AND total(sort<>CAST(sort AS INTEGER))=0 "
                                        "FROM b3j WHERE 项目编号=? AND subsort=1"_s,
                                        {curprojno}, 1)
                                  .toBool();
        if (!numbered && !newbh(u"b3j"_s, 0, row))
            return {};
        if (lb == 0) {
            const std::optional<qint64> added = db.insert(
                u"INSERT INTO b3j (项目编号, 序号, sort) VALUES (?, ?, ?)"_s, {curprojno, QString::number(row), row});
            if (!added)
                return {};
            id = *added;
        }
        db.run(u"UPDATE b3j SET 定额编号=?, 定额编号1=?, 项目名称=?, 单位=?, 单位技工=?, 单位普工=?, "
               "option1=?, 章号=?, 数量=?, 结算技工=?, 结算普工=? WHERE id=?"_s,
               {shown, linked, dialog.storedName(), unit, skilled, unskilled, parameter, beforeDash(number),
                qty, qty * labour * skilled, qty * labour * unskilled, id});
        if (labour != 1.0)
            db.run(u"UPDATE b3j SET rate=?, rate1=? WHERE id=?"_s, {labour, labour, id});

        if (!addrcj(1, curprojno, id, linked, dialog.machineFactor(), dialog.instrumentFactor()))
            return {};
        for (const QuantityDialogModel::Material &m : dialog.materials()) {
            if (!m.checked) {
                db.run(u"DELETE FROM hlb WHERE bh=? AND 材料编号=? AND 项目编号=?"_s, {id, m.code, curprojno});
            } else if (!m.replacement.isEmpty()) {
                QSqlQuery r = libconn().query(
                    u"SELECT 材料编号, 材料名称, 规格程式, 单位, 单价 FROM clk WHERE 材料编号=?"_s,
                    {m.replacement});
                if (r.next()) {
                    db.run(u"UPDATE hlb SET 材料编号=?, 材料名称=?, 规格程式=?, 单位=?, 单价=? "
                           "WHERE bh=? AND 材料编号=? AND 项目编号=?"_s,
                           {r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), id, m.code, curprojno});
                }
            }
        }
        if (!note.isEmpty())
            db.run(u"UPDATE b3j SET 定额编号=? WHERE id=?"_s, {note, id});
        // Number the rows again so that the new row does not share its 序号 with the row above.
        if (!newbh(u"b3j"_s, 0, row) || !jsb3())
            return {};
        return done(tx, {id, 4});
    }

    // Rows of the other tables.
    store::Transaction tx(db);
    const auto copyFromInsertionPoint = [&](const QString &tableName, const QStringList &columns,
                                            bool projectFilter) -> AddResult {
        QStringList quotedColumns;
        for (const QString &c : columns)
            quotedColumns << store::quoted(c);
        QString sql = u"SELECT "_s + quotedColumns.join(u',') + u" FROM "_s + store::quoted(tableName)
                      + u" WHERE id=?"_s;
        QVariantList params{at.id};
        if (projectFilter) {
            sql += u" AND 项目编号=?"_s;
            params << curprojno;
        }
        QSqlQuery src = db.query(sql, params);
        if (!src.next())
            return {};
        QStringList marks;
        QVariantList values{curprojno, row + 1};
        for (int i = 0; i < columns.size(); ++i) {
            marks << u"?"_s;
            values << src.value(i);
        }
        src.finish();
        if (!newbh(tableName, 0, row))
            return {};
        const std::optional<qint64> added
            = db.insert(u"INSERT INTO "_s + store::quoted(tableName) + u" (项目编号, sort, "_s
                            + quotedColumns.join(u',') + u") VALUES (?, ?, "_s + marks.join(u',') + u')',
                        values);
        return {added.value_or(0), 0};
    };

    if (t == u"b1"_s) {
        const AddResult r = copyFromInsertionPoint(u"B1"_s, {u"RecType"_s, u"subsort"_s}, false);
        if (r.id)
            db.run(u"UPDATE B1 SET auto=0 WHERE id=?"_s, {r.id});
        return done(tx, r);
    }
    if (t == u"b2"_s)
        return done(tx, copyFromInsertionPoint(u"B2"_s, {u"subsort"_s, u"OPTION"_s, u"base"_s}, false));
    if (t == u"b5j"_s)
        return done(tx, copyFromInsertionPoint(u"B5J"_s, {u"option"_s, u"subsort"_s, u"base"_s}, true));
    if (t == u"b5y"_s) {
        if (db.scalar(u"SELECT count(*) FROM B5Y WHERE 项目编号=? AND SUBSORT=2"_s, {curprojno}, 0).toInt() == 0) {
            db.run(u"INSERT INTO B5Y (项目编号, 费用名称, NEEDED, SUBSORT) VALUES (?, '总计', 1, 2)"_s,
                   {curprojno});
        }
        if (!newbh(u"B5Y"_s, 0, row))
            return {};
        const std::optional<qint64> added
            = db.insert(u"INSERT INTO B5Y (项目编号, sort, NEEDED) VALUES (?, ?, 0)"_s, {curprojno, row + 1});
        return done(tx, {added.value_or(0), 0});
    }
    if (t == u"b3y"_s || t == u"b3b"_s) {
        const QString tableName = t;
        qint64 id = at.id;
        if (lb == 0) {
            if (!newbh(tableName, 0, row))
                return {};
            id = db.insert(u"INSERT INTO "_s + tableName
                               + u" (项目编号, 序号, sort, auto, 数量, 单位数量) VALUES (?, ?, ?, 0, 0, 1)"_s,
                           {curprojno, QString::number(row), row})
                     .value_or(0);
        }
        if (!deh.isEmpty()) {
            QSqlQuery m = libconn().query(
                u"SELECT 机械名称, 单位, 台班单价, 机械编号 FROM jxk WHERE 机械编号=?"_s, {deh});
            if (m.next()) {
                db.run(u"UPDATE "_s + tableName + u" SET 机械名称=?, 单位=?, 单位单价=?, 机械编号=? WHERE id=?"_s,
                       {m.value(0), m.value(1), m.value(2), m.value(3), id});
            }
            return done(tx, {id, 5});
        }
        return done(tx, {id, lb == 0 ? 1 : 5});
    }
    if (t == u"b4"_s) {
        if (lb == 0) {
            // The supplementary material dialog is a window of its own; nothing to add here.
            return {};
        }
        qint64 id = at.id;
        if (lb == 2) {
            if (db.scalar(u"SELECT count(*) FROM b4 WHERE 材料编号=? AND 项目编号=?"_s, {deh, curprojno}, 0)
                    .toInt()
                > 0) {
                m_prompt.warn(u"对不起!当前工程材料已存在!"_s);
                return {};
            }
            if (!newbh(u"b4"_s, 1, row))
                return {};
            id = db.insert(u"INSERT INTO b4 (项目编号, 序号, sort, auto, 数量, 材料编号) VALUES (?, ?, ?, 0, 1, ?)"_s,
                           {curprojno, QString::number(row + 1), row + 1,
                            QString(u"bc"_s + QString::number(row + 1))})
                     .value_or(0);
            if (!id)
                return {};
        }
        // What the row held before, to take it out of its per-source table.
        QString oldCode, oldSource;
        {
            QSqlQuery old = db.query(u"SELECT 材料编号, SOURCE FROM b4 WHERE id=?"_s, {id});
            if (old.next() && lb == 1) {
                oldCode = old.value(0).toString();
                oldSource = old.value(1).toString();
            }
        }
        // A material picked in the browser comes from the list it shows, the library's or the
        // user's; a typed code is looked up in the library's, then in the user's.
        QStringList lists{u"clk"_s, u"clk_yh"_s};
        if (lb == 2)
            lists = {at.materialList == MaterialList::User ? u"clk_yh"_s : u"clk"_s};
        QSqlQuery m;
        bool found = false;
        for (const QString &list : lists) {
            m = libconn().query(u"SELECT type, 材料编号, 材料名称, 规格程式, 单位, 单价 FROM "_s + list
                                    + u" WHERE 材料编号=?"_s,
                                {deh});
            if ((found = m.next()))
                break;
        }
        bool priced = false;
        // A material that its list does not hold adds no row.
        if (lb == 2 && !found)
            return {};
        if (found) {
            const MaterialClass cls = materialClass(m.value(0).toString());
            db.run(u"UPDATE b4 SET 材料编号=?, 名称=?, 规格程式=?, 单位=?, 单价=?, 合计=?, TYPE=?, SOURCE=? "
                   "WHERE id=?"_s,
                   {m.value(1), m.value(2), m.value(3), m.value(4), m.value(5), m.value(5), cls.type,
                    cls.source, id});
            if (!cls.type.isEmpty()) {
                // The project's detail rows of this material take the new price.
                db.run(u"UPDATE hlb SET 单价=? WHERE 材料编号=? AND 项目编号=? AND 输出=0"_s,
                       {m.value(5), m.value(1), curprojno});
                priced = true;
                // The per-source tables follow: the material the row held leaves its table, the
                // new one is copied into the table of its source.
                const QString code = m.value(1).toString();
                if (!oldCode.isEmpty() && oldCode != code && !rercj(*this, oldCode, oldSource, QString()))
                    return {};
                if (!rercj(*this, code, cls.source, cls.source))
                    return {};
            }
        }
        const AddResult result = done(tx, {id, 5});
        if (result.id && priced)
            clstale = true;
        return result;
    }
    m_prompt.warn(u"对不起！当前表格不可以增加行!"_s);
    return {};
}

} // namespace telvanta::budget
