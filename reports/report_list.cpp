/*
 * Manages the report list kept in the project file's table bb and the files around it. Each row is
 * keyed by its name mc and placed in the tree by syid, where every level adds two digits.
 * templateSource finds an entry's template, either as a JSON text stored in bg or as a file under
 * 报表文件. loadEntry loads that template into a Report, and bindReport then attaches the data source
 * and parameters for the template's table, so loading comes first. The other functions add, rename
 * and store entries, decide where a design may be written, and name and clear the files of a batch
 * export.
 */
#include "reports/report_list.h"

#include "base/shell.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "store/database.h"
#include "store/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

const QString kReportFolder = u"报表文件"_s;

// A stored template counts when it holds more than 10 bytes.
bool holdsTemplate(const QVariant &bg)
{
    return bg.toByteArray().size() > 10;
}

// The file a `path` of bb names in this installation, or "" when there is none.
QString resolveFile(const store::ProgramFolder &folder, const QString &path)
{
    if (path.isEmpty())
        return QString();
    QString normal = path;
    normal.replace(u'\\', u'/');
    // A bare name is not checked for existence here; the caller tests isFile on the result.
    if (!path.contains(u'\\') && !path.contains(u'/')) {
        // A bare name is a file of 报表文件; a name that climbs out of it is refused.
        if (path == u".."_s || path == u"."_s)
            return QString();
        return folder.path(kReportFolder + u'/' + path);
    }
    // A path with separators is used as it stands when it names an existing file.
    if (QFileInfo(normal).isFile())
        return normal;
    // A template of a moved installation: the part from 报表文件 on, in this program folder.
    const qsizetype at = normal.indexOf(kReportFolder);
    // For example "D:/old/报表文件/表一.qvbb" becomes "报表文件/表一.qvbb" in this program folder. cleanPath
    // folds "..", so a tail such as "报表文件/../../x" turns into "../x" and is refused.
    if (at >= 0) {
        const QString relative = QDir::cleanPath(normal.mid(at));
        if (!relative.startsWith(u".."_s))
            return folder.path(relative);
    }
    // Falls back to the normalised path even when no file is there; templateSource rejects it
    // afterwards.
    return normal;
}

} // namespace

int ReportEntry::level() const
{
    // syid grows by two characters per level: 2 → 1, 4 → 2, 6 → 3, and any other length, 8 or odd
    // alike, → 4.
    switch (syid.size()) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 6:
        return 3;
    default:
        return 4;
    }
}

QList<ReportEntry> reportEntries(store::Database &db)
{
    QList<ReportEntry> entries;
    // Sorting the fixed-width codes as text gives tree order: "01" < "0101" < "0102" < "02".
    QSqlQuery q = db.query(u"SELECT mc, path, note, syid, lb, bg FROM bb ORDER BY syid"_s);
    while (q.next()) {
        ReportEntry e;
        e.name = q.value(0).toString();
        if (e.name.isEmpty())
            continue;
        e.path = q.value(1).toString();
        e.note = q.value(2).toString();
        e.syid = q.value(3).toString();
        // lb is compared trimmed; any value other than 2 or 3 is an ordinary report.
        e.folder = q.value(4).toString().trimmed() == u"2"_s;
        e.construction = q.value(4).toString().trimmed() == u"3"_s;
        // stored is set for any non-empty bg, while templateSource uses a stored template only
        // above 10 bytes.
        e.stored = !q.value(5).toByteArray().isEmpty();
        entries << e;
    }
    return entries;
}

std::optional<TemplateSource> templateSource(store::Database &db,
                                             const store::ProgramFolder &folder,
                                             const QString &name)
{
    // Several rows may carry the same mc; rowid order decides which is first and which is last.
    QSqlQuery q = db.query(u"SELECT bg, path FROM bb WHERE mc=? ORDER BY rowid"_s, {name});
    QList<QPair<QByteArray, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toByteArray(), q.value(1).toString()});
    if (rows.isEmpty())
        return std::nullopt;
    // Only the first and the last row are asked for a stored template, the first one before the
    // last.
    for (const auto &row : {rows.first(), rows.last()})
        if (holdsTemplate(row.first))
            return TemplateSource{row.first, QString()};
    // Only the first row with a non-empty path is tried; the loop returns after it whether its
    // file is found or not.
    for (const auto &row : rows) {
        if (row.second.isEmpty())
            continue;
        QString file = resolveFile(folder, row.second);
        if (!file.isEmpty() && !QFileInfo(file).isFile()) {
            // The shipped templates write their brackets full width; older lists name them
            // with ASCII brackets (and the other way round for a user's own files).
            const QFileInfo info(file);
            QString other = info.fileName();
            // A name with an ASCII bracket gets full-width ones ("表四甲(主要材料).qvbb" →
            // "表四甲（主要材料）.qvbb"); a name without one gets the reverse swap.
            const bool ascii = other.contains(u'(') || other.contains(u')');
            other.replace(ascii ? u'(' : u'（', ascii ? u'（' : u'(')
                .replace(ascii ? u')' : u'）', ascii ? u'）' : u')');
            file = info.dir().filePath(other);
        }
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return std::nullopt;
        return TemplateSource{QByteArray(), file};
    }
    return std::nullopt;
}

Result<void> loadEntry(Report &report, store::Database &db, const store::ProgramFolder &folder,
                       const QString &name, const QString &projectNo)
{
    const std::optional<TemplateSource> source = templateSource(db, folder, name);
    if (!source)
        return Error{u"找不到报表模板：%1"_s.arg(name)};
    // A stored template takes precedence, because templateSource leaves file empty whenever stored
    // is filled.
    Result<void> loaded = source->stored.isEmpty() ? report.loadFromFile(source->file)
                                                   : report.loadFromBinary(source->stored);
    if (!loaded)
        return loaded;
    // For example title "表一" and project "010101" give "[010101]表一"; a title that already has a
    // bracket is left as it is, so loading twice adds no second prefix.
    if (!report.title().contains(u'['))
        report.setTitle(u"["_s + projectNo + u"]"_s + report.title());
    return {};
}

Result<ReportEntry> addEntry(store::Database &db, const QString &name, const QString &path,
                             const QString &note, const QString &parent, bool folder)
{
    if (name.trimmed().isEmpty())
        return Error{u"报表名称不能为空"_s};
    if (db.scalar(u"SELECT count(*) FROM bb WHERE mc=?"_s, {name}, 0).toInt() > 0)
        return Error{u"报表名称已经存在：%1"_s.arg(name)};
    // The next code of the level: parent + two digits, one above the highest used.
    const int width = int(parent.size()) + 2;
    int next = 1;
    QSqlQuery q = db.query(u"SELECT syid FROM bb WHERE length(syid)=? AND syid LIKE ? || '%'"_s,
                           {width, parent});
    while (q.next())
        next = std::max(next, q.value(0).toString().mid(parent.size()).toInt() + 1);
    // Two digits per level hold at most 99 entries.
    if (next > 99)
        return Error{u"这一级的报表已满"_s};
    ReportEntry e;
    e.name = name;
    e.path = path;
    e.note = note;
    e.syid = parent + QString::number(next).rightJustified(2, u'0');
    e.folder = folder;
    // lb "2" marks a folder and "1" a report; bg starts empty, so the entry reads its file.
    if (!db.exec(u"INSERT INTO bb (mc, path, note, syid, lb, bg) VALUES (?, ?, ?, ?, ?, '')"_s,
                 {e.name, e.path, e.note, e.syid, folder ? u"2"_s : u"1"_s}))
        return Error{u"无法添加报表"_s};
    return e;
}

Result<ReportEntry> addEntryBefore(store::Database &db, const QString &name, const QString &path,
                                   const QString &note, const QString &selected)
{
    if (name.trimmed().isEmpty())
        return Error{u"报表名称不能为空!"_s, ErrorKind::Input};
    // The first row of that name supplies the syid. The new row shares it, and no other row is
    // renumbered.
    const QVariant syid = db.scalar(u"SELECT syid FROM bb WHERE mc=? ORDER BY rowid"_s, {selected});
    // An empty message: the caller is told only that the input failed.
    if (!syid.isValid() || syid.isNull())
        return Error{QString(), ErrorKind::Input};
    if (db.scalar(u"SELECT count(*) FROM bb WHERE mc=?"_s, {name}, 0).toInt() > 0)
        return Error{u"新建["_s + name + u"],已经存在！"_s, ErrorKind::Input};
    ReportEntry e;
    e.name = name;
    e.path = path;
    e.note = note;
    e.syid = syid.toString();
    if (!db.exec(u"INSERT INTO bb (mc, path, note, syid, lb, bg) VALUES (?, ?, ?, ?, '1', '')"_s,
                 {e.name, e.path, e.note, e.syid}))
        return Error{u"无法添加报表"_s};
    return e;
}

Result<void> updateEntry(store::Database &db, const QString &name, const QString &newName,
                         const QString &path, const QString &note)
{
    if (newName.trimmed().isEmpty())
        return Error{u"报表名称不能为空"_s};
    // Keeping the same name skips the duplicate check, so a change of path or note alone is
    // allowed.
    if (newName != name
        && db.scalar(u"SELECT count(*) FROM bb WHERE mc=?"_s, {newName}, 0).toInt() > 0)
        return Error{u"报表名称已经存在：%1"_s.arg(newName)};
    // Emptying bg makes templateSource fall back to the new path.
    if (!db.exec(u"UPDATE bb SET mc=?, path=?, note=?, bg='' WHERE mc=?"_s,
                 {newName, path, note, name}))
        return Error{u"无法修改报表"_s};
    return {};
}

Result<void> storeTemplate(store::Database &db, const QString &name, const QByteArray &json)
{
    // The JSON is kept as text. An empty or short one (10 bytes or fewer) sends the entry back to
    // its file.
    if (!db.exec(u"UPDATE bb SET bg=? WHERE mc=?"_s, {QString::fromUtf8(json), name}))
        return Error{u"无法保存报表"_s};
    return {};
}

Result<QString> templateSaveTarget(const store::ProgramFolder &folder, const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    const QString reportFolder = folder.path(kReportFolder);
    const bool qvbb = path.endsWith(u".qvbb"_s, Qt::CaseInsensitive);
    // A name that climbs out of its folder is never written to.
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/');
    if (parts.contains(u".."_s))
        return Error{u"报表文件名不正确，不能保存：%1"_s.arg(path), ErrorKind::Input};
    if (!path.contains(u'\\') && !path.contains(u'/')) {
        // A bare name must end in ".qvbb", must not start with a dot, and must not contain ".." or
        // a drive colon.
        if (!qvbb || path.startsWith(u'.') || path.contains(u".."_s) || path.contains(u':'))
            return Error{u"报表文件名不正确，不能保存：%1"_s.arg(path), ErrorKind::Input};
        // Returned whether the file exists or not; saving then creates it.
        return QDir(reportFolder).filePath(path);
    }
    const QFileInfo info(QString(path).replace(u'\\', u'/'));
    // A full path to a missing file offers no target, but this is not an error.
    if (!info.isFile())
        return QString();
    const QString inside = QDir(reportFolder).canonicalPath();
    // An empty canonical path means 报表文件 does not exist. Comparing directory paths exactly refuses
    // subfolders as well as other folders.
    if (!qvbb || inside.isEmpty() || info.canonicalPath() != inside)
        return Error{u"报表模板只能保存到“报表文件”文件夹，不能保存到：%1"_s.arg(
                         QDir::toNativeSeparators(path)),
                     ErrorKind::Input};
    return info.canonicalFilePath();
}

QString batchFileName(int n, const QString &name, const QString &extension)
{
    // n = 3 gives "03名称.pdf" and n = 12 gives "12名称.pdf", so names sort in batch order up to 99.
    return (n <= 9 ? u"0"_s + QString::number(n) : QString::number(n)) + name + u'.' + extension;
}

ExportBatch::ExportBatch(const QString &exportFolder, const QString &projectFile,
                         const QString &number, const QString &singleName)
{
    const QString file = plainFileName(basename(projectFile));
    const QString project = plainFileName(number);
    // For example "file-010101-": the folder name and every file name start with it, which keeps
    // batches apart.
    m_prefix = file + u'-' + project + u'-';
    m_folder = QDir(exportFolder).filePath(plainFileName(m_prefix + singleName));
}

QString ExportBatch::filePath(int n, const QString &report, const QString &extension) const
{
    return QDir(m_folder).filePath(m_prefix + plainFileName(batchFileName(n, report, extension)));
}

Result<void> ExportBatch::prepare(const QString &extension) const
{
    QDir dir(m_folder);
    // mkpath also succeeds when the folder already exists.
    if (!dir.mkpath(u"."_s))
        return Error{u"无法建立文件夹 "_s + QDir::toNativeSeparators(m_folder)};
    // The files of an earlier run of this batch: the prefix, two or more digits, the report.
    const QRegularExpression earlier(u"^"_s + QRegularExpression::escape(m_prefix)
                                         + u"\\d{2,}.*\\."_s + QRegularExpression::escape(extension)
                                         + u"$"_s,
                                     QRegularExpression::CaseInsensitiveOption);
    for (const QString &name : dir.entryList(QDir::Files)) {
        // Stops at the first file that cannot be removed; files removed before it stay removed.
        if (earlier.match(name).hasMatch() && !dir.remove(name))
            return Error{u"无法替换 "_s + QDir::toNativeSeparators(dir.filePath(name))};
    }
    return {};
}

} // namespace telvanta::reports

namespace telvanta::reports {

void bindReport(Report &report, store::Database &db, store::Database *library,
                const QString &projectNo, const QString &unitName)
{
    // The parameters depend on the table of the loaded template, so loadEntry must come before
    // this call.
    report.setDataSource(&db, projectNo);
    const QHash<QString, QString> values = reportParameters(db, library, projectNo,
                                                            report.reportTemplate().table,
                                                            unitName);
    // Clearing first keeps the parameters of an earlier single project from carrying over into
    // this rendering.
    report.clearParameters();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        report.setParameter(it.key(), it.value());
}

} // namespace telvanta::reports
