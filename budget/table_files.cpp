/*
 * Copies one project's rows of a budget table between the project file and a standalone table
 * file. tableOf and tableFileOf map a view to its table name and its file kind, and sharedColumns
 * limits the copy to the columns both schemas declare, in the project's order. loadTableFile reads
 * the file's rows first. Then, in one transaction of the project connection, it deletes the shown
 * project's rows, inserts the read ones under that project's number and recomputes the table
 * before committing. saveTableFile recreates the file empty and copies the shown project's rows
 * into it in one transaction of the file.
 */
#include "budget/table_files.h"

#include "budget/budget_document.h"
#include "budget/table_five.h"
#include "budget/table_one.h"
#include "budget/table_two.h"
#include "budget/table_views.h"
#include "store/data_files.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The table of a view's table file: B1, B2 or B5J.
QString tableOf(View view)
{
    if (view == View::TableOne)
        return u"B1"_s;
    if (view == View::TableTwo)
        return u"B2"_s;
    if (view == View::OtherCosts)
        return u"B5J"_s;
    // Any other view gives an empty name, which loadTableFile and saveTableFile both take to mean
    // the view has no table file.
    return {};
}

// The columns the project's table and the table file's table share, in the project's order.
QStringList sharedColumns(const QString &table)
{
    const store::Table *project = store::findTable(store::FileKind::Project, table);
    const store::Table *file = store::findTable(store::FileKind::TableFile, table);
    QStringList columns;
    // A table missing from either schema gives an empty list.
    if (!project || !file)
        return columns;
    for (const store::Column &c : project->columns) {
        if (file->hasColumn(c.name))
            columns << c.name;
    }
    return columns;
}

QString quotedList(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << store::quoted(c);
    return quoted.join(u", "_s);
}

QString placeholders(qsizetype n)
{
    // For example, n = 3 gives "?, ?, ?".
    QStringList marks(n, u"?"_s);
    return marks.join(u", "_s);
}

} // namespace

std::optional<TableFileKind> tableFileOf(View view)
{
    if (view == View::TableOne)
        return TableFileKind{u"qvb1"_s, u"表一"_s};
    if (view == View::TableTwo)
        return TableFileKind{u"qvb2"_s, u"表二"_s};
    if (view == View::OtherCosts)
        return TableFileKind{u"qvb5"_s, u"表五"_s};
    return std::nullopt;
}

Result<TableFileLoad> loadTableFile(BudgetDocument &doc, View view, const QString &path)
{
    const QString table = tableOf(view);
    // A view without a table file ends as cancelled, not as an error.
    if (table.isEmpty())
        return cancelled();
    store::Database file(store::FileKind::TableFile);
    if (Result<void> opened = file.open(path, store::Database::OpenMode::ReadOnly); !opened)
        return Error{opened.error(), ErrorKind::Input};
    if (!file.hasTable(table))
        return Error{u"文件中没有"_s + table + u"表"_s, ErrorKind::Input};
    // The columns the file really has, without id.
    QStringList columns;
    // id is left out so the project table gives each row a new id, and 项目编号 is left out because
    // every row gets the shown project's number instead. hasColumn also drops columns the schema
    // lists but the opened file lacks.
    for (const QString &c : sharedColumns(table)) {
        if (c.compare(u"id"_s, Qt::CaseInsensitive) != 0
            && c.compare(u"项目编号"_s, Qt::CaseInsensitive) != 0 && file.hasColumn(table, c))
            columns << c;
    }
    QSqlQuery rows = file.query(u"SELECT "_s + quotedList(columns) + u" FROM "_s + file.table(table)
                                + u" ORDER BY rowid"_s);
    if (!rows.isActive())
        return store::Database::lastFailure();
    QList<QVariantList> values;
    while (rows.next()) {
        // The project number comes first to match the "项目编号, " prefix of the insert. Each row
        // therefore holds columns.size() + 1 values; 3 shared columns give 4 placeholders.
        QVariantList row{doc.curprojno};
        for (int c = 0; c < columns.size(); ++c)
            row << rows.value(c);
        values << row;
    }
    // The file is closed before anything is written to the project connection.
    file.close();
    // An empty file returns before the transaction, so the project's existing rows stay as they
    // were.
    if (values.isEmpty())
        return TableFileLoad::Empty;

    // The rows and the table's recomputation are one unit: a table that cannot be computed
    // leaves the single project's rows as they were.
    store::Database &db = doc.projconn();
    const QString target = db.table(table);
    store::Transaction tx(db);
    db.run(u"DELETE FROM "_s + target + u" WHERE 项目编号=?"_s, {doc.curprojno});
    const QString insert = u"INSERT INTO "_s + target + u" (项目编号, "_s + quotedList(columns)
                           + u") VALUES ("_s + placeholders(columns.size() + 1) + u")"_s;
    for (const QVariantList &row : values)
        db.run(insert, row);
    // The recomputation runs before the commit, so a failing computation returns before commit.
    // Tables two and five rebuild their parent links with sjfyb before computing.
    if (view == View::TableOne) {
        TELVANTA_TRY(jsb1(doc));
    } else if (view == View::TableTwo) {
        TELVANTA_TRY(sjfyb(doc, ParentLinks::TableTwo));
        TELVANTA_TRY(jsb2(doc));
    } else {
        TELVANTA_TRY(sjfyb(doc, ParentLinks::TableFive));
        TELVANTA_TRY(jsb5(doc));
    }
    TELVANTA_TRY(tx.commit());
    return TableFileLoad::Loaded;
}

Result<void> saveTableFile(BudgetDocument &doc, View view, const QString &path)
{
    const QString table = tableOf(view);
    // The extension check ignores case: for TableTwo, "a.QVB2" passes and "a.qvb1" is refused.
    if (table.isEmpty() || !tableFileOf(view)
        || !path.endsWith(u'.' + tableFileOf(view)->extension, Qt::CaseInsensitive))
        return Error{u"不是"_s + (tableFileOf(view) ? tableFileOf(view)->name : QString())
                         + u"文件："_s + path,
                     ErrorKind::Input};
    // An existing file is replaced by an empty table file.
    TELVANTA_TRY(store::createEmptyFile(store::FileKind::TableFile, path));
    // Unlike loading, saving writes every shared column, id and 项目编号 included, in id order.
    const QStringList columns = sharedColumns(table);
    store::Database &db = doc.projconn();
    QSqlQuery rows = db.query(u"SELECT "_s + quotedList(columns) + u" FROM "_s + db.table(table)
                                  + u" WHERE 项目编号=? ORDER BY id"_s,
                              {doc.curprojno});
    if (!rows.isActive())
        return store::Database::lastFailure();
    store::Database file(store::FileKind::TableFile);
    TELVANTA_TRY(file.open(path));
    store::Transaction tx(file);
    const QString insert = u"INSERT INTO "_s + file.table(table) + u" ("_s + quotedList(columns)
                           + u") VALUES ("_s + placeholders(columns.size()) + u")"_s;
    while (rows.next()) {
        QVariantList row;
        for (int c = 0; c < columns.size(); ++c)
            row << rows.value(c);
        file.run(insert, row);
    }
    // The result of the commit is the result of the save.
    return tx.commit();
}

} // namespace telvanta::budget
