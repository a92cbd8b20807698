/*
 * Reads a table named 价格表 from any source the table readers open, and offers price entries for a
 * material by exact match, by two-character name pieces, or by a loose search over several fields.
 * MaterialWalk steps through a budget table's materials in display order. replaceMaterial writes a
 * chosen entry over one material in a transaction of its own. finishReplacement then runs once
 * with the number of replacements to recompute the per-source tables.
 */
#include "import/price_table_replace.h"

#include "budget/budget_document.h"
#include "budget/table_four.h"
#include "import/table_source.h"
#include "library/price_file.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QFileInfo>

namespace telvanta::imports {

using namespace Qt::StringLiterals;

namespace {

const QString kPriceTable = u"价格表"_s;
// The order matters: open reads these by position, with 2 as mc and 5 as dj.
const QStringList kFields{u"cjid"_s, u"bh"_s, u"mc"_s, u"xhgg"_s, u"dw"_s, u"dj"_s, u"note"_s};

// The tables replacement writes, in this order; hlb (the detail rows) follows.
const QStringList kReplacedTables{u"b4"_s, u"B4J"_s, u"B4J_JL"_s, u"B4J_XY"_s, u"B4J_BX"_s};
// The per-source tables recomputed at the end of a walk.
const QStringList kRecomputedTables{u"B4J"_s, u"B4J_JL"_s, u"B4J_XY"_s, u"B4J_BX"_s};

int indexOf(const QStringList &names, const QString &field)
{
    // Header cells are trimmed and compared without case; the first match wins, and -1 means
    // absent.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).trimmed().compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool named(const QList<PriceEntry> &list, const QString &name)
{
    for (const PriceEntry &e : list) {
        if (sameName(e.mc, name))
            return true;
    }
    return false;
}

bool holds(const QString &text, const QString &piece)
{
    return text.contains(piece, Qt::CaseInsensitive);
}

} // namespace

double entryPrice(const PriceEntry &entry)
{
    // Empty or non-numeric text gives 0: "12.5 " gives 12.5, while "约10" gives 0, which
    // replaceMaterial then writes as the price.
    bool ok = false;
    const double value = entry.dj.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

Result<PriceTable> PriceTable::open(const QString &path)
{
    const Result<QStringList> names = sourceTables(path);
    if (!names)
        return names.failure();
    QString name;
    // The loop does not break, so if both spellings exist the later one in the list is used.
    for (const QString &n : *names) {
        if (sameName(n, kPriceTable) || sameName(n, u"["_s + kPriceTable + u"$]"_s))
            name = n;
    }
    if (name.isEmpty())
        return Error{QFileInfo(path).fileName() + u" 中没有表 "_s + kPriceTable, ErrorKind::Input};
    const Result<SourceTable> table = readSourceTable(path, name);
    if (!table)
        return table.failure();
    // A database names its fields; a sheet has them in its first row.
    QStringList header = table->columns;
    int first = 0;
    // When the field names lack mc, the first row is taken as the header and data starts after it.
    // With no rows the field names stay, and the mc check below fails.
    if (indexOf(header, u"mc"_s) < 0 && !table->rows.isEmpty()) {
        header = table->rows.first();
        first = 1;
    }
    QList<int> at;
    for (const QString &f : kFields)
        at << indexOf(header, f);
    // Only mc is required; any other missing field reads as an empty string.
    if (at.at(2) < 0)
        return Error{QFileInfo(path).fileName() + u" 的价格表没有列 mc"_s, ErrorKind::Input};
    QList<PriceEntry> entries;
    for (int r = first; r < table->rows.size(); ++r) {
        const QStringList &cells = table->rows.at(r);
        const auto cell = [&](int field) {
            const int c = at.at(field);
            return c >= 0 && c < cells.size() ? cells.at(c) : QString();
        };
        entries.append({cell(0), cell(1), cell(2), cell(3), cell(4), cell(5).trimmed(), cell(6)});
    }
    return PriceTable(std::move(entries));
}

QList<PriceEntry> PriceTable::exact(const QString &code, const QString &name) const
{
    QList<PriceEntry> found;
    for (const PriceEntry &e : m_entries) {
        // cjid is compared exactly and with case, mc without case. An empty code matches every
        // entry whose cjid is empty.
        if (e.cjid == code || sameName(e.mc, name))
            found.append(e);
    }
    return found;
}

QList<PriceEntry> PriceTable::similar(const QString &name, const QList<PriceEntry> &exactList) const
{
    const QStringList pieces = namePieces(name);
    QList<PriceEntry> found;
    for (const PriceEntry &e : m_entries) {
        // Entries already offered by exact are left out; the others are kept if their mc contains
        // any piece of the name.
        if (named(exactList, e.mc))
            continue;
        for (const QString &piece : pieces) {
            if (holds(e.mc, piece)) {
                found.append(e);
                break;
            }
        }
    }
    return found;
}

QList<PriceEntry> PriceTable::search(const QString &code, const QString &name, const QString &model,
                                     const QList<PriceEntry> &exactList) const
{
    // QString::contains is true for an empty piece, so empty inputs become 无 to keep them from
    // matching every entry.
    const auto orNone = [](const QString &text) { return text.isEmpty() ? u"无"_s : text; };
    const QString c = orNone(code), n = orNone(name), m = orNone(model);
    QList<PriceEntry> found;
    for (const PriceEntry &e : m_entries) {
        if (named(exactList, e.mc))
            continue;
        if (holds(e.bh, c) || holds(e.mc, n) || holds(e.xhgg, m))
            found.append(e);
    }
    return found;
}

QStringList namePieces(const QString &name)
{
    // Longer names split into consecutive pairs, and an odd last character is dropped: "镀锌钢管件"
    // gives "镀锌" and "钢管".
    if (name.size() <= 3)
        return {name};
    QStringList pieces;
    for (qsizetype i = 0; i + 1 < name.size(); i += 2)
        pieces << name.mid(i, 2);
    return pieces;
}

QString WalkMaterial::text() const
{
    return QStringList{code, name, model, unit, price}.join(u'|');
}

MaterialWalk::MaterialWalk(budget::BudgetDocument &doc, const QString &table)
{
    store::Database &db = doc.projconn();
    const QString t = db.table(table);
    // An unknown table leaves the walk empty.
    if (t.isEmpty())
        return;
    for (const qint64 id : doc.displayOrder(table)) {
        const QList<QVariantList> rows = db.rows(u"SELECT 材料编号, 名称, 规格程式, 单位, 单价 FROM "_s
                                                     + t + u" WHERE id=?"_s,
                                                 {id});
        // Ids with no matching row are skipped rather than kept as blank steps.
        if (rows.isEmpty())
            continue;
        const QVariantList &r = rows.first();
        m_rows.append({r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                       r.at(3).toString(), r.at(4).isNull() ? QString() : r.at(4).toString()});
    }
}

MaterialWalk::Step MaterialWalk::move(int by)
{
    // m_row is a 1-based position, with 0 meaning before the first row. Going to 0 or below, or
    // past the end, resets it to 0: with 3 rows, move(1) from row 3 ends the walk, and the next
    // move(1) lands on row 1.
    const int row = m_row + by;
    if (row <= 0) {
        m_row = 0;
        return Step::NoPrevious;
    }
    if (row > m_rows.size()) {
        m_row = 0;
        return Step::Ended;
    }
    m_row = row;
    const WalkMaterial &m = m_rows.at(row - 1);
    // A row without a code still advances m_row, but m_material keeps the previous material.
    if (m.code.isEmpty())
        return Step::NoMaterial;
    m_material = m;
    return Step::Moved;
}

Result<void> replaceMaterial(budget::BudgetDocument &doc, const QString &code,
                             const PriceEntry &entry)
{
    if (code.isEmpty())
        return Error{u"没有选择材料"_s, ErrorKind::Input};
    store::Database &db = doc.projconn();
    const double price = entryPrice(entry);
    const QString project = doc.curprojno;
    store::Transaction tx(db);
    for (const QString &table : kReplacedTables) {
        const QString t = db.table(table);
        // Tables the project does not have are skipped.
        if (t.isEmpty())
            continue;
        db.run(u"UPDATE "_s + t
                   + u" SET 名称=?, 规格程式=?, 单位=?, 单价=? WHERE 材料编号=? AND 项目编号=?"_s,
               {entry.mc, entry.xhgg, entry.dw, price, code, project});
        // This must follow the price update so that 合计 uses the new 单价.
        db.run(u"UPDATE "_s + t + u" SET 合计=单价*数量 WHERE 材料编号=? AND 项目编号=?"_s,
               {code, project});
    }
    // hlb is not looked up through db.table, and its name column is 材料名称.
    db.run(u"UPDATE hlb SET 材料名称=?, 规格程式=?, 单位=?, 单价=? WHERE 材料编号=? AND 项目编号=?"_s,
           {entry.mc, entry.xhgg, entry.dw, price, code, project});
    TELVANTA_TRY(tx.commit());
    // The flags are set only after the commit has returned.
    doc.b2stale = true;
    doc.b5stale = true;
    return {};
}

Result<void> finishReplacement(budget::BudgetDocument &doc, int count)
{
    // No replacements means no recomputation. b4 is updated directly by replaceMaterial and is not
    // recomputed here.
    if (count <= 0)
        return {};
    store::Transaction tx(doc.projconn());
    for (const QString &table : kRecomputedTables)
        TELVANTA_TRY(budget::jsb4(doc, table, QString(), QString()));
    return tx.commit();
}

QString replacedMessage(int count)
{
    return library::appliedMessage(count);
}

} // namespace telvanta::imports
