#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QTimer;

namespace telvanta::app {

class Forgy;
class MDIForm1;

// How the program starts; tests shorten the splash and decide the tips.
struct StartOptions
{
    int splashMilliseconds = 3000;
    // The project file named on the command line ("" when none).
    QString file;
    // Whether the tip of the day is shown; nothing: the user's start-up setting decides.
    std::optional<bool> showTips;
};

// The start: the splash is shown; when its timer fires (once) the main window becomes visible,
// then the file named on the command line is opened, or the tip of the day and the quick wizard
// are shown modally; the splash hides.
class StartSequence : public QObject
{
    Q_OBJECT

public:
    StartSequence(MDIForm1 &window, Forgy &splash, StartOptions options, QObject *parent = nullptr);

    void start();
    QTimer *timer() const { return m_timer; }

Q_SIGNALS:
    // The splash timer's work is done (the wizard closed, or the file opened).
    void finished();

private:
    void timerFired();

    MDIForm1 &m_window;
    Forgy &m_splash;
    StartOptions m_options;
    QTimer *m_timer = nullptr;
};

} // namespace telvanta::app
