/*
 * Dialog that fetches the service's price-file listing, shows each offered file as a checkable
 * row, and downloads the ticked ones into the price folder. loadList must succeed before OK is
 * enabled. Rows are created in the order of m_listing.files, and downloadTicked pairs row i with
 * files[i]. Accepting hides the dialog, runs the downloads, emits downloaded when the report is
 * not empty, and then closes.
 */
#include "online/ui/frmdown.h"

#include "base/prompt.h"
#include "online/download.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace telvanta::online {

using namespace Qt::StringLiterals;

Frmdown::Frmdown(const ServiceSettings &settings, Prompt &prompt, const QString &priceFolder,
                 QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_prompt(prompt)
    , m_folder(priceFolder)
    , m_description(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    setObjectName(u"Frmdown"_s);
    setWindowTitle(u"在线下载价格文件"_s);
    m_description->setObjectName(u"description"_s);
    m_description->setReadOnly(true);
    m_list->setObjectName(u"files"_s);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(u"确定"_s);
    // Stays disabled until loadList has filled the list.
    m_ok->setEnabled(false);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Hidden first, so the replace questions and the downloads run without the dialog showing.
        hide();
        const QString report = downloadTicked();
        if (!report.isEmpty())
            Q_EMIT downloaded(report);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_description);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(460, 380);
}

bool Frmdown::loadList()
{
    QDir().mkpath(m_folder);
    const Result<QByteArray> list = fetchText(m_settings, priceListUrl(m_settings));
    // A failed fetch and an HTML page sent in place of the listing are both treated as an
    // unreachable service.
    if (!list || looksLikeHtml(*list)) {
        m_prompt.warn(u"下载价格文件失败!请检查网络是否正常!"_s);
        return false;
    }
    m_listing = readPriceListing(*list, m_folder);
    m_description->setText(m_listing.description);
    m_description->setToolTip(m_listing.description);
    m_list->clear();
    for (const OfferedPriceFile &f : m_listing.files) {
        auto *item = new QListWidgetItem(f.entry, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_ok->setEnabled(true);
    return true;
}

QString Frmdown::downloadTicked()
{
    QStringList done;
    QStringList failed;
    bool archives = false;
    // Both bounds are checked, so a list and a listing of different lengths never index past
    // either one.
    for (int i = 0; i < m_list->count() && i < m_listing.files.size(); ++i) {
        if (m_list->item(i)->checkState() != Qt::Checked)
            continue;
        const OfferedPriceFile &offered = m_listing.files.at(i);
        Result<QString> saved = downloadPriceFile(m_settings, offered, m_folder, false);
        // A cancelled first attempt, made without overwriting, leads to the replace question. On
        // yes the download is repeated with overwriting; on no the file ends up in neither list.
        if (saved.cancelled()
            && m_prompt.askYesNo(u"价格文件[%1]已存在，是否用下载的文件替换？"_s.arg(offered.file)))
            saved = downloadPriceFile(m_settings, offered, m_folder, true);
        if (saved) {
            // Entries are numbered from 1 in download order, e.g. "1.a.xls", "2.b.rar".
            done << u"%1.%2"_s.arg(done.size() + 1).arg(offered.file);
            archives = archives || offered.archive;
        } else if (!saved.cancelled()) {
            failed << offered.file + u"："_s + saved.error();
        }
    }
    // Empty when nothing was ticked or every replacement was declined.
    if (done.isEmpty() && failed.isEmpty())
        return {};
    QString report;
    if (!done.isEmpty()) {
        const QString note = archives ? u",下载文件中带有压缩文件,需解压后才能使用。"_s : QString();
        report = u"你现在已成功下载价格文件如下:\r"_s + done.join(u'\r')
                 + u"\r提示：文件保存在[价格文件]目录中"_s + note;
        // When any archive arrived, the price folder is opened through the desktop.
        if (archives)
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
    }
    if (!failed.isEmpty())
        report += (report.isEmpty() ? QString() : u"\r\r"_s) + u"下载失败的文件:\r"_s
                  + failed.join(u'\r');
    return report;
}

} // namespace telvanta::online
