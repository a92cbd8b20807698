#include "tests/support/table_fixtures.h"

#include "tests/support/jet_writer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>

#include <gtest/gtest.h>
// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}
#include <shapefil.h>
#include <xlsxwriter.h>

#include <cstring>

namespace telvanta::test {

using namespace Qt::StringLiterals;

namespace {

bool writeXlsx(const QString &path, const QString &name, const QStringList &columns,
               const QList<QStringList> &rows)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.toUtf8().constData());
    auto put = [sheet](int row, int column, const QString &text) {
        if (text.isEmpty())
            return;
        if (text.startsWith(u'\'')) {
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                   text.mid(1).toUtf8().constData(), nullptr);
            return;
        }
        bool number = false;
        const double value = text.toDouble(&number);
        if (number)
            worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
        else
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                   text.toUtf8().constData(), nullptr);
    };
    for (int c = 0; c < columns.size(); ++c)
        put(0, c, columns[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            put(r + 1, c, rows[r][c]);
    return workbook_close(book) == LXW_NO_ERROR;
}

// A database cell as stored: the text after a leading "'" (databases keep text as text anyway).
QString stored(const QString &text)
{
    return text.startsWith(u'\'') ? text.mid(1) : text;
}

QByteArray gbk(const QString &text)
{
    QStringEncoder encode("GBK");
    return encode(text);
}

// The widest value of each column in GBK bytes (at least 1), the column names included when
// `withNames`.
QList<int> widths(const QStringList &columns, const QList<QStringList> &rows, bool withNames)
{
    QList<int> widths(columns.size(), 1);
    for (int c = 0; c < columns.size(); ++c) {
        if (withNames)
            widths[c] = std::max(widths[c], int(gbk(columns[c]).size()));
        for (const QStringList &row : rows)
            if (c < row.size())
                widths[c] = std::max(widths[c], int(gbk(stored(row[c])).size()));
    }
    return widths;
}

bool writeXls(const QString &path, const QString &name, const QStringList &columns,
              const QList<QStringList> &rows)
{
    QJsonArray cells{QJsonArray::fromStringList(columns)};
    for (const QStringList &row : rows)
        cells << QJsonArray::fromStringList(row);
    const QByteArray table = QJsonDocument(QJsonObject{{u"sheet"_s, name}, {u"rows"_s, cells}})
                                 .toJson(QJsonDocument::Compact);
    // The Debian python first: it has python3-xlwt.
    QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(u"python3"_s);
    QProcess process;
    process.start(python, {QStringLiteral(TELVANTA_SOURCE_DIR "/tests/support/write_xls.py"), path});
    process.write(table);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        ADD_FAILURE() << "write_xls.py: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A dBase III table of character fields, language byte 0x7A (GBK), text in GBK.
bool writeDbf(const QString &path, const QStringList &columns, const QList<QStringList> &rows)
{
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/122");
    if (!dbf)
        return false;
    bool ok = true;
    const QList<int> width = widths(columns, rows, false);
    for (int c = 0; c < columns.size() && ok; ++c)
        ok = DBFAddField(dbf, gbk(columns[c]).left(XBASE_FLDNAME_LEN_WRITE).constData(), FTString,
                         std::min(width[c], 254), 0)
             >= 0;
    for (int r = 0; r < rows.size() && ok; ++r)
        for (int c = 0; c < columns.size() && ok; ++c)
            ok = DBFWriteStringAttribute(dbf, r, c, gbk(stored(rows[r].value(c))).constData());
    DBFClose(dbf);
    return ok;
}

// A Paradox table of alpha fields, code page 936, text in GBK.
bool writeParadox(const QString &path, const QString &name, const QStringList &columns,
                  const QList<QStringList> &rows)
{
    pxdoc_t *doc = PX_new();
    if (!doc)
        return false;
    // pxlib takes the fields and their names over and frees them with the document.
    auto *fields = static_cast<pxfield_t *>(
        doc->malloc(doc, sizeof(pxfield_t) * size_t(columns.size()), "fixture fields"));
    const QList<int> width = widths(columns, rows, false);
    for (int c = 0; c < columns.size(); ++c) {
        const QByteArray fieldName = gbk(columns[c]);
        fields[c].px_fname = static_cast<char *>(
            doc->malloc(doc, size_t(fieldName.size()) + 1, "fixture field name"));
        std::memcpy(fields[c].px_fname, fieldName.constData(), size_t(fieldName.size()) + 1);
        fields[c].px_ftype = pxfAlpha;
        fields[c].px_flen = std::min(width[c], 255);
        fields[c].px_fdc = 0;
    }
    if (PX_create_file(doc, fields, int(columns.size()), QFile::encodeName(path).constData(),
                       pxfFileTypNonIndexDB)
        < 0) {
        PX_delete(doc);
        return false;
    }
    PX_set_tablename(doc, name.toUtf8().constData());
    PX_set_value(doc, "codepage", 936);
    QByteArray record(PX_get_recordsize(doc), '\0');
    bool ok = true;
    for (int r = 0; r < rows.size() && ok; ++r) {
        record.fill('\0');
        int offset = 0;
        for (int c = 0; c < columns.size(); ++c) {
            QByteArray value = gbk(stored(rows[r].value(c)));
            PX_put_data_alpha(doc, record.data() + offset, fields[c].px_flen, value.data());
            offset += fields[c].px_flen;
        }
        ok = PX_put_record(doc, record.data()) >= 0;
    }
    PX_close(doc);
    PX_delete(doc);
    return ok;
}

// A Jet 4 database with one table of text columns.
bool writeJet(const QString &path, const QString &name, const QStringList &columns,
              const QList<QStringList> &rows)
{
    QList<JetColumn> jetColumns;
    for (const QString &column : columns)
        jetColumns << JetColumn{column, JetType::Text, 255};
    QList<QStringList> values;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c)
            cells << stored(row.value(c));
        values << cells;
    }
    JetWriter writer;
    writer.addTable(name, jetColumns, values);
    QString error;
    if (!writer.write(path, &error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    return true;
}

} // namespace

bool writeTableFixture(imports::SourceKind kind, const QString &path, const QString &name,
                       const QStringList &columns, const QList<QStringList> &rows)
{
    bool written = false;
    switch (kind) {
    case imports::SourceKind::Xlsx:
        written = writeXlsx(path, name, columns, rows);
        break;
    case imports::SourceKind::Xls:
        written = writeXls(path, name, columns, rows);
        break;
    case imports::SourceKind::Dbf:
        written = writeDbf(path, columns, rows);
        break;
    case imports::SourceKind::Paradox:
        written = writeParadox(path, name, columns, rows);
        break;
    case imports::SourceKind::Jet:
        written = writeJet(path, name, columns, rows);
        break;
    }
    if (!written)
        ADD_FAILURE() << "could not write " << path.toStdString();
    return written;
}

} // namespace telvanta::test
