/*
 * File-system helpers for the project wizard: listing the .qvgc project files of a folder, making
 * a project from a template, and creating, renaming and deleting folders and project files. Typed
 * names are tested with isPlainName before withSlash joins them to a folder, so each operation
 * names an entry of that folder. Deleting a file outside 备份文件 first keeps a copy there. Failures
 * are shown through the prompt or returned as an Error.
 */
#include "navigation/project_folders.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "store/database.h"
#include "store/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>

namespace telvanta::navigation {

using namespace Qt::StringLiterals;

namespace {

QFileInfoList projectFiles(const QString &folder)
{
    // QDir of an empty string is the current directory, so an empty folder argument lists nothing
    // instead.
    if (folder.isEmpty())
        return {};
    QFileInfoList files;
    const QFileInfoList all = QDir(folder).entryInfoList({u"*.qvgc"_s}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : all) {
        if (!info.fileName().contains(u"~$"_s))
            files << info;
    }
    return files;
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QList<FolderEntry> listfolder(const QString &folder)
{
    QList<FolderEntry> list;
    for (const QFileInfo &info : projectFiles(folder)) {
        // The size in kilobytes is rounded half up: 1536 bytes gives 1.5 + 0.5 = 2, so "2KB", and
        // 511 bytes gives 0.999, floored to "0KB".
        const QString size = QString::number(std::floor(double(info.size()) / 1024.0 + 0.5), 'f', 0);
        list.append({info.completeBaseName(), size + u"KB"_s, info.lastModified()});
    }
    return list;
}

int countProjectFiles(const QString &folder)
{
    return int(projectFiles(folder).size());
}

QStringList templateNames(store::Database &sysconn)
{
    QStringList names{u"空白工程"_s};
    // When the settings file is not open, only the blank-project entry is returned.
    if (!sysconn.isOpen())
        return names;
    QSqlQuery q = sysconn.query(u"SELECT mc FROM filegl"_s);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool isPlainName(const QString &name)
{
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
           && name != u"."_s && name != u".."_s;
}

QString newProjectFile(const store::ProgramFolder &program, Prompt &prompt, const QString &folder,
                       const QString &name, const QString &templateText)
{
    const QString fileName = name.isEmpty() ? u"未命名工程"_s : name;
    if (!isPlainName(fileName)) {
        prompt.inform(u"对不起！输入名称不能包含路径！"_s);
        return {};
    }
    const QString target = withSlash(folder) + fileName + u".qvgc"_s;
    if (QFileInfo::exists(target)) {
        prompt.inform(u"新建的工程名称已经存在！"_s);
        return {};
    }
    // A template text with a separator is used as a path as it stands and must be absolute.
    // Otherwise it must be a plain name, looked up as 模板文件/<text>.qvgc under the program folder.
    // Clearing source when either test fails makes the isFile check below refuse it.
    const bool fullPath = templateText.contains(u'/') || templateText.contains(u'\\');
    QString source = fullPath ? templateText
                              : program.path(u"模板文件/"_s + templateText + u".qvgc"_s);
    if (fullPath ? !QFileInfo(source).isAbsolute() : !isPlainName(templateText))
        source.clear();
    if (!QFileInfo(source).isFile()) {
        prompt.inform(u"新建的工程,没有相关模板文件！"_s);
        return {};
    }
    if (!shellcopy(source, target)) {
        prompt.warn(u"对不起！不能新建当前工程文件！"_s);
        return {};
    }
    return target;
}

Result<QString> createFolder(const QString &parent, const QString &name)
{
    const QString path = withSlash(parent) + name;
    if (!isPlainName(name) || QFileInfo::exists(path) || !QDir().mkdir(path))
        return Error{u"不能新建当前项目！"_s};
    return QDir::cleanPath(path);
}

bool deleteFolder(Prompt &prompt, const QString &folder)
{
    if (!prompt.askYesNo(u"是否删除当前项目文件夹？"_s))
        return false;
    // rmdir removes an empty folder only.
    if (folder.isEmpty() || !QDir().rmdir(folder)) {
        prompt.warn(u"对不起！不能删除当前项目！"_s);
        return false;
    }
    return true;
}

bool deleteProjectFile(const store::ProgramFolder &program, Prompt &prompt, const QString &folder,
                       const QString &name)
{
    if (!isPlainName(name))
        return false;
    const QString file = withSlash(folder) + name + u".qvgc"_s;
    // Any folder whose cleaned path contains "/备份文件" counts as the backup folder, where a deletion
    // is final.
    const bool inBackup = QDir::cleanPath(folder).contains(u"/备份文件"_s);
    if (inBackup) {
        if (!prompt.askYesNo(u"是否完全删除当前["_s + name + u"]工程文件,不可恢复？"_s))
            return false;
    } else {
        if (!prompt.askYesNo(u"是否删除当前["_s + name + u"]工程文件？"_s))
            return false;
        // The copy in 备份文件 comes first: a file is never deleted without it.
        const QString backup = program.path(u"备份文件/"_s + name + u".qvgc"_s);
        QDir().mkpath(QFileInfo(backup).path());
        // QFile::copy does not overwrite, so an existing backup of the same name is removed first;
        // if either step fails, the original file is kept.
        if ((QFileInfo::exists(backup) && !QFile::remove(backup)) || !QFile::copy(file, backup)) {
            prompt.warn(u"对不起！不能删除当前文件！"_s);
            return false;
        }
    }
    if (!QFile::remove(file)) {
        prompt.warn(u"对不起！不能删除当前文件！"_s);
        return false;
    }
    return true;
}

Result<QString> renameFolder(const QString &folder, const QString &newName)
{
    const QFileInfo info(QDir::cleanPath(folder));
    const QString target = info.dir().filePath(newName);
    // The target lies beside the folder in the same parent; an existing target is refused, not
    // merged.
    if (info.fileName() == u"我的工程"_s || !isPlainName(newName) || QFileInfo::exists(target)
        || !QDir().rename(info.filePath(), target))
        return Error{u"不能重命名当前项目！"_s};
    return target;
}

Result<void> renameProjectFile(const QString &folder, const QString &oldName, const QString &newName)
{
    const QString from = withSlash(folder) + oldName + u".qvgc"_s;
    const QString to = withSlash(folder) + newName + u".qvgc"_s;
    // QFile::rename does not replace an existing file, so the existence check gives that case the
    // same error text.
    if (!isPlainName(oldName) || !isPlainName(newName) || QFileInfo::exists(to)
        || !QFile::rename(from, to))
        return Error{u"不能重命名当前文件！"_s};
    return {};
}

} // namespace telvanta::navigation
