#include "base/shell.h"

#include "base/logging.h"
#include "base/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace telvanta {

using namespace Qt::StringLiterals;

bool fileexists(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

QString basename(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return QString();
    return name.left(dot).trimmed();
}

bool shellcopy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp) << "copy: cannot read" << source << in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        qCWarning(lcApp) << "copy: cannot write" << target << out.errorString();
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFile::NoError)
            break;
        if (out.write(buffer) != buffer.size()) {
            out.cancelWriting();
            break;
        }
    }
    if (in.error() != QFile::NoError) {
        qCWarning(lcApp) << "copy: read error" << source << in.errorString();
        out.cancelWriting();
    }
    const bool ok = out.commit();
    if (!ok)
        qCWarning(lcApp) << "copy: failed" << source << "->" << target << out.errorString();
    return ok;
}

namespace {

// The extension test: the path is cut after its first ".", then up to twice more after the next
// "."; what remains, lower-cased, is compared with the accepted extensions.
bool hasAcceptedExtension(const QString &path, const QString &ext1, const QString &ext2)
{
    qsizetype dot = path.indexOf(u'.');
    if (dot < 0)
        return false;
    QString rest = path.mid(dot + 1);
    for (int i = 0; i < 2; ++i) {
        dot = rest.indexOf(u'.');
        if (dot < 0)
            break;
        rest = rest.mid(dot + 1);
    }
    rest = rest.toLower();
    return (!ext1.isEmpty() && rest == ext1.toLower()) || (!ext2.isEmpty() && rest == ext2.toLower());
}

} // namespace

QString choosefile(Prompt &prompt, const QString &defaultName, const QString &mode,
                   const QString &folder, const QString &title, const QString &filter,
                   const QString &ext1, const QString &ext2)
{
    const QString path = prompt.chooseFile({defaultName, mode, folder, title, filter});
    if (path.isEmpty())
        return QString();
    if (mode == u"1"_s) {
        if (!fileexists(path)) {
            prompt.warn(u"对不起！你要打开的文件不存在！"_s);
            return QString();
        }
    } else if (QFileInfo::exists(path)) {
        if (!prompt.askYesNo(u"请注意！当前文件已存在,是否覆盖"_s))
            return QString();
    }
    if (!hasAcceptedExtension(path, ext1, ext2)) {
        prompt.warn(u"对不起！当前["_s + basename(path) + u"]文件不是有效文件！"_s);
        return QString();
    }
    return path;
}

} // namespace telvanta
