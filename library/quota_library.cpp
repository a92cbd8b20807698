/*
 * Reads and changes the quota library tables through one store::Database: the chapter tree in
 * desyb, the quotas in dek, and each quota's materials in dezck and machines in dejxk. The
 * materials and machines are linked to a quota only by its 编号, so renaming or deleting a quota
 * also renames or deletes them. Every change runs inside a store::Transaction and returns the
 * commit result. Cell text is checked here before it is stored, and a refused value comes back as
 * an input error with refusedValueMessage().
 */
#include "library/quota_library.h"

#include "budget/library_lists.h"
#include "budget/material_class.h"
#include "library/supplements.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QSqlQuery>

#include <array>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// Its column order is the order quotaRows reads the values by index, and its trailing space lets a
// WHERE clause be appended directly.
const QString quotaSelect = u"SELECT id, 编号, 名称, 单位, 技工工日, 普工工日, 说明, 标志 FROM dek "_s;

// Reads every row of a query made with quotaSelect; a 标志 of 0 or NULL gives a quota that is not a
// system record.
QList<QuotaRow> quotaRows(QSqlQuery q)
{
    QList<QuotaRow> rows;
    while (q.next()) {
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4), q.value(5), q.value(6).toString(),
                     q.value(7).toInt() != 0});
    }
    return rows;
}

Error refused()
{
    return Error{refusedValueMessage(), ErrorKind::Input};
}

// A number cell's value: the number, NULL for an empty text; nothing for another text.
std::optional<QVariant> numberValue(const QString &text)
{
    // For example " 2.5 " gives 2.5, "" or "  " gives a null QVariant that is stored as NULL, and
    // "2,5" gives nothing, which callers refuse.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return QVariant(value);
}

// Runs a single statement in its own transaction, so each cell edit is stored on its own.
Result<void> runOne(store::Database &library, const QString &statement, const QVariantList &params)
{
    store::Transaction tx(library);
    library.run(statement, params);
    return tx.commit();
}

} // namespace

QString systemRecordMessage()
{
    return u"警告！该记录为系统记录,不能删除"_s;
}

QString refusedValueMessage()
{
    return u"当前数据无法保存！请检查输入是否有误！"_s;
}

// Builds the tree in one pass over the rows in id order, so a node can only hang under a node read
// before it.
QList<ChapterNode> chapterTree(store::Database &library)
{
    QList<ChapterNode> nodes;
    std::array<int, 7> last; // the last node of each level 1 … 6
    last.fill(-1);
    QSqlQuery q = library.query(u"SELECT id, 内容, parent, 起始定额编号 FROM desyb ORDER BY id"_s);
    while (q.next()) {
        const QString text = q.value(1).toString();
        // A skipped row does not enter `last`, so rows after it attach to the node read before it.
        if (text.isEmpty())
            continue;
        // Levels 1 to 5 as stored; any other value goes under the last level-5 node.
        const int stored = q.value(2).toInt();
        const int level = stored >= 1 && stored <= 5 ? stored : 6;
        int parent = -1;
        // Takes the nearest filled level above. For example, with stored levels 1 then 3, the
        // level-3 node finds last[2] empty and goes under the level-1 node, at index 0.
        for (int l = level - 1; l >= 1 && parent < 0; --l)
            parent = last[size_t(l)];
        nodes.append({q.value(0).toLongLong(), text, parent, q.value(3).toString()});
        last[size_t(level)] = int(nodes.size()) - 1;
        // Clears deeper levels so a later deeper row cannot attach to a node from an earlier
        // branch.
        for (int l = level + 1; l <= 6; ++l)
            last[size_t(l)] = -1;
    }
    return nodes;
}

std::optional<Chapter> chapter(store::Database &library, qint64 id)
{
    QSqlQuery q = library.query(u"SELECT 起始定额编号, 工作内容 FROM desyb WHERE id=?"_s, {id});
    if (!q.next())
        return std::nullopt;
    return Chapter{q.value(0).toString(), q.value(1).toString()};
}

Result<void> renameChapter(store::Database &library, qint64 id, const QString &name)
{
    // A name of spaces only is also refused, but a valid name is stored untrimmed.
    if (name.trimmed().isEmpty())
        return Error{refusedValueMessage(), ErrorKind::Input};
    return runOne(library, u"UPDATE desyb SET 内容=? WHERE id=?"_s, {name, id});
}

Result<void> setWorkContents(store::Database &library, qint64 id, const QString &text)
{
    return runOne(library, u"UPDATE desyb SET 工作内容=? WHERE id=?"_s, {text, id});
}

QString quotaColumnName(int column)
{
    static const QStringList names{u"序号"_s,     u"编号"_s,     u"名称"_s, u"单位"_s,
                                   u"技工工日"_s, u"普工工日"_s, u"说明"_s, u"标志"_s};
    // Indexes follow the QuotaColumn order; an index out of range gives an empty string.
    return names.value(column);
}

QList<QuotaRow> quotasOfChapter(store::Database &library, const QString &key)
{
    return quotaRows(library.query(quotaSelect + u"WHERE 索引=? ORDER BY id"_s, {key}));
}

QList<QuotaRow> searchQuotas(store::Database &library, const QString &text)
{
    // The same pattern is bound to both searches.
    const QVariantList pattern{budget::containsPattern(text)};
    QList<QuotaRow> rows = quotaRows(
        library.query(quotaSelect + u"WHERE 编号 LIKE ? ESCAPE '\\' ORDER BY id"_s, pattern));
    // Names are searched only when no 编号 matches, so the results never mix both searches.
    if (rows.isEmpty()) {
        rows = quotaRows(
            library.query(quotaSelect + u"WHERE 名称 LIKE ? ESCAPE '\\' ORDER BY id"_s, pattern));
    }
    return rows;
}

std::optional<QuotaRow> quota(store::Database &library, qint64 id)
{
    const QList<QuotaRow> rows = quotaRows(library.query(quotaSelect + u"WHERE id=?"_s, {id}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

Result<void> setQuotaField(store::Database &library, qint64 id, int column, const QString &text)
{
    const std::optional<QuotaRow> row = quota(library, id);
    if (!row)
        return refused();
    switch (column) {
    case QuotaNumber: {
        const QString number = text.trimmed();
        // An unchanged number succeeds without a write, even on a system record.
        if (number == row->number)
            return {};
        // The duplicate check compares the trimmed number that will be stored.
        if (row->system || number.isEmpty()
            || library.scalar(u"SELECT count(*) FROM dek WHERE 编号=?"_s, {number}, 1).toInt() > 0)
            return refused();
        // The quota's materials and machines are keyed by its number: they follow it.
        store::Transaction tx(library);
        // All three updates share one transaction, so the items keep the number of their quota.
        library.run(u"UPDATE dek SET 编号=? WHERE id=?"_s, {number, id});
        library.run(u"UPDATE dezck SET 定额编号=? WHERE 定额编号=?"_s, {number, row->number});
        library.run(u"UPDATE dejxk SET 定额编号=? WHERE 定额编号=?"_s, {number, row->number});
        return tx.commit();
    }
    case QuotaName:
    case QuotaUnit:
    case QuotaNotes:
        // The text is stored as typed, without trimming.
        return runOne(library,
                      u"UPDATE dek SET "_s + library.column(u"dek"_s, quotaColumnName(column))
                          + u"=? WHERE id=?"_s,
                      {text, id});
    case QuotaSkilled:
    case QuotaUnskilled: {
        // Empty labour days become NULL, and any other text that is not a number is refused.
        const std::optional<QVariant> value = numberValue(text);
        if (!value)
            return refused();
        return runOne(library,
                      u"UPDATE dek SET "_s + library.column(u"dek"_s, quotaColumnName(column))
                          + u"=? WHERE id=?"_s,
                      {*value, id});
    }
    // 序号, 标志 and any column outside the grid are never stored.
    default:
        return refused();
    }
}

Result<NewQuota> insertQuota(store::Database &library, const QString &key)
{
    // The number is chosen before the transaction begins.
    const QString number = nextQuotaNumber(library);
    store::Transaction tx(library);
    const std::optional<qint64>
        id = library.insert(u"INSERT INTO dek (编号, 索引, 标志) VALUES (?, ?, 0)"_s, {number, key});
    if (!id)
        return store::Database::lastFailure();
    TELVANTA_TRY(tx.commit());
    return NewQuota{*id, number};
}

Result<void> deleteQuota(store::Database &library, qint64 id)
{
    const std::optional<QuotaRow> row = quota(library, id);
    if (!row)
        return Error{u"定额库中没有这条子目"_s, ErrorKind::Input};
    if (row->system)
        return Error{systemRecordMessage(), ErrorKind::Input};
    store::Transaction tx(library);
    // The row is deleted first, so the count that follows sees only the quotas that remain.
    library.run(u"DELETE FROM dek WHERE id=?"_s, {id});
    // The materials and machines go with the last quota of that number.
    if (library.scalar(u"SELECT count(*) FROM dek WHERE 编号=?"_s, {row->number}, 1).toInt() == 0) {
        library.run(u"DELETE FROM dezck WHERE 定额编号=?"_s, {row->number});
        library.run(u"DELETE FROM dejxk WHERE 定额编号=?"_s, {row->number});
    }
    return tx.commit();
}

// Lists materials first, then machines, so a grid shows the two kinds as two blocks; machines have
// no class code.
QList<QuotaItem> quotaItems(store::Database &library, const QString &number)
{
    QList<QuotaItem> items;
    QSqlQuery q = library.query(u"SELECT 材料编号, 材料名称, 单位, 单价, 数量, TYPE FROM dezck "
                                "WHERE 定额编号=? ORDER BY id"_s,
                                {number});
    while (q.next()) {
        items.append({ItemKind::Material, q.value(0).toString(), q.value(1).toString(),
                      q.value(2).toString(), q.value(3), q.value(4), q.value(5).toString()});
    }
    q = library.query(u"SELECT 机械编号, 机械名称, 单位, 台班单价, 台班数量 FROM dejxk "
                      "WHERE 定额编号=? ORDER BY id"_s,
                      {number});
    while (q.next()) {
        items.append({ItemKind::Machine, q.value(0).toString(), q.value(1).toString(),
                      q.value(2).toString(), q.value(3), q.value(4), QString()});
    }
    return items;
}

Result<void> setItemField(store::Database &library, const QString &quota, ItemKind kind,
                          const QString &item, int column, const QString &text)
{
    const bool material = kind == ItemKind::Material;
    QString target;
    // Name and unit keep the text as typed; price and quantity replace it with the parsed number
    // or NULL.
    QVariant value = text;
    switch (column) {
    case ItemName:
        target = material ? u"材料名称"_s : u"机械名称"_s;
        break;
    case ItemUnit:
        target = u"单位"_s;
        break;
    case ItemPrice:
    case ItemQuantity: {
        const std::optional<QVariant> number = numberValue(text);
        if (!number)
            return refused();
        value = *number;
        target = column == ItemPrice ? (material ? u"单价"_s : u"台班单价"_s)
                                     : (material ? u"数量"_s : u"台班数量"_s);
        break;
    }
    default:
        return refused();
    }
    const QString table = material ? u"dezck"_s : u"dejxk"_s;
    // Every row of this quota that has this item number is updated.
    return runOne(library,
                  u"UPDATE "_s + table + u" SET "_s + library.column(table, target)
                      + u"=? WHERE 定额编号=? AND "_s + (material ? u"材料编号"_s : u"机械编号"_s)
                      + u"=?"_s,
                  {value, quota, item});
}

Result<bool> addjg(store::Database &library, const QString &quota, ItemKind kind,
                   const QString &old, const QString &number)
{
    // Empty input stores nothing and gives false, the same result as an unknown number.
    if (quota.isEmpty() || number.isEmpty())
        return false;
    const bool material = kind == ItemKind::Material;
    QVariantList found;
    if (material) {
        // clk is searched first; clk_yh is searched only when clk has no such material, and in
        // each list the lowest id wins.
        for (const QString &list : {u"clk"_s, u"clk_yh"_s}) {
            QSqlQuery q = library.query(u"SELECT 材料名称, 规格程式, 单位, 单价, type FROM "_s
                                            + list + u" WHERE 材料编号=? ORDER BY id LIMIT 1"_s,
                                        {number});
            if (q.next()) {
                found = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
                break;
            }
        }
    } else {
        QSqlQuery q = library.query(
            u"SELECT 机械名称, 单位, 台班单价 FROM jxk WHERE 机械编号=? ORDER BY id LIMIT 1"_s,
            {number});
        if (q.next())
            found = {q.value(0), q.value(1), q.value(2)};
    }
    if (found.isEmpty())
        return false;
    const QString table = material ? u"dezck"_s : u"dejxk"_s;
    const QString code = material ? u"材料编号"_s : u"机械编号"_s;
    store::Transaction tx(library);
    // The first row of the quota with the number `old` is reused; with no such row the scalar
    // gives 0 and a row is inserted.
    qint64 id = library
                    .scalar(u"SELECT id FROM "_s + table + u" WHERE 定额编号=? AND "_s + code
                                + u"=? ORDER BY id LIMIT 1"_s,
                            {quota, old})
                    .toLongLong();
    if (id == 0) {
        // The new row gets only its quota number; the update below fills the rest, and its
        // quantity stays empty.
        id = library.insert(u"INSERT INTO "_s + table + u" (定额编号) VALUES (?)"_s, {quota})
                 .value_or(0);
        if (id == 0)
            return store::Database::lastFailure();
    }
    // The quantity column is not written, so a replaced item keeps the quantity of the item it
    // replaces.
    if (material) {
        library.run(
            u"UPDATE dezck SET 材料编号=?, 材料名称=?, 规格程式=?, 单位=?, 单价=?, TYPE=? WHERE id=?"_s,
            {number, found.at(0), found.at(1), found.at(2), found.at(3), found.at(4), id});
    } else {
        library.run(u"UPDATE dejxk SET 机械编号=?, 机械名称=?, 单位=?, 台班单价=? WHERE id=?"_s,
                    {number, found.at(0), found.at(1), found.at(2), id});
    }
    TELVANTA_TRY(tx.commit());
    return true;
}

// Deletes every row of this quota with this item number.
Result<void> deleteItem(store::Database &library, const QString &quota, ItemKind kind,
                        const QString &item)
{
    if (kind == ItemKind::Material)
        return runOne(library, u"DELETE FROM dezck WHERE 定额编号=? AND 材料编号=?"_s,
                      {quota, item});
    return runOne(library, u"DELETE FROM dejxk WHERE 定额编号=? AND 机械编号=?"_s, {quota, item});
}

// The name comes from the type field of budget::materialClass.
QString materialClassName(const QString &code)
{
    return budget::materialClass(code).type;
}

} // namespace telvanta::library
