// Table three: labour-day totals of b3j, machine and instrument rows of b3y and b3b, chapter
// sorting.

#include "base/prompt.h"
#include "base/rounding.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/fixed_rates.h"
#include "budget/small_workdays.h"
#include "budget/variable_names.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// "Formatted with 0.00": rounded half away from zero to two decimals.
double r2(double v)
{
    return roundHalfAway(v, 2);
}

// The rows whose ids a group_concat gave ("12,13,14"): " IN (?, ?, ?)" and the bound ids; the
// statements read them by id instead of passing over the table again.
std::pair<QString, QVariantList> idsIn(const QVariant &concatenated)
{
    QStringList marks;
    QVariantList ids;
    for (const QString &id : concatenated.toString().split(u',', Qt::SkipEmptyParts)) {
        marks << u"?"_s;
        ids << id.toLongLong();
    }
    return {u" IN ("_s + marks.join(u", "_s) + u')', ids};
}

} // namespace

namespace {

// What one pass over the quota rows (mainsort 0) of a single project gives table three: the
// base sums of the small-workday bands (under the broadcast edition only the 5YD chapters),
// the sums of 小计 and those of the antenna and feeder items (option1 1), and the ids of the
// other rows.
struct QuotaSums
{
    double baseSkilled = 0, baseUnskilled = 0, baseTotal = 0; // the small-workday base
    double subSkilled = 0, subUnskilled = 0;                  // 小计, formatted with 0.00
    QVariant feederSkilled, feederUnskilled;                  // null without antenna items
    QVariant otherIds; // group_concat of the ids of every row that is not a quota row
};

Result<QuotaSums> readQuotaSums(store::Database &db, const QString &projectNo, bool broadcast)
{
    const QString base = broadcast ? u"mainsort=0 AND 章号 LIKE '5YD%'"_s : u"mainsort=0"_s;
    QSqlQuery sums = db.query(
        u"SELECT sum(CASE WHEN "_s + base + u" THEN 结算技工 END), sum(CASE WHEN "_s + base
            + u" THEN 结算普工 END), sum(CASE WHEN "_s + base
            + u" THEN 结算技工+结算普工 END), sum(CASE WHEN mainsort=0 THEN 结算技工 END), "
              "sum(CASE WHEN mainsort=0 THEN 结算普工 END), "
              "sum(CASE WHEN mainsort=0 AND option1=1 THEN 结算技工 END), "
              "sum(CASE WHEN mainsort=0 AND option1=1 THEN 结算普工 END), "
              "group_concat(CASE WHEN mainsort<>0 OR subsort<>1 THEN id END) FROM b3j WHERE 项目编号=?"_s,
        {projectNo});
    if (!sums.next())
        return store::missingOrFailed(sums, u"表三的合计行无法读出"_s);
    QuotaSums out;
    out.baseSkilled = sums.value(0).toDouble();
    out.baseUnskilled = sums.value(1).toDouble();
    out.baseTotal = sums.value(2).toDouble();
    out.subSkilled = r2(sums.value(3).toDouble());
    out.subUnskilled = r2(sums.value(4).toDouble());
    out.feederSkilled = sums.value(5);
    out.feederUnskilled = sums.value(6);
    out.otherIds = sums.value(7);
    return out;
}

// A row of b3j that is no quota row, by what its mainsort and subsort make it.
struct OtherRow
{
    qint64 id;
    bool smallWork, subtotal, heading, adjustment, discount, sumRow, totalRow, plus2, plus3;
    double rate, rate1;
    bool gone = false; // deleted on the way (a small-workday row no longer due)
};

// The other rows (headings, subtotal, adjustment, discount and total rows) of table three, read
// by their ids; the conditions of each step are SQL's own. Every row is written by its id.
class OtherRows
{
public:
    OtherRows(store::Database &db, const QVariant &concatenatedIds)
        : m_db(db)
    {
        const auto [others, ids] = idsIn(concatenatedIds);
        if (ids.isEmpty())
            return;
        QSqlQuery q = db.query(
            u"SELECT id, mainsort=8, mainsort=1, mainsort=-1, mainsort>=7, mainsort=6, "
            "mainsort=2, mainsort=3, subsort=2, subsort=3, rate, rate1 FROM b3j WHERE id"_s
                + others + u" ORDER BY id"_s,
            ids);
        while (q.next()) {
            m_rows.append({q.value(0).toLongLong(), q.value(1).toBool(), q.value(2).toBool(),
                           q.value(3).toBool(), q.value(4).toBool(), q.value(5).toBool(),
                           q.value(6).toBool(), q.value(7).toBool(), q.value(8).toBool(),
                           q.value(9).toBool(), q.value(10).toDouble(), q.value(11).toDouble()});
        }
    }

    QList<OtherRow> &rows() { return m_rows; }
    bool any(bool OtherRow::*is) const
    {
        return std::any_of(m_rows.cbegin(), m_rows.cend(),
                           [is](const OtherRow &row) { return row.*is; });
    }
    const OtherRow *first(bool OtherRow::*is) const
    {
        const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                        [is](const OtherRow &row) { return row.*is; });
        return found != m_rows.cend() ? &*found : nullptr;
    }

    // Every row that `is` selects gets the days `days` gives it.
    template<typename Days>
    void write(bool OtherRow::*is, const Days &days)
    {
        for (const OtherRow &row : std::as_const(m_rows)) {
            if (row.*is && !row.gone) {
                const auto [skilled, unskilled] = days(row);
                m_db.run(u"UPDATE b3j SET 结算技工=?, 结算普工=? WHERE id=?"_s,
                         {skilled, unskilled, row.id});
            }
        }
    }

    // The formatted sums of skilled and unskilled days over the rows `is` selects, as stored now.
    std::pair<double, double> daySums(bool OtherRow::*is) const
    {
        QStringList marks;
        QVariantList ids;
        for (const OtherRow &row : m_rows) {
            if (row.*is && !row.gone) {
                marks << u"?"_s;
                ids << row.id;
            }
        }
        std::pair<double, double> days{0, 0};
        if (ids.isEmpty())
            return days;
        QSqlQuery s = m_db.query(u"SELECT sum(结算技工), sum(结算普工) FROM b3j WHERE id IN ("_s
                                     + marks.join(u", "_s) + u')',
                                 ids);
        if (s.next())
            days = {r2(s.value(0).toDouble()), r2(s.value(1).toDouble())};
        return days;
    }

private:
    store::Database &m_db;
    QList<OtherRow> m_rows;
};

// Small-workday adjustment: below the limits the row takes the rate and the name of its band;
// at or above them it is deleted.
void adjustSmallWork(store::Database &db, OtherRows &rows, double baseTotal,
                     const QString &engineeringType, store::Edition edition)
{
    for (OtherRow &row : rows.rows()) {
        if (!row.smallWork)
            continue;
        if (baseTotal < kSmallJobDays) {
            const int percent = baseTotal < kFewDays ? kFewDaysPercent : kSmallJobPercent;
            row.rate = row.rate1 = percent / 100.0;
            db.run(u"UPDATE b3j SET 项目名称=?, rate=?, rate1=? WHERE id=?"_s,
                   {smallWorkdayName(engineeringType, edition, percent), row.rate, row.rate1,
                    row.id});
        } else {
            row.gone = true;
            db.run(u"DELETE FROM b3j WHERE id=?"_s, {row.id});
        }
    }
}

// Chapter and volume headings: the sums of their chapters' quota rows.
void sumHeadings(store::Database &db, const OtherRows &rows, const QString &projectNo)
{
    if (!rows.any(&OtherRow::heading))
        return;
    db.run(
        u"UPDATE b3j SET 结算技工=(SELECT sum(x.结算技工) FROM b3j x WHERE x.项目编号=b3j.项目编号 "
        "AND x.章号=b3j.定额编号1), 结算普工=(SELECT sum(x.结算普工) FROM b3j x "
        "WHERE x.项目编号=b3j.项目编号 AND x.章号=b3j.定额编号1) WHERE 项目编号=? AND mainsort=-1"_s,
        {projectNo});
}

// The coefficients of the discount row (1 and 1 without one).
struct Discount
{
    bool present = false;
    double rate = 1, rate1 = 1;
};

// 合计 (the rows with subsort 2) and the discount row: a coefficient above 1 adds the part above
// 1, one below takes the discounted part away.
void sumAndDiscount(OtherRows &rows, const Discount &discount)
{
    const auto [sumSkilled, sumUnskilled] = rows.daySums(&OtherRow::plus2);
    rows.write(&OtherRow::sumRow, [&](const OtherRow &) {
        return std::pair{sumSkilled, sumUnskilled};
    });
    if (!discount.present)
        return;
    const double skilled = discount.rate > 1 ? (discount.rate - 1) * sumSkilled
                                             : r2(-(sumSkilled * discount.rate));
    const double unskilled = discount.rate1 > 1 ? (discount.rate1 - 1) * sumUnskilled
                                                : r2(-(sumUnskilled * discount.rate1));
    rows.write(&OtherRow::discount, [&](const OtherRow &) {
        return std::pair{skilled, unskilled};
    });
}

} // namespace

Result<void> BudgetDocument::jsb3()
{
    store::Database &db = projconn();
    b2stale = true;
    store::Transaction tx(db);

    // One pass over the quota rows; no step below changes a quota row.
    const bool broadcast = m_state.libedition == store::Edition::Broadcast;
    Result<QuotaSums> read = readQuotaSums(db, curprojno, broadcast);
    if (!read)
        return read.failure();
    const QuotaSums &sums = *read;
    OtherRows rows(db, sums.otherIds);

    adjustSmallWork(db, rows, sums.baseTotal, variable(u"C"_s, kEngineeringType),
                    m_state.libedition);
    // 小计 over every quota row.
    rows.write(&OtherRow::subtotal, [&](const OtherRow &) {
        return std::pair{sums.subSkilled, sums.subUnskilled};
    });
    sumHeadings(db, rows, curprojno);
    // Adjustment rows: their coefficients on 小计, the broadcast small-workday row on its base.
    rows.write(&OtherRow::adjustment, [&](const OtherRow &row) {
        const bool fromBase = row.smallWork && broadcast;
        return std::pair{r2(row.rate * (fromBase ? sums.baseSkilled : sums.subSkilled)),
                         r2(row.rate1 * (fromBase ? sums.baseUnskilled : sums.subUnskilled))};
    });
    Discount discount;
    if (const OtherRow *row = rows.first(&OtherRow::discount))
        discount = {true, row->rate, row->rate1};
    sumAndDiscount(rows, discount);

    // 总计: slots 0 and 1.
    const auto [totalSkilled, totalUnskilled] = rows.daySums(&OtherRow::plus3);
    hjz.set(Slot::SkilledDays, totalSkilled);
    hjz.set(Slot::UnskilledDays, totalUnskilled);
    rows.write(&OtherRow::totalRow, [&](const OtherRow &) {
        return std::pair{totalSkilled, totalUnskilled};
    });

    // Antenna and feeder days, less the discount: slots 19 and 20.
    hjz.set(Slot::AntennaSkilled,
            sums.feederSkilled.isNull() ? 0 : (1 - discount.rate) * sums.feederSkilled.toDouble());
    hjz.set(Slot::AntennaUnskilled, sums.feederUnskilled.isNull()
                                        ? 0
                                        : (1 - discount.rate1) * sums.feederUnskilled.toDouble());
    TELVANTA_TRY(tx.commit());

    // The shares hold the discount row's coefficients until the formula words overwrite them.
    jgfbl = discount.present ? discount.rate : 0;
    jggrbl = discount.present ? discount.rate1 : 0;
    return {};
}

namespace {

// The generated machine and instrument lines of single project `projectNo` anew from the detail
// rows: the lines with auto set go, then one line per machine (b3y) or instrument (b3b) detail
// row, numbered in the order of the quota rows: 结算数量 = the item's quantity × the shifts per
// unit (数量 × 系数), 结算合价 = × 单价. One pass over the detail rows puts the lines of both
// tables in their order into temp.machine_lines (position, class, detail row, quota row); each
// table then takes its own, numbered from 1.
void rebuildLines(store::Database &db, const QString &projectNo)
{
    db.fillTemporary(u"machine_lines"_s, u"k INTEGER PRIMARY KEY, kind, hid, bid"_s,
                     u"SELECT NULL, hlb.类别, hlb.id, b3j.id "
                     "FROM b3j INNER JOIN hlb ON b3j.id = hlb.bh "
                     "WHERE b3j.项目编号=? AND hlb.输出=1 AND hlb.类别 IN ('机械费', '仪表费') "
                     "ORDER BY hlb.类别, b3j.sort, hlb.id"_s,
                     {projectNo});
    const QString k = u"(n.k - (SELECT min(k) - 1 FROM temp.machine_lines WHERE kind=?))"_s;
    const QString quantity = u"coalesce(b3j.数量, 0)"_s;
    const QString perUnit = u"coalesce(hlb.数量 * hlb.系数, 0)"_s;
    const QString price = u"coalesce(hlb.单价, 0)"_s;
    for (const auto &[kind, table] :
         {std::pair{kMachineFee, u"b3y"_s}, {kInstrumentFee, u"b3b"_s}}) {
        db.run(u"DELETE FROM "_s + table + u" WHERE 项目编号=? AND auto=1 AND subsort=1"_s,
               {projectNo});
        db.run(u"INSERT INTO "_s + table
                   + u" (序号, sort, 项目编号, 定额编号, 项目名称, 数量, 机械编号, 机械名称, 单位, 单位数量, "
                     "单位单价, 结算数量, 结算合价, subsort, auto) SELECT CAST("_s
                   + k + u" AS TEXT), "_s + k + u", ?, b3j.定额编号, b3j.项目名称, "_s + quantity
                   + u", hlb.材料编号, hlb.材料名称, hlb.单位, "_s + perUnit + u", "_s + price
                   + u", "_s + quantity + u" * "_s + perUnit + u", "_s + price + u" * ("_s
                   + quantity + u" * "_s + perUnit
                   + u"), 1, 1 FROM temp.machine_lines AS n CROSS JOIN hlb ON hlb.id = n.hid "
                     "CROSS JOIN b3j ON b3j.id = n.bid WHERE n.kind=? ORDER BY n.k"_s,
               {kind, kind, projectNo, kind});
    }
}

} // namespace

Result<void> BudgetDocument::rejxb()
{
    store::Database &db = projconn();
    store::Transaction tx(db);
    rebuildLines(db, curprojno);
    TELVANTA_TRY(jsb32());
    TELVANTA_TRY(tx.commit());
    jxstale = false;
    return {};
}

Result<void> BudgetDocument::rebuildMachineLines()
{
    store::Database &db = projconn();
    store::Transaction tx(db);
    rebuildLines(db, curprojno);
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
        // One pass: the sum of the lines and the ids of the subtotal, adjustment, total, discount
        // and grand-total rows, which are then read and written by their ids.
        const QList<QVariantList>
            pass = db.rows(u"SELECT sum(CASE WHEN subsort=1 THEN 结算合价 END), "
                           "group_concat(CASE WHEN subsort IN (2, 3, 4, 5, 6) THEN id END) FROM "_s
                               + table + u" WHERE 项目编号=?"_s,
                           {curprojno});
        if (pass.isEmpty())
            return store::Database::lastFailure();
        const double subtotal = r2(pass.first().at(0).toDouble());
        const auto [totals, totalIds] = idsIn(pass.first().at(1));
        QList<std::tuple<qint64, int, double>> rows;
        if (!totalIds.isEmpty()) {
            QSqlQuery q = db.query(u"SELECT id, subsort, 数量 FROM "_s + table + u" WHERE id"_s
                                       + totals + u" ORDER BY id"_s,
                                   totalIds);
            while (q.next())
                rows.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toDouble()});
        }
        const QString update = u"UPDATE "_s + table + u" SET 结算合价=? WHERE id=?"_s;
        // Each row of kind `kind` gets the amount `amount` gives for its factor (数量); the sum of
        // the amounts written.
        const auto write = [&](int kind, const auto &amount) {
            double sum = 0;
            for (const auto &[id, rowKind, factor] : rows) {
                if (rowKind == kind) {
                    const double value = amount(factor);
                    sum += value;
                    db.run(update, {value, id});
                }
            }
            return sum;
        };
        write(2, [&](double) { return subtotal; });
        const double adjustments = write(3, [&](double factor) { return r2(subtotal * factor); });
        const double total = r2(adjustments) + subtotal;
        write(4, [&](double) { return total; });
        const double discounts = write(5, [&](double factor) { return r2(-(total * factor)); });
        const double grand = r2(discounts) + total;
        write(6, [&](double) { return grand; });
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
        return libconn().scalar(u"SELECT 内容 FROM desyb WHERE 章号=? ORDER BY id LIMIT 1"_s,
                                {chapter});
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
