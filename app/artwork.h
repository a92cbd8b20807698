#pragma once

#include <QImage>
#include <QString>

namespace telvanta::app {

// Telvanta's own pictures, drawn: the splash picture (a transmission tower sending its waves
// over a blue ground, the name and the subject) and the program icon.
QImage drawSplash(const QString &version = QString());
QImage drawIcon(int size = 64);

} // namespace telvanta::app
