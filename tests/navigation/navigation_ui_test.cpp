// The navigation windows offscreen: the quick wizard, the project tree pane, the reference to
// another project file, the splash and the tips, and the start of the program.

#include "document/project_file.h"
#include "document/recent_files.h"
#include "app/ui/forgy.h"
#include "app/ui/frmtip.h"
#include "app/ui/main_window.h"
#include "app/ui/start_sequence.h"
#include "document/user_settings.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/ui/frmhs.h"
#include "budget/ui/frmys.h"
#include "budget/ui/quota_browser.h"
#include "navigation/ui/frmdrgc.h"
#include "navigation/ui/frmnewgc.h"
#include "navigation/ui/frmnewmc.h"
#include "navigation/ui/frmtree.h"
#include "navigation/ui/frmxd.h"
#include "reports/ui/frmview.h"
#include "settings/ui/frmset.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/app/sample_project.h"
#include "tests/support/fixtures.h"
#include "tests/support/widget_input.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// Writes a picture of the widget into $TELVANTA_SCREENSHOT_DIR when it is set.
void snap(QWidget *w, const QString &name)
{
    // An empty or unset TELVANTA_SCREENSHOT_DIR returns here, so by default the tests write no
    // files and snapshots cost nothing.
    const QString dir = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // mkpath also creates missing parent folders. Neither its result nor the save's result is
    // checked, so a snapshot that cannot be written never fails a test.
    QDir().mkpath(dir);
    // The file is the given name plus ".png" in that folder; for example "frmxd_new" becomes
    // "<dir>/frmxd_new.png". grab renders the widget even when the platform is offscreen.
    w->grab().save(dir + u'/' + name + u".png"_s);
}

// Runs `act` on the modal dialog named `name` as soon as it is the active modal widget.
void onModal(const QString &name, std::function<void(QWidget *)> act)
{
    // The timer is on the heap because onModal returns before the dialog exists. The timeouts are
    // then delivered by the dialog's own modal event loop, which the caller enters next.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // poll, name and act are captured by value, so the slot still has them after onModal's frame
    // is gone.
    QObject::connect(poll, &QTimer::timeout, [poll, name, act] {
        QWidget *w = QApplication::activeModalWidget();
        // While no modal widget or a different one is active, the timer keeps polling every 5 ms.
        // Only a match with the object name ends it.
        if (!w || w->objectName() != name)
            return;
        // The timer is stopped before act runs so the handler fires once, even when act opens a
        // nested modal loop that keeps delivering timer events. deleteLater defers freeing the
        // timer until its own timeout slot has returned.
        poll->stop();
        poll->deleteLater();
        // act runs inside the dialog's exec loop, so an accept or reject here makes the blocking
        // call that opened the dialog return.
        act(w);
    });
    poll->start();
}

// Types number and name into Frmnewgc and presses OK; `then` runs while it is still shown.
void answerNewgc(const QString &number, const QString &name,
                 std::function<void(QWidget *)> then = {})
{
    // [=] copies number, name and then into the handler, because it runs later, from inside the
    // dialog's loop.
    onModal(u"Frmnewgc"_s, [=](QWidget *w) {
        auto *d = static_cast<navigation::Frmnewgc *>(w);
        d->numberBox()->setText(number);
        d->nameBox()->setText(name);
        snap(d, u"frmnewgc"_s);
        // accept goes through the dialog's own checks. When they refuse the input, the dialog
        // stays visible, and the callers rely on that.
        d->accept();
        // With a callback, the caller decides what to do with a dialog that is still open. Without
        // one, a dialog left open by refused input is rejected, so the code that opened it does
        // not block forever.
        if (then)
            then(d);
        else if (d->isVisible())
            d->reject();
    });
}

// A dialog fits the smallest screen the program is made for.
void expectFits(QWidget *w)
{
    // Both the preferred size and the actual size are bounded by 1366×768. The object name labels
    // which dialog failed.
    EXPECT_LE(w->sizeHint().width(), 1366) << w->objectName().toStdString();
    EXPECT_LE(w->sizeHint().height(), 768) << w->objectName().toStdString();
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
}

} // namespace

// The main window with the settings file, its recent list and a scripted prompt.
class Navigation : public test::ProgramFolderTest
{
protected:
    // Order matters: the base class prepares the program folder before ProcessState is built on
    // it, and the window takes references to the state and the prompt.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // Clearing QSettings keeps the recent list and other stored preferences of an earlier test
        // from leaking into this one.
        QSettings().clear();
        state = std::make_unique<store::ProcessState>(folder());
        window = std::make_unique<app::MDIForm1>(*state, prompt);
        window->startedWithFile = true; // no recovery question
        window->load();
        // The settings are loaded after the window has loaded and are passed by pointer, so the
        // member must outlive the window's use of it.
        settings = document::loadSettings(*state);
        window->setSettings(&settings);
        // The window gets the same 1366×768 size that expectFits allows.
        window->resize(1366, 768);
    }
    void TearDown() override
    {
        // Discard closes without a save question, so no prompt answer has to be queued in
        // teardown.
        if (window->projectFile().isOpen())
            window->projectFile().close(document::CloseMode::Discard);
        // The window is destroyed explicitly before the members are. Otherwise member order would
        // destroy settings first, while the window still holds a pointer to it. The system
        // connection is closed only after the window is gone.
        window.reset();
        state->sysconn.close();
    }
    budget::BudgetDocument &doc() { return window->document(); }
    store::Database &db() { return state->projconn; }
    QString projects() { return folder().projectsFolder(); }
    navigation::Frmtree &tree() { return *window->projectTree(); }
    // nodeNamed is a linear scan over the tree's node list. It returns the index of the first node
    // with that name, or -1 when there is none; tests pass that index to clickNode.
    int nodeNamed(const QString &name)
    {
        for (int i = 0; i < tree().nodes().nodes.size(); ++i) {
            if (tree().nodes().nodes.at(i).name == name)
                return i;
        }
        return -1;
    }
    void openSample()
    {
        // The sample project is built inside the projects folder as 样例.qvgc. A failed ASSERT in
        // this void helper only leaves the helper; the calling test keeps running.
        const QString path = test::makeSampleProject(folder(), projects() + u"/样例.qvgc"_s);
        ASSERT_TRUE(window->opengcfile(path));
    }

    // prompt is declared before window, so it is built before the window receives it and destroyed
    // after the window.
    ScriptedPrompt prompt;
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<app::MDIForm1> window;
    document::UserSettings settings;
};

TEST_F(Navigation, WizardMakesAProjectFromTheTemplateAndRefusesAnExistingName)
{
    // quickWizard hands back the wizard without showing it. showPages shows it modally later, and
    // the queued handler drives it from inside.
    navigation::Frmxd *wizard = window->quickWizard();
    ASSERT_EQ(wizard->windowTitle(), u"快速向导"_s);
    EXPECT_EQ(wizard->templateList()->item(0)->text(), u"空白工程"_s);
    EXPECT_EQ(wizard->folder(), projects());
    // OK stays disabled until a template is chosen.
    EXPECT_FALSE(wizard->okButton()->isEnabled());

    // The handler must be queued before showPages, because showPages blocks until the wizard
    // closes.
    onModal(u"Frmxd"_s, [&](QWidget *) {
        snap(wizard, u"frmxd_new"_s);
        expectFits(wizard);
        // Keyboard: the template list takes a key and enables OK.
        wizard->templateList()->setFocus();
        // Choosing row 0 copies the template's name into the template box and enables OK.
        wizard->templateList()->setCurrentRow(0);
        EXPECT_EQ(wizard->templateBox()->text(), u"空白工程"_s);
        EXPECT_TRUE(wizard->okButton()->isEnabled());
        wizard->nameBox()->setText(u"甲工程"_s);
        // The new file has no single project yet: its first one is offered at once.
        onModal(u"Frmset"_s, [](QWidget *d) { static_cast<QDialog *>(d)->reject(); });
        // Return in the name box acts as OK. The Frmset handler is registered first so that it is
        // already polling when the settings dialog opens from inside the wizard's accept.
        QTest::keyClick(wizard->nameBox(), Qt::Key_Return);
    });
    wizard->showPages(navigation::Frmxd::Pages::New);
    // By the time showPages returns, the wizard is hidden and the new file exists under the
    // projects folder.
    EXPECT_FALSE(wizard->isVisible());
    const QString made = projects() + u"/甲工程.qvgc"_s;
    EXPECT_TRUE(QFileInfo::exists(made));
    ASSERT_TRUE(window->hasOpenFile());
    EXPECT_EQ(doc().gcpath, made);
    // The new file's construction project takes the file's name.
    EXPECT_EQ(doc().curprojname, u"甲工程"_s);

    // A second run with the same name: accept is refused and the wizard stays up, so the handler
    // rejects it to end the modal loop.
    onModal(u"Frmxd"_s, [&](QWidget *) {
        wizard->nameBox()->setText(u"甲工程"_s);
        wizard->accept();
        EXPECT_TRUE(wizard->isVisible());
        wizard->reject();
    });
    wizard->showPages(navigation::Frmxd::Pages::New);
    // texts().last() is the most recent message, here the refusal of the existing name.
    EXPECT_EQ(prompt.texts().last(), u"新建的工程名称已经存在！"_s);
}

TEST_F(Navigation, WizardFolderPageManagesFoldersAndFiles)
{
    // Copying the template puts one project file in the folder, which the listing must show.
    QFile::copy(folder().templatePath(), projects() + u"/乙.qvgc"_s);
    navigation::Frmxd *wizard = window->quickWizard();
    wizard->listfolder(projects());
    ASSERT_EQ(wizard->fileList()->topLevelItemCount(), 1);

    // New folder through the name dialog.
    onModal(u"Frmnewmc"_s, [](QWidget *w) {
        // Frmnewmc collects the folder name; Return in its box confirms it.
        auto *d = static_cast<navigation::Frmnewmc *>(w);
        EXPECT_EQ(d->windowTitle(), u"新建项目"_s);
        d->nameBox()->setText(u"二期"_s);
        snap(d, u"frmnewmc"_s);
        QTest::keyClick(d->nameBox(), Qt::Key_Return);
    });
    // newFolder opens Frmnewmc modally. After it returns, the new folder is the wizard's current
    // folder.
    wizard->newFolder();
    EXPECT_EQ(wizard->folder(), projects() + u"/二期"_s);
    QFile::copy(folder().templatePath(), projects() + u"/二期/丙.qvgc"_s);
    // The folder is listed again so the wizard sees the file copied in after the folder was made.
    wizard->listfolder(wizard->folder());

    // A folder that holds a file is not deleted.
    wizard->folderBox()->setFocus();
    // A real click is used so that the wizard records which list was clicked last; lastclicked is
    // 1 after the folder box and 0 after the file list, and deleteEntry acts on that list.
    QTest::mouseClick(wizard->folderBox()->viewport(), Qt::LeftButton, {},
                      wizard->folderBox()->visualItemRect(wizard->folderBox()->item(1)).center());
    ASSERT_EQ(wizard->lastclicked(), 1);
    // Yes is queued for a confirmation question. The folder still survives because it holds a
    // file.
    prompt.yesNoAnswers.enqueue(true);
    wizard->deleteEntry();
    EXPECT_EQ(prompt.texts().last(), u"对不起！不能删除当前项目！"_s);
    EXPECT_TRUE(QFileInfo::exists(projects() + u"/二期/丙.qvgc"_s));

    // The file: deleted into 备份文件.
    wizard->fileList()->setCurrentItem(wizard->fileList()->topLevelItem(0));
    ASSERT_EQ(wizard->lastclicked(), 0);
    // Deleting the file moves it into 备份文件 under the program folder instead of removing it; the
    // file list then becomes empty.
    prompt.yesNoAnswers.enqueue(true);
    wizard->deleteEntry();
    EXPECT_FALSE(QFileInfo::exists(projects() + u"/二期/丙.qvgc"_s));
    EXPECT_TRUE(QFileInfo::exists(path(u"备份文件/丙.qvgc"_s)));
    EXPECT_EQ(wizard->fileList()->topLevelItemCount(), 0);

    // 我的工程 is not renamed: the button does nothing.
    wizard->setFolder(projects());
    QTest::mouseClick(wizard->folderBox()->viewport(), Qt::LeftButton, {},
                      wizard->folderBox()->visualItemRect(wizard->folderBox()->item(1)).center());
    // The message count is taken so that renameEntry can be shown to have produced no message at
    // all.
    const int messages = int(prompt.messages.size());
    wizard->renameEntry();
    EXPECT_EQ(prompt.messages.size(), messages);
    EXPECT_TRUE(QFileInfo(projects()).isDir());

    // Opening from the folder page, then from the recent page after closing.
    onModal(u"Frmxd"_s, [&](QWidget *) {
        // When the wizard is opened through miFopen, the New page is hidden and the folder page is
        // current.
        EXPECT_FALSE(wizard->pages()->isTabVisible(navigation::Frmxd::NewPage));
        EXPECT_EQ(wizard->pages()->currentIndex(), int(navigation::Frmxd::FolderPage));
        snap(wizard, u"frmxd_folder"_s);
        wizard->fileList()->setCurrentItem(wizard->fileList()->topLevelItem(0));
        wizard->accept();
    });
    // miFopen shows the wizard modally; the handler picks 乙.qvgc, and accepting opens it.
    window->dispatch(u"miFopen"_s);
    ASSERT_TRUE(window->hasOpenFile());
    EXPECT_EQ(doc().gcpath, projects() + u"/乙.qvgc"_s);
}

TEST_F(Navigation, TreeSwitchesSingleProjectsAndShowsTheirFigures)
{
    openSample();
    // A second single project, 010102, is added with 索引 010102, so it sits beside 010101 under the
    // same group.
    ASSERT_TRUE(db().exec(
        u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010102', '管道', '010102')"_s));
    // The rectype 4 row of B1 holds the total that the tree's cost box shows for 010101.
    ASSERT_TRUE(
        db().exec(u"UPDATE B1 SET 总价值_人民币=1234.5 WHERE 项目编号='010101' AND rectype=4"_s));
    // loadlist rebuilds the tree, which has a single top-level item; the property frame then names
    // 010101.
    tree().loadlist(u"光缆线路"_s);
    ASSERT_EQ(tree().tree()->topLevelItemCount(), 1);
    EXPECT_EQ(tree().frame()->title(), u"项目属性(010101)"_s);
    // A report ticked for a batch stays ticked from one single project to the next.
    reports::Frmview *pane = window->reportPane();
    // Ticking 表一 in the report pane must survive a change of single project, so batch printing
    // keeps its selection.
    pane->setChecked(u"表一"_s, true);
    ASSERT_TRUE(pane->hasCheckedReports());

    // Clicking a single project's node makes it the document's current project and updates the
    // budget window's label.
    tree().clickNode(nodeNamed(u"管道"_s));
    EXPECT_TRUE(pane->hasCheckedReports());
    EXPECT_EQ(doc().curprojno, u"010102"_s);
    EXPECT_EQ(doc().gcname, u"管道"_s);
    // The budget window shows it.
    EXPECT_EQ(window->findChild<QLabel *>(u"text2"_s)->text(), u"工程名称:管道"_s);
    // On a single project's node, delete and print are enabled, and minew1 is not.
    EXPECT_TRUE(tree().tool(u"midele"_s)->isEnabled());
    EXPECT_FALSE(tree().tool(u"minew1"_s)->isEnabled());
    EXPECT_TRUE(tree().tool(u"midprint"_s)->isEnabled());

    // Clicking the root does not change the current project (still 010102). Its cost box shows the
    // B1 total with two decimals: 1234.5 becomes "1234.50".
    tree().clickNode(0);
    EXPECT_EQ(tree().costBox()->text(), u"1234.50"_s);
    EXPECT_EQ(doc().curprojno, u"010102"_s);
    snap(window.get(), u"main_window_tree"_s);

    // The first node cannot be deleted.
    tree().runTool(u"midele"_s);
    // Either outcome counts: the delete tool is disabled on the root, or running it shows the
    // refusal.
    EXPECT_TRUE(tree().tool(u"midele"_s)->isEnabled() == false
                || prompt.saw(u"对不起！当前项目不能删除"_s));
}

TEST_F(Navigation, TreeCopiesPastesDeletesAndRenumbers)
{
    openSample();
    tree().clickNode(nodeNamed(u"光缆线路"_s));
    // miecopy only records the source project's number; nothing is copied until the paste.
    tree().runTool(u"miecopy"_s);
    EXPECT_EQ(tree().copysource, u"010101"_s);
    ASSERT_TRUE(tree().tool(u"miepaste"_s)->isEnabled());
    // An existing number is refused and the dialog stays; then a new one is taken.
    answerNewgc(u"010101"_s, u"复制"_s, [](QWidget *d) {
        EXPECT_TRUE(d->isVisible());
        auto *dialog = static_cast<navigation::Frmnewgc *>(d);
        dialog->numberBox()->setText(u"010102"_s);
        dialog->accept();
        EXPECT_FALSE(d->isVisible());
    });
    // miepaste opens Frmnewgc modally, where the queued handler answers.
    tree().runTool(u"miepaste"_s);
    EXPECT_TRUE(prompt.saw(u"项目编号已存在,请重新输入!"_s));
    EXPECT_EQ(doc().curprojno, u"010102"_s);
    // The pasted project's name is the typed name prefixed with its number in brackets: 复制 becomes
    // "[010102]复制".
    EXPECT_EQ(doc().gcname, u"[010102]复制"_s);
    // The copy source is cleared by the paste, so a further paste needs a new copy first.
    EXPECT_TRUE(tree().copysource.isEmpty());
    // The copy brings along the B2 rows: 11 of them for the new number.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM B2 WHERE 项目编号='010102'"_s).toInt(), 11);
    ASSERT_GE(nodeNamed(u"[010102]复制"_s), 0);

    // Deleting it, after the question, shows the one before it.
    tree().clickNode(nodeNamed(u"[010102]复制"_s));
    // Yes answers the delete question. The question wraps the name in brackets again, so the text
    // holds "[[010102]复制]".
    prompt.yesNoAnswers.enqueue(true);
    tree().runTool(u"midele"_s);
    EXPECT_EQ(prompt.texts().last(), u"是否删除[[010102]复制]项目,删除后文件不能恢复！"_s);
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM B2 WHERE 项目编号='010102'"_s).toInt(), 0);
    // After the delete, the project before it, 010101, becomes current and the node disappears.
    EXPECT_EQ(doc().curprojno, u"010101"_s);
    EXPECT_EQ(nodeNamed(u"[010102]复制"_s), -1);

    // A new group from the root; an empty name is refused.
    tree().clickNode(0);
    // The first accept has an empty name and is refused with 请输入项目名称!; the callback fills in 一组
    // and accepts again.
    answerNewgc(u"G1"_s, QString(), [](QWidget *d) {
        EXPECT_TRUE(d->isVisible());
        static_cast<navigation::Frmnewgc *>(d)->nameBox()->setText(u"一组"_s);
        static_cast<navigation::Frmnewgc *>(d)->accept();
    });
    tree().runTool(u"minew0"_s);
    EXPECT_TRUE(prompt.saw(u"请输入项目名称!"_s));
    // A group made from the root takes the root's two-character 索引 plus two more, giving 0101.
    EXPECT_EQ(db().scalar(u"SELECT 索引 FROM gcxx WHERE 项目编号='G1'"_s).toString(), u"0101"_s);

    // miesort asks first; after Yes renumbers, 010101 keeps its 索引 010101.
    prompt.yesNoAnswers.enqueue(true);
    tree().runTool(u"miesort"_s);
    EXPECT_EQ(db().scalar(u"SELECT 索引 FROM gcxx WHERE 项目编号='010101'"_s).toString(),
              u"010101"_s);
}

TEST_F(Navigation, NewSingleProjectGoesThroughTheInstalledHandler)
{
    openSample();
    // A group G with 索引 0102 is added so that there is a group node where minew1 is enabled.
    ASSERT_TRUE(
        db().exec(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('G', '一组', '0102')"_s));
    tree().loadlist(u"光缆线路"_s);
    QStringList asked;
    // The installed handler replaces the tool's own dialog; it records the name of the node it
    // receives.
    tree().setNewSingleProjectHandler([&](const QString &node) {
        asked << node;
        return false;
    });
    tree().clickNode(nodeNamed(u"一组"_s));
    ASSERT_TRUE(tree().tool(u"minew1"_s)->isEnabled());
    tree().runTool(u"minew1"_s);
    EXPECT_EQ(asked, QStringList{u"一组"_s});
}

// midprint: the first click ticks the construction project and every single project; the second
// prints the checked reports for each ticked one (the construction project's reports for its
// node), the pages numbered on through the batch (Yes) or from 1 for each (No).
TEST_F(Navigation, BatchPrintingRunsTheReportsOfEachTickedSingleProject)
{
    openSample();
    ASSERT_TRUE(
        db().exec(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES "
                  "('010102', '[010102]管道', '010102'), ('010103', '[010103]杆路', '010103')"_s));
    tree().loadlist(u"光缆线路"_s);
    bool reportsChecked = false;
    QStringList printed;
    navigation::TreeHooks hooks;
    // The hooks stand in for the report pane: reportsChecked answers whether any report is ticked,
    // and printReports records the current project plus "/1" when numbering restarts or "/+" when
    // it continues.
    hooks.reportsChecked = [&] { return reportsChecked; };
    hooks.printReports = [&](bool restart) {
        printed << doc().curprojno + (restart ? u"/1"_s : u"/+"_s);
    };
    tree().setHooks(hooks);
    // shown holds the project current before printing, so each round can check that printing
    // restores it.
    const QString shown = doc().curprojno;
    // The root is the gcxx row whose 索引 has two characters.
    const QString root = db().scalar(u"SELECT 项目编号 FROM gcxx WHERE length(索引)=2"_s).toString();
    ASSERT_FALSE(root.isEmpty());

    QAction *tool = tree().tool(u"midprint"_s);
    // The first click ticks every node and leaves the tool checked.
    tree().runTool(u"midprint"_s);
    EXPECT_TRUE(tool->isChecked());
    const QList<QTreeWidgetItem *> found = tree().tree()->findItems(u"[010102]管道"_s,
                                                                    Qt::MatchExactly
                                                                        | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTreeWidgetItem *middle = found.first();
    EXPECT_EQ(middle->checkState(0), Qt::Checked);
    // No report checked: refused, the tool stays checked.
    tree().runTool(u"midprint"_s);
    EXPECT_TRUE(prompt.saw(u"对不起！请你先选择要输出的报表!"_s));
    EXPECT_TRUE(tool->isChecked());
    EXPECT_TRUE(printed.isEmpty());

    // The root always prints first from page 1. Yes continues the numbering for 010101 and 010103,
    // No restarts it for each, and Cancel prints nothing. 010102 is left out in every case because
    // it is unticked.
    const struct
    {
        Prompt::Answer answer;
        QStringList expected;
    } cases[] = {
        {Prompt::Answer::Yes, {root + u"/1"_s, u"010101/+"_s, u"010103/+"_s}},
        {Prompt::Answer::No, {root + u"/1"_s, u"010101/1"_s, u"010103/1"_s}},
        {Prompt::Answer::Cancel, {}},
    };
    reportsChecked = true;
    for (const auto &c : cases) {
        printed.clear();
        // Each completed round unchecks the tool, so it is clicked again to tick every node before
        // 010102 is unticked.
        if (!tool->isChecked())
            tree().runTool(u"midprint"_s);
        middle->setCheckState(0, Qt::Unchecked);
        // The queued answer decides the numbering question that the print click asks.
        prompt.answers.enqueue(c.answer);
        tree().runTool(u"midprint"_s);
        EXPECT_EQ(printed, c.expected);
        EXPECT_FALSE(tool->isChecked());
        // After printing, the check-state data is removed entirely, not just set to Unchecked, so
        // the node no longer shows a check box.
        EXPECT_EQ(middle->data(0, Qt::CheckStateRole), QVariant());
        EXPECT_EQ(doc().curprojno, shown);
    }
}

TEST_F(Navigation, ReferenceCopiesTheSelectedRowsInEitherDirection)
{
    // The other file is built in the temporary folder and given two b3j rows for 010101.
    const QString otherPath = test::makeSampleProject(folder(), tempPath(u"其他.qvgc"_s));
    {
        // The block ends other's lifetime before Frmdrgc opens the same file.
        store::Database other(store::FileKind::Project);
        ASSERT_TRUE(other.open(otherPath).ok());
        ASSERT_TRUE(other.exec(
            u"INSERT INTO b3j (项目编号, 定额编号, 定额编号1, 项目名称, 数量, subsort, sort) VALUES "
            "('010101', 'TXL1-001', 'TXL1-001', '甲', 1, 1, 1), "
            "('010101', 'TXL1-002', 'TXL1-002', '乙', 2, 1, 2)"_s));
    }
    openSample();
    navigation::Frmdrgc window2(doc(), window.get());
    ASSERT_TRUE(window2.openFile(otherPath));
    // The grid shows five rows, the first of which is TXL1-001.
    EXPECT_EQ(window2.grid()->rowCount(), 5);
    EXPECT_EQ(window2.grid()->item(0, 1)->text(), u"TXL1-001"_s);
    window2.show();
    snap(&window2, u"frmdrgc"_s);
    expectFits(&window2);
    // The construction project's node shows nothing new.
    window2.showNode(0);
    EXPECT_EQ(window2.grid()->rowCount(), 5);

    const int before = db().scalar(u"SELECT count(*) FROM b3j WHERE 项目编号='010101'"_s).toInt();
    // The rows are selected from the bottom up; accept copies both into the current project, so
    // the count grows by two.
    window2.selectRows(1, 0); // from the bottom up
    window2.accept();
    // Accepting copies without closing, so more rows can be copied before the window is dismissed.
    EXPECT_TRUE(window2.isVisible());
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM b3j WHERE 项目编号='010101'"_s).toInt(),
              before + 2);
    // Exactly two rows in the current file carry these codes, which means each was copied once.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM b3j WHERE 定额编号 IN ('TXL1-001', 'TXL1-002')"_s)
                  .toInt(),
              2);
    window2.reject();
}

TEST_F(Navigation, SplashTipsAndBranding)
{
    QFile ini(path(u"MainPro.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The "nothing" line has no '='. day=0 hides miHday and fw=1 keeps miEfw visible.
    QByteArray text = "sname=Telvanta Pro\nname=Telvanta\nver=版本:V9\nday=0\nfw=1\nnothing\n";
    for (int i = 0; i < 20; ++i)
        text += "\n";
    text += "tel=010-1234\n"; // after the 18th line: not read
    ini.write(text);
    ini.close();
    const app::Branding b = app::readBranding(folder());
    // Values come back lower-cased: "Telvanta Pro" becomes "telvanta pro" and "版本:V9" becomes
    // "版本:v9".
    EXPECT_EQ(b.title, u"telvanta pro"_s);
    EXPECT_EQ(b.version, u"版本:v9"_s);
    EXPECT_TRUE(b.telephone.isEmpty());
    EXPECT_EQ(b.hiddenEntries, QSet<QString>{u"miHday"_s});
    app::applyBranding(*window, b);
    EXPECT_EQ(window->windowTitle(), u"telvanta pro"_s);
    // The name value, lower-cased, is put into the website action's text.
    EXPECT_EQ(window->action(u"miHwz"_s)->text(), u"访问telvanta网站"_s);
    EXPECT_FALSE(window->action(u"miHday"_s)->isVisible());
    EXPECT_TRUE(window->action(u"miEfw"_s)->isVisible());

    app::Forgy splash;
    // The splash reads the shipped branding from the share folder rather than the file written
    // above.
    splash.applyBranding(app::readBranding(store::ProgramFolder(test::shareDir())));
    splash.show();
    EXPECT_EQ(splash.versionLabel()->text(), u"版本:v0.1"_s); // the line is lower-cased
    snap(&splash, u"forgy"_s);
    // A click anywhere on the splash hides it.
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());

    app::frmTip tip(path(u"TIPOFDAY.TXT"_s));
    // The tips come from the file, and the label starts on one of them.
    EXPECT_GT(tip.tips().size(), 5);
    EXPECT_TRUE(tip.tips().contains(tip.tipLabel()->text()));
    tip.show();
    snap(&tip, u"frmtip"_s);
    expectFits(&tip);
    // One click on the box turns the startup preference off.
    tip.startupBox()->click();
    EXPECT_FALSE(app::showTipsAtStartup());
    app::frmTip missing(path(u"无.TXT"_s));
    // For a missing file, the label starts with the not-found text, which names TIPOFDAY.TXT
    // whatever path was given.
    EXPECT_TRUE(missing.tipLabel()->text().startsWith(u"文件 TIPOFDAY.TXT 没有被找到吗?"_s));
    QFile empty(path(u"空.TXT"_s));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty tip file gives an empty label, not the not-found text.
    app::frmTip none(path(u"空.TXT"_s));
    EXPECT_TRUE(none.tipLabel()->text().isEmpty());
}

// A new user's first run: splash → tip → quick wizard → a new project from the template → the
// settings dialog makes a single project of type 通信线路工程 → a quota from the browser →
// 造价计算 fills tables two, five and one → save → the recent list opens it again, nothing lost.
TEST_F(Navigation, FirstRunFromTheSplashToASavedBudget)
{
    app::Forgy splash;
    // The empty second value means no file came from the command line, unlike the command-line
    // test, where a quoted path is given.
    app::StartSequence start(*window, splash, {5, QString(), true});
    // The spy records finished; wait spins the event loop for up to 5 s, and the whole start
    // sequence and its modals run inside that wait.
    QSignalSpy finished(&start, &app::StartSequence::finished);
    bool tipShown = false;
    // Both handlers are queued before start, so they are polling when the tip and the wizard open.
    onModal(u"frmTip"_s, [&](QWidget *w) {
        tipShown = true;
        EXPECT_TRUE(window->isVisible());
        static_cast<QDialog *>(w)->accept();
    });
    bool firstSingleOffered = false;
    onModal(u"Frmxd"_s, [&](QWidget *) {
        navigation::Frmxd *wizard = window->quickWizard();
        EXPECT_TRUE(wizard->pages()->isTabVisible(navigation::Frmxd::RecentPage));
        wizard->templateList()->setCurrentRow(0);
        wizard->nameBox()->setText(u"新线路"_s);
        // The blank template leads into its first single project; this user makes a group first.
        onModal(u"Frmset"_s, [&](QWidget *d) {
            firstSingleOffered = d->windowTitle() == u"新建工程"_s;
            static_cast<QDialog *>(d)->reject();
        });
        wizard->accept();
    });
    start.start();
    // start returns while the splash is still up; the rest of the sequence needs the event loop.
    EXPECT_TRUE(splash.isVisible());
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(tipShown);
    EXPECT_FALSE(splash.isVisible());
    ASSERT_TRUE(window->hasOpenFile());
    EXPECT_TRUE(firstSingleOffered);
    const QString file = projects() + u"/新线路.qvgc"_s;
    EXPECT_EQ(doc().gcpath, file);

    // A group, then the single project in it through the settings dialog.
    tree().clickNode(0);
    // 01 is refused and the dialog stays; G1 is then accepted.
    answerNewgc(u"01"_s, u"一组"_s, [](QWidget *d) {
        EXPECT_TRUE(d->isVisible()); // 01 is the construction project's number
        static_cast<navigation::Frmnewgc *>(d)->numberBox()->setText(u"G1"_s);
        static_cast<navigation::Frmnewgc *>(d)->accept();
    });
    tree().runTool(u"minew0"_s);
    // On the group's node, minew1 opens Frmset titled 新建工程.
    tree().clickNode(nodeNamed(u"一组"_s));
    bool settingsShown = false;
    onModal(u"Frmset"_s, [&](QWidget *w) {
        settingsShown = true;
        auto *d = static_cast<settings::ui::Frmset *>(w);
        EXPECT_EQ(d->windowTitle(), u"新建工程"_s);
        snap(d, u"walk_frmset"_s);
        test::type(d->findChild<QLineEdit *>(u"T0"_s), u"010101"_s);
        test::type(d->findChild<QLineEdit *>(u"T2"_s), u"光缆线路"_s);
        // Page 1 holds the C5 combo, whose choice sets the project type.
        d->pages()->setCurrentIndex(1);
        test::choose(d->findChild<QComboBox *>(u"C5"_s), u"通信线路工程"_s);
        d->findChild<QPushButton *>(u"确定"_s)->click();
        // If the settings dialog refuses the input and stays open, it is rejected so the test
        // cannot hang; the asserts below then fail instead.
        if (d->isVisible())
            d->reject();
    });
    tree().runTool(u"minew1"_s);
    ASSERT_TRUE(settingsShown);
    ASSERT_EQ(doc().curprojno, u"010101"_s);
    // The combo's choice is stored in xtbl under 变量 C and 编号 5.
    EXPECT_EQ(db().scalar(u"SELECT 值 FROM xtbl WHERE 项目编号='010101' AND 变量='C' AND 编号=5"_s)
                  .toString(),
              u"通信线路工程"_s);

    // A quota from the browser: its row in the quota list double-clicked, the quantity typed.
    budget::Frmys *frmys = window->budgetWindow();
    frmys->openGroup(budget::ViewGroup::TableThree);
    frmys->clickView(budget::View::Quotas);
    budget::QuotaBrowser *browser = frmys->quotaBrowser();
    const QString code = u"TXL2-905"_s;
    // The chapter is the desyb row whose 起始定额编号 equals the dek 索引 of the code; the query orders by
    // id.
    const int chapter = state->libconn
                            .scalar(u"SELECT id FROM desyb WHERE 起始定额编号="
                                    "(SELECT 索引 FROM dek WHERE 编号=?) ORDER BY id"_s,
                                    {code})
                            .toInt();
    // A chapter id above 0 means the lookup found one.
    ASSERT_GT(chapter, 0);
    browser->selectChapter(chapter);
    ASSERT_TRUE(browser->findQuota(code));
    // The double click opens Frmhs, where the quantity 12.5 is typed and accepted.
    onModal(u"Frmhs"_s, [&](QWidget *w) {
        auto *d = static_cast<budget::Frmhs *>(w);
        snap(d, u"walk_frmhs"_s);
        test::type(d->quantityBox(), u"12.5"_s);
        d->accept();
    });
    QTableView *list = browser->quotaList();
    const QPoint at = list->visualRect(list->currentIndex()).center();
    // A double click is a press followed by a second press on the same cell.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // The added b3j row carries the typed quantity, 12.5.
    ASSERT_EQ(db().scalar(u"SELECT 数量 FROM b3j WHERE 项目编号='010101' AND 定额编号=?"_s, {code})
                  .toDouble(),
              12.5);

    // 造价计算 fills tables two, five and one.
    window->dispatch(u"miEzjs"_s);
    const auto amount = [&](const QString &sql) { return db().scalar(sql).toDouble(); };
    // Each entry pairs a label with its query; the label names the failing table in a failure
    // message.
    const QString tables[][2] = {
        {u"B2"_s, u"SELECT 合计 FROM B2 WHERE 项目编号='010101' AND 费用名称='建筑安装工程费'"_s},
        {u"B2 人工费"_s, u"SELECT 合计 FROM B2 WHERE 项目编号='010101' AND 费用名称='人工费'"_s},
        {u"B5J"_s, u"SELECT max(合计) FROM B5J WHERE 项目编号='010101'"_s},
        {u"B1"_s, u"SELECT max(总价值_人民币) FROM B1 WHERE 项目编号='010101'"_s},
    };
    QList<double> figures;
    // The figures must all be positive and are kept so they can be compared after the file is
    // reopened.
    for (const auto &t : tables) {
        figures << amount(t[1]);
        EXPECT_GT(figures.last(), 0) << t[0].toStdString();
    }
    // The tree shows the single project's new figures.
    EXPECT_EQ(tree().costBox()->text(),
              QString::number(
                  amount(u"SELECT 总价值_人民币 FROM B1 WHERE 项目编号='010101' AND rectype=4"_s),
                  'f', 2));
    EXPECT_NE(tree().costBox()->text(), u"0.00"_s);
    snap(window.get(), u"walk_budget"_s);
    // The file is saved first, then closed in Ask mode; the close must succeed and leave no file
    // open.
    ASSERT_TRUE(window->projectFile().save().ok());
    ASSERT_TRUE(window->projectFile().close(document::CloseMode::Ask));
    EXPECT_FALSE(window->hasOpenFile());

    // On the recent page, column 3 of the first entry holds the full path of the file just saved.
    onModal(u"Frmxd"_s, [&](QWidget *) {
        navigation::Frmxd *wizard = window->quickWizard();
        wizard->pages()->setCurrentIndex(navigation::Frmxd::RecentPage);
        ASSERT_GE(wizard->recentList()->topLevelItemCount(), 1);
        snap(wizard, u"frmxd_recent"_s);
        wizard->recentList()->setCurrentItem(wizard->recentList()->topLevelItem(0));
        EXPECT_EQ(wizard->recentList()->topLevelItem(0)->text(3), file);
        wizard->accept();
    });
    window->dispatch(u"miFopen"_s);
    ASSERT_TRUE(window->hasOpenFile());
    EXPECT_EQ(doc().gcpath, file);
    EXPECT_EQ(doc().curprojno, u"010101"_s);
    EXPECT_EQ(doc().gcname, u"[010101]光缆线路"_s);
    // Exactly one b3j row has the code, so saving and reopening did not duplicate it.
    EXPECT_EQ(db().scalar(u"SELECT count(*) FROM b3j WHERE 项目编号='010101' AND 定额编号=?"_s,
                          {code})
                  .toInt(),
              1);
    // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place, so recomputed sums
    // that differ by rounding only still pass.
    for (int i = 0; i < figures.size(); ++i)
        EXPECT_DOUBLE_EQ(amount(tables[i][1]), figures.at(i)) << tables[i][0].toStdString();
    EXPECT_GE(nodeNamed(u"一组"_s), 0);
}

// Started with a file in quotes: the file opens and neither the tips nor the wizard appear.
TEST_F(Navigation, StartsWithTheFileOfTheCommandLine)
{
    const QString file = test::makeSampleProject(folder(), projects() + u"/命令行.qvgc"_s);
    app::Forgy splash;
    // The path is passed wrapped in double quotes.
    app::StartSequence start(*window, splash, {5, u"\""_s + file + u"\""_s, true});
    QSignalSpy finished(&start, &app::StartSequence::finished);
    QString modal;
    // The handler only records a tip dialog if one appears; an empty name afterwards means none
    // did.
    onModal(u"frmTip"_s, [&](QWidget *w) {
        modal = w->objectName();
        static_cast<QDialog *>(w)->reject();
    });
    start.start();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(window->hasOpenFile());
    EXPECT_EQ(doc().gcpath, file);
    EXPECT_TRUE(modal.isEmpty());
    // No Frmxd child exists at all, so the wizard was never created.
    EXPECT_FALSE(window->findChild<navigation::Frmxd *>());
}

// The wizard's load offers the working copies a crash left, once, when started without a file.
TEST_F(Navigation, WizardLoadOffersRecovery)
{
    // A copy named with the "~$" prefix in the program folder is a working copy left behind by a
    // crash.
    QFile::copy(folder().templatePath(), path(u"~$丢失.qvgc"_s));
    // Without a file on the command line, loading the wizard asks the recovery question, which is
    // answered Yes.
    window->startedWithFile = false;
    prompt.yesNoAnswers.enqueue(true);
    window->quickWizard();
    EXPECT_TRUE(prompt.saw(u"系统检测到你上次意外退出,是否恢复上次文件？"_s));
    // Recovery moves the copy into the projects folder under its name without the prefix and
    // removes the working copy.
    EXPECT_TRUE(QFileInfo::exists(projects() + u"/丢失.qvgc"_s));
    EXPECT_FALSE(QFileInfo::exists(path(u"~$丢失.qvgc"_s)));
    // The recovered file is listed.
    EXPECT_EQ(window->quickWizard()->fileList()->topLevelItemCount(), 1);
}
