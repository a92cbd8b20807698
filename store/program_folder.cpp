#include "store/program_folder.h"

#include "base/logging.h"
#include "base/shell.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

namespace telvanta::store {

using namespace Qt::StringLiterals;

namespace {

// Remembers the checksum of every file copied in from the share directory, so that a file the
// user changed can be told from one that is simply older.
const QString manifestName = u".installed"_s;

QByteArray checksum(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

QMap<QString, QByteArray> readManifest(const QString &path)
{
    QMap<QString, QByteArray> map;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return map;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype tab = line.lastIndexOf('\t');
        if (tab > 0)
            map.insert(QString::fromUtf8(line.left(tab)), line.mid(tab + 1));
    }
    return map;
}

bool writeManifest(const QString &path, const QMap<QString, QByteArray> &map)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        f.write(it.key().toUtf8() + '\t' + it.value() + '\n');
    return f.commit();
}

} // namespace

ProgramFolder::ProgramFolder(const QString &root)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
}

ProgramFolder ProgramFolder::resolve(const QString &homeOption)
{
    if (!homeOption.isEmpty())
        return ProgramFolder(homeOption);
    const QString env = qEnvironmentVariable("TELVANTA_HOME");
    if (!env.isEmpty())
        return ProgramFolder(env);
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + u"/.local/share"_s;
    return ProgramFolder(xdg + u"/telvanta"_s);
}

QString ProgramFolder::shareDirectory()
{
    const QString env = qEnvironmentVariable("TELVANTA_SHARE_DIR");
    if (!env.isEmpty())
        return env;
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + u"/../share/telvanta"_s;
    candidates << QStringLiteral(TELVANTA_SHARE_BUILD_DIR)
               << QStringLiteral(TELVANTA_SHARE_INSTALL_DIR);
    for (const QString &c : candidates) {
        if (QFileInfo(c).isDir())
            return QDir::cleanPath(c);
    }
    return QStringLiteral(TELVANTA_SHARE_INSTALL_DIR);
}

const QStringList &ProgramFolder::folderNames()
{
    static const QStringList names{u"我的工程"_s, u"模板文件"_s, u"备份文件"_s, u"定额文件"_s,
                                   u"价格文件"_s, u"报表文件"_s, u"导出报表"_s, u"导出格式"_s};
    return names;
}

QString ProgramFolder::path(const QString &relative) const
{
    return m_root + u'/' + relative;
}

QString ProgramFolder::libraryPath() const
{
    return path(u"定额文件/db.qvde"_s);
}

QString ProgramFolder::settingsPath() const
{
    return path(u"qvsd.sys"_s);
}

QString ProgramFolder::templatePath() const
{
    return path(u"模板文件/空白工程.qvgc"_s);
}

QString ProgramFolder::projectsFolder() const
{
    return path(u"我的工程"_s);
}

Result<QStringList> ProgramFolder::ensure(const QString &shareDir) const
{
    QDir root(m_root);
    if (!root.mkpath(u"."_s))
        return Error{u"cannot create the program folder "_s + m_root};
    for (const QString &name : folderNames()) {
        if (!root.mkpath(name))
            return Error{u"cannot create "_s + path(name)};
    }

    QStringList copied;
    if (!QFileInfo(shareDir).isDir())
        return copied;
    const QString manifestPath = path(manifestName);
    QMap<QString, QByteArray> manifest = readManifest(manifestPath);
    bool changed = false;
    QDirIterator it(shareDir, QDir::Files, QDirIterator::Subdirectories);
    const QDir share(shareDir);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = share.relativeFilePath(source);
        const QString target = path(relative);
        const QByteArray shipped = checksum(source);
        if (QFileInfo::exists(target)) {
            const QByteArray current = checksum(target);
            if (current == shipped) {
                if (manifest.value(relative) != shipped) {
                    manifest.insert(relative, shipped);
                    changed = true;
                }
                continue;
            }
            // Replace only a file that is still exactly what was installed before.
            if (!manifest.contains(relative) || manifest.value(relative) != current)
                continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!shellcopy(source, target)) {
            qCWarning(lcApp) << "cannot install" << relative;
            continue;
        }
        manifest.insert(relative, shipped);
        changed = true;
        copied << relative;
    }
    if (changed && !writeManifest(manifestPath, manifest))
        qCWarning(lcApp) << "cannot write" << manifestPath;
    return copied;
}

} // namespace telvanta::store
