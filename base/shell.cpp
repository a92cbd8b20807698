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

QString plainFileName(const QString &text, const QString &fallback)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text) {
        const bool refused = c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?'
                             || c == u'"' || c == u'<' || c == u'>' || c == u'|'
                             || c.category() == QChar::Other_Control;
        name += refused ? QChar(u'_') : c;
    }
    qsizetype start = 0;
    while (start < name.size() && (name.at(start) == u'.' || name.at(start).isSpace()))
        ++start;
    name = name.mid(start).trimmed();
    return name.isEmpty() ? fallback : name;
}

namespace {

// The extension test: the text after the last "." of the file name (folders may have dots of
// their own, names may carry versions such as "光缆v1.2.qvgc"), compared without case.
bool hasAcceptedExtension(const QString &path, const QString &ext1, const QString &ext2)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1);
    return (!ext1.isEmpty() && extension.compare(ext1, Qt::CaseInsensitive) == 0)
           || (!ext2.isEmpty() && extension.compare(ext2, Qt::CaseInsensitive) == 0);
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
