/*
 * Writes workbook files for the import tests. writeTableFixture picks a writer by source kind:
 * .xlsx is written in process with libxlsxwriter, and .xls by an external Python script fed
 * through stdin. Both put the column names in the first row and the data rows below it. Any failed
 * write becomes a gtest failure naming the path.
 */
#include "tests/support/table_fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace telvanta::test {

namespace {

bool writeXlsx(const QString &path, const QString &name, const QStringList &columns,
               const QList<QStringList> &rows)
{
    // encodeName turns the path into the local file-name bytes the C library expects.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.toUtf8().constData());
    auto put = [sheet](int row, int column, const QString &text) {
        // Empty texts write no cell, so they read back as blank rather than as empty strings.
        if (text.isEmpty())
            return;
        // A leading apostrophe forces text: "'007" stores the string "007", while "007" alone
        // would become the number 7.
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
    // The file is only produced when the workbook is closed, so this result is the one reported.
    return workbook_close(book) == LXW_NO_ERROR;
}

// A binary workbook through the generator write_xls.py (python3-xlwt).
bool writeXls(const QString &path, const QString &name, const QStringList &columns,
              const QList<QStringList> &rows)
{
    // The script gets one JSON array of rows on stdin, header row first, e.g.
    // [["a","b"],["1","x"]].
    QJsonArray table;
    table.append(QJsonArray::fromStringList(columns));
    for (const QStringList &row : rows)
        table.append(QJsonArray::fromStringList(row));
    // The system's interpreter, which has the Debian package; another one first in PATH may not.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral(TELVANTA_SOURCE_DIR "/tests/support/write_xls.py"), path, name});
    if (!p.waitForStarted())
        return false;
    p.write(QJsonDocument(table).toJson(QJsonDocument::Compact));
    // Closing stdin marks the end of the JSON, so the script can finish reading.
    p.closeWriteChannel();
    // Waits up to 60 seconds; a timeout, crash or nonzero exit records the script's stderr as a
    // test failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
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
    default:
        // Kinds other than the two workbook formats fail at once and write no file.
        ADD_FAILURE() << "no fixture writer for this kind yet";
        return false;
    }
    // Adds a second failure naming the file, whichever writer failed.
    if (!written)
        ADD_FAILURE() << "could not write " << path.toStdString();
    return written;
}

} // namespace telvanta::test
