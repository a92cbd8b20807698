#include "store/tsv.h"

#include "store/database.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace telvanta::store {

using namespace Qt::StringLiterals;

QString unescapeTsvCell(const QString &cell)
{
    if (!cell.contains(u'\\'))
        return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == u'\\' && i + 1 < cell.size()) {
            const QChar n = cell.at(++i);
            if (n == u't')
                out += u'\t';
            else if (n == u'n')
                out += u'\n';
            else if (n == u'r')
                out += u'\r';
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

Result<TsvTable> readTsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{u"cannot read "_s + path};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(u'\n');
    TsvTable table;
    bool first = true;
    int lineNo = 0;
    for (QString line : lines) {
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(u'\t');
        if (first) {
            for (const QString &h : cells)
                table.header << h.trimmed();
            first = false;
            continue;
        }
        if (cells.size() > table.header.size())
            return Error{u"%1:%2: %3 cells for %4 columns"_s.arg(path)
                             .arg(lineNo)
                             .arg(cells.size())
                             .arg(table.header.size())};
        QStringList row;
        for (qsizetype i = 0; i < table.header.size(); ++i)
            row << (i < cells.size() ? unescapeTsvCell(cells.at(i)) : QString());
        table.rows << row;
    }
    if (first)
        return Error{path + u": no header"_s};
    return table;
}

Result<int> loadTsv(Database &db, const QString &tableName, const QString &path)
{
    const Table *table = findTable(db.kind(), tableName);
    if (!table)
        return Error{u"unknown table "_s + tableName};
    Result<TsvTable> tsv = readTsv(path);
    if (!tsv)
        return Error{tsv.error()};

    QList<qsizetype> used;
    QList<const Column *> columns;
    QStringList names;
    for (qsizetype i = 0; i < tsv->header.size(); ++i) {
        const QString &h = tsv->header.at(i);
        if (h.startsWith(u'#'))
            continue;
        const Column *c = table->column(h);
        if (!c)
            return Error{path + u": unknown column "_s + h};
        used << i;
        columns << c;
        names << quoted(c->name);
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << u"?"_s;
    const QString insert = u"INSERT INTO "_s + quoted(table->name) + u" ("_s + names.join(u',')
                           + u") VALUES ("_s + marks.join(u',') + u')';

    Transaction tx(db);
    int count = 0;
    for (const QStringList &row : tsv->rows) {
        QVariantList params;
        for (qsizetype k = 0; k < used.size(); ++k) {
            const QString &cell = row.at(used.at(k));
            const Column *c = columns.at(k);
            if (cell.isEmpty()) {
                if (c->defaultValue.isValid())
                    params << c->defaultValue;
                else if (c->type == ColumnType::Text)
                    params << QString(u""_s);
                else
                    params << QVariant();
                continue;
            }
            switch (c->type) {
            case ColumnType::Integer:
            case ColumnType::Bool:
            case ColumnType::Counter: {
                bool ok = false;
                const qlonglong v = cell.toLongLong(&ok);
                if (!ok)
                    return Error{u"%1: %2 is not a whole number in %3"_s.arg(path, cell, c->name)};
                params << v;
                break;
            }
            case ColumnType::Real: {
                bool ok = false;
                const double v = cell.toDouble(&ok);
                if (!ok)
                    return Error{u"%1: %2 is not a number in %3"_s.arg(path, cell, c->name)};
                params << v;
                break;
            }
            default:
                params << cell;
            }
        }
        if (!db.exec(insert, params))
            return Error{u"%1: row %2 refused"_s.arg(path).arg(count + 1)};
        ++count;
    }
    if (!tx.commit())
        return Error{u"cannot commit "_s + path};
    return count;
}

Result<int> loadTsvFolder(Database &db, const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return Error{u"no folder "_s + folder};
    int total = 0;
    const QFileInfoList files = dir.entryInfoList({u"*.tsv"_s}, QDir::Files, QDir::Name);
    for (const QFileInfo &f : files) {
        Result<int> n = loadTsv(db, f.completeBaseName(), f.absoluteFilePath());
        if (!n)
            return n;
        total += *n;
    }
    return total;
}

} // namespace telvanta::store
