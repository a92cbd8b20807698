// What a new user meets, offscreen: Qt's own texts in Chinese, the save questions, the new-project
// flow, the answers to bad input, the feedback after long actions, the settings that must agree,
// and the help.

#include "app/ui/dialog_prompt.h"
#include "app/ui/forgy.h"
#include "app/ui/main_window.h"
#include "app/ui/translations.h"
#include "budget/table_model.h"
#include "budget/ui/frmhs.h"
#include "budget/ui/frmys.h"
#include "budget/ui/quota_browser.h"
#include "document/project_file.h"
#include "navigation/ui/frmtree.h"
#include "navigation/ui/frmxd.h"
#include "reports/ui/frmview.h"
#include "reports/ui/report_viewer.h"
#include "settings/ui/frmset.h"
#include "settings/ui/settings_windows.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/app/sample_window.h"
#include "tests/support/widget_input.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>

#include <functional>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Runs `act` on the first modal widget of type T that becomes active.
template<typename T>
void onModal(std::function<void(T *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w)
            return;
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start();
}

// A button's text without its mnemonic: "是(&Y)" reads 是.
QString plain(QString text)
{
    text.remove(u'&');
    const qsizetype bracket = text.indexOf(u'(');
    return bracket > 0 ? text.left(bracket) : text;
}

QStringList buttonTexts(const QList<QAbstractButton *> &buttons)
{
    QStringList texts;
    for (const QAbstractButton *b : buttons)
        texts << plain(b->text());
    texts.sort();
    return texts;
}

} // namespace

class FirstUse : public test::SampleWindowTest
{
protected:
    budget::TableModel &grid() { return *frmys->model(); }
    QString text(const QString &sql, const QVariantList &params = {})
    {
        return doc().projconn().scalar(sql, params).toString();
    }
    void show(const QString &view)
    {
        const budget::View shown = budget::viewFromKey(view).value();
        frmys->openGroup(budget::groupOf(shown));
        frmys->clickView(shown);
    }
    QLineEdit *openLineEditor() const
    {
        for (auto *w :
             frmys->grid()->viewport()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
    // Types `value` into cell (row of `id`, column) and leaves it with `key`.
    void typeInRow(qint64 id, int column, const QString &value, Qt::Key key)
    {
        const QModelIndex cell = grid().index(grid().rowOfId(id), column);
        ASSERT_TRUE(cell.isValid()) << id;
        frmys->grid()->setCurrentIndex(cell);
        frmys->grid()->edit(cell);
        QLineEdit *line = openLineEditor();
        ASSERT_TRUE(line);
        line->selectAll();
        test::keys(line, value);
        QTest::keyClick(line, key);
        settle();
    }
    // A quota row entered through the quantity dialog.
    qint64 enterQuota(const QString &code, const QString &quantity)
    {
        show(u"but31"_s);
        dialog.quantity = quantity;
        frmys->enterItem(code);
        settle();
        return doc()
            .projconn()
            .scalar(u"SELECT max(id) FROM b3j WHERE 定额编号=?"_s, {code})
            .toLongLong();
    }
    QString status() const { return window->statusBar()->currentMessage(); }
};

// Qt's buttons and file dialogs speak Chinese once the translations are loaded: a question's
// buttons read 是, 否 and 取消, the quantity dialog's 确定 and 取消.
TEST_F(FirstUse, QtsOwnTextsAreChinese)
{
    ASSERT_TRUE(app::installQtTranslations(*qApp));
    app::DialogPrompt dialogs(window.get());
    QStringList buttons;
    onModal<QMessageBox>([&](QMessageBox *box) {
        buttons = buttonTexts(box->buttons());
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(dialogs.askYesNoCancel(u"退出本系统，是否保存[样例]工程文件！"_s),
              Prompt::Answer::Cancel);
    EXPECT_EQ(buttons, (QStringList{u"取消"_s, u"否"_s, u"是"_s}));

    auto *quantity = window->findChild<budget::Frmhs *>();
    ASSERT_TRUE(quantity);
    auto *box = quantity->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(box);
    EXPECT_EQ(buttonTexts(box->buttons()), (QStringList{u"取消"_s, u"确定"_s}));

    QFileDialog files(window.get());
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_NE(files.labelText(QFileDialog::LookIn), u"Look in:"_s);
    EXPECT_NE(files.labelText(QFileDialog::FileName), u"File name:"_s);
}

// Each file dialog starts in the folder its command is about: 我的工程 for project and table
// files, 导出报表 for an exported report.
TEST_F(FirstUse, FileDialogsStartWhereTheirFilesBelong)
{
    show(u"but11"_s);
    window->dispatch(u"miEopen"_s);
    window->dispatch(u"miEbc"_s);
    window->dispatch(u"miFopenfile"_s);
    ASSERT_EQ(prompt.fileRequests.size(), 3);
    for (const FileDialogRequest &r : std::as_const(prompt.fileRequests))
        EXPECT_EQ(QDir(r.folder), QDir(folder().projectsFolder())) << r.title.toStdString();

    // The report shown exported to PDF: the dialog opens in 导出报表 with the report's name.
    frmys->openGroup(budget::ViewGroup::Reports);
    ASSERT_TRUE(window->reportPane()->report()->isLoaded());
    QString startedIn;
    QString proposed;
    onModal<QFileDialog>([&](QFileDialog *d) {
        startedIn = d->directory().absolutePath();
        proposed = d->selectedFiles().value(0);
        d->reject();
    });
    // The viewer's own 导出PDF (miFpdf checks the pre-selection and exports a batch instead).
    QAction *exportPdf = nullptr;
    for (QAction *a : window->printViewer()->findChildren<QAction *>())
        if (a->text() == u"导出PDF"_s)
            exportPdf = a;
    ASSERT_NE(exportPdf, nullptr);
    exportPdf->trigger();
    EXPECT_EQ(QDir(startedIn), QDir(folder().path(u"导出报表"_s)));
    EXPECT_TRUE(proposed.endsWith(u".pdf"_s)) << proposed.toStdString();
}

// The save question comes only after a change, offers 取消, and 取消 keeps the program open
// with the file as it was. After 保存 nothing is asked.
TEST_F(FirstUse, SaveQuestionOnlyAfterAChangeAndCancelKeepsTheProgramOpen)
{
    EXPECT_FALSE(window->projectFile().isModified());
    const qint64 row = enterQuota(u"TXL1-005"_s, u"4"_s);
    ASSERT_GT(row, 0);
    EXPECT_TRUE(window->projectFile().isModified());

    prompt.answers.enqueue(Prompt::Answer::Cancel);
    window->close();
    EXPECT_EQ(prompt.texts(), QStringList{u"退出本系统，是否保存[样例]工程文件！"_s});
    EXPECT_EQ(prompt.messages.value(0).kind, ScriptedPrompt::Kind::YesNoCancel);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->hasOpenFile());
    EXPECT_EQ(text(u"SELECT 数量 FROM b3j WHERE id=?"_s, {row}), u"4"_s);

    // 保存 (Ctrl+S) says where the file went; the next close asks nothing.
    EXPECT_EQ(window->action(u"miFSave"_s)->shortcut(), QKeySequence(QKeySequence::Save));
    window->action(u"miFSave"_s)->trigger();
    settle();
    EXPECT_TRUE(status().startsWith(u"已保存到 "_s)) << status().toStdString();
    EXPECT_FALSE(window->projectFile().isModified());
    prompt.messages.clear();
    window->close();
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u'\n').toStdString();
    EXPECT_FALSE(window->hasOpenFile());
}

// Bad input is answered where it was typed: a number the library does not know is named and its
// row marked, a new row left with Esc goes again, letters in 数量 are explained.
TEST_F(FirstUse, BadInputIsNamedAndEscLeavesNoStrayRow)
{
    const qint64 quota = enterQuota(u"TXL1-005"_s, u"4"_s);
    ASSERT_GT(quota, 0);
    QUndoStack *steps = frmys->undoStack();

    // 插入, then Esc in the prefilled number: the row goes, with nothing left to redo.
    frmys->grid()->setCurrentIndex(grid().index(grid().rowOfId(quota), 1));
    const int rows = grid().rowCount();
    const int mark = steps->index();
    window->dispatch(u"miEinsert"_s);
    settle();
    ASSERT_EQ(grid().rowCount(), rows + 1);
    const qint64 blank = grid().id(frmys->grid()->currentIndex().row());
    frmys->grid()->edit(frmys->grid()->currentIndex());
    QLineEdit *editor = openLineEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), u"TXL1-"_s);
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    EXPECT_EQ(grid().rowCount(), rows);
    EXPECT_EQ(grid().rowOfId(blank), -1);
    EXPECT_EQ(text(u"SELECT count(*) FROM b3j WHERE id=?"_s, {blank}), u"0"_s);
    EXPECT_EQ(steps->index(), mark);
    EXPECT_FALSE(steps->canRedo());
    // A row that got something stays.
    window->dispatch(u"miEinsert"_s);
    settle();
    const qint64 kept = grid().id(frmys->grid()->currentIndex().row());
    typeInRow(kept, 2, u"自编子目"_s, Qt::Key_Tab);
    frmys->grid()->setCurrentIndex(grid().index(grid().rowOfId(kept), 1));
    frmys->grid()->edit(frmys->grid()->currentIndex());
    ASSERT_TRUE(openLineEditor());
    QTest::keyClick(openLineEditor(), Qt::Key_Escape);
    settle();
    EXPECT_GE(grid().rowOfId(kept), 0);

    // An unknown number: named in the status bar, its row marked until it has a name.
    window->dispatch(u"miEinsert"_s);
    settle();
    const qint64 unknown = grid().id(frmys->grid()->currentIndex().row());
    typeInRow(unknown, 1, u"TXL9-999"_s, Qt::Key_Return);
    EXPECT_TRUE(status().contains(u"TXL9-999"_s)) << status().toStdString();
    const int at = grid().rowOfId(unknown);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(grid().rowNote(at).contains(u"TXL9-999"_s));
    EXPECT_EQ(grid().index(at, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 210, 210));
    EXPECT_TRUE(grid().index(at, 2).data(Qt::ToolTipRole).toString().contains(u"TXL9-999"_s));
    EXPECT_TRUE(grid().rowNote(grid().rowOfId(quota)).isEmpty());
    typeInRow(unknown, 2, u"自编光缆测量"_s, Qt::Key_Tab);
    EXPECT_TRUE(grid().rowNote(grid().rowOfId(unknown)).isEmpty());

    // Letters in 数量: the message box as before, and the status bar says what was wrong.
    prompt.messages.clear();
    typeInRow(quota, 4, u"abc"_s, Qt::Key_Tab);
    EXPECT_EQ(prompt.texts(), QStringList{u"当前数据无法保存！请检查输入是否有误！"_s});
    EXPECT_TRUE(status().startsWith(u"数量：“abc”既不是数字"_s)) << status().toStdString();
    EXPECT_EQ(text(u"SELECT 数量 FROM b3j WHERE id=?"_s, {quota}), u"4"_s);
}

// Confirming 工程设置 is one step that 撤消 takes back and 重做 puts again; the report shown
// is drawn again after the settings and after an export.
TEST_F(FirstUse, SettingsAreOneUndoableStepAndTheReportStaysShown)
{
    const qint64 quota = enterQuota(u"TXL1-005"_s, u"4"_s);
    ASSERT_GT(quota, 0);
    const int before = frmys->undoStack()->index();
    const QString t4 = u"SELECT 值 FROM xtbl WHERE 项目编号='010101' AND 变量='T' AND 编号=4"_s;
    const QString oldT4 = text(t4);
    onModal<settings::ui::Frmset>([](settings::ui::Frmset *d) {
        d->pages()->setCurrentIndex(1);
        test::type(d->findChild<QLineEdit *>(u"T4"_s), u"88"_s);
        d->findChild<QPushButton *>(u"确定"_s)->click();
        if (d->isVisible())
            d->reject();
    });
    window->dispatch(u"miFname"_s);
    settle();
    EXPECT_EQ(text(t4), u"88"_s);
    ASSERT_EQ(frmys->undoStack()->index(), before + 1);
    EXPECT_EQ(frmys->undoStack()->undoText(), u"工程设置"_s);
    EXPECT_TRUE(status().contains(u"工程设置"_s)) << status().toStdString();
    // The quota step before it is still there.
    EXPECT_GT(before, 0);
    window->action(u"miEundo"_s)->trigger();
    settle();
    EXPECT_EQ(text(t4), oldT4);
    EXPECT_EQ(frmys->undoStack()->index(), before);
    window->action(u"miEredo"_s)->trigger();
    settle();
    EXPECT_EQ(text(t4), u"88"_s);

    // The report group: the report stays drawn after the settings and after an export.
    frmys->openGroup(budget::ViewGroup::Reports);
    reports::ReportViewer *viewer = window->printViewer();
    ASSERT_TRUE(viewer->document().has_value());
    const QString shown = window->reportPane()->selectedReport();
    onModal<settings::ui::Frmset>([](settings::ui::Frmset *d) {
        d->pages()->setCurrentIndex(1);
        test::type(d->findChild<QLineEdit *>(u"T4"_s), u"90"_s);
        d->findChild<QPushButton *>(u"确定"_s)->click();
        if (d->isVisible())
            d->reject();
    });
    window->dispatch(u"miFname"_s);
    settle();
    EXPECT_TRUE(viewer->document().has_value());
    EXPECT_GT(viewer->pageCount(), 0);

    window->reportPane()->openExportFolder = false;
    window->reportPane()->setChecked(shown, true);
    window->dispatch(u"miFpdf"_s);
    settle();
    EXPECT_TRUE(status().startsWith(u"已导出 1 个报表到 "_s)) << status().toStdString();
    EXPECT_TRUE(status().contains(u"用时"_s));
    EXPECT_TRUE(viewer->document().has_value());
    EXPECT_GT(viewer->pageCount(), 0);
    EXPECT_EQ(window->reportPane()->selectedReport(), shown);
}

// 施工调遣里程 and "施工现场与企业的距离超过35Km以外" must agree: the dialog says so beside them
// while they do not, and ticks nothing itself.
TEST_F(FirstUse, DispatchHintShowsWhileDistanceAndBoxDisagree)
{
    bool checked = false;
    onModal<settings::ui::Frmset>([&](settings::ui::Frmset *d) {
        d->pages()->setCurrentIndex(1);
        QLabel *hint = d->dispatchHintLabel();
        auto *box = d->findChild<QCheckBox *>(u"K33"_s);
        auto *distance = d->findChild<QLineEdit *>(u"T4"_s);
        ASSERT_TRUE(hint && box && distance);
        if (box->isChecked())
            box->click();
        test::type(distance, u"20"_s);
        EXPECT_FALSE(hint->isVisible());
        test::type(distance, u"120"_s);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_TRUE(hint->text().contains(u"120"_s)) << hint->text().toStdString();
        EXPECT_TRUE(hint->text().contains(u"施工队伍调遣费"_s));
        EXPECT_FALSE(box->isChecked());
        box->click();
        EXPECT_FALSE(hint->isVisible());
        test::type(distance, u"30"_s);
        EXPECT_TRUE(hint->isVisible());
        box->click();
        EXPECT_FALSE(hint->isVisible());
        checked = box->isChecked();
        d->reject();
    });
    window->dispatch(u"miFname"_s);
    EXPECT_FALSE(checked);
}

// A new file from the blank template leads straight into the settings of its first single
// project; the window then shows that single project, ready for quota items. The commands that
// make files, groups and single projects say in their tips what they make.
TEST_F(FirstUse, ANewFileLeadsIntoItsFirstSingleProject)
{
    EXPECT_TRUE(window->action(u"miFnew"_s)->toolTip().contains(u"工程文件"_s));
    const QString group = window->projectTree()->tool(u"minew0"_s)->toolTip();
    const QString single = window->projectTree()->tool(u"minew1"_s)->toolTip();
    EXPECT_TRUE(group.contains(u"分组"_s)) << group.toStdString();
    EXPECT_TRUE(single.contains(u"单项工程"_s)) << single.toStdString();

    navigation::Frmxd *wizard = window->quickWizard();
    QString title;
    QString constructionProject;
    onModal<settings::ui::Frmset>([&](settings::ui::Frmset *d) {
        title = d->windowTitle();
        constructionProject = d->findChild<QLineEdit *>(u"T1"_s)->text();
        test::type(d->findChild<QLineEdit *>(u"T0"_s), u"010101"_s);
        test::type(d->findChild<QLineEdit *>(u"T2"_s), u"主干光缆"_s);
        d->findChild<QPushButton *>(u"确定"_s)->click();
        if (d->isVisible())
            d->reject();
    });
    QTimer::singleShot(0, wizard, [wizard] {
        wizard->pages()->setCurrentIndex(navigation::Frmxd::NewPage);
        wizard->templateList()->setCurrentRow(0);
        wizard->nameBox()->setText(u"新线路"_s);
        wizard->accept();
    });
    window->dispatch(u"miFnew"_s);
    settle();
    EXPECT_EQ(doc().gcpath, folder().projectsFolder() + u"/新线路.qvgc"_s);
    EXPECT_EQ(title, u"新建工程"_s);
    EXPECT_EQ(constructionProject, u"新线路"_s);
    EXPECT_EQ(doc().curprojno, u"010101"_s);
    EXPECT_EQ(doc().gcname, u"[010101]主干光缆"_s);
    EXPECT_TRUE(frmys->grid()->isEnabled());
    EXPECT_TRUE(frmys->viewBar()->isVisible());
    EXPECT_TRUE(window->action(u"miEzjs"_s)->isEnabled());
}

// F1 opens the manual's page of the window it is pressed in, a modal dialog included; the help
// menu opens the manual, 编制办法 and 定额说明 its pages on the fee rules and the quotas; 学习教程
// the getting-started page; 关于 shows the splash with the version and build.
TEST_F(FirstUse, F1OpensTheManualPageOfTheActiveWindow)
{
    QList<QUrl> opened;
    window->openUrl = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    const auto page = [&] {
        return opened.isEmpty() ? QString() : QFileInfo(opened.last().toLocalFile()).fileName();
    };
    ASSERT_TRUE(QFileInfo::exists(folder().path(u"帮助/index.html"_s)));

    show(u"but31"_s);
    frmys->grid()->setFocus();
    QTest::keyClick(frmys->grid(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(page(), u"budget_window.html"_s);
    EXPECT_EQ(opened.last().fragment(), u"but3"_s);
    EXPECT_TRUE(opened.last().isLocalFile());

    onModal<settings::ui::Frmset>([](settings::ui::Frmset *d) {
        QWidget *box = d->findChild<QLineEdit *>(u"T0"_s);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
        d->reject();
    });
    window->dispatch(u"miFname"_s);
    EXPECT_EQ(page(), u"settings.html"_s);

    const std::pair<QString, QString> entries[] = {{u"miHbz"_s, u"index.html"_s},
                                                   {u"miHdoc"_s, u"fee_rules.html"_s},
                                                   {u"miHdoc1"_s, u"quota_notes.html"_s},
                                                   {u"miEvcd"_s, u"getting_started.html"_s}};
    for (const auto &[entry, expected] : entries) {
        ASSERT_TRUE(window->action(entry)->isEnabled()) << entry.toStdString();
        window->action(entry)->trigger();
        EXPECT_EQ(page(), expected) << entry.toStdString();
        EXPECT_TRUE(QFileInfo::exists(opened.last().toLocalFile()));
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u'\n').toStdString();

    ASSERT_TRUE(window->action(u"miHabout"_s)->isEnabled());
    window->action(u"miHabout"_s)->trigger();
    auto *about = window->findChild<app::Forgy *>(u"about"_s);
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    ASSERT_TRUE(about->buildLabel());
    EXPECT_TRUE(about->buildLabel()->text().contains(QString::fromLatin1(TELVANTA_VERSION)));
    EXPECT_TRUE(about->buildLabel()->text().contains(u"构建"_s));
    QTest::mouseClick(about, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

// The small things: 关闭 in the 工程 menu; column widths the person chose are kept; 表三乙 shows
// the shift count the amount is computed from; the pop-ups appear only where they act; the
// report highlighted is the report shown.
TEST_F(FirstUse, SmallThings)
{
    QSettings().remove(u"budgetWindow"_s);
    // 关闭: in the menu, closes the file (nothing unsaved, nothing asked) and leaves the window.
    auto *fileMenu = window->findChild<QMenu *>(u"popFile"_s);
    ASSERT_TRUE(fileMenu);
    EXPECT_TRUE(fileMenu->actions().contains(window->action(u"miFclose"_s)));

    // A column the person widened keeps its width across views and windows.
    show(u"but31"_s);
    QHeaderView *header = frmys->grid()->horizontalHeader();
    header->resizeSection(2, 555);
    show(u"but11"_s);
    show(u"but31"_s);
    EXPECT_EQ(frmys->grid()->columnWidth(2), 555);

    // 表三乙: 结算数量 with the three decimals its amount uses.
    const qint64 quota = enterQuota(u"TXL2-006"_s, u"1.3"_s);
    ASSERT_GT(quota, 0);
    show(u"but32"_s);
    int machine = -1;
    for (int r = 0; r < grid().rowCount() && machine < 0; ++r) {
        if (!grid().value(r, 1).toString().isEmpty() && grid().value(r, 8).toDouble() > 0)
            machine = r;
    }
    ASSERT_GE(machine, 0);
    const double shifts = grid().value(machine, 8).toDouble();
    EXPECT_EQ(grid().index(machine, 8).data().toString(), QString::number(shifts, 'f', 3));

    // popgcl only over an editable quota row, pophl only in a file with its version row.
    show(u"but31"_s);
    QTableView *lines = frmys->quotaBrowser()->detailGrid(3);
    QSignalSpy linesMenu(frmys, &budget::Frmys::linesMenuRequested);
    frmys->grid()->setCurrentIndex(grid().index(grid().rowOfId(quota), 4));
    Q_EMIT lines->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(linesMenu.size(), 1);
    frmys->grid()->setCurrentIndex(grid().index(grid().rowCount() - 1, 4)); // 总计: read-only
    Q_EMIT lines->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(linesMenu.size(), 1);
    QSignalSpy detailMenu(frmys, &budget::Frmys::detailMenuRequested);
    frmys->grid()->setCurrentIndex(grid().index(grid().rowOfId(quota), 4));
    doc().hasversion = false;
    Q_EMIT frmys->quotaBrowser()->detailGrid(2)->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(detailMenu.size(), 0);
    doc().hasversion = true;
    Q_EMIT frmys->quotaBrowser()->detailGrid(2)->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(detailMenu.size(), 1);
    if (auto *menu = window->findChild<QMenu *>(u"pophl"_s))
        menu->hide();

    // 报表输出: moving the highlight shows that report.
    frmys->openGroup(budget::ViewGroup::Reports);
    reports::Frmview *pane = window->reportPane();
    // The first folder of reports (the construction project's summary comes before it).
    QTreeWidgetItem *first = nullptr;
    for (int i = 0; i < pane->tree()->topLevelItemCount() && !first; ++i)
        if (pane->tree()->topLevelItem(i)->childCount() > 2)
            first = pane->tree()->topLevelItem(i);
    ASSERT_TRUE(first);
    pane->tree()->setCurrentItem(first->child(2));
    settle();
    EXPECT_EQ(pane->selectedReport(), first->child(2)->text(0));
    EXPECT_TRUE(window->printViewer()->document()->layout.title.contains(first->child(2)->text(0))
                || pane->report()->reportTemplate().title.contains(first->child(2)->text(0)))
        << window->printViewer()->document()->layout.title.toStdString();

    // 关闭 with nothing unsaved asks nothing; the window stays, empty.
    ASSERT_TRUE(window->projectFile().save());
    prompt.messages.clear();
    window->action(u"miFclose"_s)->trigger();
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_FALSE(window->hasOpenFile());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->action(u"miFclose"_s)->isEnabled());
}
