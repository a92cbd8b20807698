/*
 * Reads and edits the library window's lists: the library materials (clk), the user materials
 * (clk_yh), the machines (jxk) and the class tree from cjsyb. Each read goes through materialRows
 * or machineRows, which turn a query's rows into LibraryItems whose values follow
 * libraryItemColumns. Each write first maps the caller's list name through checkedList, so only
 * the three known table names are ever joined into SQL, and values are bound. Writes run in a
 * store::Transaction and return its commit result. A row with a nonzero 标志 is a system row: its
 * number can't change and it can't be deleted.
 */
#include "library/price_library.h"

#include "budget/library_lists.h"
#include "budget/material_class.h"
#include "library/quota_library.h"
#include "library/supplements.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QSqlQuery>

#include <array>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// Ends in FROM so the caller appends clk or clk_yh and its WHERE; the column order must match what
// materialRows reads.
const QString materialSelect
    = u"SELECT id, 材料编号, 材料名称, 规格程式, 单位, 单价, type, 标志 FROM "_s;
// Already names jxk and ends in a space, so callers append their WHERE or ORDER BY directly.
const QString machineSelect = u"SELECT id, 机械编号, 机械名称, 单位, 台班单价, 备注, 标志 FROM jxk "_s;

// Column 6 (type) is mapped through budget::materialClass, and the mapped type is kept as the last
// value, so 类别 shows that mapping rather than the stored text.
QList<LibraryItem> materialRows(QSqlQuery q)
{
    QList<LibraryItem> rows;
    while (q.next()) {
        rows.append({q.value(0).toLongLong(),
                     {q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                      budget::materialClass(q.value(6).toString()).type},
                     q.value(7).toInt() != 0});
    }
    return rows;
}

QList<LibraryItem> machineRows(QSqlQuery q)
{
    QList<LibraryItem> rows;
    while (q.next()) {
        rows.append({q.value(0).toLongLong(),
                     {q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)},
                     q.value(6).toInt() != 0});
    }
    return rows;
}

// The list's table quoted for SQL: clk, clk_yh or jxk; "" for another name.
QString checkedList(const QString &list)
{
    // Compared and returned in lower case, so "CLK" is accepted as clk; any other name gives an
    // empty string, which every caller treats as a refusal before building SQL.
    const QString l = list.toLower();
    return l == u"clk"_s || l == u"clk_yh"_s || l == u"jxk"_s ? l : QString();
}

Error refused()
{
    return Error{refusedValueMessage(), ErrorKind::Input};
}

// Whether a material number is in either material list, or a machine number in jxk.
bool numberInUse(store::Database &library, ListKind kind, const QString &number)
{
    // A machine number is checked only against jxk. A material number is checked against both
    // material lists, so a user material can't take a number the library's list already has.
    if (kind == ListKind::Machines)
        return library.scalar(u"SELECT count(*) FROM jxk WHERE 机械编号=?"_s, {number}, 1).toInt()
               > 0;
    return library
               .scalar(u"SELECT (SELECT count(*) FROM clk WHERE 材料编号=?) "
                       "+ (SELECT count(*) FROM clk_yh WHERE 材料编号=?)"_s,
                       {number, number}, 1)
               .toInt()
           > 0;
}

} // namespace

QList<ClassNode> materialClasses(store::Database &library)
{
    QList<ClassNode> nodes;
    // Indexed by level (1, 2, 3 for 2, 4, 6 characters); slot 0 is never used. Each slot holds the
    // index in nodes of the latest node of that level, or -1.
    std::array<int, 4> last; // the last node of 2, 4 and 6 characters
    last.fill(-1);
    for (const budget::MaterialClassRow &row : budget::materialClasses(library)) {
        const QString syid = row.syid.trimmed();
        const QString &name = row.name;
        if (name.isEmpty() || (syid.size() != 2 && syid.size() != 4 && syid.size() != 6))
            continue;
        const int level = int(syid.size()) / 2;
        // Parents are found by order, not by prefix. Example with the rows 01, 0101, 010101, 02,
        // 020101: 0101 hangs under 01 and 010101 under 0101. Then 02 clears slots 2 and 3, so
        // 020101 finds no 4-character parent and is skipped.
        const int parent = level == 1 ? -1 : last[size_t(level - 1)];
        if (level > 1 && parent < 0)
            continue; // no node to hang it under
        nodes.append({row.id, syid, name, parent});
        last[size_t(level)] = int(nodes.size()) - 1;
        for (int l = level + 1; l <= 3; ++l)
            last[size_t(l)] = -1;
    }
    return nodes;
}

QString materialListOf(const QString &syid)
{
    return syid.startsWith(u"05"_s) ? u"clk_yh"_s : u"clk"_s;
}

QString userMaterialClass(store::Database &library)
{
    // Takes the first class by id that starts with 05 and has a name. The value is trimmed, and
    // "05" is used when none is found.
    const QString syid
        = library
              .scalar(
                  u"SELECT syid FROM cjsyb WHERE syid LIKE '05%' AND mc<>'' ORDER BY id LIMIT 1"_s)
              .toString()
              .trimmed();
    return syid.isEmpty() ? u"05"_s : syid;
}

QStringList libraryItemColumns(ListKind kind)
{
    if (kind == ListKind::Materials)
        return {u"材料编号"_s, u"材料名称"_s, u"规格程式"_s, u"单位"_s, u"单价"_s, u"类别"_s};
    return {u"机械编号"_s, u"机械名称"_s, u"单位"_s, u"台班单价"_s, u"备注"_s};
}

QList<LibraryItem> materialsOfClass(store::Database &library, const QString &syid)
{
    // 序号 holds the class syid, the value insertMaterial writes there, so only rows filed under
    // exactly this class are listed, not those of its subclasses.
    return materialRows(
        library.query(materialSelect + materialListOf(syid) + u" WHERE 序号=? ORDER BY id"_s,
                      {syid}));
}

QList<LibraryItem> machines(store::Database &library)
{
    return machineRows(library.query(machineSelect + u"ORDER BY id"_s));
}

QList<LibraryItem> searchMaterials(store::Database &library, const QString &list,
                                   const QString &text)
{
    const QString table = checkedList(list);
    // jxk passes checkedList but is no material list, so it gives an empty result.
    if (table.isEmpty() || table == u"jxk"_s)
        return {};
    const QVariantList pattern{budget::containsPattern(text)};
    QList<LibraryItem> rows = materialRows(
        library.query(materialSelect + table + u" WHERE 材料编号 LIKE ? ESCAPE '\\' ORDER BY id"_s,
                      pattern));
    // Names are searched only when no number matches, so one search never mixes number and name
    // matches.
    if (rows.isEmpty()) {
        rows = materialRows(library.query(materialSelect + table
                                              + u" WHERE 材料名称 LIKE ? ESCAPE '\\' ORDER BY id"_s,
                                          pattern));
    }
    return rows;
}

QList<LibraryItem> searchMachines(store::Database &library, const QString &text)
{
    const QVariantList pattern{budget::containsPattern(text)};
    QList<LibraryItem> rows = machineRows(
        library.query(machineSelect + u"WHERE 机械编号 LIKE ? ESCAPE '\\' ORDER BY id"_s, pattern));
    if (rows.isEmpty()) {
        rows = machineRows(
            library.query(machineSelect + u"WHERE 机械名称 LIKE ? ESCAPE '\\' ORDER BY id"_s,
                          pattern));
    }
    return rows;
}

std::optional<LibraryItem> libraryItem(store::Database &library, const QString &list, qint64 id)
{
    const QString table = checkedList(list);
    if (table.isEmpty())
        return std::nullopt;
    const QList<LibraryItem> rows = table == u"jxk"_s
                                        ? machineRows(
                                            library.query(machineSelect + u"WHERE id=?"_s, {id}))
                                        : materialRows(
                                            library.query(materialSelect + table + u" WHERE id=?"_s,
                                                          {id}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

Result<void> setLibraryItemField(store::Database &library, const QString &list, qint64 id,
                                 int column, const QString &text)
{
    const QString table = checkedList(list);
    if (table.isEmpty())
        return refused();
    const ListKind kind = table == u"jxk"_s ? ListKind::Machines : ListKind::Materials;
    const QStringList columns = libraryItemColumns(kind);
    if (column < 0 || column >= columns.size())
        return refused();
    // Reads the row's current number and 标志; a missing id is refused.
    QSqlQuery row = library.query(u"SELECT "_s + columns.first() + u", 标志 FROM "_s + table
                                      + u" WHERE id=?"_s,
                                  {id});
    if (!row.next())
        return refused();
    const QString oldNumber = row.value(0).toString();
    const bool system = row.value(1).toInt() != 0;
    row.finish();
    QString target = columns.at(column);
    QVariant value = text;
    // The number is trimmed. An unchanged number succeeds without writing; a system row, an empty
    // number or one numberInUse finds is refused. Other columns stay editable on system rows.
    if (column == 0) {
        const QString number = text.trimmed();
        if (number == oldNumber)
            return {};
        if (system || number.isEmpty() || numberInUse(library, kind, number))
            return refused();
        value = number;
    } else if (target == u"单价"_s || target == u"台班单价"_s) {
        const QString t = text.trimmed();
        bool ok = false;
        const double price = t.toDouble(&ok);
        if (!t.isEmpty() && !ok)
            return refused();
        value = t.isEmpty() ? QVariant() : QVariant(price);
    } else if (target == u"类别"_s) {
        const QString code = budget::classCode(text.trimmed());
        if (code.isEmpty() && !text.trimmed().isEmpty())
            return refused();
        target = u"type"_s;
        value = code;
    }
    store::Transaction tx(library);
    library.run(u"UPDATE "_s + table + u" SET "_s + library.column(table, target)
                    + u"=? WHERE id=?"_s,
                {value, id});
    return tx.commit();
}

Result<NewItem> insertMaterial(store::Database &library, const QString &syid)
{
    // A class that lists clk_yh is kept. Otherwise the row goes to the first user class, so it
    // appears under a class that lists clk_yh.
    const QString cls = materialListOf(syid) == u"clk_yh"_s ? syid : userMaterialClass(library);
    const QString number = nextMaterialNumber(library);
    store::Transaction tx(library);
    // Always goes into clk_yh with 标志 0, so the new row can later be renumbered and deleted.
    const std::optional<qint64> id = library.insert(
        u"INSERT INTO clk_yh (材料编号, 材料名称, 序号, 标志) VALUES (?, '补充材料', ?, 0)"_s,
        {number, cls});
    if (!id)
        return store::Database::lastFailure();
    TELVANTA_TRY(tx.commit());
    return NewItem{*id, number, cls};
}

Result<NewItem> insertMachine(store::Database &library)
{
    const QString number = nextMachineNumber(library);
    store::Transaction tx(library);
    const std::optional<qint64> id = library.insert(
        u"INSERT INTO jxk (机械编号, 机械名称, 备注, 标志) VALUES (?, '补充机械', '机械费', 0)"_s,
        {number});
    if (!id)
        return store::Database::lastFailure();
    TELVANTA_TRY(tx.commit());
    return NewItem{*id, number, QString()};
}

Result<void> deleteLibraryItem(store::Database &library, const QString &list, qint64 id)
{
    const QString table = checkedList(list);
    if (table.isEmpty())
        return refused();
    // Only 标志 decides whether the delete is allowed; the id must exist in the list the row is
    // shown from.
    QSqlQuery row = library.query(u"SELECT 标志 FROM "_s + table + u" WHERE id=?"_s, {id});
    if (!row.next())
        return Error{u"库中没有这一行"_s, ErrorKind::Input};
    const bool system = row.value(0).toInt() != 0;
    row.finish();
    if (system)
        return Error{systemRecordMessage(), ErrorKind::Input};
    store::Transaction tx(library);
    library.run(u"DELETE FROM "_s + table + u" WHERE id=?"_s, {id});
    return tx.commit();
}

} // namespace telvanta::library
