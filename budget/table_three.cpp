// Table three: labour-day totals of b3j, machine and instrument rows of b3y and b3b, chapter
// sorting.

#include "base/prompt.h"
#include "base/rounding.h"
#include "budget/budget_document.h"
#include "store/database.h"
#include "store/quota_queries.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QSqlQuery>

#include <tuple>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// "Formatted with 0.00": rounded half away from zero to two decimals.
double r2(double v)
{
    return roundHalfAway(v, 2);
}

} // namespace

Result<void> BudgetDocument::jsb3()
{
    store::Database &db = projconn();
    const QVariantList p{curprojno};
    b2stale = true;
    store::Transaction tx(db);

    // Base sums for the small-workday bands.
    const bool broadcast = m_state.libedition == u"2"_s;
    const store::QuotaDays base = store::quotaDays(
        db, curprojno, broadcast ? store::QuotaChapters::PoleLines : store::QuotaChapters::All);
    const double sSkilled = base.skilled.toDouble();
    const double sUnskilled = base.unskilled.toDouble();
    const double sTotal = base.both.toDouble();
    const QString prefix = broadcast ? u"杆路工程"_s : u"市话工程"_s;
    if (db.scalar(u"SELECT count(*) FROM b3j WHERE 项目编号=? AND mainsort=8"_s, p, 0).toInt() > 0) {
        if (sTotal < 100) {
            db.run(u"UPDATE b3j SET 项目名称=?, rate=0.15, rate1=0.15 WHERE 项目编号=? AND mainsort=8"_s,
                    {QString(prefix + u"小工日调整(小计×15%)"_s), curprojno});
        } else if (sTotal < 250) {
            db.run(u"UPDATE b3j SET 项目名称=?, rate=0.1, rate1=0.1 WHERE 项目编号=? AND mainsort=8"_s,
                    {QString(prefix + u"小工日调整(小计×10%)"_s), curprojno});
        } else {
            db.run(u"DELETE FROM b3j WHERE 项目编号=? AND mainsort=8"_s, p);
        }
    }

    // 小计 over every quota row.
    // The formatted sums of skilled and unskilled days over the rows a condition selects.
    const auto daySums = [&](const QString &condition) {
        QSqlQuery q = db.query(u"SELECT sum(结算技工), sum(结算普工) FROM b3j WHERE 项目编号=? AND "_s
                                   + condition,
                               p);
        std::pair<double, double> sums{0, 0};
        if (q.next())
            sums = {r2(q.value(0).toDouble()), r2(q.value(1).toDouble())};
        return sums;
    };
    const auto [subSkilled, subUnskilled] = daySums(u"mainsort=0"_s);
    db.run(u"UPDATE b3j SET 结算技工=?, 结算普工=? WHERE 项目编号=? AND mainsort=1"_s,
            {subSkilled, subUnskilled, curprojno});

    // Chapter and volume headings.
    db.run(u"UPDATE b3j SET 结算技工=(SELECT sum(x.结算技工) FROM b3j x WHERE x.项目编号=b3j.项目编号 "
            "AND x.章号=b3j.定额编号1), 结算普工=(SELECT sum(x.结算普工) FROM b3j x "
            "WHERE x.项目编号=b3j.项目编号 AND x.章号=b3j.定额编号1) WHERE 项目编号=? AND mainsort=-1"_s,
            p);

    // Adjustment rows.
    QSqlQuery adj = db.query(
        u"SELECT id, mainsort, rate, rate1 FROM b3j WHERE 项目编号=? AND mainsort>=7"_s, p);
    QList<std::tuple<qint64, int, double, double>> adjustments;
    while (adj.next())
        adjustments.append({adj.value(0).toLongLong(), adj.value(1).toInt(), adj.value(2).toDouble(),
                            adj.value(3).toDouble()});
    adj.finish();
    for (const auto &[id, kind, rate, rate1] : adjustments) {
        const bool fromBase = kind == 8 && broadcast;
        const double skilled = r2(rate * (fromBase ? sSkilled : subSkilled));
        const double unskilled = r2(rate1 * (fromBase ? sUnskilled : subUnskilled));
        db.run(u"UPDATE b3j SET 结算技工=?, 结算普工=? WHERE id=?"_s, {skilled, unskilled, id});
    }

    // 合计 and the discount.
    double dRate = 1, dRate1 = 1;
    bool hasDiscount = false;
    QSqlQuery disc = db.query(u"SELECT rate, rate1 FROM b3j WHERE 项目编号=? AND mainsort=6"_s, p);
    if (disc.next()) {
        hasDiscount = true;
        dRate = disc.value(0).toDouble();
        dRate1 = disc.value(1).toDouble();
    }
    disc.finish();
    const auto [sumSkilled, sumUnskilled] = daySums(u"subsort=2"_s);
    db.run(u"UPDATE b3j SET 结算技工=?, 结算普工=? WHERE 项目编号=? AND mainsort=2"_s,
            {sumSkilled, sumUnskilled, curprojno});
    if (hasDiscount) {
        const double skilled = dRate > 1 ? (dRate - 1) * sumSkilled : r2(-(sumSkilled * dRate));
        const double unskilled = dRate1 > 1 ? (dRate1 - 1) * sumUnskilled : r2(-(sumUnskilled * dRate1));
        db.run(u"UPDATE b3j SET 结算技工=?, 结算普工=? WHERE 项目编号=? AND mainsort=6"_s,
                {skilled, unskilled, curprojno});
    }

    // 总计: slots 0 and 1.
    const auto [totalSkilled, totalUnskilled] = daySums(u"subsort=3"_s);
    hjz.set(Slot::SkilledDays, totalSkilled);
    hjz.set(Slot::UnskilledDays, totalUnskilled);
    db.run(u"UPDATE b3j SET 结算技工=?, 结算普工=? WHERE 项目编号=? AND mainsort=3"_s,
            {totalSkilled, totalUnskilled, curprojno});

    // Antenna and feeder days: slots 19 and 20.
    QSqlQuery feeder = db.query(
        u"SELECT sum(结算技工), sum(结算普工) FROM b3j WHERE 项目编号=? AND mainsort=0 AND option1=1"_s, p);
    hjz.set(Slot::AntennaSkilled, 0);
    hjz.set(Slot::AntennaUnskilled, 0);
    if (feeder.next()) {
        if (!feeder.value(0).isNull())
            hjz.set(Slot::AntennaSkilled, (1 - dRate) * feeder.value(0).toDouble());
        if (!feeder.value(1).isNull())
            hjz.set(Slot::AntennaUnskilled, (1 - dRate1) * feeder.value(1).toDouble());
    }
    feeder.finish();
    TELVANTA_TRY(tx.commit());

    // The shares hold the discount row's coefficients until the formula words overwrite them.
    jgfbl = hasDiscount ? dRate : 0;
    jggrbl = hasDiscount ? dRate1 : 0;
    return {};
}

Result<void> BudgetDocument::rejxb()
{
    store::Database &db = projconn();
    store::Transaction tx(db);
    for (const auto &[kind, table] : {std::pair{u"机械费"_s, u"b3y"_s}, {u"仪表费"_s, u"b3b"_s}}) {
        db.run(u"DELETE FROM "_s + table + u" WHERE 项目编号=? AND auto=1 AND subsort=1"_s, {curprojno});
        // One line per machine or instrument detail row, numbered in the order of the quota rows:
        // 结算数量 = the item's quantity × the shifts per unit (数量 × 系数), 结算合价 = × 单价.
        db.run(u"INSERT INTO "_s + table
                   + u" (序号, sort, 项目编号, 定额编号, 项目名称, 数量, 机械编号, 机械名称, 单位, 单位数量, "
                     "单位单价, 结算数量, 结算合价, subsort, auto) "
                     "SELECT CAST(k AS TEXT), k, ?, 定额编号, 项目名称, quantity, 材料编号, 材料名称, 单位, perUnit, "
                     "price, quantity * perUnit, price * (quantity * perUnit), 1, 1 FROM ("
                     "SELECT row_number() OVER (ORDER BY b3j.sort, hlb.id) AS k, b3j.定额编号, b3j.项目名称, "
                     "coalesce(b3j.数量, 0) AS quantity, hlb.材料编号, hlb.材料名称, hlb.单位, "
                     "coalesce(hlb.单价, 0) AS price, coalesce(hlb.数量 * hlb.系数, 0) AS perUnit "
                     "FROM b3j INNER JOIN hlb ON b3j.id = hlb.bh "
                     "WHERE b3j.项目编号=? AND hlb.输出=1 AND hlb.类别=?) ORDER BY k"_s,
               {curprojno, curprojno, kind});
    }
    TELVANTA_TRY(jsb32());
    TELVANTA_TRY(tx.commit());
    jxstale = false;
    return {};
}

Result<void> BudgetDocument::jsb32()
{
    store::Database &db = projconn();
    b2stale = true;
    store::Transaction tx(db);
    for (const auto &[table, slot] :
         {std::pair{u"b3y"_s, Slot::MachineFee}, {u"b3b"_s, Slot::InstrumentFee}}) {
        const QVariantList p{curprojno};
        const double subtotal = r2(db.scalar(u"SELECT sum(结算合价) FROM "_s + table
                                                 + u" WHERE 项目编号=? AND subsort=1"_s,
                                             p, 0.0)
                                       .toDouble());
        db.run(u"UPDATE "_s + table + u" SET 结算合价=? WHERE 项目编号=? AND subsort=2"_s,
                {subtotal, curprojno});

        QSqlQuery adj = db.query(u"SELECT id, 数量 FROM "_s + table + u" WHERE 项目编号=? AND subsort=3"_s, p);
        QList<std::pair<qint64, double>> rows;
        while (adj.next())
            rows.append({adj.value(0).toLongLong(), adj.value(1).toDouble()});
        adj.finish();
        double adjustments = 0;
        for (const auto &[id, factor] : rows) {
            const double amount = r2(subtotal * factor);
            adjustments += amount;
            db.run(u"UPDATE "_s + table + u" SET 结算合价=? WHERE id=?"_s, {amount, id});
        }
        const double total = r2(adjustments) + subtotal;
        db.run(u"UPDATE "_s + table + u" SET 结算合价=? WHERE 项目编号=? AND subsort=4"_s,
                {total, curprojno});

        QSqlQuery disc = db.query(u"SELECT id, 数量 FROM "_s + table + u" WHERE 项目编号=? AND subsort=5"_s, p);
        rows.clear();
        while (disc.next())
            rows.append({disc.value(0).toLongLong(), disc.value(1).toDouble()});
        disc.finish();
        double discounts = 0;
        for (const auto &[id, factor] : rows) {
            const double amount = r2(-(total * factor));
            discounts += amount;
            db.run(u"UPDATE "_s + table + u" SET 结算合价=? WHERE id=?"_s, {amount, id});
        }
        const double grand = r2(discounts) + total;
        db.run(u"UPDATE "_s + table + u" SET 结算合价=? WHERE 项目编号=? AND subsort=6"_s,
                {grand, curprojno});
        hjz.set(slot, grand);
    }
    return tx.commit();
}

Result<void> BudgetDocument::sortChapters()
{
    if (!m_prompt.askYesNo(u"是否对子目按章节进行排序？"_s))
        return cancelled();
    store::Database &db = projconn();
    store::Transaction tx(db);
    db.run(u"DELETE FROM b3j WHERE 项目编号=? AND mainsort=-1"_s, {curprojno});
    QSqlQuery q = db.query(
        u"SELECT id, 定额编号, 章号 FROM b3j WHERE 项目编号=? AND subsort=1 ORDER BY 定额编号, id"_s,
        {curprojno});
    QList<std::tuple<qint64, QString, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    q.finish();

    const auto heading = [&](const QString &chapter) {
        return libconn().scalar(u"SELECT 内容 FROM desyb WHERE 章号=? ORDER BY id LIMIT 1"_s, {chapter});
    };
    const auto addHeading = [&](const QString &text, const QString &code, int sort) {
        db.run(u"INSERT INTO b3j (项目编号, 项目名称, 定额编号1, mainsort, sort) VALUES (?, ?, ?, -1, ?)"_s,
                {curprojno, text, code, sort});
    };
    QString previous;
    int k = 0;
    for (const auto &[id, number, chapterNo] : rows) {
        const qsizetype dash = number.indexOf(u'-');
        if (chapterNo.isEmpty()) {
            db.run(u"UPDATE b3j SET 章号=? WHERE id=?"_s,
                    {dash >= 0 ? number.left(dash) : u"TX1"_s, id});
        }
        if (dash >= 0) {
            const QString chapter = number.left(dash);
            if (chapter != previous) {
                if (chapter.endsWith(u'1')) {
                    const QString volume = chapter.left(chapter.size() - 1);
                    const QVariant text = heading(volume + u'0');
                    if (text.isValid() && !text.isNull())
                        addHeading(text.toString(), volume, k);
                }
                const QVariant text = heading(chapter);
                if (text.isValid() && !text.isNull())
                    addHeading(text.toString(), chapter, k);
            }
            previous = chapter;
        }
        db.run(u"UPDATE b3j SET sort=? WHERE id=?"_s, {k + 1, id});
        ++k;
    }
    if (!rows.isEmpty()) {
        TELVANTA_TRY(newbh(u"b3j"_s, 0, 0));
        TELVANTA_TRY(jsb3());
    }
    return tx.commit();
}

} // namespace telvanta::budget
