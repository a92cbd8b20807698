#include "library/price_file.h"

#include "budget/budget_document.h"
#include "budget/recalculation.h"
#include "budget/table_four.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <cmath>
#include <cstdio>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// The tables of table four whose 单价 and 合计 follow a material's price, and the per-source
// tables recomputed after.
const QStringList kPricedTables{u"b4"_s, u"B4J"_s, u"B4J_JL"_s, u"B4J_XY"_s, u"B4J_BX"_s};
const QStringList kSourceTables{u"B4J"_s, u"B4J_JL"_s, u"B4J_XY"_s, u"B4J_BX"_s};

bool samePrice(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

Error inputError(const QString &message)
{
    return Error{message, ErrorKind::Input};
}

bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Puts the finished temporary file in place of `target`.
Result<void> renameOver(const QString &temp, const QString &target)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData())
        != 0) {
        QFile::remove(temp);
        return Error{u"无法写入价格文件 "_s + target};
    }
    return {};
}

QString tempBeside(const QString &target)
{
    return target + u".tmp"_s;
}

} // namespace

Result<double> parseMarketPrice(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return inputError(u"市场单价必须是数字: "_s + text);
    if (value < 0)
        return inputError(u"市场单价不能小于零: "_s + text);
    return value;
}

PriceFile::PriceFile()
    : m_db(std::make_unique<store::Database>(store::FileKind::PriceFile))
{
}

PriceFile::~PriceFile() = default;

Result<std::unique_ptr<PriceFile>> PriceFile::open(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return inputError(u"价格文件不存在: "_s + path);
    std::unique_ptr<PriceFile> file(new PriceFile());
    if (Result<void> opened = file->m_db->open(path); !opened)
        return inputError(u"无法打开价格文件 "_s + path + u": "_s + opened.error());
    QStringList missing;
    for (const QString &table : {u"jgk"_s, u"jgsy"_s, u"xt"_s}) {
        if (!file->m_db->hasTable(table))
            missing << table;
    }
    if (!missing.isEmpty())
        return inputError(path + u" 不是价格文件(缺少表 "_s + missing.join(u", "_s) + u")"_s);
    return file;
}

Result<void> PriceFile::createEmpty(const QString &target, const QString &basis)
{
    if (QFileInfo::exists(target))
        return inputError(u"要创建的价格文件名称已存在！"_s);
    const QString temp = tempBeside(target);
    QFile::remove(temp);
    {
        store::Database db(store::FileKind::PriceFile);
        if (Result<void> made = db.create(temp); !made)
            return made;
        if (Result<void> header = db.exec(u"INSERT INTO xt (zy, yj) VALUES (?, ?)"_s,
                                          {u"价格文件"_s, basis});
            !header) {
            db.close();
            QFile::remove(temp);
            return header;
        }
        db.close();
    }
    return renameOver(temp, target);
}

Result<void> PriceFile::createCopy(const QString &source, const QString &target, bool replace)
{
    if (samePath(source, target))
        return inputError(u"价格文件不能复制到它自己"_s);
    {
        Result<std::unique_ptr<PriceFile>> checked = open(source);
        if (!checked)
            return checked.failure();
    }
    if (QFileInfo::exists(target) && !replace)
        return inputError(u"要创建的价格文件名称已存在！"_s);
    const QString temp = tempBeside(target);
    QFile::remove(temp);
    if (!QFile::copy(source, temp))
        return Error{u"无法复制价格文件到 "_s + target};
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    return renameOver(temp, target);
}

QString PriceFile::path() const
{
    return m_db->path();
}

QHash<QString, double> PriceFile::marketPrices()
{
    QHash<QString, double> prices;
    QSqlQuery q = m_db->query(u"SELECT cjid, scdj FROM jgk WHERE cjid IS NOT NULL ORDER BY rowid"_s);
    while (q.next())
        prices.insert(q.value(0).toString(), q.value(1).toDouble());
    return prices;
}

Result<QList<PriceRow>> PriceFile::prices(store::Database &library, bool all)
{
    const QHash<QString, double> market = marketPrices();
    QSqlQuery q = library.query(
        u"SELECT 材料编号, 材料名称, 规格程式, 单位, 单价 FROM clk ORDER BY id"_s);
    if (!q.isActive())
        return Error{u"无法读取定额库的材料"_s, ErrorKind::Library};
    QList<PriceRow> rows;
    while (q.next()) {
        PriceRow row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toDouble()};
        row.marketPrice = row.libraryPrice;
        const auto found = market.constFind(row.code);
        if (found != market.constEnd() && !samePrice(*found, row.libraryPrice)) {
            row.marketPrice = *found;
            row.differs = true;
        }
        if (all || row.differs)
            rows.append(row);
    }
    return rows;
}

Result<double> PriceFile::setMarketPrice(const QString &code, const QString &text)
{
    if (code.isEmpty())
        return inputError(u"没有材料编号"_s);
    Result<double> value = parseMarketPrice(text);
    if (!value)
        return value;
    store::Transaction tx(*m_db);
    if (m_db->scalar(u"SELECT COUNT(*) FROM jgk WHERE cjid=?"_s, {code}).toInt() == 0)
        m_db->run(u"INSERT INTO jgk (cjid, scdj) VALUES (?, ?)"_s, {code, value.value()});
    else
        m_db->run(u"UPDATE jgk SET scdj=? WHERE cjid=?"_s, {value.value(), code});
    m_db->run(u"UPDATE jgsy SET scdj=? WHERE cjid1=?"_s, {value.value(), code});
    TELVANTA_TRY(tx.commit());
    return value;
}

Result<void> PriceFile::setMarketPrices(const QHash<QString, double> &prices)
{
    store::Transaction tx(*m_db);
    for (auto it = prices.constBegin(); it != prices.constEnd(); ++it) {
        if (it.key().isEmpty())
            continue;
        if (m_db->scalar(u"SELECT COUNT(*) FROM jgk WHERE cjid=?"_s, {it.key()}).toInt() == 0)
            TELVANTA_TRY(m_db->exec(u"INSERT INTO jgk (cjid, scdj) VALUES (?, ?)"_s,
                                    {it.key(), it.value()}));
        else
            TELVANTA_TRY(
                m_db->exec(u"UPDATE jgk SET scdj=? WHERE cjid=?"_s, {it.value(), it.key()}));
        TELVANTA_TRY(m_db->exec(u"UPDATE jgsy SET scdj=? WHERE cjid1=?"_s, {it.value(), it.key()}));
    }
    return tx.commit();
}

QString PriceFile::basis()
{
    return m_db->scalar(u"SELECT yj FROM xt ORDER BY rowid LIMIT 1"_s).toString();
}

Result<void> PriceFile::setBasis(const QString &text)
{
    if (m_db->rowCount(u"xt") == 0)
        return m_db->exec(u"INSERT INTO xt (zy, yj) VALUES (?, ?)"_s, {u"价格文件"_s, text});
    return m_db->exec(u"UPDATE xt SET yj=?"_s, {text});
}

QList<PriceNote> PriceFile::notes(const QString &code)
{
    QList<PriceNote> list;
    QSqlQuery q = m_db->query(
        u"SELECT rowid, cjid, cjid1, scdj, note FROM jgsy WHERE cjid=? ORDER BY rowid"_s, {code});
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toDouble(), q.value(4).toString()});
    return list;
}

Result<qint64> PriceFile::addNote(const QString &code)
{
    if (code.isEmpty())
        return inputError(u"没有材料编号"_s);
    TELVANTA_TRY(m_db->exec(u"INSERT INTO jgsy (cjid) VALUES (?)"_s, {code}));
    return m_db->scalar(u"SELECT MAX(rowid) FROM jgsy WHERE cjid=?"_s, {code}).toLongLong();
}

Result<void> PriceFile::removeNote(qint64 rowid)
{
    return m_db->exec(u"DELETE FROM jgsy WHERE rowid=?"_s, {rowid});
}

Result<void> PriceFile::setNote(qint64 rowid, const QString &number, const QString &price,
                                const QString &note)
{
    QVariant value;
    if (!price.trimmed().isEmpty()) {
        Result<double> parsed = parseMarketPrice(price);
        if (!parsed)
            return parsed.failure();
        value = parsed.value();
    }
    return m_db->exec(u"UPDATE jgsy SET cjid1=?, scdj=?, note=? WHERE rowid=?"_s,
                      {number, value, note, rowid});
}

Result<int> PriceFile::saveDifferingCopy(store::Database &library, const QString &target)
{
    if (samePath(path(), target))
        return inputError(u"不能另存到正在打开的价格文件"_s);
    Result<QList<PriceRow>> differing = prices(library, false);
    if (!differing)
        return differing.failure();
    QSet<QString> keep;
    for (const PriceRow &row : differing.value())
        keep.insert(row.code);
    const QString temp = tempBeside(target);
    QFile::remove(temp);
    TELVANTA_TRY(m_db->snapshotTo(temp));
    int kept = 0;
    {
        store::Database copy(store::FileKind::PriceFile);
        if (Result<void> opened = copy.open(temp); !opened) {
            QFile::remove(temp);
            return opened.failure();
        }
        store::Transaction tx(copy);
        const QList<QVariantList> codes = copy.rows(
            u"SELECT DISTINCT cjid FROM jgk WHERE cjid IS NOT NULL"_s);
        for (const QVariantList &row : codes) {
            const QString code = row.value(0).toString();
            if (keep.contains(code))
                ++kept;
            else
                copy.run(u"DELETE FROM jgk WHERE cjid=?"_s, {code});
        }
        // Rows without a number are no price at all.
        copy.run(u"DELETE FROM jgk WHERE cjid IS NULL"_s);
        if (Result<void> done = tx.commit(); !done) {
            copy.close();
            QFile::remove(temp);
            return done.failure();
        }
        copy.close();
    }
    TELVANTA_TRY(renameOver(temp, target));
    return kept;
}

Result<int> applyPrices(budget::BudgetDocument &doc, const QHash<QString, double> &prices)
{
    store::Database &db = doc.projconn();
    const QString project = doc.curprojno;
    // The materials whose price differs, in table four or in the detail rows.
    QSet<QString> changed;
    for (const QString &table : {u"b4"_s, u"hlb"_s}) {
        const QString t = db.table(table);
        QSqlQuery q = db.query(u"SELECT 材料编号, 单价 FROM "_s + t + u" WHERE 项目编号=?"_s,
                               {project});
        if (!q.isActive())
            return Error{u"无法读取工程的材料"_s};
        while (q.next()) {
            const QString code = q.value(0).toString();
            const auto found = prices.constFind(code);
            if (!code.isEmpty() && found != prices.constEnd()
                && !samePrice(*found, q.value(1).toDouble()))
                changed.insert(code);
        }
    }
    if (changed.isEmpty())
        return 0;
    store::Transaction tx(db);
    // The new prices in a table of this connection, so that each table is written by one
    // statement rather than one per material.
    TELVANTA_TRY(db.exec(u"CREATE TEMP TABLE IF NOT EXISTS applied_prices "
                         "(code TEXT PRIMARY KEY, price REAL)"_s));
    TELVANTA_TRY(db.exec(u"DELETE FROM temp.applied_prices"_s));
    for (const QString &code : std::as_const(changed))
        TELVANTA_TRY(db.exec(u"INSERT INTO temp.applied_prices (code, price) VALUES (?, ?)"_s,
                             {code, prices.value(code)}));
    const QString newPrice = u"(SELECT price FROM temp.applied_prices WHERE code=材料编号)"_s;
    const QString changedRows = u" WHERE 项目编号=? AND 材料编号 IN (SELECT code FROM "
                                "temp.applied_prices)"_s;
    for (const QString &table : kPricedTables)
        TELVANTA_TRY(db.exec(u"UPDATE "_s + db.table(table) + u" SET 单价="_s + newPrice
                                 + u", 合计="_s + newPrice + u"*数量"_s + changedRows,
                             {project}));
    TELVANTA_TRY(db.exec(u"UPDATE hlb SET 单价="_s + newPrice + changedRows, {project}));
    TELVANTA_TRY(db.exec(u"DELETE FROM temp.applied_prices"_s));
    for (const QString &table : kSourceTables)
        TELVANTA_TRY(budget::jsb4(doc, table, QString(), QString()));
    TELVANTA_TRY(budget::zjs(doc));
    TELVANTA_TRY(tx.commit());
    return int(changed.size());
}

QString appliedMessage(int count)
{
    return u"更新价格完成！本次共更新["_s + QString::number(count) + u"]项价格!"_s;
}

QStringList listjgwj(const QString &folder, const QString &leaveOut)
{
    QStringList names;
    const QFileInfoList files = QDir(folder).entryInfoList({u"*.qvjg"_s}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : files) {
        const QString name = info.completeBaseName();
        if (leaveOut.isEmpty() || !name.contains(leaveOut))
            names << name;
    }
    return names;
}

} // namespace telvanta::library
