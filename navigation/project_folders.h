#pragma once

#include "base/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class Database;
class ProgramFolder;
} // namespace telvanta::store

namespace telvanta::navigation {

// One project file of a folder as the quick wizard's file list shows it.
struct FolderEntry
{
    QString name; // the file name without folder and extension
    QString size; // the length divided by 1024, "0" pattern, followed by "KB"
    QDateTime modified;
};

// listfolder: the project files (".qvgc") of a folder, working copies ("~$") left out.
QList<FolderEntry> listfolder(const QString &folder);
// The number of project files listfolder would list.
int countProjectFiles(const QString &folder);

// The template list: "空白工程" first, then the first column of every filegl row of the settings
// file (nothing more when it is not open).
QStringList templateNames(store::Database &sysconn);

// A name the user typed for a project file or folder: not empty, no folder separators, not "."
// or "..", so that it names an entry of the folder shown and nothing else.
bool isPlainName(const QString &name);

// The wizard's new project: target = folder + name + ".qvgc" (an empty name becomes "未命名工程");
// the template is a full path when the text holds a folder separator, else 模板文件 + text +
// ".qvgc". Refused with "新建的工程名称已经存在！" when the target exists and "新建的工程,没有相关
// 模板文件！" when the template does not; the template is copied to the target otherwise. Gives
// the target's path, or "" when refused (the message was shown).
QString newProjectFile(const store::ProgramFolder &program, Prompt &prompt, const QString &folder,
                       const QString &name, const QString &templateText);

// The folder manager of the wizard's page "现存". Failures show "对不起！" followed by the text
// given; each returns whether it was done.

// New folder `name` inside `parent` ("不能新建当前项目！" when it cannot be made).
Result<QString> createFolder(const QString &parent, const QString &name);
// Asks "是否删除当前项目文件夹？"; Yes removes the folder, which must be empty ("不能删除当前项目！").
bool deleteFolder(Prompt &prompt, const QString &folder);
// Deletes project file `name` of `folder`: inside 备份文件 after "是否完全删除当前[name]工程文件,不可
// 恢复？"; elsewhere after "是否删除当前[name]工程文件？" and a copy kept in 备份文件 (replacing one of
// that name). "不能删除当前文件！" when it cannot be deleted (the backup copy is then removed
// again only when it was made now and the file is still there).
bool deleteProjectFile(const store::ProgramFolder &program, Prompt &prompt, const QString &folder,
                       const QString &name);
// Renames a folder within its parent ("不能重命名当前项目！"); the folder 我的工程 keeps its name.
// Gives the new path.
Result<QString> renameFolder(const QString &folder, const QString &newName);
// Renames project file `oldName` of `folder` to `newName` (both without extension).
Result<void> renameProjectFile(const QString &folder, const QString &oldName,
                               const QString &newName);

} // namespace telvanta::navigation
