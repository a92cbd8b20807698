#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace telvanta {
class Progress;
}

namespace telvanta::store {
class Database;
class ProgramFolder;
} // namespace telvanta::store

namespace telvanta::reports {

// The export formats of a folder (导出格式): the names of its workbooks (*.xlsx, and *.xls a
// user brings) without the extension, sorted; an .xlsx wins over an .xls of the same name.
QStringList exportFormats(const QString &folder);
// The workbook of a format in the folder ("" when there is none).
QString formatFile(const QString &folder, const QString &name);
// Whether the export window ticks a format when it opens: names beginning with A, B, C, D, E or L.
bool tickedByDefault(const QString &name);

// Where the joined workbook of a project goes: the folder 我的工程, under the project's name
// made a plain file name (a name holding "/", "\" or ".." never leads out of the folder) and
// ".xlsx".
QString exportFileName(const store::ProgramFolder &folder, const QString &projectName);

// What an export run wrote: the workbook, its sheets (one per exported format, in list order)
// and the formats that could not be exported, each with its reason.
struct ExportRun
{
    QString path;
    QStringList sheets;
    QStringList failures;
};

// fillxls: fills each named format of `formatFolder` with the rows of the single project (the
// report parameters of loadbl as placeholders, 总页 the sequence number of the format in the
// run) and joins the filled sheets, in the order given, into one workbook written to `output`
// (a temporary file renamed into place). A format that fails is left out and named in
// `failures`; the others are still exported. Fails when the folder is missing, when no format
// is given, when none could be exported (nothing is written then) and when the workbook cannot
// be written. The project file is only read. library may be null (no 资格证号 then).
Result<ExportRun> fillxls(store::Database &db, store::Database *library,
                          const QString &formatFolder, const QString &projectNo,
                          const QStringList &formats, const QString &output,
                          const QString &unitName = {}, Progress *progress = nullptr);

} // namespace telvanta::reports
