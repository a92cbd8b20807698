#include "app/branding.h"

#include "store/program_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

namespace telvanta::app {

using namespace Qt::StringLiterals;

namespace {

constexpr int kBrandingLines = 18;

QSettings userSettings()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

} // namespace

Branding readBranding(const store::ProgramFolder &folder)
{
    Branding b;
    QFile file(folder.path(u"MainPro.ini"_s));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return b;
    QTextStream in(&file);
    // A file of the program folder that exists, or "".
    const auto existing = [&folder](const QString &relative) {
        const QString path = folder.path(relative);
        return QFileInfo(path).isFile() ? path : QString();
    };
    const QHash<QString, QString> hiding{{u"fw"_s, u"miEfw"_s},
                                         {u"wz"_s, u"miHwz"_s},
                                         {u"new"_s, u"miHjc"_s},
                                         {u"day"_s, u"miHday"_s},
                                         {u"sj"_s, u"miHlive"_s}};
    for (int n = 0; n < kBrandingLines && !in.atEnd(); ++n) {
        const QString line = in.readLine().toLower();
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (value.isEmpty())
            continue;
        if (key == u"sname"_s)
            b.title = value;
        else if (key == u"ico"_s) {
            if (const QString p = existing(value); !p.isEmpty())
                b.iconPath = p;
        } else if (key == u"name"_s)
            b.siteName = value;
        else if (key == u"ver"_s)
            b.version = value;
        else if (key == u"dw"_s)
            b.unitName = value;
        else if (key == u"pic"_s) {
            if (const QString p = existing(value); !p.isEmpty())
                b.picturePath = p;
        } else if (key == u"pic1"_s) {
            if (const QString p = existing(value); !p.isEmpty())
                b.backgroundPath = p;
        } else if (key == u"tel"_s)
            b.telephone = value;
        else if (key == u"url"_s)
            b.serviceHost = value;
        else if (hiding.contains(key) && value == u"0"_s)
            b.hiddenEntries.insert(hiding.value(key));
    }
    return b;
}

QStringList loadTips(const QString &path, bool *found)
{
    QStringList tips;
    QFile file(path);
    const bool ok = !path.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (found)
        *found = ok;
    if (!ok)
        return tips;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty())
            tips << line;
    }
    return tips;
}

QString missingTipsText()
{
    return u"文件 TIPOFDAY.TXT 没有被找到吗? \r\n\r\n创建文本文件名为 TIPOFDAY.TXT 使用记事本每行写一条提示。 "
           "然后将它存放在应用程序所在的目录 "_s;
}

bool showTipsAtStartup()
{
    return userSettings().value(u"Options/在启动时显示提示"_s, u"1"_s).toString() != u"0"_s;
}

void setShowTipsAtStartup(bool on)
{
    userSettings().setValue(u"Options/在启动时显示提示"_s, on ? u"1"_s : u"0"_s);
}

} // namespace telvanta::app
