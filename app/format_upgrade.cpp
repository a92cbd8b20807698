#include "app/format_upgrade.h"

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

namespace telvanta::app {

using namespace Qt::StringLiterals;

bool createhlb(budget::BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    // hlb as the current schema has it, but without 系数, which the next upgrade step adds.
    store::Table hlb = *store::findTable(store::FileKind::Project, u"hlb");
    hlb.columns.removeIf([](const store::Column &c) { return c.name == u"系数"_s; });
    store::Transaction tx(db);
    if (!db.hasTable(u"hlb") && !db.exec(store::createStatement(hlb))) {
        doc.prompt().inform(db.sql().lastError().text().isEmpty() ? u"无法创建表 hlb"_s
                                                                   : db.sql().lastError().text());
        return false;
    }
    if (!db.exec(u"INSERT INTO xtxx (mc, nr) VALUES ('版本', '2.5')"_s)) {
        doc.prompt().inform(u"无法写入版本信息"_s);
        return false;
    }
    if (!tx.commit()) {
        doc.prompt().inform(u"无法写入版本信息"_s);
        return false;
    }
    doc.hasversion = true;
    return true;
}

void moveinstruments(budget::BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    const QSqlRecord rec = db.sql().record(u"b3y"_s);
    QStringList columns;
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i).compare(u"id"_s, Qt::CaseInsensitive) != 0)
            columns << store::quoted(rec.fieldName(i));
    }
    if (columns.isEmpty())
        return;
    QList<qint64> ids;
    QSqlQuery q = db.query(u"SELECT id, 机械名称 FROM b3y WHERE subsort=1 ORDER BY id"_s);
    QList<std::pair<qint64, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    q.finish();
    for (const auto &[id, name] : rows) {
        const QString note = doc.libconn()
                                 .scalar(u"SELECT 备注 FROM jxk WHERE 机械名称=? ORDER BY id LIMIT 1"_s,
                                         {name})
                                 .toString();
        if (note == u"仪表费"_s)
            ids << id;
    }
    const QString list = columns.join(u',');
    store::Transaction tx(db);
    for (qint64 id : ids) {
        db.run(u"INSERT INTO b3b ("_s + list + u") SELECT "_s + list + u" FROM b3y WHERE id=?"_s,
                {id});
    }
    if (!tx.commit())
        qCWarning(lcApp) << "instrument rows not moved";
}

bool addcolumns(budget::BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    // A column the file already has stays as it is, with its values; only a missing one is added
    // (系数 then set to 1 on every detail row).
    if (!db.hasColumn(u"hlb", u"系数")
        && !(db.exec(u"ALTER TABLE hlb ADD 系数 FLOAT"_s) && db.exec(u"UPDATE hlb SET 系数=1"_s)))
        return false;
    for (const QString &table : {u"b3y"_s, u"b3b"_s}) {
        if (!db.hasColumn(table, u"机械编号")
            && !db.exec(u"ALTER TABLE "_s + db.table(table) + u" ADD 机械编号 VARCHAR(20)"_s))
            return false;
    }
    return true;
}

void relinkquotas(budget::BudgetDocument &doc)
{
    if (!doc.allrcj(1))
        qCWarning(lcApp) << "quota contents not relinked";
}

namespace {

QString upgradeSteps(budget::BudgetDocument &doc, bool hasRow, const QString &version,
                     const UpgradeHooks &hooks)
{
    if (!hasRow) {
        return createhlb(doc) ? u"2.5"_s : QString();
    }
    if (version != u"2.5"_s && version != u"3"_s && version != u"4"_s)
        return version;

    // The row reads "5" before the steps run, so a failed step is not repeated at the next open.
    if (!doc.projconn().exec(u"UPDATE xtxx SET nr='5' WHERE mc='版本'"_s))
        return version;
    if (version == u"2.5"_s)
        moveinstruments(doc);
    if (version == u"2.5"_s || version == u"3"_s) {
        addcolumns(doc);
        relinkquotas(doc);
    }
    if (hooks.parentLinks)
        hooks.parentLinks(doc);
    return u"5"_s;
}

} // namespace

QString upgradeFormat(budget::BudgetDocument &doc, bool hasRow, const QString &version,
                      const UpgradeHooks &hooks)
{
    const QString upgraded = upgradeSteps(doc, hasRow, version, hooks);
    // Files of every version get the indexes the computations look rows up by.
    if (Result<void> r = store::addIndexes(doc.projconn()); !r)
        qCWarning(lcApp) << r.error();
    return upgraded;
}

} // namespace telvanta::app
