/*
 * Lists the spreadsheet formats kept in a folder and fills the chosen ones into one workbook for a
 * project. A format is known by its file's base name, and formatFile prefers the .xlsx file over a
 * .xls file of the same name. fillxls reads each format's active sheet and fills it through
 * fillFormat with the project's parameters. It then names the sheet through sheetName against the
 * names already taken and writes every filled sheet at once with writeWorkbook. A format that
 * fails is recorded in the run's failures and skipped.
 */
#include "reports/spreadsheet_export.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "base/workbook_reader.h"
#include "reports/export_format.h"
#include "reports/report_data.h"
#include "reports/workbook_writer.h"
#include "store/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

// "a.xlsx" and "a.xls" give the single name "a". completeBaseName keeps inner dots, so "x.y.xlsx"
// gives "x.y".
QStringList exportFormats(const QString &folder)
{
    QStringList names;
    const QFileInfoList files = QDir(folder).entryInfoList({u"*.xlsx"_s, u"*.xls"_s},
                                                           QDir::Files | QDir::Readable,
                                                           QDir::Name);
    for (const QFileInfo &f : files) {
        // Lock files of spreadsheet programs are not formats.
        if (f.fileName().startsWith(u"~$"_s) || f.fileName().startsWith(u".~lock"_s))
            continue;
        const QString name = f.completeBaseName();
        if (!names.contains(name))
            names << name;
    }
    names.sort();
    return names;
}

QString formatFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QString &extension : {u".xlsx"_s, u".xls"_s}) {
        const QString path = dir.filePath(name + extension);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

// Case-sensitive test on the first character: "B1" and "L3" are ticked, while "F2" and "" are not.
bool tickedByDefault(const QString &name)
{
    return !name.isEmpty() && QStringView(u"ABCDEL").contains(name.at(0));
}

// The .xlsx file is placed in the projects folder and named from the project through
// plainFileName.
QString exportFileName(const store::ProgramFolder &folder, const QString &projectName)
{
    return QDir(folder.projectsFolder()).filePath(plainFileName(projectName, u"导出"_s) + u".xlsx"_s);
}

Result<ExportRun> fillxls(store::Database &db, store::Database *library,
                          const QString &formatFolder, const QString &projectNo,
                          const QStringList &formats, const QString &output,
                          const QString &unitName, Progress *progress)
{
    // The folder and the selection are checked before any parameters are read.
    if (!QFileInfo(formatFolder).isDir())
        return Error{u"找不到导出格式文件夹 %1"_s.arg(QDir::toNativeSeparators(formatFolder)),
                     ErrorKind::Input};
    if (formats.isEmpty())
        return Error{u"没有选择要导出的格式"_s, ErrorKind::Input};
    // loadbl: the parameters of the single project, the placeholders' values.
    QHash<QString, QString> parameters = reportParameters(db, library, projectNo, QString(),
                                                          unitName);
    ExportRun run;
    run.path = output;
    Workbook book;
    if (progress)
        progress->setRange(0, int(formats.size()));
    // Counts every format, including failed ones, so 总页 is the format's position in the list. The
    // progress value is set before the work, so it shows the formats already finished.
    int pageno = 0;
    for (const QString &name : formats) {
        ++pageno;
        parameters[u"总页"_s] = QString::number(pageno);
        if (progress) {
            progress->setText(u"导出 %1"_s.arg(name));
            progress->setValue(pageno - 1);
            // Cancelling returns without writing, and the sheets filled so far are dropped.
            if (progress->isCanceled())
                return cancelled(u"导出已取消"_s);
        }
        const QString path = formatFile(formatFolder, name);
        if (path.isEmpty()) {
            run.failures << u"导出格式“%1”：找不到格式文件"_s.arg(name);
            continue;
        }
        const Result<Workbook> format = readWorkbook(path);
        if (!format) {
            run.failures << u"导出格式“%1”："_s.arg(name) + format.error();
            continue;
        }
        // Only the active sheet of each format file is filled.
        const Sheet &sheet = format->sheets.at(format->activeSheet);
        Result<Sheet> filled = fillFormat(sheet, name, db, projectNo, parameters);
        if (!filled) {
            run.failures << filled.error();
            continue;
        }
        // An unnamed filled sheet takes the format's name before sheetName settles its final name.
        if (filled->name.isEmpty())
            filled.value().name = name;
        run.sheets << sheetName(filled->name, run.sheets);
        filled.value().name = run.sheets.last();
        book.sheets << std::move(filled.value());
    }
    if (progress)
        progress->setValue(0);
    // When nothing was filled, nothing is written and the error lists every failure.
    if (book.sheets.isEmpty())
        return Error{u"没有导出任何表格：\n"_s + run.failures.join(u'\n'), ErrorKind::Input};
    // On success, the failures of skipped formats remain in the returned run.
    if (Result<void> written = writeWorkbook(book, output); !written)
        return written.failure();
    return run;
}

} // namespace telvanta::reports
