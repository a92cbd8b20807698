#pragma once

#include "app/branding.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace telvanta::app {

class MDIForm1;

// Forgy: the splash form. It shows the branding file's picture (Telvanta's own drawing when the
// file names none) with the version label, and hides at a mouse press.
class Forgy : public QWidget
{
    Q_OBJECT

public:
    explicit Forgy(QWidget *parent = nullptr);

    // Applies the splash's part of the branding: picture, background and version label.
    void applyBranding(const Branding &branding);
    QLabel *versionLabel() const { return m_version; }
    // A line above the version label naming the program's version and build (关于).
    void setBuildText(const QString &text);
    QLabel *buildLabel() const { return m_build; }
    QLabel *picture() const { return m_picture; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_picture = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_build = nullptr;
};

// Applies the main window's part of the branding: caption, icon, the help entries' captions and
// visibility, the status field text1.
void applyBranding(MDIForm1 &window, const Branding &branding);

} // namespace telvanta::app
