// The online commands: the update check (最新软件信息, 在线软件升级), the price file download,
// the price inquiry, the service pages and the web site; and the budget window's online group.

#include "app/ui/main_window.h"
#include "base/prompt.h"
#include "budget/table_model.h"
#include "budget/ui/frmys.h"
#include "budget/view_keys.h"
#include "online/inquiry.h"
#include "online/ui/frmdown.h"
#include "online/ui/frmxj.h"
#include "online/ui/frmxtxx.h"
#include "online/ui/network_settings.h"
#include "online/ui/page_view.h"
#include "online/update.h"
#include "store/process_state.h"
#include "store/edition.h"

#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QSettings>
#include <QTableView>

namespace telvanta::app {

using namespace Qt::StringLiterals;

namespace {

online::ServiceSettings serviceOf(const QString &host)
{
    return online::ServiceSettings::load(host);
}

} // namespace

online::Frmxj *MDIForm1::inquiryWindow() const
{
    return m_frmxj;
}

online::Frmline *MDIForm1::serviceWindow() const
{
    return m_frmline;
}

online::Frmxtxx *MDIForm1::noticeWindow() const
{
    return m_notice;
}

void MDIForm1::registerOnlineCommands()
{
    m_commands.insert(u"miHjc"_s, [this] { checkForUpdate(false); });
    m_commands.insert(u"miHlive"_s, [this] { checkForUpdate(true); });
    // miHnet: the online services' scheme, time-out and proxy.
    m_commands.insert(u"miHnet"_s, [this] {
        online::NetworkSettingsDialog dialog(serviceOf(m_serviceHost), this);
        dialog.exec();
    });
    // miHwz: the service's site in the system's browser.
    m_commands.insert(u"miHwz"_s, [this] {
        QDesktopServices::openUrl(serviceOf(m_serviceHost).url(QString()));
    });
    // miEfw: the support page in the service window. Its address is a preference
    // (Online/supportPage), the service's support page by default.
    m_commands.insert(u"miEfw"_s, [this] {
        const online::ServiceSettings service = serviceOf(m_serviceHost);
        const QString page = QSettings().value(u"Online/supportPage"_s).toString();
        if (!m_frmline) {
            m_frmline = new online::Frmline(service, this);
            m_frmline->setAttribute(Qt::WA_DeleteOnClose);
        }
        m_frmline->open(page.isEmpty() ? online::servicePageUrl(service, u"but73"_s) : QUrl(page));
    });
    // middown: the price files the service offers, downloaded into 价格文件.
    m_commands.insert(u"middown"_s, [this] {
        const online::ServiceSettings service = serviceOf(m_serviceHost);
        online::Frmdown window(service, m_prompt, m_state.folder().path(u"价格文件"_s), this);
        connect(&window, &online::Frmdown::downloaded, this, [this, service](const QString &report) {
            online::Frmxtxx notice(service, m_prompt, m_state.folder().root(), this);
            notice.showReport(report);
        });
        if (window.loadList())
            window.exec();
    });
    // miExj: the inquiry by the codes of the rows selected.
    m_commands.insert(u"miExj"_s, [this] { findjg(online::InquiryMode::Code, QString()); });
}

void MDIForm1::hostOnlinePages()
{
    // The budget window's online group: its pages in a page view in place of the grid.
    auto *page = new online::PageView(serviceOf(m_serviceHost), m_frmys);
    m_frmys->hostOnline(page, [this, page](budget::View view) {
        page->load(online::servicePageUrl(serviceOf(m_serviceHost), budget::viewKey(view)));
    });
}

void MDIForm1::checkForUpdate(bool manual)
{
    const online::ServiceSettings service = serviceOf(m_serviceHost);
    const Result<online::UpdateOffer>
        offer = online::checkForUpdate(service, store::editionText(m_state.libedition),
                                       m_state.folder().root(), QStringLiteral(TELVANTA_VERSION));
    if (!offer || !offer->failure.isEmpty()) {
        if (manual)
            m_prompt.warn(u"无法连接网络,请检查网络是否正常,请稍后再试！"_s);
        if (!offer)
            return;
    }
    if (!m_notice) {
        m_notice = new online::Frmxtxx(service, m_prompt, m_state.folder().root(), this);
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_notice, &online::Frmxtxx::upgradeChosen, this, &QWidget::close);
    }
    if (offer->reached && !offer->notes.isEmpty())
        m_notice->showNotes(*offer);
    const bool ask = offer->reached && (manual || offer->newer);
    if (ask && !offer->package.isEmpty() && m_prompt.askYesNo(offer->question()))
        m_notice->downloadPackage(offer->package);
}

void MDIForm1::findjg(online::InquiryMode mode, const QString &text)
{
    QString value = text.trimmed();
    if (value.isEmpty() && m_frmys && m_frmys->grid()->model()) {
        QTableView *grid = m_frmys->grid();
        budget::TableModel *model = m_frmys->model();
        const int current = grid->currentIndex().row();
        QList<int> rows;
        for (const QModelIndex &index : grid->selectionModel()->selectedIndexes())
            if (!rows.contains(index.row()))
                rows << index.row();
        std::sort(rows.begin(), rows.end());
        if (rows.isEmpty() && current >= 0)
            rows << current;
        switch (mode) {
        case online::InquiryMode::Code: {
            QStringList codes;
            for (int row : rows)
                codes << model->value(row, u"材料编号"_s).toString();
            value = online::codeCondition(codes);
            break;
        }
        case online::InquiryMode::Name:
            if (current >= 0)
                value = model->value(current, u"名称"_s).toString().trimmed();
            break;
        case online::InquiryMode::Class:
            if (current >= 0)
                value = model->value(current, u"TYPE"_s).toString().trimmed();
            break;
        }
        if (value.isEmpty() && mode != online::InquiryMode::Code)
            return;
    }
    const online::ServiceSettings service = serviceOf(m_serviceHost);
    if (!m_frmxj) {
        m_frmxj = new online::Frmxj(
            service, [this](online::InquiryMode m, const QString &t) { findjg(m, t); }, this);
        m_frmxj->setAttribute(Qt::WA_DeleteOnClose);
        const QRect frame = geometry();
        m_frmxj->move(frame.right() - m_frmxj->width() - 8, frame.bottom() - m_frmxj->height() - 40);
    }
    m_frmxj->setMode(mode);
    m_frmxj->show(online::inquiryUrl(service, mode, value));
}

} // namespace telvanta::app
