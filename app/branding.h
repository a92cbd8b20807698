#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace telvanta::store {
class ProgramFolder;
}

namespace telvanta::app {

// The service host used when the branding file names none.
inline constexpr auto kDefaultServiceHost = "www.telvanta.example";

// The branding file MainPro.ini of the program folder, as the splash applies it.
struct Branding
{
    QString title;          // sname: the application title and main window caption
    QString iconPath;       // ico: an existing file of the program folder
    QString siteName;       // name: "访问" + name + "网站", "关于" + name
    QString version;        // ver: the splash's version label
    QString unitName;       // dw: replaces the construction and compiling units on reports
    QString picturePath;    // pic: the splash image and background (the form takes its size)
    QString backgroundPath; // pic1: the splash background
    QString telephone;      // tel: the status bar field text1
    QString serviceHost = QString::fromLatin1(kDefaultServiceHost); // url
    QSet<QString> hiddenEntries; // fw, wz, new, day, sj with "0": miEfw, miHwz, miHjc, miHday, miHlive
};

// Reads the branding file: at most its first 18 lines, each lower-cased as a whole and split at
// its first "="; a line without "=" or with an empty value, an unknown key and a picture or icon
// that does not exist are skipped. A missing file gives the defaults.
Branding readBranding(const store::ProgramFolder &folder);

// The tips of the day: TIPOFDAY.TXT of the program folder, one tip per line; nothing when the file
// is missing (found = false).
QStringList loadTips(const QString &path, bool *found = nullptr);
// The message shown when the tips file is missing.
QString missingTipsText();

// The per-user setting "在启动时显示提示" (section Options): true unless "0" was stored.
bool showTipsAtStartup();
void setShowTipsAtStartup(bool on);

} // namespace telvanta::app
