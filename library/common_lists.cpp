/*
 * Reads and changes the library's common lists in three tables: companies in list_gs, told apart
 * by a 类别 number derived from the list, people in list_bz and units in list_dw. findEntry and
 * tableOf choose the table the same way as the public functions, through isCompanyList and a check
 * for People. Each change runs inside a store::Transaction, and a failing commit comes back as the
 * error of the Result. A blank text or one that would duplicate an entry returns false before any
 * write.
 */
#include "library/common_lists.h"

#include "store/database.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

bool isCompanyList(CommonList list)
{
    return list == CommonList::Clients || list == CommonList::Contractors
           || list == CommonList::Compilers;
}

int category(CommonList list)
{
    // The company lists are numbered 1 to 3, so 类别 runs 0 to 2; Contractors (2) gives 1.
    return int(list) - 1;
}

// The rowid of the first row of entry `item`; 0 when there is none.
qint64 findEntry(store::Database &library, CommonList list, const QString &item)
{
    if (isCompanyList(list)) {
        // ORDER BY rowid LIMIT 1 picks the oldest matching row, and the default of 0 turns "no
        // row" into the 0 the callers test for.
        return library
            .scalar(u"SELECT rowid FROM list_gs WHERE 类别=? AND 公司名称=? ORDER BY rowid LIMIT 1"_s,
                    {category(list), item}, 0)
            .toLongLong();
    }
    if (list == CommonList::People) {
        // People are matched on the name alone, so "A[1]" and "A[2]" find the same row.
        return library
            .scalar(u"SELECT rowid FROM list_bz WHERE 姓名=? ORDER BY rowid LIMIT 1"_s,
                    {splitPerson(item).name}, 0)
            .toLongLong();
    }
    return library
        .scalar(u"SELECT rowid FROM list_dw WHERE 单位=? ORDER BY rowid LIMIT 1"_s, {item}, 0)
        .toLongLong();
}

QString tableOf(CommonList list)
{
    return isCompanyList(list)          ? u"list_gs"_s
           : list == CommonList::People ? u"list_bz"_s
                                        : u"list_dw"_s;
}

} // namespace

QStringList commonListCaptions()
{
    return {u"建设单位"_s, u"施工单位"_s, u"编制单位"_s, u"人员信息"_s, u"基本单位"_s};
}

Person splitPerson(const QString &entry)
{
    // "A[12]" gives A and 12 (open 1, close 4, mid(2, 2)); "A[12" gives A and an empty
    // certificate; "A" gives the whole text and an empty certificate.
    const qsizetype open = entry.indexOf(u'[');
    if (open < 0)
        return {entry, QString()};
    const qsizetype close = entry.indexOf(u']', open + 1);
    return {entry.left(open), close < 0 ? QString() : entry.mid(open + 1, close - open - 1)};
}

QString personEntry(const Person &person)
{
    // The brackets are always written, so an empty certificate shows as "A[]", which splitPerson
    // reads back as A and an empty certificate.
    return person.name + u'[' + person.certificate + u']';
}

QStringList commonEntries(store::Database &library, CommonList list)
{
    QStringList entries;
    if (isCompanyList(list)) {
        // Rows come back in rowid order, the same order findEntry uses to choose the first row.
        QSqlQuery q = library.query(u"SELECT 公司名称 FROM list_gs WHERE 类别=? ORDER BY rowid"_s,
                                    {category(list)});
        while (q.next())
            entries << q.value(0).toString();
    } else if (list == CommonList::People) {
        QSqlQuery q = library.query(u"SELECT 姓名, 资格证号 FROM list_bz ORDER BY rowid"_s);
        while (q.next())
            entries << personEntry({q.value(0).toString(), q.value(1).toString()});
    } else {
        QSqlQuery q = library.query(u"SELECT 单位 FROM list_dw ORDER BY rowid"_s);
        while (q.next())
            entries << q.value(0).toString();
    }
    return entries;
}

Result<bool> addCommonEntry(store::Database &library, CommonList list, const QString &text)
{
    // The duplicate check runs before the transaction. For a person it compares the name only, so
    // a second certificate for a name already listed is refused.
    if (text.trimmed().isEmpty() || findEntry(library, list, text) != 0)
        return false;
    store::Transaction tx(library);
    if (isCompanyList(list)) {
        library.run(u"INSERT INTO list_gs (类别, 公司名称) VALUES (?, ?)"_s, {category(list), text});
    } else if (list == CommonList::People) {
        const Person person = splitPerson(text);
        // A text such as "[12]" passes the blank check above but has an empty name, so it is
        // refused here.
        if (person.name.trimmed().isEmpty())
            return false;
        library.run(u"INSERT INTO list_bz (姓名, 资格证号) VALUES (?, ?)"_s,
                    {person.name, person.certificate});
    } else {
        library.run(u"INSERT INTO list_dw (单位) VALUES (?)"_s, {text});
    }
    TELVANTA_TRY(tx.commit());
    return true;
}

Result<bool> removeCommonEntry(store::Database &library, CommonList list, const QString &item)
{
    const qint64 row = findEntry(library, list, item);
    if (row == 0)
        return false;
    store::Transaction tx(library);
    // The delete goes by the rowid found, so when several rows hold the same entry only the oldest
    // is removed.
    library.run(u"DELETE FROM "_s + tableOf(list) + u" WHERE rowid=?"_s, {row});
    TELVANTA_TRY(tx.commit());
    return true;
}

Result<bool> renameCommonEntry(store::Database &library, CommonList list, const QString &item,
                               const QString &text)
{
    // Renaming an entry to its own text is refused as no change.
    if (text.trimmed().isEmpty() || text == item)
        return false;
    store::Transaction tx(library);
    if (isCompanyList(list)) {
        if (findEntry(library, list, text) != 0)
            return false;
        // Every row of that category with the old name changes, not only the first one findEntry
        // would pick.
        library.run(u"UPDATE list_gs SET 公司名称=? WHERE 类别=? AND 公司名称=?"_s,
                    {text, category(list), item});
    } else if (list == CommonList::People) {
        const Person old = splitPerson(item);
        const Person now = splitPerson(text);
        // The old item must be in bracket form. The duplicate check is skipped when the name
        // stays, so A[1] to A[2] only changes the certificate of every row named A.
        if (!item.contains(u'[') || now.name.trimmed().isEmpty()
            || (now.name != old.name && findEntry(library, list, text) != 0))
            return false;
        // The certificate is set before the name, while the rows can still be found by the old
        // name; in the reverse order the second update would match no rows.
        library.run(u"UPDATE list_bz SET 资格证号=? WHERE 姓名=?"_s, {now.certificate, old.name});
        library.run(u"UPDATE list_bz SET 姓名=? WHERE 姓名=?"_s, {now.name, old.name});
    } else {
        if (findEntry(library, list, text) != 0)
            return false;
        library.run(u"UPDATE list_dw SET 单位=? WHERE 单位=?"_s, {text, item});
    }
    TELVANTA_TRY(tx.commit());
    return true;
}

} // namespace telvanta::library
