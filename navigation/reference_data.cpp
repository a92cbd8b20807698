/*
 * Reads quota rows from another project file, opened read-only, and copies chosen rows with their
 * detail rows into the open project. Values are matched by column name: only columns that both
 * files' tables have are carried, id is never copied, and a few columns are overridden to fit the
 * open project. copyRows runs every insert in one transaction and marks the document's derived
 * data stale once it commits.
 */
#include "navigation/reference_data.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "store/project_queries.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace telvanta::navigation {

using namespace Qt::StringLiterals;

namespace {

// The values of a row of `table` read from the other file, as (quoted column of the open file,
// value) pairs: columns the open file's table does not have, and id, are left out.
QList<std::pair<QString, QVariant>> knownColumns(store::Database &target, const QString &table,
                                                 const QSqlRecord &record)
{
    QList<std::pair<QString, QVariant>> values;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        // Skipping id keeps the other file's id out of the copy.
        if (name.compare(u"id"_s, Qt::CaseInsensitive) == 0 || !target.hasColumn(table, name))
            continue;
        const QString quoted = target.column(table, name);
        // A column name that quotes to an empty string is skipped, so no value is placed without a
        // column.
        if (!quoted.isEmpty())
            values.append({quoted, record.value(i)});
    }
    return values;
}

// The columns of the schema's `table` that the other file's table holds, quoted, id left out:
// what a copied row can carry (the open file takes those of them its own table has).
QString otherColumns(store::Database &other, const QString &table)
{
    QStringList names;
    // A table the schema does not know yields no columns, so the result is an empty string.
    if (const store::Table *t = store::findTable(store::FileKind::Project, table)) {
        for (const store::Column &c : t->columns) {
            if (c.name.compare(u"id"_s, Qt::CaseInsensitive) != 0 && other.hasColumn(table, c.name))
                names << other.column(table, c.name);
        }
    }
    return names.join(u", "_s);
}

// Inserts the values with some columns overridden; gives the new row's id.
std::optional<qint64> insertRow(store::Database &db, const QString &table,
                                QList<std::pair<QString, QVariant>> values,
                                const QList<std::pair<QString, QVariant>> &overrides)
{
    // An override replaces the value of the same quoted column wherever it appears, or is appended
    // if the row has no such column; for example, a row copied with sort 3 and overridden with
    // sort 7 stores 7.
    for (const auto &[column, value] : overrides) {
        const QString quoted = db.column(table, column);
        bool set = false;
        for (auto &v : values) {
            if (v.first == quoted) {
                v.second = value;
                set = true;
            }
        }
        if (!set)
            values.append({quoted, value});
    }
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (const auto &[column, value] : values) {
        columns << column;
        marks << u"?"_s;
        params << value;
    }
    // Table and column names come from db.table and db.column, and the values are bound as
    // parameters, so row contents never enter the SQL text.
    return db.insert(u"INSERT INTO "_s + db.table(table) + u" ("_s + columns.join(u", "_s)
                         + u") VALUES ("_s + marks.join(u", "_s) + u")"_s,
                     params);
}

} // namespace

const QStringList &quotaRowColumns()
{
    // The order matches the SELECT in rows(): position 11 is 定额编号1 and position 12 is id.
    static const QStringList columns{u"定额编号"_s, u"项目名称"_s, u"单位"_s,     u"数量"_s,
                                     u"单位技工"_s, u"单位普工"_s, u"结算技工"_s, u"结算普工"_s,
                                     u"系数1"_s,    u"系数2"_s,    u"备注"_s,     u"定额编号1"_s,
                                     u"id"_s};
    return columns;
}

OtherProjectFile::OtherProjectFile() = default;

bool OtherProjectFile::open(const QString &path)
{
    m_db.close();
    if (!m_db.open(path, store::Database::OpenMode::ReadOnly))
        return false;
    // A file that lacks either gcxx or b3j is closed again and refused, so the object is never
    // left open on such a file.
    if (!m_db.hasTable(u"gcxx"_s) || !m_db.hasTable(u"b3j"_s)) {
        m_db.close();
        return false;
    }
    return true;
}

void OtherProjectFile::close()
{
    m_db.close();
}

document::ProjectTree OtherProjectFile::tree()
{
    document::ProjectTree tree;
    for (const document::ProjectNode &node : document::readNodes(m_db)) {
        tree.nodes << node;
        // The first node at level 2 is selected; if there is none, the first node is selected, and
        // an empty tree keeps its default selection.
        if (tree.selected < 0 && node.level() == 2)
            tree.selected = int(tree.nodes.size()) - 1;
    }
    if (tree.selected < 0 && !tree.nodes.isEmpty())
        tree.selected = 0;
    return tree;
}

std::optional<QList<QuotaRow>> OtherProjectFile::rows(const QString &nodeName)
{
    const std::optional<QString> projectNumber = store::projectNumberNamed(m_db, nodeName);
    if (!projectNumber)
        return std::nullopt;
    QList<QuotaRow> list;
    QSqlQuery q = m_db.query(
        u"SELECT 定额编号, 项目名称, 单位, 数量, 单位技工, 单位普工, 结算技工, 结算普工, rate AS 系数1, "
        "rate1 AS 系数2, 备注, 定额编号1, id FROM b3j WHERE 项目编号=? ORDER BY SUBSORT, SORT, id"_s,
        {*projectNumber});
    // lastLinked is the index of the last row with a non-empty 定额编号1, and every row after it is
    // flagged generated. With four rows where only row 1 is linked, rows 2 and 3 are generated;
    // with no linked row, all of them are.
    int lastLinked = -1;
    while (q.next()) {
        QuotaRow row;
        for (int i = 0; i < quotaRowColumns().size(); ++i)
            row.values << q.value(i);
        row.id = q.value(12).toLongLong();
        if (!q.value(11).toString().isEmpty())
            lastLinked = int(list.size());
        list << row;
    }
    for (int i = lastLinked + 1; i < list.size(); ++i)
        list[i].generated = true;
    // An unknown node name and a node without rows both give nullopt.
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

int OtherProjectFile::copyRows(budget::BudgetDocument &doc, const QList<qint64> &ids, int row,
                               Progress &progress)
{
    if (!m_db.isOpen() || ids.isEmpty())
        return 0;
    store::Database &db = doc.projconn();
    // All inserts share one transaction, so the copy is stored whole or not at all.
    store::Transaction tx(db);
    progress.setRange(0, int(ids.size()));
    int copied = 0;
    int place = 0;
    const QString rowColumns = otherColumns(m_db, u"b3j"_s);
    const QString detailColumns = otherColumns(m_db, u"hlb"_s);
    for (qint64 id : ids) {
        // place counts every requested id, found or not, so the sort values follow the request
        // order and leave gaps for missing rows: row 5 with three ids gives sort 6, 7 and 8.
        ++place;
        QSqlQuery source = m_db.query(u"SELECT "_s + rowColumns + u" FROM b3j WHERE id=?"_s, {id});
        if (!source.next())
            continue; // the row is gone from the other file
        const std::optional<qint64> made = insertRow(db, u"b3j"_s,
                                                     knownColumns(db, u"b3j"_s, source.record()),
                                                     {{u"项目编号"_s, doc.curprojno},
                                                      {u"sort"_s, row + place}});
        // The source query is finished before the detail query runs on the same file.
        source.finish();
        progress.setValue(place);
        if (!made)
            continue; // the failure makes the unit refuse to commit
        ++copied;
        QSqlQuery details = m_db.query(u"SELECT "_s + detailColumns + u" FROM hlb WHERE bh=?"_s,
                                       {id});
        while (details.next()) {
            // Each hlb detail row whose bh is the source id is re-keyed to the new row's id, moved
            // to the current project and given 系数 1.
            std::ignore = insertRow(db, u"hlb"_s, knownColumns(db, u"hlb"_s, details.record()),
                                    {{u"bh"_s, *made},
                                     {u"项目编号"_s, doc.curprojno},
                                     {u"系数"_s, 1}});
        }
    }
    progress.setValue(0);
    // A failed commit gives -1, which keeps it apart from 0, meaning nothing was copied.
    if (!tx.commit())
        return -1;
    // The stale flags and newbh are reached only after a successful commit.
    doc.clstale = true;
    doc.jxstale = true;
    std::ignore = doc.newbh(u"b3j"_s, 0, 0);
    return copied;
}

} // namespace telvanta::navigation
