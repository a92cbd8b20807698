#pragma once

class QCoreApplication;

namespace telvanta::app {

// Qt's own texts in Chinese: the buttons of message boxes and dialog button boxes (是, 否, 取消,
// 确定), the file dialogs ("查找范围", "文件名", "文件类型") and the editors' context menus. The
// translations come from Qt's translation folder (qtbase_zh_CN.qm); the program is Chinese
// whatever the system's language. False when they are not installed (the texts stay English).
bool installQtTranslations(QCoreApplication &app);

} // namespace telvanta::app
