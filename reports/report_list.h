#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace telvanta::store {
class Database;
class ProgramFolder;
} // namespace telvanta::store

namespace telvanta::reports {

class Report;

// One row of the report list `bb`: a folder (lb 2) or a report, its level by the length of syid.
struct ReportEntry
{
    QString name; // mc
    QString path;
    QString note;
    QString syid;
    bool folder = false;
    bool construction
        = false; // a report of the construction project (lb 3): the same for every single project
    bool stored = false; // the row holds its own template (bg)
    int level() const;
};

// The rows of `bb` in syid order, without the rows that have no name.
QList<ReportEntry> reportEntries(store::Database &db);

// Where an entry's template comes from: the template stored in `bb` (which wins), else its file.
struct TemplateSource
{
    QByteArray stored;
    QString file;
};

// The template of entry `name`: its stored template when a row holds one, else the first file
// named by its rows (a bare name in 报表文件; a path of another installation's 报表文件 found
// again in this one; a name written with the other style of brackets, "表四甲(主要材料).qvbb" of
// older files for "表四甲（主要材料）.qvbb"). Nothing when there is neither.
std::optional<TemplateSource> templateSource(store::Database &db,
                                             const store::ProgramFolder &folder,
                                             const QString &name);

// Loads entry `name` into the report and gives its title the single project's prefix
// "[项目编号]" unless it has a "[" already.
Result<void> loadEntry(Report &report, store::Database &db, const store::ProgramFolder &folder,
                       const QString &name, const QString &projectNo);

// Adds an entry (a report when folder is false) under the entry with syid parent ("" at the
// top); its syid is the next free code of that level. Refuses a name already listed.
Result<ReportEntry> addEntry(store::Database &db, const QString &name, const QString &path,
                             const QString &note, const QString &parent, bool folder);
// A new report entry placed before the entry `selected`: it takes that entry's syid (lb 1, no
// stored template). Refused with "新建[" + name + "],已经存在！" when the name is taken; fails
// (kind Input, no message of its own to show) when `selected` has no row.
Result<ReportEntry> addEntryBefore(store::Database &db, const QString &name, const QString &path,
                                   const QString &note, const QString &selected);
// Renames an entry, sets its file and note and empties its stored template (the report is drawn
// from its file again); refuses a name that another entry has.
Result<void> updateEntry(store::Database &db, const QString &name, const QString &newName,
                         const QString &path, const QString &note);
// Stores a template in the entry's row (bg); an empty one makes the entry use its file again.
Result<void> storeTemplate(store::Database &db, const QString &name, const QByteArray &json);

// Where a design saved into the report list may also be written, for an entry's `path`: a bare
// name ending in ".qvbb" is the file of that name in 报表文件 (whether it exists or not); a full
// path is taken only when it names an existing ".qvbb" file directly in this installation's
// 报表文件. "" when there is no file to offer (empty path, a full path to a missing file).
// Anything else (a name with "..", another extension, another folder) is refused with the
// reason: the design is then stored in the project file only.
Result<QString> templateSaveTarget(const store::ProgramFolder &folder, const QString &path);

// The export file name of the n-th report of a batch: "01名称.pdf" … "10名称.pdf".
QString batchFileName(int n, const QString &name, const QString &extension);

// Where one batch export of a single project's reports goes: a folder of its own in 导出报表,
// named after the project file and the single project ("示例光缆线路工程-010101-光缆线路"),
// whose files carry the same names before the report's ("示例光缆线路工程-010101-01表一.pdf").
// Another project's or another single project's exports are never touched.
class ExportBatch
{
public:
    ExportBatch(const QString &exportFolder, const QString &projectFile, const QString &number,
                const QString &singleName);

    QString folder() const { return m_folder; }
    // The full path of the n-th report of the batch.
    QString filePath(int n, const QString &report, const QString &extension) const;
    // Makes the folder and removes the files an earlier run of this same batch wrote with this
    // extension (nothing else of the folder). Fails with the reason when the folder cannot be
    // made.
    Result<void> prepare(const QString &extension) const;

private:
    QString m_folder;
    QString m_prefix; // "<project file>-<项目编号>-"
};

} // namespace telvanta::reports

namespace telvanta::reports {

// What Initialize prepares before a rendering: the data source (the project file and the
// single project) and every report parameter defined anew (loadbl).
void bindReport(Report &report, store::Database &db, store::Database *library,
                const QString &projectNo, const QString &unitName = {});

} // namespace telvanta::reports
