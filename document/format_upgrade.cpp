#include "document/format_upgrade.h"

#include "base/logging.h"
#include "base/prompt.h"
#include "budget/budget_document.h"
#include "store/data_files.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace telvanta::document {

using namespace Qt::StringLiterals;

Result<void> createhlb(budget::BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    // hlb as the current schema has it, but without 系数, which the next upgrade step adds.
    store::Table hlb = *store::findTable(store::FileKind::Project, u"hlb");
    hlb.columns.removeIf([](const store::Column &c) { return c.name == u"系数"_s; });
    if (!db.hasTable(u"hlb"))
        TELVANTA_TRY(db.exec(store::createStatement(hlb)));
    TELVANTA_TRY(db.exec(u"INSERT INTO xtxx (mc, nr) VALUES ('版本', '2.5')"_s));
    doc.hasversion = true;
    return {};
}

Result<void> moveinstruments(budget::BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    const QSqlRecord rec = db.sql().record(u"b3y"_s);
    QStringList columns;
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i).compare(u"id"_s, Qt::CaseInsensitive) != 0)
            columns << store::quoted(rec.fieldName(i));
    }
    if (columns.isEmpty())
        return {};
    QList<qint64> ids;
    QSqlQuery q = db.query(u"SELECT id, 机械名称 FROM b3y WHERE subsort=1 ORDER BY id"_s);
    if (!q.isActive())
        return store::Database::lastFailure();
    QList<std::pair<qint64, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    q.finish();
    for (const auto &[id, name] : rows) {
        QSqlQuery kind = doc.libconn()
                             .query(u"SELECT 备注 FROM jxk WHERE 机械名称=? ORDER BY id LIMIT 1"_s,
                                    {name});
        if (!kind.isActive())
            return store::Database::lastFailure();
        if (kind.next() && kind.value(0).toString() == u"仪表费"_s)
            ids << id;
    }
    const QString list = columns.join(u',');
    for (qint64 id : ids) {
        TELVANTA_TRY(db.exec(u"INSERT INTO b3b ("_s + list + u") SELECT "_s + list
                                 + u" FROM b3y WHERE id=?"_s,
                             {id}));
    }
    return {};
}

Result<void> addcolumns(budget::BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    // A column the file already has stays as it is, with its values; only a missing one is
    // added, so a clean upgrade runs no failing statement.
    if (!db.hasColumn(u"hlb", u"系数")) {
        TELVANTA_TRY(db.exec(u"ALTER TABLE hlb ADD 系数 FLOAT"_s));
        TELVANTA_TRY(db.exec(u"UPDATE hlb SET 系数=1"_s));
    }
    for (const QString &table : {u"b3y"_s, u"b3b"_s}) {
        if (!db.hasColumn(table, u"机械编号"))
            TELVANTA_TRY(
                db.exec(u"ALTER TABLE "_s + db.table(table) + u" ADD 机械编号 VARCHAR(20)"_s));
    }
    return {};
}

Result<void> relinkquotas(budget::BudgetDocument &doc)
{
    return doc.allrcj(1);
}

std::optional<QString> storedVersion(store::Database &db)
{
    QSqlQuery version = db.query(u"SELECT nr FROM xtxx WHERE mc='版本'"_s);
    if (!version.next())
        return std::nullopt;
    return version.value(0).toString();
}

namespace {

// The steps of a version, in order; the version the file reads afterwards.
Result<QString> upgradeSteps(budget::BudgetDocument &doc, bool hasRow, const QString &version,
                             const UpgradeHooks &hooks)
{
    if (!hasRow) {
        TELVANTA_TRY(createhlb(doc));
        return u"2.5"_s;
    }
    if (version != u"2.5"_s && version != u"3"_s && version != u"4"_s)
        return version;
    if (version == u"2.5"_s)
        TELVANTA_TRY(moveinstruments(doc));
    if (version == u"2.5"_s || version == u"3"_s) {
        TELVANTA_TRY(addcolumns(doc));
        TELVANTA_TRY(relinkquotas(doc));
    }
    if (hooks.parentLinks)
        TELVANTA_TRY(hooks.parentLinks(doc));
    // The version is written last: a file that reads "5" has had every step.
    TELVANTA_TRY(doc.projconn().exec(u"UPDATE xtxx SET nr='5' WHERE mc='版本'"_s));
    return u"5"_s;
}

// Files made before the construction project had reports of its own get their folder and the
// 建设项目总预算表 (lb 3) as the template has them, listed before the single projects' reports.
Result<void> addConstructionReports(store::Database &db)
{
    if (!db.hasTable(u"bb") || !db.hasColumn(u"bb", u"lb"))
        return {};
    if (db.scalar(u"SELECT count(*) FROM bb WHERE syid LIKE '00%' OR trim(lb)='3'"_s, {}, 1).toInt()
        > 0)
        return {};
    store::Transaction tx(db);
    const QString add = u"INSERT INTO bb (mc, path, note, syid, lb) VALUES (?, ?, ?, ?, ?)"_s;
    db.run(add, {u"建设项目报表"_s, QString(), u"建设项目的汇总报表"_s, u"00"_s, 2});
    db.run(add, {u"建设项目总预算表"_s, u"建设项目总预算表.qvbb"_s, QString(), u"0001"_s, 3});
    return tx.commit();
}

} // namespace

Result<QString> upgradeFormat(budget::BudgetDocument &doc, bool hasRow, const QString &version,
                              const UpgradeHooks &hooks)
{
    Result<QString> upgraded = version;
    {
        store::Transaction tx(doc.projconn());
        const bool hadVersion = doc.hasversion;
        upgraded = upgradeSteps(doc, hasRow, version, hooks);
        Result<void> stored = upgraded ? tx.commit() : Result<void>(upgraded.failure());
        if (!stored) {
            doc.hasversion = hadVersion;
            return Error{u"工程文件格式升级失败（文件未改变）："_s + stored.error(),
                         stored.errorKind()};
        }
    }
    // Files of every version get the indexes the computations look rows up by.
    if (Result<void> r = store::addIndexes(doc.projconn()); !r)
        qCWarning(lcApp) << r.error();
    // A file without them still opens; its report list lacks the construction project's reports.
    if (Result<void> r = addConstructionReports(doc.projconn()); !r)
        qCWarning(lcApp) << r.error();
    return upgraded;
}

} // namespace telvanta::document
