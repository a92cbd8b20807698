// The library windows driven offscreen from the main window, on a program folder of its own (a
// copy of the shipped library in a temporary folder): the quota library, the material and
// machine library as editor and as picker, the common lists and the handbook.

#include "budget/view_keys.h"
#include "budget/budget_document.h"
#include "budget/table_model.h"
#include "budget/ui/quota_browser.h"
#include "library/handbook.h"
#include "library/handbook_model.h"
#include "library/library_item_model.h"
#include "library/quota_library.h"
#include "library/quota_models.h"
#include "library/ui/frmdek.h"
#include "library/ui/library_delegate.h"
#include "library/ui/frmjgk.h"
#include "library/ui/frmsc.h"
#include "library/ui/frmxx.h"
#include "library/ui/quota_import_dialog.h"
#include "reports/workbook_writer.h"
#include "reports/report_data.h"
#include "settings/project_settings.h"
#include "settings/project_variables.h"
#include "store/data_files.h"
#include "store/database.h"
#include "tests/app/sample_window.h"
#include "tests/support/widget_input.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

class LibraryWindows : public test::SampleWindowTest
{
protected:
    store::Database &lib() { return state->libconn; }
    QString text(const QString &sql, const QVariantList &params = {})
    {
        return lib().scalar(sql, params).toString();
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return lib().scalar(sql, params, -1).toInt();
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // Runs `inside` on the modal window the command opens, then closes it if still open.
    template<typename Window>
    void whileModal(const QString &command, const std::function<void(Window &)> &inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *modal = qobject_cast<Window *>(QApplication::activeModalWidget());
            ASSERT_TRUE(modal) << "no modal window";
            ran = true;
            inside(*modal);
            if (modal->isVisible())
                modal->reject();
        });
        window->dispatch(command);
        EXPECT_TRUE(ran);
    }
    // Types into a cell through its editor and leaves it with Enter.
    static void type(QTableView *view, const QModelIndex &cell, const QString &value)
    {
        view->setFocus();
        view->setCurrentIndex(cell);
        view->edit(cell);
        QLineEdit *line = nullptr;
        for (auto *w : view->viewport()->findChildren<QLineEdit *>()) {
            if (w->isVisible())
                line = w;
        }
        ASSERT_TRUE(line) << "no editor on " << cell.row() << "," << cell.column();
        line->selectAll();
        test::keys(line, value);
        QTest::keyClick(line, Qt::Key_Return);
        settle();
    }
    library::Frmdek *openQuotaLibrary()
    {
        window->dispatch(u"middek"_s);
        library::Frmdek *dek = window->quotaLibrary();
        EXPECT_TRUE(dek);
        return dek;
    }
    int rowOf(library::QuotaListModel *model, const QString &number)
    {
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->quota(r).number == number)
                return r;
        }
        return -1;
    }
    // A second library with two supplementary quotas, made here.
    QString makeOtherLibrary()
    {
        const QString path = tempPath(u"同事的补充定额.qvde"_s);
        EXPECT_TRUE(store::createEmptyFile(store::FileKind::Library, path).ok());
        store::Database other(store::FileKind::Library);
        EXPECT_TRUE(other.open(path).ok());
        EXPECT_TRUE(other.exec(u"INSERT INTO dek (编号, 名称, 单位, 技工工日, 索引, 标志) VALUES "
                               "('BC-001', '同事''的子目', '个', 1, 'TXL1-001', 0), "
                               "('BC-002', '同事的第二个子目', '个', 2, 'TXL1-001', 0)"_s));
        EXPECT_TRUE(other.exec(u"INSERT INTO dezck (定额编号, 材料编号, 材料名称, 数量) VALUES "
                               "('BC-001', 'GL0004', '光缆', 1.02)"_s));
        EXPECT_TRUE(other.exec(u"INSERT INTO dejxk (定额编号, 机械编号, 机械名称, 台班数量) VALUES "
                               "('BC-002', 'TXJ001', '光纤熔接机', 0.1)"_s));
        return path;
    }
    void shoot(QWidget *widget, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            EXPECT_TRUE(widget->grab().save(dir + u"/"_s + name + u".png"_s));
        }
    }
};

TEST_F(LibraryWindows, TheLibraryCommandsAreOn)
{
    for (const QString &name :
         {u"middek"_s, u"midjgk"_s, u"midjxk"_s, u"midxxk"_s, u"mifys"_s, u"popjg"_s}) {
        ASSERT_TRUE(window->action(name)) << name.toStdString();
        EXPECT_TRUE(window->action(name)->isEnabled()) << name.toStdString();
        EXPECT_NE(window->action(name)->toolTip(), u"尚未提供"_s) << name.toStdString();
    }
}

// The quota library window: a child window, maximized; a supplementary quota inserted, named
// with apostrophes, given materials and machines through the number cell and the picker, found
// by the search, entered into table three at once, and deleted; a system quota is refused.
TEST_F(LibraryWindows, QuotaLibraryAddsEditsAndDeletesSupplementaryQuotas)
{
    library::Frmdek *dek = openQuotaLibrary();
    ASSERT_TRUE(dek);
    auto *sub = qobject_cast<QMdiSubWindow *>(dek->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->windowTitle(), u"定额库维护"_s);
    ASSERT_GT(dek->tree()->topLevelItemCount(), 0);
    library::QuotaListModel *quotas = dek->quotaModel();
    ASSERT_GT(quotas->rowCount(), 0);
    // A library quota shows its protection and its number cannot be edited.
    EXPECT_EQ(quotas->index(0, library::QuotaSystem).data(Qt::CheckStateRole).toInt(),
              int(Qt::Checked));
    EXPECT_FALSE(quotas->flags(quotas->index(0, library::QuotaNumber)) & Qt::ItemIsEditable);
    EXPECT_FALSE(quotas->index(0, library::QuotaNumber).data(Qt::ToolTipRole).toString().isEmpty());
    const QString key = dek->chapterKey();

    // Deleting a library quota is refused.
    dek->quotaGrid()->setFocus();
    dek->quotaGrid()->setCurrentIndex(quotas->index(0, 1));
    const QString systemNumber = quotas->quota(0).number;
    dek->tool(u"butsc"_s)->trigger();
    EXPECT_TRUE(prompt.saw(u"警告！该记录为系统记录,不能删除"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号=?"_s, {systemNumber}), 1);

    // 插入: BC-001 in the current chapter, its name cell open for typing.
    dek->tool(u"butcr"_s)->trigger();
    settle();
    const int row = rowOf(quotas, u"BC-001"_s);
    ASSERT_GE(row, 0);
    EXPECT_EQ(text(u"SELECT 索引 FROM dek WHERE 编号='BC-001'"_s), key);
    EXPECT_EQ(dek->quotaGrid()->currentIndex().row(), row);
    bool editing = false;
    for (auto *line : dek->quotaGrid()->viewport()->findChildren<QLineEdit *>())
        editing = editing || line->isVisible();
    EXPECT_TRUE(editing);
    type(dek->quotaGrid(), quotas->index(row, library::QuotaName), u"O'Brien \"接头\" 盒"_s);
    type(dek->quotaGrid(), quotas->index(row, library::QuotaUnit), u"个"_s);
    type(dek->quotaGrid(), quotas->index(row, library::QuotaSkilled), u"1.5"_s);
    EXPECT_EQ(text(u"SELECT 名称 FROM dek WHERE 编号='BC-001'"_s), u"O'Brien \"接头\" 盒"_s);
    EXPECT_DOUBLE_EQ(lib().scalar(u"SELECT 技工工日 FROM dek WHERE 编号='BC-001'"_s).toDouble(),
                     1.5);
    // A number that is not one is refused with the message.
    type(dek->quotaGrid(), quotas->index(row, library::QuotaUnskilled), u"abc"_s);
    EXPECT_TRUE(prompt.saw(u"当前数据无法保存！请检查输入是否有误！"_s));
    // Notes typed are stored as they are typed.
    dek->tabs()->setCurrentIndex(2);
    dek->notes()->setFocus();
    test::keys(dek->notes(), u"含'搬运'"_s);
    EXPECT_EQ(text(u"SELECT 说明 FROM dek WHERE 编号='BC-001'"_s), u"含'搬运'"_s);

    // Materials and machines: a number typed into the empty 主材 row …
    dek->tabs()->setCurrentIndex(0);
    library::QuotaItemModel *items = dek->itemModel();
    EXPECT_EQ(items->quotaNumber(), u"BC-001"_s);
    EXPECT_EQ(items->index(0, 0).data().toString(), u"主材"_s);
    EXPECT_EQ(items->index(1, 0).data().toString(), u"机械"_s);
    const QString material = text(u"SELECT 材料编号 FROM clk ORDER BY id LIMIT 1"_s);
    type(dek->itemGrid(), items->index(0, library::ItemNumber), material);
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='BC-001' AND 材料编号=?"_s,
                    {material}),
              1);
    type(dek->itemGrid(), items->index(0, library::ItemQuantity), u"2.5"_s);
    EXPECT_DOUBLE_EQ(lib().scalar(u"SELECT 数量 FROM dezck WHERE 定额编号='BC-001'"_s).toDouble(),
                     2.5);
    // … a number the library does not know stores nothing and says so in the status bar.
    type(dek->itemGrid(), items->index(1, library::ItemNumber), u"没有这个"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='BC-001'"_s), 1);
    EXPECT_EQ(window->statusBar()->currentMessage(), u"材料库中没有编号为[没有这个]的材料"_s);

    // The cell button of the empty 机械 row opens the machine library in pick mode 1; a double
    // click adds the machine, 替换 replaces the current row's item and closes.
    const int machineRow = items->itemCount() + 1;
    ASSERT_EQ(items->kind(machineRow), library::ItemKind::Machine);
    QString firstMachine, secondMachine;
    dek->setPickerWindow([&](library::Frmjgk &picker) {
        EXPECT_EQ(picker.pickmode(), library::Frmjgk::ForQuotaLibrary);
        EXPECT_EQ(picker.windowTitle(), u"机械库维护"_s);
        EXPECT_EQ(picker.tool(u"butsc"_s)->text(), u"替换"_s);
        EXPECT_TRUE(picker.listModel()->isReadOnly());
        firstMachine = picker.listModel()->number(0);
        secondMachine = picker.listModel()->number(1);
        picker.chooseRow(0); // a double click
        picker.list()->setCurrentIndex(picker.listModel()->index(1, 1));
        picker.tool(u"butsc"_s)->trigger();
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(picker.pickmode(), library::Frmjgk::Maintenance);
    });
    const QRect cell = dek->itemGrid()->visualRect(items->index(machineRow, library::ItemNumber));
    dek->itemGrid()->setCurrentIndex(items->index(machineRow, library::ItemNumber));
    QTest::mouseClick(dek->itemGrid()->viewport(), Qt::LeftButton, {},
                      library::LibraryDelegate::buttonRect(cell).center());
    settle();
    EXPECT_EQ(count(u"SELECT count(*) FROM dejxk WHERE 定额编号='BC-001' AND 机械编号=?"_s,
                    {firstMachine}),
              0);
    EXPECT_EQ(count(u"SELECT count(*) FROM dejxk WHERE 定额编号='BC-001' AND 机械编号=?"_s,
                    {secondMachine}),
              1);
    EXPECT_EQ(text(u"SELECT 机械名称 FROM dejxk WHERE 定额编号='BC-001'"_s),
              text(u"SELECT 机械名称 FROM jxk WHERE 机械编号=?"_s, {secondMachine}));

    // The quota is there for table three at once.
    frmys->openGroup(budget::ViewGroup::TableThree);
    frmys->clickView(budget::View::Quotas);
    dialog.quantity = u"2"_s;
    frmys->enterItem(u"BC-001"_s);
    settle();
    // The quota's notes stand for its number in table three; 定额编号1 keeps the number.
    EXPECT_EQ(doc()
                  .projconn()
                  .scalar(u"SELECT 定额编号 FROM b3j WHERE 定额编号1='BC-001'"_s)
                  .toString(),
              u"含'搬运'"_s);
    EXPECT_EQ(doc()
                  .projconn()
                  .scalar(u"SELECT 项目名称 FROM b3j WHERE 定额编号1='BC-001'"_s)
                  .toString(),
              u"O'Brien \"接头\" 盒"_s);
    EXPECT_DOUBLE_EQ(doc()
                         .projconn()
                         .scalar(u"SELECT 结算技工 FROM b3j WHERE 定额编号1='BC-001'"_s)
                         .toDouble(),
                     3);

    // The chapter with its library quotas and the new one, as the user sees it.
    dek->tree()->topLevelItem(0)->setExpanded(true);
    dek->chooseChapter(dek->tree()->topLevelItem(0));
    dek->quotaGrid()->setCurrentIndex(quotas->index(rowOf(quotas, u"BC-001"_s), library::QuotaName));
    dek->tabs()->setCurrentIndex(0);
    settle();
    shoot(sub, u"frmdek"_s);

    // The search finds it by number and keeps the text.
    dek->searchBox()->setEditText(u"BC-"_s);
    dek->tool(u"find"_s)->trigger();
    EXPECT_EQ(quotas->rowCount(), 1);
    EXPECT_GE(dek->searchBox()->findText(u"BC-"_s), 0);

    // Deleting the materials grid's row asks about it.
    dek->itemGrid()->setFocus();
    dek->itemGrid()->setCurrentIndex(items->index(0, library::ItemNumber));
    dek->setActiveGrid(library::Frmdek::ActiveGrid::Items);
    prompt.yesNoAnswers << true;
    dek->tool(u"butsc"_s)->trigger();
    EXPECT_TRUE(
        prompt.saw(u"是否删除定额编号为[BC-001]子目中材机编号为["_s + material + u"]的材料?"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='BC-001'"_s), 0);

    // Deleting the quota takes its machines along.
    dek->setActiveGrid(library::Frmdek::ActiveGrid::Quotas);
    dek->quotaGrid()->setCurrentIndex(quotas->index(0, 1));
    prompt.yesNoAnswers << true;
    dek->tool(u"butsc"_s)->trigger();
    EXPECT_TRUE(prompt.saw(u"是否删除定额编号为[BC-001]子目?"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号='BC-001'"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM dejxk WHERE 定额编号='BC-001'"_s), 0);
}

TEST_F(LibraryWindows, QuotaLibraryRenamesChaptersOnlyWhileEditingIsOn)
{
    library::Frmdek *dek = openQuotaLibrary();
    ASSERT_TRUE(dek);
    QTreeWidgetItem *first = dek->tree()->topLevelItem(0);
    const qint64 id = first->data(0, Qt::UserRole).toLongLong();
    const QString stored = text(u"SELECT 内容 FROM desyb WHERE id=?"_s, {id});
    first->setText(0, u"改名"_s); // butedit not checked
    EXPECT_EQ(first->text(0), stored);
    dek->tool(u"butedit"_s)->setChecked(true);
    EXPECT_NE(dek->tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
    first->setText(0, u"O'Neil 章"_s);
    EXPECT_EQ(text(u"SELECT 内容 FROM desyb WHERE id=?"_s, {id}), u"O'Neil 章"_s);
    first->setText(0, QString()); // an empty name is refused
    EXPECT_EQ(first->text(0), u"O'Neil 章"_s);
    // Work contents typed are stored.
    dek->tabs()->setCurrentIndex(1);
    dek->workContents()->setFocus();
    dek->workContents()->moveCursor(QTextCursor::End);
    test::keys(dek->workContents(), u"'补'"_s);
    EXPECT_TRUE(text(u"SELECT 工作内容 FROM desyb WHERE id=?"_s, {id}).endsWith(u"'补'"_s));
}

// 导入补充定额: another library file's supplementary quotas with their materials and machines,
// once; the second import finds nothing new.
TEST_F(LibraryWindows, QuotaLibraryImportsAColleaguesSupplements)
{
    library::Frmdek *dek = openQuotaLibrary();
    ASSERT_TRUE(dek);
    const QString other = makeOtherLibrary();
    prompt.files << other << other << QString();
    dek->tool(u"butdr"_s)->trigger();
    ASSERT_FALSE(prompt.fileRequests.isEmpty());
    EXPECT_EQ(prompt.fileRequests.first().title, u"导入补充定额"_s);
    EXPECT_EQ(prompt.fileRequests.first().filter, u"定额库|*.qvde|"_s);
    EXPECT_TRUE(prompt.saw(u"导入定额成功！共计导入[2]项子目"_s));
    EXPECT_EQ(text(u"SELECT 名称 FROM dek WHERE 编号='BC-001'"_s), u"同事'的子目"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='BC-001'"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM dejxk WHERE 定额编号='BC-002'"_s), 1);
    dek->tool(u"butdr"_s)->trigger();
    EXPECT_TRUE(prompt.saw(u"无法导入可能定额格式不对"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号 LIKE 'BC-%'"_s), 2);
    const int messages = int(prompt.messages.size());
    dek->tool(u"butdr"_s)->trigger(); // cancelled
    EXPECT_EQ(prompt.messages.size(), messages);
}

// 从工作簿导入定额…: the workbook asked through the prompt, the sheets and columns found by
// their names, a mapping change alters the preview, 取消 stores nothing and 导入 stores the
// quotas, reports and shows them in the chapter's grid.
TEST_F(LibraryWindows, QuotaLibraryImportsQuotasFromAWorkbook)
{
    library::Frmdek *dek = openQuotaLibrary();
    ASSERT_TRUE(dek);
    ASSERT_TRUE(dek->tool(u"butdrgzb"_s));
    EXPECT_EQ(dek->tool(u"butdrgzb"_s)->text(), u"从工作簿导入定额…"_s);
    Workbook book;
    Sheet quotas;
    quotas.name = u"定额"_s;
    const QList<QVariantList>
        quotaRows{{u"编号"_s, u"名称"_s, u"单位"_s, u"技工工日"_s, u"普工工日"_s, u"章节"_s},
                  {u"BC-101"_s, u"工作簿'导入'子目"_s, u"个"_s, 1.5, 0.5, u"TXL1-001"_s},
                  {u"BC-102"_s, u"第二个子目"_s, u"百米"_s, 2.0, QVariant(), u"TXL1-001"_s},
                  {u"TXL1-001"_s, u"系统子目"_s, u"百米"_s, 2.0, 1.0, u"TXL1-001"_s},
                  {u"BC-103"_s, u"工日写错"_s, u"个"_s, u"两个"_s, 1.0, u"TXL1-001"_s}};
    Sheet materials;
    materials.name = u"材料"_s;
    const QList<QVariantList> materialRows{{u"定额编号"_s, u"材料编号"_s, u"材料名称"_s,
                                            u"规格程式"_s, u"单位"_s, u"数量"_s},
                                           {u"BC-101"_s, u"GL0004"_s, u"光缆"_s, QVariant(),
                                            u"米"_s, 1.02},
                                           {u"BC-101"_s, u"NOSUCH"_s, u"没有的材料"_s, QVariant(),
                                            u"个"_s, 1.0}};
    for (auto [sheet, rows] : {std::pair{&quotas, quotaRows}, std::pair{&materials, materialRows}}) {
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.at(r).size(); ++c) {
                if (rows.at(r).at(c).isValid())
                    sheet->setValue(r, c, rows.at(r).at(c));
            }
        }
    }
    book.sheets << quotas << materials;
    const QString path = tempPath(u"定额清单.xlsx"_s);
    ASSERT_TRUE(reports::writeWorkbook(book, path).ok());
    const int before = count(u"SELECT count(*) FROM dek"_s);

    // 取消 after looking: nothing is stored.
    int shown = 0;
    dek->setImportWindow([&](library::QuotaImportDialog &dialog) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), u"从工作簿导入定额"_s);
        prompt.files << path;
        dialog.findChild<QPushButton *>(u"choose"_s)->click();
        EXPECT_EQ(prompt.fileRequests.last().title, u"选择工作簿"_s);
        EXPECT_EQ(dialog.sheetCombo(library::ImportSheet::Quotas)->currentText(), u"定额"_s);
        EXPECT_EQ(dialog.sheetCombo(library::ImportSheet::Materials)->currentText(), u"材料"_s);
        EXPECT_EQ(dialog.sheetCombo(library::ImportSheet::Machines)->currentText(), u"（无）"_s);
        QTableWidget *grid = dialog.previewGrid();
        ASSERT_EQ(grid->rowCount(), 6);
        const auto action = [&](int row) { return grid->item(row, 7)->text(); };
        EXPECT_EQ(action(0), u"新增"_s);
        EXPECT_EQ(action(1), u"新增"_s);
        EXPECT_EQ(action(2), u"拒绝"_s);
        EXPECT_EQ(grid->item(2, 8)->text(), u"系统定额不能修改"_s);
        EXPECT_EQ(grid->item(3, 8)->text(), u"技工工日不是数字"_s);
        EXPECT_EQ(action(4), u"新增"_s);
        EXPECT_EQ(grid->item(5, 8)->text(), u"材料库中没有该材料"_s);
        EXPECT_NE(grid->item(0, 0)->background(), grid->item(2, 0)->background());
        if (shown == 1) {
            // The chapter read from the name column: every quota's chapter is unknown.
            QComboBox *chapter = dialog.mappingCombo(library::ImportSheet::Quotas, u"章节"_s);
            ASSERT_TRUE(chapter);
            EXPECT_EQ(chapter->currentData().toInt(), 5);
            chapter->setCurrentIndex(chapter->findData(1));
            EXPECT_EQ(grid->item(0, 8)->text(), u"没有该章节"_s);
            EXPECT_FALSE(dialog.importButton()->isEnabled());
            chapter->setCurrentIndex(chapter->findData(5));
            EXPECT_EQ(grid->item(0, 7)->text(), u"新增"_s);
            shoot(&dialog, u"quota_import_dialog"_s);
            dialog.cancelButton()->click();
        } else {
            ASSERT_TRUE(dialog.importButton()->isEnabled());
            dialog.importButton()->click();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    });
    dek->tool(u"butdrgzb"_s)->trigger();
    EXPECT_EQ(count(u"SELECT count(*) FROM dek"_s), before);
    EXPECT_FALSE(prompt.texts().join(u'\n').contains(u"导入定额完成"_s));

    dek->tool(u"butdrgzb"_s)->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(count(u"SELECT count(*) FROM dek"_s), before + 2);
    EXPECT_EQ(text(u"SELECT 名称 FROM dek WHERE 编号='BC-101' AND COALESCE(标志, 0)=0"_s),
              u"工作簿'导入'子目"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='BC-101'"_s), 1);
    const QString report = prompt.texts().join(u'\n');
    EXPECT_TRUE(report.contains(u"定额：新增 2，更新 0，无变化 0，拒绝 2"_s))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u"材料工作表第3行 BC-101 / NOSUCH：材料库中没有该材料"_s))
        << report.toStdString();
    // The chapter's grid shows the new quotas.
    for (QTreeWidgetItemIterator it(dek->tree()); *it; ++it) {
        dek->chooseChapter(*it);
        if (dek->chapterKey() == u"TXL1-001"_s)
            break;
    }
    ASSERT_EQ(dek->chapterKey(), u"TXL1-001"_s);
    EXPECT_GE(rowOf(dek->quotaModel(), u"BC-101"_s), 0);
}

// The material library in maintenance: a supplementary material in the user's class, a system
// row refused; the machine library: a supplementary machine.
TEST_F(LibraryWindows, MaterialAndMachineLibrariesAddAndDeleteSupplements)
{
    whileModal<library::Frmjgk>(u"midjgk"_s, [&](library::Frmjgk &w) {
        EXPECT_EQ(w.windowTitle(), u"材料库维护"_s);
        EXPECT_EQ(w.pickmode(), library::Frmjgk::Maintenance);
        ASSERT_TRUE(w.tree()->currentItem());
        EXPECT_EQ(w.tree()->currentItem()->data(0, Qt::UserRole).toString(),
                  u"0101"_s); // the second node
        ASSERT_GT(w.listModel()->rowCount(), 0);
        EXPECT_EQ(w.listModel()->list(), u"clk"_s);
        // A system row cannot go.
        w.list()->setCurrentIndex(w.listModel()->index(0, 1));
        w.tool(u"butsc"_s)->trigger();
        EXPECT_TRUE(prompt.saw(u"警告！该记录为系统记录,不能删除"_s));
        // 插入 adds BCL-001 to 用户主材 and opens its name.
        w.tool(u"butcr"_s)->trigger();
        EXPECT_EQ(w.tree()->currentItem()->text(0), u"用户主材"_s);
        EXPECT_EQ(w.listModel()->list(), u"clk_yh"_s);
        EXPECT_EQ(w.listModel()->number(w.list()->currentIndex().row()), u"BCL-001"_s);
        QLineEdit *line = nullptr;
        for (auto *e : w.list()->viewport()->findChildren<QLineEdit *>())
            line = e->isVisible() ? e : line;
        ASSERT_TRUE(line);
        line->selectAll();
        test::keys(line, u"O'Neil 胶"_s);
        QTest::keyClick(line, Qt::Key_Return);
        settle();
        EXPECT_EQ(text(u"SELECT 材料名称 FROM clk_yh WHERE 材料编号='BCL-001'"_s), u"O'Neil 胶"_s);
        // Searching the user's list by name.
        w.searchBox()->setEditText(u"O'Neil"_s);
        w.tool(u"find"_s)->trigger();
        EXPECT_EQ(w.listModel()->rowCount(), 1);
        // The user's own row goes after the question.
        w.list()->setCurrentIndex(w.listModel()->index(0, 1));
        prompt.yesNoAnswers << true;
        w.tool(u"butsc"_s)->trigger();
        EXPECT_TRUE(prompt.saw(u"是否删除编号为[BCL-001]的材料?"_s));
        EXPECT_EQ(count(u"SELECT count(*) FROM clk_yh"_s), 0);
    });
    whileModal<library::Frmjgk>(u"midjxk"_s, [&](library::Frmjgk &w) {
        EXPECT_EQ(w.windowTitle(), u"机械库维护"_s);
        EXPECT_EQ(w.tree()->topLevelItem(0)->text(0), u"机械库"_s);
        w.tool(u"butcr"_s)->trigger();
        EXPECT_EQ(text(u"SELECT 机械名称 FROM jxk WHERE 机械编号='BJX-001'"_s), u"补充机械"_s);
    });
}

// popjg: the library window picks for the detail grid of the current quota row (pick mode 2); a
// material added with 插入 and one put in place of the current detail row with 替换, which
// closes the window; table four then gathers the picked material with the row's quantity.
TEST_F(LibraryWindows, PickModeTwoPutsALibraryMaterialIntoTheBudgetDetailGrid)
{
    frmys->openGroup(budget::ViewGroup::TableThree);
    frmys->clickView(budget::View::Quotas);
    dialog.quantity = u"2"_s;
    frmys->enterItem(u"TXL2-006"_s);
    settle();
    const qint64 quotaRow = doc()
                                .projconn()
                                .scalar(u"SELECT id FROM b3j WHERE 定额编号='TXL2-006'"_s)
                                .toLongLong();
    ASSERT_GT(quotaRow, 0);
    frmys->grid()->setCurrentIndex(frmys->model()->index(frmys->model()->rowOfId(quotaRow), 1));
    frmys->quotaBrowser()->detailTabs()->setCurrentIndex(1); // 子目主材
    settle();
    ASSERT_TRUE(frmys->onMaterialTab());
    QTableView *details = frmys->quotaBrowser()->detailGrid(1);
    ASSERT_GT(details->model()->rowCount(), 0);
    const qint64 replaced = details->model()->index(0, 0).data().toLongLong();
    const double perUnit = doc()
                               .projconn()
                               .scalar(u"SELECT 数量 FROM hlb WHERE id=?"_s, {replaced})
                               .toDouble();
    details->setCurrentIndex(details->model()->index(0, 1));
    // A material of the library no detail row of the project has.
    const QString picked = text(
        u"SELECT 材料编号 FROM clk WHERE 材料编号 NOT IN (SELECT 材料编号 FROM dezck) "
        "ORDER BY id LIMIT 1"_s);
    ASSERT_FALSE(picked.isEmpty());
    whileModal<library::Frmjgk>(u"popjg"_s, [&](library::Frmjgk &w) {
        EXPECT_EQ(w.pickmode(), library::Frmjgk::ForBudget);
        EXPECT_EQ(w.kind(), 0);
        EXPECT_EQ(w.tool(u"butsc"_s)->text(), u"替换"_s);
        EXPECT_TRUE(w.listModel()->isReadOnly());
        w.findclass(picked);
        ASSERT_EQ(w.listModel()->number(w.list()->currentIndex().row()), picked);
        w.chooseRow(0); // a double click does nothing in pick mode 2
        EXPECT_EQ(doc()
                      .projconn()
                      .scalar(u"SELECT count(*) FROM hlb WHERE 材料编号=?"_s, {picked})
                      .toInt(),
                  0);
        w.tool(u"butcr"_s)->trigger(); // 插入
        EXPECT_EQ(doc()
                      .projconn()
                      .scalar(u"SELECT count(*) FROM hlb WHERE bh=? AND 材料编号=?"_s,
                              {quotaRow, picked})
                      .toInt(),
                  1);
        w.tool(u"butsc"_s)->trigger(); // 替换: the current detail row, then closes
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.pickmode(), library::Frmjgk::Maintenance);
    });
    // The replaced row keeps its id and quantity, and takes the picked material.
    EXPECT_EQ(doc().projconn().scalar(u"SELECT 材料编号 FROM hlb WHERE id=?"_s, {replaced}).toString(),
              picked);
    EXPECT_DOUBLE_EQ(doc()
                         .projconn()
                         .scalar(u"SELECT 数量 FROM hlb WHERE id=?"_s, {replaced})
                         .toDouble(),
                     perUnit);
    // One undo step each.
    EXPECT_EQ(window->action(u"miEundo"_s)->toolTip().contains(u"替换"_s), true);
    // Table four recomputes when it is shown: the picked material with the quota row's quantity.
    frmys->openGroup(budget::ViewGroup::TableFour);
    frmys->clickView(budget::View::MaterialSummary);
    settle();
    EXPECT_NEAR(doc()
                    .projconn()
                    .scalar(u"SELECT 数量 FROM b4 WHERE 材料编号=?"_s, {picked})
                    .toDouble(),
                perUnit * 2, 1e-9);
}

// 常用信息维护: the five lists, apostrophes and all; what is added reaches the settings dialog, the
// reports and the grids at once.
TEST_F(LibraryWindows, CommonInformationReachesSettingsReportsAndGridsAtOnce)
{
    whileModal<library::Frmxx>(u"midxxk"_s, [&](library::Frmxx &w) {
        EXPECT_EQ(w.windowTitle(), u"常用信息维护"_s);
        for (int tab = 1; tab <= 5; ++tab) {
            w.tabs()->setCurrentIndex(tab - 1);
            const QString entry = tab == 4 ? u"O'Neil[A'123]"_s
                                           : u"某'通信\"公司"_s + QString::number(tab);
            test::type(w.editBox(), entry);
            w.findChild<QPushButton *>(u"addButton"_s)->click();
            EXPECT_EQ(w.entries()->currentItem()->text(), entry) << tab;
            // The same entry again changes nothing.
            w.findChild<QPushButton *>(u"addButton"_s)->click();
            EXPECT_EQ(w.entries()->findItems(entry, Qt::MatchExactly).size(), 1) << tab;
        }
        // Enter renames the selected entry.
        w.tabs()->setCurrentIndex(4);
        w.entries()->setCurrentRow(w.entries()->count() - 1);
        test::type(w.editBox(), u"捆'"_s);
        QTest::keyClick(w.editBox(), Qt::Key_Return);
        EXPECT_EQ(w.entries()->currentItem()->text(), u"捆'"_s);
        // Deleting needs no question.
        w.tabs()->setCurrentIndex(0);
        w.entries()->setCurrentRow(w.entries()->count() - 1);
        w.findChild<QPushButton *>(u"deleteButton"_s)->click();
        EXPECT_EQ(count(u"SELECT count(*) FROM list_gs WHERE 类别=0"_s), 0);
    });
    // The grids' unit cells offer the new unit without a restart.
    EXPECT_TRUE(state->unitlist.contains(u"捆'|"_s));
    frmys->openGroup(budget::ViewGroup::TableThree);
    frmys->clickView(budget::View::Quotas);
    dialog.quantity = u"1"_s;
    frmys->enterItem(u"TXL2-006"_s);
    settle();
    const int unitColumn = 3;
    ASSERT_GT(frmys->model()->rowCount(), 0);
    EXPECT_TRUE(frmys->model()
                    ->index(0, unitColumn)
                    .data(budget::TableModel::ChoicesRole)
                    .toStringList()
                    .contains(u"捆'"_s));
    // The settings dialog lists the contractor, the reports find the person's certificate.
    settings::ProjectSettings model(doc().libconn(), state->libedition);
    settings::openSettings(doc(), model);
    EXPECT_TRUE(model.list(1).contains(u"某'通信\"公司2"_s));
    EXPECT_TRUE(model.list(9).contains(u"O'Neil"_s));
    ASSERT_TRUE(doc().projconn().exec(u"DELETE FROM xtbl WHERE 项目编号=? AND 变量='C' AND 编号=9"_s,
                                      {doc().curprojno}));
    ASSERT_TRUE(
        doc()
            .projconn()
            .exec(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES (?, 'C', 9, 'O''Neil')"_s,
                  {doc().curprojno}));
    const QHash<QString, QString> parameters = reports::reportParameters(doc().projconn(), &lib(),
                                                                         doc().curprojno, u"b3j"_s);
    EXPECT_EQ(parameters.value(u"编制证号"_s), u"A'123"_s);
}

// 预算手册速查: browsing writes nothing; an edit is saved silently when the topic changes; closing
// asks; the search goes down the current column.
TEST_F(LibraryWindows, HandbookSavesOnlyRealEditsAndAsksOnClose)
{
    const auto pages = [&] {
        QStringList all;
        QSqlQuery q = lib().query(u"SELECT mc, txt, cc FROM yssc ORDER BY rowid"_s);
        while (q.next())
            all << q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
        return all;
    };
    const QStringList before = pages();
    window->dispatch(u"mifys"_s);
    library::Frmsc *sc = window->handbook();
    ASSERT_TRUE(sc);
    EXPECT_TRUE(sc->isVisible());
    EXPECT_EQ(sc->windowTitle(), u"预算手册速查"_s);
    QList<QTreeWidgetItem *> topics;
    for (QTreeWidgetItemIterator it(sc->tree()); *it; ++it)
        topics << *it;
    ASSERT_GE(topics.size(), 2);
    // Every page shown in turn, cells visited: nothing is written.
    for (QTreeWidgetItem *topic : topics) {
        sc->tree()->setCurrentItem(topic);
        sc->grid()->setCurrentIndex(sc->model()->index(1, 1));
        sc->grid()->setCurrentIndex(sc->model()->index(2, 2));
        settle();
    }
    EXPECT_EQ(pages(), before);

    // An edit, then another topic: the page is saved without a question.
    sc->tree()->setCurrentItem(topics.at(0));
    const QString first = sc->pageShown();
    sc->model()->setData(sc->model()->index(1, 1), u"改'过"_s);
    const int asked = int(prompt.messages.size());
    sc->tree()->setCurrentItem(topics.at(1));
    EXPECT_EQ(prompt.messages.size(), asked);
    EXPECT_EQ(library::readHandbookPage(lib(), first)->cell(1, 1), u"改'过"_s);

    // Closing after an edit asks; No keeps the stored page, Yes stores the edit.
    const QString second = sc->pageShown();
    const QString stored = library::readHandbookPage(lib(), second)->cell(1, 1);
    sc->model()->setData(sc->model()->index(1, 1), u"不存"_s);
    prompt.yesNoAnswers << false;
    sc->close();
    EXPECT_TRUE(prompt.saw(u"是否保存[预算手册]修改！"_s));
    EXPECT_FALSE(sc->isVisible());
    EXPECT_EQ(library::readHandbookPage(lib(), second)->cell(1, 1), stored);
    EXPECT_EQ(sc->model()->page().cell(1, 1), stored);
    window->dispatch(u"mifys"_s);
    EXPECT_EQ(window->handbook(), sc); // hidden, not unloaded
    EXPECT_EQ(sc->pageShown(), second);
    sc->model()->setData(sc->model()->index(1, 1), u"存'"_s);
    prompt.yesNoAnswers << true;
    sc->close();
    EXPECT_EQ(library::readHandbookPage(lib(), second)->cell(1, 1), u"存'"_s);
    // Closing without an edit asks nothing.
    window->dispatch(u"mifys"_s);
    const int messages = int(prompt.messages.size());
    sc->close();
    EXPECT_EQ(prompt.messages.size(), messages);

    // The search: down the current column, whole words and letter case as checked.
    window->dispatch(u"mifys"_s);
    sc->model()->setFixed(false);
    for (int r = 1; r <= 3; ++r)
        sc->model()->setData(sc->model()->index(r, 1),
                             QStringList{u"Cable"_s, u"cable duct"_s, u"CABLE"_s}.at(r - 1));
    sc->grid()->setCurrentIndex(sc->model()->index(1, 1));
    sc->searchBox()->setText(u"cable"_s);
    sc->wholeWord()->setChecked(true);
    QTest::keyClick(sc->searchBox(), Qt::Key_Return);
    EXPECT_EQ(sc->grid()->currentIndex().row(), 3);
    sc->matchCase()->setChecked(true);
    QTest::keyClick(sc->searchBox(), Qt::Key_Return);
    EXPECT_TRUE(prompt.saw(u"没有找到[cable]数据！"_s));
    EXPECT_EQ(sc->grid()->currentIndex().row(), 1);
    // A double click switches the fixed row and column back on.
    QTest::mouseDClick(sc->grid()->viewport(), Qt::LeftButton, {},
                       sc->grid()->visualRect(sc->model()->index(4, 4)).center());
    EXPECT_TRUE(sc->model()->isFixed());
    // A right click opens the command bar's pop-up popEdit.
    auto *popEdit = window->findChild<QMenu *>(u"popEdit"_s);
    ASSERT_TRUE(popEdit);
    Q_EMIT sc->grid()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(popEdit->isVisible());
    popEdit->hide();
    prompt.yesNoAnswers << false;
    sc->close();
}

} // namespace
