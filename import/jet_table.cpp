// Access databases (.mdb, Jet 3 and Jet 4), read through mdbtools' libmdb. Every column reads as
// text: numbers in the shortest form, dates as yyyy-MM-dd (with the time when it is not
// midnight), yes/no as 1/0, memos up to libmdb's 16 KB; pictures and other binary values stay
// empty. A database password in the header is not needed to read the tables and is not asked
// for.

#include "import/table_readers.h"

#include <QFile>
#include <QFileInfo>

#include <mdbtools.h>

#include <memory>

namespace telvanta::imports::detail {

using namespace Qt::StringLiterals;

namespace {

QString notJet(const QString &path)
{
    return u"%1 不是 Access 数据库或已损坏"_s.arg(shownPath(path));
}

struct MdbCloser
{
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
struct TableFreer
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;

int pageSize(const QByteArray &head)
{
    return head.size() > 0x14 && head[0x14] == 0 ? 2048 : 4096;
}

// Opens the database after checking its header and its catalog page.
Result<MdbPtr> openJet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{u"无法打开 %1"_s.arg(shownPath(path)), ErrorKind::Input};
    const QByteArray head = file.read(32);
    if (!looksLikeJet(head, file.size()))
        return Error{notJet(path), ErrorKind::Input};
    // The catalog's table definition is always page 2.
    if (!file.seek(2 * pageSize(head)) || file.read(1) != QByteArray(1, '\x02'))
        return Error{notJet(path), ErrorKind::Input};
    file.close();

    MdbPtr mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb)
        return Error{notJet(path), ErrorKind::Input};
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb.get());
    // Every database lists at least its catalog; a table whose definition would lie past the
    // end of the file means the file was cut short.
    if (!mdb_read_catalog(mdb.get(), MDB_ANY) || mdb->num_catalog == 0)
        return Error{notJet(path), ErrorKind::Input};
    const qint64 pages = QFileInfo(path).size() / pageSize(head);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && qint64(entry->table_pg) >= pages)
            return Error{notJet(path), ErrorKind::Input};
    }
    return mdb;
}

bool isUserTable(MdbCatalogEntry *entry)
{
    return entry->object_type == MDB_TABLE && mdb_is_user_table(entry)
           && !isSystemTableName(QString::fromUtf8(entry->object_name));
}

} // namespace

bool looksLikeJet(const QByteArray &head, qint64 size)
{
    if (head.size() < 0x18 || !head.startsWith(QByteArray("\x00\x01\x00\x00", 4)))
        return false;
    const QByteArray format = head.mid(4, 15);
    if (format != "Standard Jet DB" && format != "Standard ACE DB")
        return false;
    const auto version = quint8(head[0x14]);
    if (version > 6)
        return false;
    const int page = pageSize(head);
    return size >= 3 * page && size % page == 0;
}

Result<QStringList> jetTables(const QString &path)
{
    auto mdb = openJet(path);
    if (!mdb)
        return mdb.failure();
    QStringList names;
    for (unsigned i = 0; i < (*mdb)->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index((*mdb)->catalog, i));
        if (isUserTable(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

Result<SourceTable> readJetTable(const QString &path, const QString &name)
{
    auto mdb = openJet(path);
    if (!mdb)
        return mdb.failure();
    MdbCatalogEntry *found = nullptr;
    for (unsigned i = 0; i < (*mdb)->num_catalog && !found; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index((*mdb)->catalog, i));
        if (isUserTable(entry) && QString::fromUtf8(entry->object_name) == name)
            found = entry;
    }
    if (!found)
        return Error{u"%1 中没有数据表 %2"_s.arg(shownPath(path), name), ErrorKind::Input};

    std::unique_ptr<MdbTableDef, TableFreer> def(mdb_read_table(found));
    if (!def || !mdb_read_columns(def.get()))
        return Error{u"%1 已损坏，无法读取数据表 %2"_s.arg(shownPath(path), name), ErrorKind::Input};

    SourceTable table;
    table.name = name;
    const int columns = int(def->num_cols);
    QList<int> types;
    QList<QByteArray> buffers(columns, QByteArray(MDB_BIND_SIZE, '\0'));
    QList<int> lengths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, c));
        table.columns << QString::fromUtf8(column->name);
        types << column->col_type;
        mdb_bind_column(def.get(), c + 1, buffers[c].data(), &lengths[c]);
    }
    mdb_rewind_table(def.get());
    while (mdb_fetch_row(def.get())) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            QString text = QString::fromUtf8(buffers[c].constData());
            switch (types[c]) {
            case MDB_FLOAT:
            case MDB_DOUBLE:
            case MDB_MONEY:
            case MDB_NUMERIC: {
                bool number = false;
                const double value = text.toDouble(&number);
                if (number)
                    text = numberText(value);
                break;
            }
            case MDB_DATETIME:
                if (text.endsWith(" 00:00:00"_L1))
                    text.chop(9);
                break;
            case MDB_OLE:
            case MDB_BINARY:
                text.clear();
                break;
            default:
                break;
            }
            row << text;
        }
        table.rows << row;
    }
    // Fewer rows than the definition counts: data pages are missing.
    if (table.rows.size() < qsizetype(def->num_rows))
        return Error{u"%1 已损坏，数据表 %2 只读到 %3 行（应有 %4 行）"_s.arg(shownPath(path), name)
                         .arg(table.rows.size())
                         .arg(def->num_rows),
                     ErrorKind::Input};
    return table;
}

} // namespace telvanta::imports::detail
