// The online commands in the main window against a loopback server: the price file download and
// its report, the price inquiry from the budget grid's selection, the online group's pages and
// the manual update check with its package.

#include "budget/table_model.h"
#include "budget/view_keys.h"
#include "library/price_file.h"
#include "online/ui/frmdown.h"
#include "online/ui/frmxj.h"
#include "online/ui/frmxtxx.h"
#include "online/ui/network_settings.h"
#include "online/ui/page_view.h"
#include "tests/app/sample_window.h"
#include "tests/support/loopback_server.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// The Online settings are set before each test and removed in TearDown, so no scheme or timeout
// carries into later tests.
class OnlineWindows : public test::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        QSettings().setValue(u"Online/scheme"_s, u"http"_s);
        QSettings().setValue(u"Online/timeout"_s, 3);
        // Points the window at this test's server, which listens on a port chosen at run time.
        window->setServiceHost(server.host());
    }
    void TearDown() override
    {
        QSettings().remove(u"Online"_s);
        SampleWindowTest::TearDown();
    }
    QString lastQuery() const
    {
        // Gives the query part of the newest request, or an empty string before any request
        // arrives.
        return server.requests().isEmpty() ? QString() : server.requests().last().query;
    }

    test::LoopbackServer server;
};

// Runs `drive` on the modal window of type T once it is shown (the window's own network waits
// turn the event loop before it opens).
template<typename T>
void whenModal(std::function<void(T *)> drive)
{
    // The timer is created on the heap because the caller next triggers an action that blocks
    // inside the dialog's own loop; polling every 20 ms runs there until the window appears.
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, drive] {
        // qobject_cast skips modal windows of any other type, so polling continues until the
        // wanted one shows.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->stop();
            // deleteLater is used because the timer is still inside its own timeout handler.
            poll->deleteLater();
            drive(w);
        }
    });
    poll->start();
}

// Returns the whole file, or an empty array when it cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(OnlineWindows, PriceFilesDownloadAndTheirReportNamesThem)
{
    // All five online actions are enabled in the sample window.
    for (const QString &name : {u"miHjc"_s, u"miHlive"_s, u"miHwz"_s, u"miEfw"_s, u"middown"_s})
        EXPECT_TRUE(window->action(name)->isEnabled()) << name.toStdString();

    const QString made = tempPath(u"made.qvjg"_s);
    ASSERT_TRUE(library::PriceFile::createEmpty(made, u"2026年12月"_s));
    // The listing here is UTF-8; 缺失.qvjg has no route, so its download fails.
    server.route(u"/down/downjg/qvjg.ini"_s, u"本月信息价,十二月.qvjg,缺失.qvjg"_s.toUtf8());
    server.route(u"/down/downjg/qv/十二月.qvjg"_s, fileBytes(made));

    QString report;
    bool listed = false;
    // Registered before the trigger, because the trigger does not return until the dialog closes.
    whenModal<online::Frmdown>([&](online::Frmdown *down) {
        EXPECT_EQ(down->windowTitle(), u"在线下载价格文件"_s);
        ASSERT_EQ(down->list()->count(), 2);
        listed = true;
        down->list()->item(0)->setCheckState(Qt::Checked);
        down->list()->item(1)->setCheckState(Qt::Checked);
        // The report comes in the notice window, modal.
        whenModal<online::Frmxtxx>([&](online::Frmxtxx *notice) {
            report = notice->heading()->text();
            notice->findChild<QPushButton *>(u"ok"_s)->click();
        });
        down->confirmButton()->click();
    });
    window->action(u"middown"_s)->trigger();
    ASSERT_TRUE(listed);
    // Lines in the report are separated by "\r", and each saved file is numbered.
    EXPECT_TRUE(report.startsWith(u"你现在已成功下载价格文件如下:\r1.十二月.qvjg"_s))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u"提示：文件保存在[价格文件]目录中"_s));
    EXPECT_TRUE(report.contains(u"下载失败的文件:\r缺失.qvjg"_s)) << report.toStdString();
    EXPECT_TRUE(library::PriceFile::open(folder().path(u"价格文件/十二月.qvjg"_s)));
    EXPECT_FALSE(QFile::exists(folder().path(u"价格文件/缺失.qvjg"_s)));

    // 网络设置 keeps the scheme, time-out and proxy for the next request.
    whenModal<online::NetworkSettingsDialog>([](online::NetworkSettingsDialog *d) {
        d->findChild<QSpinBox *>(u"timeout"_s)->setValue(7);
        d->findChild<QLineEdit *>(u"proxyHost"_s)->setText(u"proxy.local"_s);
        d->findChild<QSpinBox *>(u"proxyPort"_s)->setValue(3128);
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window->action(u"miHnet"_s)->trigger();
    // Loading the settings again reads back what the dialog stored.
    const online::ServiceSettings saved = online::ServiceSettings::load(server.host());
    EXPECT_EQ(saved.scheme, u"http"_s);
    EXPECT_EQ(saved.timeoutSeconds, 7);
    EXPECT_EQ(saved.proxyHost, u"proxy.local"_s);
    EXPECT_EQ(saved.proxyPort, 3128);

    // The service cannot be reached: the list says so and nothing opens.
    window->setServiceHost(u"127.0.0.1:1"_s);
    window->action(u"middown"_s)->trigger();
    EXPECT_TRUE(prompt.saw(u"下载价格文件失败!请检查网络是否正常!"_s));
}

TEST_F(OnlineWindows, InquiryTakesTheSelectedMaterialsAndTheOnlineGroupShowsItsPages)
{
    server.route(u"/down/jglist.asp"_s, "<html><body><p>价格列表</p></body></html>");
    server.route(u"/down/qv/uplive.asp"_s, "<html><body><p>在线升级</p></body></html>");
    // Three materials in 主材汇总表 (b4).
    for (const auto &[code, name] :
         {std::pair{u"GL-01"_s, u"光缆"_s}, std::pair{u"GJ-02"_s, u"钢绞线"_s},
          std::pair{u"DX-03"_s, u"电线"_s}})
        ASSERT_TRUE(state->projconn.exec(
            u"INSERT INTO b4 (项目编号, 材料编号, 名称, 单位, 数量, 单价, SORT, TYPE) VALUES "
            "('010101', ?, ?, '米', 1, 1, 1, '光缆')"_s,
            {code, name}));
    frmys->openGroup(budget::ViewGroup::TableFour);
    frmys->clickView(budget::View::MaterialSummary);
    budget::TableModel *model = frmys->model();
    ASSERT_GE(model->rowCount(), 3);
    QStringList codes;
    QTableView *grid = frmys->grid();
    grid->clearSelection();
    for (int row = 0; row < 3; ++row) {
        grid->selectionModel()->select(model->index(row, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString code = model->value(row, u"材料编号"_s).toString();
        // Empty codes are skipped, as codeCondition skips them.
        if (!code.isEmpty())
            codes << u"cjid='"_s + code + u"'"_s;
    }
    grid->setCurrentIndex(model->index(0, 1));
    // Rows 0 to 2 are selected whole, with row 0 current, so the inquiry takes all three.
    grid->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(2, 0)),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_GE(codes.size(), 2);
    EXPECT_TRUE(window->action(u"miExj"_s)->isEnabled());
    window->action(u"miExj"_s)->trigger();
    online::Frmxj *xj = window->inquiryWindow();
    ASSERT_NE(xj, nullptr);
    EXPECT_TRUE(xj->isVisible());
    EXPECT_EQ(xj->windowTitle(), u"网上询价"_s);
    QTRY_VERIFY(!xj->page()->isLoading());
    // Several codes become cjid= followed by the conditions joined with " or ".
    EXPECT_EQ(lastQuery(), u"cjid="_s + codes.join(u" or "_s));
    EXPECT_TRUE(xj->page()->browser()->toPlainText().contains(u"价格列表"_s));

    // A typed name with the characters a query would split on, and a class by its number.
    xj->modeButton(online::InquiryMode::Name)->setChecked(true);
    xj->searchBox()->setEditText(u"钢管 φ50&#1+2%"_s);
    QTest::keyClick(xj->searchBox(), Qt::Key_Return);
    // QTRY waits for the request to arrive before the page load is awaited.
    QTRY_COMPARE(lastQuery(), u"mc=钢管 φ50&#1+2%"_s);
    QTRY_VERIFY(!xj->page()->isLoading());
    EXPECT_EQ(lastQuery(), u"mc=钢管 φ50&#1+2%"_s);
    // Repeating the search keeps the typed text once in the box's history.
    EXPECT_EQ(xj->searchBox()->count(), 1);
    // The class 设备 is sent as its number, 14.
    window->findjg(online::InquiryMode::Class, u"设备"_s);
    QTRY_VERIFY(!xj->page()->isLoading());
    EXPECT_EQ(lastQuery(), u"lb=14"_s);
    // Back returns to the previous page, the name search, and requests it again.
    xj->findChild<QPushButton *>(u"back"_s)->click();
    QTRY_VERIFY(!xj->page()->isLoading());
    EXPECT_EQ(lastQuery(), u"mc=钢管 φ50&#1+2%"_s);

    // The online group: its first page in place of the grid.
    frmys->openGroup(budget::ViewGroup::Online);
    auto *page = frmys->findChild<online::PageView *>(u"pageView"_s);
    ASSERT_NE(page, nullptr);
    QTRY_VERIFY(!page->isLoading());
    EXPECT_TRUE(page->isVisible());
    // The group's first page is the online update page.
    EXPECT_EQ(server.requests().last().path, u"/down/qv/uplive.asp"_s);
    EXPECT_TRUE(page->browser()->toPlainText().contains(u"在线升级"_s));
}

TEST_F(OnlineWindows, ManualUpdateAsksDownloadsTheCheckedPackageAndNeverRunsIt)
{
    QByteArray package(200 * 1024, 'u');
    // The digest is served beside the package in sha256sum form: the hex digest, two spaces and
    // the name.
    const QByteArray digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    server.route(u"/08通信版本.txt"_s, (u"V99.0,新的报表\r\nhttp://"_s + server.host()
                                        + u"/p.exe\r\n3\r\n4\r\n5\r\n报表设计器\r\n"_s)
                                           .toUtf8());
    server.route(u"/p.exe"_s, package);
    server.route(u"/p.exe.sha256"_s, digest + "  p.exe\n");
    // Yes answers the upgrade question; the later no declines closing the system, which leads to
    // the manual instructions.
    prompt.yesNoAnswers.enqueue(true);  // upgrade
    prompt.yesNoAnswers.enqueue(false); // not now
    window->action(u"miHlive"_s)->trigger();
    EXPECT_TRUE(prompt.saw(u"系统检测到新版本的软件,版本号是V99.0,更新新的报表是否进行升级？"_s));
    const QString manual = u"你没有进行升级！如要升级可以到["_s
                           + QDir::toNativeSeparators(folder().root())
                           + u"]中运行[升级包.exe]升级！"_s;
    // The download runs asynchronously, so this waits up to 10 s for the closing message.
    QTRY_VERIFY_WITH_TIMEOUT(prompt.saw(manual), 10000);
    EXPECT_TRUE(prompt.saw(u"已成功下载升级程序,是否关闭系统进行升级！"_s));
    // The package is saved as 升级包.exe in the root folder with the served bytes; no test step runs
    // it.
    EXPECT_EQ(fileBytes(folder().path(u"升级包.exe"_s)), package);
    EXPECT_TRUE(QFile::exists(folder().path(u"版本信息.txt"_s)));

    // A package whose digest differs is not kept.
    QFile::remove(folder().path(u"升级包.exe"_s));
    // 64 'b' characters never match the package digest.
    server.route(u"/p.exe.sha256"_s, QByteArray(64, 'b'));
    prompt.yesNoAnswers.enqueue(true);
    window->action(u"miHlive"_s)->trigger();
    // Waits until the notice window is gone or has stopped downloading.
    QTRY_VERIFY_WITH_TIMEOUT(!window->noticeWindow() || !window->noticeWindow()->isDownloading(),
                             10000);
    const QStringList said = prompt.texts();
    EXPECT_TRUE(std::any_of(said.cbegin(), said.cend(), [](const QString &t) {
        return t.startsWith(u"下载的文件校验值（SHA-256）不符"_s);
    }));
    // A package that fails its digest check is removed, not left for a manual run.
    EXPECT_FALSE(QFile::exists(folder().path(u"升级包.exe"_s)));

    // Unreachable: the manual check says so.
    window->setServiceHost(u"127.0.0.1:1"_s);
    window->action(u"miHlive"_s)->trigger();
    EXPECT_TRUE(prompt.saw(u"无法连接网络,请检查网络是否正常,请稍后再试！"_s));
}
