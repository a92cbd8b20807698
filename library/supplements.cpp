/*
 * Imports supplement rows (those whose 标志 is unset) from another library file into the open
 * library, and picks the next free supplement number. Each import opens the source read-only
 * through openSource, which checks its tables and columns with holds; copyQuotas or copyList then
 * reads the source rows through userRows and writes each one with copyRow, skipping numbers the
 * library already holds. Quotas commit one transaction per quota together with their dezck and
 * dejxk rows, while materials and machines commit the whole list as one transaction. The number
 * functions read the last matching number and the set of used numbers, and nextSupplementNumber
 * steps past every taken one.
 */
#include "library/supplements.h"

#include "base/logging.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// Each import returns these as input errors when a file cannot be opened or lacks a needed column;
// importSupplements uses the quota message for its combined check.
const QString quotaFormatMessage = u"无法导入可能定额格式不对"_s;
const QString materialFormatMessage = u"无法导入可能材料格式不对"_s;
const QString machineFormatMessage = u"无法导入可能机械格式不对"_s;

// The numbers of `column` in `table` that begin with `prefix`, in upper case. The names come
// from this file.
QSet<QString> usedNumbers(store::Database &library, const QString &table, const QString &column,
                          const QString &prefix)
{
    QSet<QString> used;
    // Only the prefix is bound as a parameter, as the LIKE pattern prefix + '%', so "BC-" matches
    // every number that begins with it; the values are upper-cased so nextSupplementNumber can
    // compare its upper-cased candidates against them.
    QSqlQuery q = library.query(u"SELECT "_s + column + u" FROM "_s + table + u" WHERE "_s + column
                                    + u" LIKE ?"_s,
                                {QString(prefix + u'%')});
    while (q.next())
        used.insert(q.value(0).toString().toUpper());
    return used;
}

// A table of the source with the columns an import needs.
struct Needed
{
    QString table;
    QStringList columns;
};

// True when the source holds every table and column named.
bool holds(store::Database &source, const QList<Needed> &needed)
{
    // Stops at the first missing table or column; an empty list counts as held.
    for (const Needed &n : needed) {
        if (!source.hasTable(n.table))
            return false;
        for (const QString &c : n.columns) {
            if (!source.hasColumn(n.table, c))
                return false;
        }
    }
    return true;
}

// Opens a file as a library read-only; fails with `message` (an input error) when it is no
// database or lacks what the import reads.
Result<void> openSource(store::Database &source, const QString &path, const QList<Needed> &needed,
                        const QString &message)
{
    // Any open failure becomes an input error carrying `message`; the underlying error is only
    // logged.
    const Result<void> opened = source.open(path, store::Database::OpenMode::ReadOnly);
    if (!opened) {
        qCWarning(lcLibrary) << "not a library file:" << path << opened.error();
        return Error{message, ErrorKind::Input};
    }
    if (!holds(source, needed)) {
        qCWarning(lcLibrary) << "the file lacks the library's tables:" << path;
        // The file did open here, so it is closed again before returning; on an open failure there
        // is nothing to close.
        source.close();
        return Error{message, ErrorKind::Input};
    }
    return {};
}

// dek needs 编号 because copyQuotas keys on it, and 标志 because userRows filters on it; the two
// detail tables need 定额编号 because their rows are selected by the quota's number.
const QList<Needed> quotaTables{{u"dek"_s, {u"编号"_s, u"标志"_s}},
                                {u"dezck"_s, {u"定额编号"_s}},
                                {u"dejxk"_s, {u"定额编号"_s}}};
const QList<Needed> materialTables{{u"clk_yh"_s, {u"材料编号"_s, u"标志"_s}}};
const QList<Needed> machineTables{{u"jxk"_s, {u"机械编号"_s, u"标志"_s}}};

// Stores a row read from the source into the same table of the library: every column but id
// that the library's schema and file know, each value bound. Part of a transaction's work.
void copyRow(store::Database &library, const QString &table, const QSqlRecord &row)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < row.count(); ++i) {
        const QString name = row.fieldName(i);
        // The source's id is never copied, so it cannot collide with the library's own ids.
        if (name.compare(u"id"_s, Qt::CaseInsensitive) == 0)
            continue;
        // A source field name reaches the statement only through library.column. A column the
        // library does not know is dropped, so the source may carry extra columns.
        const QString quoted = library.column(table, name);
        if (quoted.isEmpty() || !library.hasColumn(table, name)) {
            qCInfo(lcLibrary) << "column left out of the import:" << table << name;
            continue;
        }
        // columns, marks and values grow together, so the i-th placeholder always binds the i-th
        // kept value.
        columns << quoted;
        marks << u"?"_s;
        values << row.value(i);
    }
    library.run(u"INSERT INTO "_s + library.table(table) + u" ("_s + columns.join(u", "_s)
                    + u") VALUES ("_s + marks.join(u", "_s) + u')',
                values);
}

// The rows of a source table whose 标志 is not set, in stored order.
QList<QSqlRecord> userRows(store::Database &source, const QString &table)
{
    QList<QSqlRecord> rows;
    // COALESCE counts a NULL 标志 as unset. ORDER BY rowid keeps the source's stored order, so rows
    // arrive in the library in that order.
    QSqlQuery q = source.query(u"SELECT * FROM "_s + source.table(table)
                               + u" WHERE COALESCE(标志, 0) = 0 ORDER BY rowid"_s);
    while (q.next())
        rows << q.record();
    return rows;
}

// Returns the number of quotas stored. A quota is skipped when its number is empty or dek already
// holds it; for example, if the source has BC-001 and BC-002 and the library has BC-001, the
// result is 1.
Result<int> copyQuotas(store::Database &library, store::Database &source)
{
    int count = 0;
    for (const QSqlRecord &quota : userRows(source, u"dek"_s)) {
        const QString number = quota.value(u"编号"_s).toString();
        if (number.isEmpty()
            || library.scalar(u"SELECT count(*) FROM dek WHERE 编号=?"_s, {number}, 1).toInt() > 0)
            continue;
        // One transaction per quota means a quota and its detail rows land together; the quotas
        // committed before a later commit fails stay in the library, and their count is not
        // returned.
        store::Transaction tx(library);
        copyRow(library, u"dek"_s, quota);
        for (const QString &detail : {u"dezck"_s, u"dejxk"_s}) {
            QSqlQuery q = source.query(u"SELECT * FROM "_s + source.table(detail)
                                           + u" WHERE 定额编号=? ORDER BY rowid"_s,
                                       {number});
            while (q.next())
                copyRow(library, detail, q.record());
        }
        if (const Result<void> stored = tx.commit(); !stored)
            return stored.failure();
        ++count;
    }
    return count;
}

// The user rows of clk_yh or jxk whose number the library's table does not hold, as one unit.
Result<int> copyList(store::Database &library, store::Database &source, const QString &table,
                     const QString &numberColumn)
{
    int count = 0;
    store::Transaction tx(library);
    for (const QSqlRecord &row : userRows(source, table)) {
        const QString number = row.value(numberColumn).toString();
        // Rows with an empty number, or with a number the library's table already holds, are
        // skipped and not counted.
        if (number.isEmpty()
            || library.scalar(u"SELECT count(*) FROM "_s + table + u" WHERE "_s + numberColumn
                                  + u"=?"_s,
                              {number}, 1)
                       .toInt()
                   > 0)
            continue;
        copyRow(library, table, row);
        ++count;
    }
    if (const Result<void> stored = tx.commit(); !stored)
        return stored.failure();
    return count;
}

} // namespace

// Worked example with prefix "BC-": last "BC-007" has length 6 = 3 + 3, so n is 7; if used holds
// "BC-008", the loop returns "BC-009". A last value such as "BC-1000", or one whose final three
// characters do not parse or parse below zero (e.g. "BC--12"), starts n at 0, so the first
// candidate is "BC-001". The do-while always increments at least once. rightJustified does not
// truncate, so 1000 prints as "1000".
QString nextSupplementNumber(const QString &prefix, const QString &last, const QSet<QString> &used)
{
    int n = 0;
    if (last.size() == prefix.size() + 3) {
        bool ok = false;
        n = last.right(3).toInt(&ok);
        if (!ok || n < 0)
            n = 0;
    }
    QString number;
    do {
        ++n;
        number = prefix + QString::number(n).rightJustified(3, u'0');
    } while (used.contains(number.toUpper()));
    return number;
}

QString nextQuotaNumber(store::Database &library)
{
    const QString prefix = u"BC-"_s;
    // Takes the most recently inserted BC- quota by id, unlike materials and machines, which take
    // the highest number.
    const QString last = library
                             .scalar(
                                 u"SELECT 编号 FROM dek WHERE 编号 LIKE ? ORDER BY id DESC LIMIT 1"_s,
                                 {QString(prefix + u'%')})
                             .toString();
    return nextSupplementNumber(prefix, last, usedNumbers(library, u"dek"_s, u"编号"_s, prefix));
}

QString nextMaterialNumber(store::Database &library)
{
    const QString prefix = u"BCL-"_s;
    // Sorts by text, so BCL-010 comes after BCL-009. Only a number of exactly the prefix plus
    // three digits gives a starting point in nextSupplementNumber.
    const QString last = library
                             .scalar(u"SELECT 材料编号 FROM clk_yh WHERE 材料编号 LIKE ? "
                                     "ORDER BY 材料编号 DESC LIMIT 1"_s,
                                     {QString(prefix + u'%')})
                             .toString();
    // The QSet sum unites the BCL- numbers of clk_yh and clk, so a number held by either table is
    // never handed out.
    return nextSupplementNumber(prefix, last,
                                usedNumbers(library, u"clk_yh"_s, u"材料编号"_s, prefix)
                                    + usedNumbers(library, u"clk"_s, u"材料编号"_s, prefix));
}

QString nextMachineNumber(store::Database &library)
{
    const QString prefix = u"BJX-"_s;
    const QString last = library
                             .scalar(u"SELECT 机械编号 FROM jxk WHERE 机械编号 LIKE ? "
                                     "ORDER BY 机械编号 DESC LIMIT 1"_s,
                                     {QString(prefix + u'%')})
                             .toString();
    return nextSupplementNumber(prefix, last, usedNumbers(library, u"jxk"_s, u"机械编号"_s, prefix));
}

Result<int> importSupplementQuotas(store::Database &library, const QString &path)
{
    // The source connection is local to this call and ends with it.
    store::Database source(store::FileKind::Library);
    TELVANTA_TRY(openSource(source, path, quotaTables, quotaFormatMessage));
    return copyQuotas(library, source);
}

Result<int> importSupplementMaterials(store::Database &library, const QString &path)
{
    store::Database source(store::FileKind::Library);
    TELVANTA_TRY(openSource(source, path, materialTables, materialFormatMessage));
    return copyList(library, source, u"clk_yh"_s, u"材料编号"_s);
}

Result<int> importSupplementMachines(store::Database &library, const QString &path)
{
    store::Database source(store::FileKind::Library);
    TELVANTA_TRY(openSource(source, path, machineTables, machineFormatMessage));
    return copyList(library, source, u"jxk"_s, u"机械编号"_s);
}

// The needed list is the union of all three, so a file lacking any one of these tables or columns
// imports nothing. Materials and machines are committed before quotas. If a step fails, it returns
// at once: earlier steps stay committed, and their counts are not returned.
Result<ImportCount> importSupplements(store::Database &library, const QString &path)
{
    store::Database source(store::FileKind::Library);
    TELVANTA_TRY(
        openSource(source, path, quotaTables + materialTables + machineTables, quotaFormatMessage));
    ImportCount count;
    const Result<int> materials = copyList(library, source, u"clk_yh"_s, u"材料编号"_s);
    if (!materials)
        return materials.failure();
    count.materials = *materials;
    const Result<int> machines = copyList(library, source, u"jxk"_s, u"机械编号"_s);
    if (!machines)
        return machines.failure();
    count.machines = *machines;
    const Result<int> quotas = copyQuotas(library, source);
    if (!quotas)
        return quotas.failure();
    count.quotas = *quotas;
    return count;
}

SupplementList listSupplements(store::Database &library)
{
    SupplementList list;
    // The two correlated subqueries count each quota's dezck and dejxk rows. Ties in number are
    // ordered by id.
    QSqlQuery q = library.query(
        u"SELECT 编号, 名称, 单位, (SELECT count(*) FROM dezck WHERE dezck.定额编号=dek.编号), "
        "(SELECT count(*) FROM dejxk WHERE dejxk.定额编号=dek.编号) FROM dek "
        "WHERE COALESCE(标志, 0)=0 ORDER BY 编号, id"_s);
    while (q.next()) {
        // Quotas carry no size-and-type, so that field is left empty; materials and machines below
        // get 0 for both counts.
        list.quotas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            QString(), q.value(3).toInt(), q.value(4).toInt()});
    }
    q = library.query(u"SELECT 材料编号, 材料名称, 单位, 规格程式 FROM clk_yh "
                      "WHERE COALESCE(标志, 0)=0 ORDER BY 材料编号, id"_s);
    while (q.next()) {
        list.materials.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), 0, 0});
    }
    q = library.query(u"SELECT 机械编号, 机械名称, 单位 FROM jxk "
                      "WHERE COALESCE(标志, 0)=0 ORDER BY 机械编号, id"_s);
    while (q.next())
        list.machines.append(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), QString(), 0, 0});
    return list;
}

} // namespace telvanta::library
