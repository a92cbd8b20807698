#pragma once

#include <QString>

class QWidget;

namespace telvanta::store {
class ProgramFolder;
}

namespace telvanta::app {

class Forgy;

// The version and build of this program: "版本 0.1.0  构建 1a2b3c4 2026-12-13".
QString versionText();

// 关于: the splash with the branding of the program folder and the version and build, shown in
// front of `owner` until it is clicked.
Forgy *showAbout(QWidget *owner, const store::ProgramFolder &folder, Forgy *existing);

} // namespace telvanta::app
