/*
 * Notice window pinned to the lower right of its owner. It slides in release notes that close
 * after about 30 seconds or on a click, downloads the upgrade package with a live progress panel,
 * and shows a modal report. Three timers drive it: m_slide moves it in, m_idle counts idle time,
 * and m_second refreshes speed and times from the running Download. The Download is held in a
 * QPointer, so the pointer reads null once the finished handler's deleteLater has run.
 */
#include "online/ui/frmxtxx.h"

#include "base/prompt.h"
#include "online/download.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace telvanta::online {

using namespace Qt::StringLiterals;

// Hours, minutes and seconds without padding: 3725 gives "1:2:5".
QString clockText(qint64 seconds)
{
    return u"%1:%2:%3"_s.arg(seconds / 3600).arg(seconds / 60 % 60).arg(seconds % 60);
}

Frmxtxx::Frmxtxx(const ServiceSettings &settings, Prompt &prompt, const QString &programFolder,
                 QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint)
    , m_settings(settings)
    , m_prompt(prompt)
    , m_folder(programFolder)
    , m_owner(owner)
    , m_heading(new QLabel(this))
    , m_subheading(new QLabel(this))
    , m_notes(new QTextEdit(this))
    , m_progress(new QWidget(this))
    , m_size(new QLabel(m_progress))
    , m_bar(new QProgressBar(m_progress))
    , m_percent(new QLabel(m_progress))
    , m_speed(new QLabel(m_progress))
    , m_used(new QLabel(m_progress))
    , m_left(new QLabel(m_progress))
    , m_stop(new QPushButton(u"停止升级"_s, m_progress))
    , m_slide(new QTimer(this))
    , m_idle(new QTimer(this))
    , m_second(new QTimer(this))
{
    setObjectName(u"Frmxtxx"_s);
    setWindowTitle(u"系统信息"_s);
    m_heading->setObjectName(u"heading"_s);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->setWordWrap(true);
    m_notes->setObjectName(u"notes"_s);
    m_notes->setReadOnly(true);
    m_bar->setObjectName(u"progress"_s);
    m_percent->setObjectName(u"percent"_s);
    m_stop->setObjectName(u"stop"_s);
    auto *grid = new QGridLayout(m_progress);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(u"大小"_s, m_progress), 0, 0);
    grid->addWidget(m_size, 0, 1);
    grid->addWidget(m_bar, 1, 0, 1, 3);
    grid->addWidget(m_percent, 1, 3);
    grid->addWidget(new QLabel(u"下载速度"_s, m_progress), 2, 0);
    grid->addWidget(m_speed, 2, 1);
    grid->addWidget(new QLabel(u"用时"_s, m_progress), 3, 0);
    grid->addWidget(m_used, 3, 1);
    grid->addWidget(new QLabel(u"剩余时间"_s, m_progress), 4, 0);
    grid->addWidget(m_left, 4, 1);
    grid->addWidget(m_stop, 4, 3);
    // Shown only once a package download starts.
    m_progress->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_subheading);
    layout->addWidget(m_notes, 1);
    layout->addWidget(m_progress);
    resize(320, 240);

    connect(m_stop, &QPushButton::clicked, this, [this] {
        stopDownload();
        close();
    });
    // Sliding in from the owner's right edge, 200 pixels a tick.
    m_slide->setInterval(10);
    connect(m_slide, &QTimer::timeout, this, [this] {
        m_offset += 200;
        place();
        if (m_offset >= width())
            m_slide->stop();
    });
    // About 30 seconds on screen while it only shows notes.
    m_idle->setInterval(500);
    connect(m_idle, &QTimer::timeout, this, [this] {
        if (isDownloading())
            return;
        // 60 ticks of 500 ms make the 30 seconds. Ticks that fall during a download are not
        // counted, but earlier ones are kept.
        if (++m_idleTicks >= 60)
            close();
    });
    m_second->setInterval(1000);
    connect(m_second, &QTimer::timeout, this, &Frmxtxx::tick);
}

Frmxtxx::~Frmxtxx()
{
    stopDownload();
}

void Frmxtxx::place()
{
    if (!m_owner)
        return;
    const QRect frame = m_owner->geometry();
    // Until the window is fully in, its left edge sits offset pixels left of the owner's right
    // edge; after that it rests 8 pixels inside the right and bottom edges. For width 320, offset
    // 200 gives right - 200 and offset 400 gives right - 328.
    const int left = m_offset >= width() ? frame.right() - width() - 8
                                         : frame.right() - std::min(m_offset, width());
    move(left, frame.bottom() - height() - 8);
}

void Frmxtxx::showNotes(const UpdateOffer &offer)
{
    m_heading->setText(offer.noteHeading);
    m_subheading->setText(offer.noteSubheading);
    m_notes->setPlainText(offer.notes.join(u"\r\n"_s));
    m_idleTicks = 0;
    // Offset 0 places the window just past the owner's right edge before the slide starts.
    m_offset = 0;
    place();
    show();
    m_slide->start();
    m_idle->start();
}

void Frmxtxx::showReport(const QString &text)
{
    m_reportMode = true;
    m_heading->setText(text);
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_subheading->clear();
    m_notes->hide();
    // Replacing the tool and frameless flags makes it an ordinary titled dialog. exec then shows
    // it modally and blocks until OK or close.
    setWindowFlags(Qt::Dialog);
    setWindowTitle(u"下载价格文件"_s);
    auto *ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"ok"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout()->addWidget(ok);
    adjustSize();
    exec();
}

bool Frmxtxx::isDownloading() const
{
    return m_download && m_download->isRunning();
}

void Frmxtxx::stopDownload()
{
    if (m_download)
        m_download->cancel();
}

void Frmxtxx::downloadPackage(const QUrl &package)
{
    // Only one download runs at a time; a call during a running download does nothing.
    if (isDownloading())
        return;
    // The digest the service publishes beside the package: no digest, no download.
    const Result<QByteArray> published = fetchText(m_settings, checksumUrl(package));
    // Only the first space-separated word of the trimmed reply is taken as the digest, and a
    // failed fetch gives an empty one.
    const QByteArray digest = published ? published->trimmed().split(' ').value(0).trimmed()
                                        : QByteArray();
    // 64 characters is the length of a SHA-256 written in hex. Any other length, including an
    // empty reply, ends here with packageFinished(false).
    if (digest.size() != 64) {
        m_prompt.warn(u"无法取得升级包的校验值，没有下载升级包。"_s);
        Q_EMIT packageFinished(false);
        return;
    }
    m_notes->setFixedHeight(120);
    m_progress->show();
    // A 0..0 range shows a busy bar until the total size is known.
    m_bar->setRange(0, 0);
    m_bar->setValue(0);
    m_percent->clear();
    m_lastReceived = 0;
    show();
    const QString target = QDir(m_folder).filePath(packageFileName());
    m_download = new Download(m_settings, this);
    connect(m_download, &Download::progress, this, [this](qint64 received, qint64 total) {
        if (total > 0) {
            m_size->setText(u"%1kb"_s.arg(total / 1024));
            m_bar->setRange(0, 1000);
            // Progress is in tenths of a percent: 512 KB of 2048 KB gives a bar value of 250 and
            // "25%". For the bar, received is clamped to total.
            m_bar->setValue(int(std::min<qint64>(received, total) * 1000 / total));
            m_percent->setText(u"%1%"_s.arg(qRound(double(received) / double(total) * 100)));
        } else {
            m_size->setText(u"%1kb"_s.arg(received / 1024));
        }
    });
    connect(m_download, &Download::finished, this, [this, target] {
        m_second->stop();
        // The result is read before deleteLater, and a cancelled download ends silently without
        // packageFinished.
        const Result<qint64> result = m_download->result();
        m_download->deleteLater();
        if (result.cancelled())
            return;
        if (!result) {
            m_prompt.warn(result.error());
            Q_EMIT packageFinished(false);
            return;
        }
        m_percent->setText(u"完成"_s);
        m_stop->setText(u"完成"_s);
        close();
        Q_EMIT packageFinished(true);
        // packageFinished(true) comes before the question, and upgradeChosen only after a yes.
        if (m_prompt.askYesNo(u"已成功下载升级程序,是否关闭系统进行升级！"_s)) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(target));
            Q_EMIT upgradeChosen();
        } else {
            m_prompt.inform(u"你没有进行升级！如要升级可以到["_s + QDir::toNativeSeparators(m_folder)
                            + u"]中运行["_s + packageFileName() + u"]升级！"_s);
        }
    });
    DownloadChecks checks;
    checks.sha256 = digest;
    m_download->start(package, target, checks);
    m_second->start();
}

void Frmxtxx::tick()
{
    if (!m_download)
        return;
    const qint64 received = m_download->received();
    // The bytes received since the previous one-second tick serve as the speed.
    const qint64 perSecond = received - m_lastReceived;
    m_lastReceived = received;
    m_speed->setText(u"%1KB/s"_s.arg(perSecond / 1024));
    m_used->setText(clockText(m_download->elapsedMs() / 1000));
    // Remaining time needs a known total and a nonzero speed: 6 MB left at 1 MB/s gives "0:0:6".
    if (perSecond > 0 && m_download->total() > 0)
        m_left->setText(clockText((m_download->total() - received) / perSecond));
}

void Frmxtxx::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    // A click closes the notes window, but not while downloading or while showing a report.
    if (!isDownloading() && !m_reportMode) {
        close();
        if (m_owner)
            m_owner->activateWindow();
    }
}

void Frmxtxx::closeEvent(QCloseEvent *event)
{
    // Closing for any reason cancels a running download and stops the slide and idle timers.
    stopDownload();
    m_slide->stop();
    m_idle->stop();
    QDialog::closeEvent(event);
}

} // namespace telvanta::online
