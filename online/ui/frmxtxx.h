#pragma once

#include "online/update.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

namespace telvanta {
class Prompt;
}

namespace telvanta::online {

class Download;

// Frmxtxx: the notice window at the lower right of the main window. It slides in with the
// release notes and closes itself after about 30 seconds or on a click, unless it is
// downloading; it shows the upgrade package's download (size, percent, speed, time used and
// left, "停止升级") and the report of downloaded price files.
class Frmxtxx : public QDialog
{
    Q_OBJECT
public:
    Frmxtxx(const ServiceSettings &settings, Prompt &prompt, const QString &programFolder,
            QWidget *owner);
    ~Frmxtxx() override;

    // The release notes of an offer, modeless.
    void showNotes(const UpdateOffer &offer);
    // A report (the downloaded price files), modal.
    void showReport(const QString &text);
    // sj: downloads the package of the offer into the program folder as 升级包.exe: its SHA-256
    // published beside it must match, else nothing is kept. On success the user is asked
    // whether to close and upgrade; Yes opens the package with the desktop (it is never run by
    // the program) and gives true through upgradeChosen.
    void downloadPackage(const QUrl &package);
    bool isDownloading() const;
    void stopDownload();

    QLabel *heading() const { return m_heading; }
    QTextEdit *notes() const { return m_notes; }
    QProgressBar *progressBar() const { return m_bar; }
    QLabel *percentLabel() const { return m_percent; }

Q_SIGNALS:
    void upgradeChosen();
    void packageFinished(bool kept);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void place();
    void tick();

    ServiceSettings m_settings;
    Prompt &m_prompt;
    QString m_folder;
    QWidget *m_owner;
    QLabel *m_heading;
    QLabel *m_subheading;
    QTextEdit *m_notes;
    QWidget *m_progress;
    QLabel *m_size;
    QProgressBar *m_bar;
    QLabel *m_percent;
    QLabel *m_speed;
    QLabel *m_used;
    QLabel *m_left;
    QPushButton *m_stop;
    QTimer *m_slide;
    QTimer *m_idle;
    QTimer *m_second;
    int m_offset = 0;
    int m_idleTicks = 0;
    bool m_reportMode = false;
    qint64 m_lastReceived = 0;
    QPointer<Download> m_download;
};

// "1:2:3": hours, minutes and seconds without leading zeros.
QString clockText(qint64 seconds);

} // namespace telvanta::online
