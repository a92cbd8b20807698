#pragma once

#include <QStringList>

namespace telvanta::app {

class MDIForm1;

// Writes a PNG picture of the main window for every view button of the budget window that is
// shown (NN_butXY.png), of the expression calculator and of the settings windows (each page of
// the settings dialog) into folder `dir`; the paths written.
QStringList writeScreenshots(MDIForm1 &window, const QString &dir);

} // namespace telvanta::app
