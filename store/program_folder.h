#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace telvanta::store {

// The program folder (application home): --home DIR, else $TELVANTA_HOME, else
// $XDG_DATA_HOME/telvanta (~/.local/share/telvanta). It holds the user's project folder, the
// templates, the library, price files, reports and the working copies.
class ProgramFolder
{
public:
    ProgramFolder() = default;
    explicit ProgramFolder(const QString &root);

    // Resolves the folder from an explicit --home value (may be empty) and the environment.
    static ProgramFolder resolve(const QString &homeOption);
    // The installed share directory the folder is filled from: $TELVANTA_SHARE_DIR, else
    // <executable>/../share/telvanta, else the build tree's, else the install prefix's.
    static QString shareDirectory();
    // The folders every program folder has.
    static const QStringList &folderNames();

    QString root() const { return m_root; }
    // A path below the program folder, e.g. path(u"定额文件/db.qvde").
    QString path(const QString &relative) const;
    QString libraryPath() const;    // 定额文件/db.qvde
    QString settingsPath() const;   // qvsd.sys
    QString templatePath() const;   // 模板文件/空白工程.qvgc
    QString projectsFolder() const; // 我的工程

    // Creates the folders and copies in every shared file that is missing. A file that the user
    // has changed since it was installed is never overwritten; an unchanged one is updated when
    // the shipped version changes.
    Result<QStringList> ensure(const QString &shareDir = shareDirectory()) const;

private:
    QString m_root;
};

} // namespace telvanta::store
