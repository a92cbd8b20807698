// The price file windows offscreen in the main window with the line sample open: the wizard
// (管理价格文件) makes and opens price files and refuses what is missing or would copy a file onto
// itself; the price file window lists, edits (a price must be a number), keeps notes and the
// basis text and writes the copy of the differing prices; 采用信息价 writes a file's prices into
// the single project as one undoable step.

#include "app/ui/main_window.h"
#include "base/scripted_prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "budget/scripted_quantity_dialog.h"
#include "budget/table_one.h"
#include "budget/ui/material_browser.h"
#include "budget/view_keys.h"
#include "budget/ui/frmys.h"
#include "document/project_file.h"
#include "import/ui/price_import_dialog.h"
#include "library/price_file.h"
#include "library/price_list_model.h"
#include "library/ui/frmjg.h"
#include "library/ui/frmjgwj.h"
#include "library/ui/frmnewjg.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/calculators/line_sample.h"
#include "tests/support/table_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

const QString project = u"010101"_s;

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// The picture of a window for the documentation, when TELVANTA_SCREENSHOT_DIR is set.
void shoot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(widget->grab().save(dir + u'/' + name + u".png"_s));
}

// Types `text` into the cell at `index` of `view` and leaves it with Enter, as a person does.
void typeIntoCell(QAbstractItemView *view, const QModelIndex &index, const QString &text)
{
    view->setCurrentIndex(index);
    view->edit(index);
    settle();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "no cell editor";
    editor->selectAll();
    editor->insert(text); // typed: keyClicks knows no Chinese characters
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
}

class PriceWindows : public test::LineSampleTest
{
protected:
    void SetUp() override
    {
        LineSampleTest::SetUp();
        state = std::make_unique<store::ProcessState>(folder());
        window = std::make_unique<app::MDIForm1>(*state, prompt);
        window->load();
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->document().quantityDialog = &dialog;
        ASSERT_TRUE(window->opengcfile(file));
        ASSERT_EQ(doc().curprojno, project);
        prices = QDir(folder().path(u"价格文件"_s));
        ASSERT_TRUE(prices.mkpath(u"."_s));
        for (const QString &name : prices.entryList({u"*.qvjg"_s}))
            prices.remove(name);
        base = prices.filePath(u"本期.qvjg"_s);
        ASSERT_TRUE(library::PriceFile::createEmpty(base, u"本期信息价"_s));
    }
    void TearDown() override
    {
        if (window->projectFile().isOpen())
            std::ignore = window->projectFile().close(document::CloseMode::Discard);
        window.reset();
    }

    budget::BudgetDocument &doc() { return window->document(); }
    double number(const QString &sql, const QVariantList &params = {})
    {
        return doc().projconn().scalar(sql, params, 0.0).toDouble();
    }
    double tableOneTotal() { return budget::tableOneTotal(doc().projconn(), project).value_or(-1); }
    // Every (table, id, 单价, 合计) of the tables a price reaches, of 010101.
    QStringList pricedRows()
    {
        QStringList rows;
        for (const QString &table : {u"b4"_s, u"B4J"_s, u"hlb"_s}) {
            const QString total = table == u"hlb"_s ? u"数量"_s : u"合计"_s;
            for (const QVariantList &r :
                 doc().projconn().rows(u"SELECT id, 材料编号, 单价, "_s + total + u" FROM "_s
                                           + table + u" WHERE 项目编号=? ORDER BY id"_s,
                                       {project}))
                rows << table + u'|' + r.value(0).toString() + u'|' + r.value(1).toString() + u'|'
                            + QString::number(r.value(2).toDouble(), 'f', 6) + u'|'
                            + QString::number(r.value(3).toDouble(), 'f', 6);
        }
        return rows;
    }
    // Runs `inside` on the modal window that `command` opens, then closes it if still open.
    template<typename Window>
    void whileModal(const QString &command, const std::function<void(Window &)> &inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *modal = qobject_cast<Window *>(QApplication::activeModalWidget());
            ran = true;
            ASSERT_TRUE(modal) << "no modal window";
            inside(*modal);
            if (modal->isVisible())
                modal->reject();
        });
        window->dispatch(command);
        EXPECT_TRUE(ran);
    }

    store::ProgramFolder folder() const { return store::ProgramFolder(home); }

    ScriptedPrompt prompt;
    budget::ScriptedQuantityDialog dialog;
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<app::MDIForm1> window;
    QDir prices;
    QString base; // 价格文件/本期.qvjg
};

TEST_F(PriceWindows, WizardRefusesWhatIsMissingAndNeverCopiesAFileOntoItself)
{
    ASSERT_TRUE(library::PriceFile::open(base).value()->setMarketPrice(u"SN0104"_s, u"400"_s));
    const QByteArray before = hashOf(base);
    struct Case
    {
        int tab;
        QString name;
        QString selected; // "" selects nothing
        QString message;
    };
    const QList<Case> cases{
        {0, u""_s, u"本期"_s, u"请输入价格文件名称！"_s},
        {0, u"下期"_s, u""_s, u"你还没有选择相关的价格文件！"_s},
        {1, u""_s, u""_s, u"你还没有选择要打开的价格文件！"_s},
        // The name of the file chosen as the source: the question is answered Yes, yet the
        // file is not copied onto itself.
        {0, u"本期"_s, u"本期"_s, u"新建价格文件失败：价格文件不能复制到它自己"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        prompt.messages.clear();
        prompt.yesNoAnswers.clear();
        prompt.yesNoAnswers.enqueue(true);
        library::Frmnewjg wizard(prompt, folder(),
                                 [](const QString &) { ADD_FAILURE() << "nothing is opened"; });
        EXPECT_EQ(wizard.windowTitle(), u"价格文件向导"_s);
        wizard.tabs()->setCurrentIndex(c.tab);
        QListWidget *list = c.tab == 0 ? wizard.newList() : wizard.openList();
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(c.selected.isEmpty() ? -1 : 0);
        wizard.nameBox()->setText(c.name);
        EXPECT_FALSE(c.tab == 0 ? wizard.createFile() : wizard.openSelected());
        EXPECT_TRUE(prompt.saw(c.message)) << prompt.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(hashOf(base), before);
    EXPECT_EQ(prices.entryList({u"*.qvjg"_s}), QStringList{u"本期.qvjg"_s});
}

TEST_F(PriceWindows, WizardMakesACopyAndTheWindowEditsIt)
{
    ASSERT_TRUE(library::PriceFile::open(base).value()->setMarketPrice(u"SN0104"_s, u"400"_s));
    // 管理价格文件: a copy named "下期" of 本期, opened in the price file window.
    whileModal<library::Frmnewjg>(u"midjgwj"_s, [&](library::Frmnewjg &wizard) {
        EXPECT_EQ(wizard.folder(), QDir::toNativeSeparators(prices.path()));
        shoot(&wizard, u"frmnewjg"_s);
        wizard.newList()->setCurrentRow(0);
        // A name is a name inside the folder, never a way out of it.
        wizard.nameBox()->setText(u"../下期"_s);
        EXPECT_TRUE(wizard.createFile());
    });
    const QString copy = prices.filePath(plainFileName(u"../下期"_s) + u".qvjg"_s);
    EXPECT_FALSE(QFileInfo::exists(QDir(prices.filePath(u".."_s)).filePath(u"下期.qvjg"_s)));
    ASSERT_TRUE(QFileInfo::exists(copy));
    library::Frmjgwj *jgwj = window->priceFileWindow();
    ASSERT_TRUE(jgwj);
    EXPECT_EQ(jgwj->windowTitle(), u"价格文件-"_s + copy);
    EXPECT_EQ(jgwj->basisBox()->text(), u"本期信息价"_s);

    // Every library material, 机制砖 with its market price in bold.
    library::PriceListModel *model = jgwj->priceModel();
    const int materials = int(state->libconn.scalar(u"SELECT COUNT(*) FROM clk"_s).toInt());
    EXPECT_EQ(model->rowCount(), materials);
    const int brick = model->rowOfCode(u"SN0104"_s);
    ASSERT_GE(brick, 0);
    const QModelIndex brickPrice = model->index(brick, library::PriceListModel::MarketPrice);
    EXPECT_EQ(brickPrice.data().toString(), u"400.00"_s);
    EXPECT_TRUE(brickPrice.data(Qt::FontRole).value<QFont>().bold());
    const int pipe = model->rowOfCode(u"GC0323"_s);
    const QModelIndex pipePrice = model->index(pipe, library::PriceListModel::MarketPrice);
    EXPECT_FALSE(pipePrice.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->index(pipe, library::PriceListModel::Name).flags() & Qt::ItemIsEditable);

    // A price typed into the grid is stored and shown in bold; text that is no number is
    // refused with a message and the price stays.
    typeIntoCell(jgwj->priceGrid(), pipePrice, u"72.5"_s);
    EXPECT_EQ(pipePrice.data().toString(), u"72.50"_s);
    EXPECT_TRUE(pipePrice.data(Qt::FontRole).value<QFont>().bold());
    typeIntoCell(jgwj->priceGrid(), pipePrice, u"七十元"_s);
    EXPECT_TRUE(prompt.saw(u"市场单价必须是数字: 七十元"_s))
        << prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(pipePrice.data().toString(), u"72.50"_s);
    EXPECT_DOUBLE_EQ(jgwj->priceFile()->marketPrices().value(u"GC0323"_s), 72.5);

    // A price entry of 镀锌钢管 that names 机制砖 takes its price and name.
    jgwj->priceGrid()->setCurrentIndex(pipePrice);
    jgwj->tool(u"butcr"_s)->trigger();
    QTableWidget *notes = jgwj->noteGrid();
    ASSERT_EQ(notes->rowCount(), 1);
    EXPECT_TRUE(notes->isColumnHidden(0));
    typeIntoCell(notes, notes->model()->index(0, 1), u"SN0104"_s);
    settle();
    ASSERT_EQ(notes->rowCount(), 1);
    EXPECT_EQ(notes->item(0, 2)->text(), u"400"_s);
    EXPECT_EQ(notes->item(0, 3)->text(), u"机制砖"_s);
    typeIntoCell(notes, notes->model()->index(0, 2), u"abc"_s);
    settle();
    EXPECT_EQ(notes->item(0, 2)->text(), u"400"_s);

    // 编制依据 is kept in the file.
    jgwj->basisBox()->setFocus();
    jgwj->basisBox()->selectAll();
    jgwj->basisBox()->insert(u"下期信息价"_s);
    QTest::keyClick(jgwj->basisBox(), Qt::Key_Return);
    EXPECT_EQ(library::PriceFile::open(copy).value()->basis(), u"下期信息价"_s);

    // Without "显示所有价格" only the two differing prices are listed.
    jgwj->tool(u"butall"_s)->trigger();
    EXPECT_FALSE(jgwj->showsAll());
    EXPECT_EQ(model->rowCount(), 2);
    jgwj->tool(u"butall"_s)->trigger();
    EXPECT_EQ(model->rowCount(), materials);
    // 查找: by number when the text begins with a digit, else by name.
    jgwj->priceGrid()->setCurrentIndex(model->index(0, 0));
    jgwj->find(u"机制砖"_s);
    EXPECT_EQ(jgwj->priceGrid()->currentIndex().row(), brick);
    QApplication::focusWidget()->clearFocus();
    jgwj->priceGrid()->setCurrentIndex(pipePrice);
    jgwj->priceGrid()->scrollTo(pipePrice, QAbstractItemView::PositionAtCenter);
    settle();
    shoot(jgwj, u"frmjgwj"_s);

    // 另存为价格文件 keeps only the two differing prices; the open file is never the target.
    const QString differing = prices.filePath(u"差价.qvjg"_s);
    prompt.files.enqueue(differing);
    jgwj->tool(u"butdc"_s)->trigger();
    {
        auto saved = library::PriceFile::open(differing);
        ASSERT_TRUE(saved) << saved.error().toStdString();
        EXPECT_EQ(saved.value()->marketPrices().size(), 2);
        EXPECT_DOUBLE_EQ(saved.value()->marketPrices().value(u"GC0323"_s), 72.5);
    }
    const QByteArray open = hashOf(copy);
    prompt.messages.clear();
    prompt.files.enqueue(copy);
    prompt.yesNoAnswers.enqueue(true);
    jgwj->tool(u"butdc"_s)->trigger();
    EXPECT_TRUE(prompt.saw(u"另存为价格文件失败：不能另存到正在打开的价格文件"_s))
        << prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(hashOf(copy), open);
    EXPECT_EQ(jgwj->priceModel()->rowCount(), materials);

    // The wizard's open tab shows a file in the same window.
    whileModal<library::Frmnewjg>(u"midjgwj"_s, [&](library::Frmnewjg &wizard) {
        wizard.tabs()->setCurrentIndex(1);
        const QList<QListWidgetItem *> found = wizard.openList()->findItems(u"本期"_s,
                                                                            Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        wizard.openList()->setCurrentItem(found.first());
        EXPECT_TRUE(wizard.openSelected());
    });
    EXPECT_EQ(window->priceFileWindow(), jgwj);
    EXPECT_EQ(jgwj->path(), base);
}

TEST_F(PriceWindows, InformationPricesUpdateTheProjectAsOneUndoStep)
{
    // 机制砖 (水泥及水泥制品, 0.882 块) from 380 to 480 and 镀锌钢管 at the price it has.
    {
        auto file = library::PriceFile::open(base);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file.value()->setMarketPrice(u"SN0104"_s, u"480"_s));
        ASSERT_TRUE(file.value()->setMarketPrice(u"GC0323"_s, u"68"_s));
    }
    ASSERT_TRUE(library::PriceFile::createEmpty(prices.filePath(u"价格库.qvjg"_s)));
    ASSERT_DOUBLE_EQ(number(u"SELECT 单价 FROM b4 WHERE 项目编号=? AND 材料编号='SN0104'"_s,
                            {project}),
                     380);
    const double quantity = number(u"SELECT 数量 FROM b4 WHERE 项目编号=? AND 材料编号='SN0104'"_s,
                                   {project});
    ASSERT_NEAR(quantity, 0.882, 1e-9);
    const QStringList before = pricedRows();
    const double totalBefore = tableOneTotal();

    // By hand, from the sample's rates: the class subtotal grows by 100 × 0.882 = 88.2; with its
    // 运杂费 (水泥及水泥制品 18%), 运输保险费 0.1% and 采购及保管费 1.1% the domestic main
    // materials grow by 88.2 × 1.192; 辅助材料费 (主材费 × 0.3%) makes 材料费 × 1.003; 税金 (光电缆
    // 费 unchanged) × 1.0341; table five's fees on 工程费 and 建筑安装工程费 (1.5% + 0.40% + 3.3% ×
    // 0.9 + 1.0% + 0.15% + 0.14%) × 1.0616.
    const double expected = 88.2 * 1.192 * 1.003 * 1.0341 * 1.0616;

    whileModal<library::Frmjg>(u"miEjg"_s, [&](library::Frmjg &jg) {
        EXPECT_EQ(jg.windowTitle(), u"选择材料信息价"_s);
        // The price library's files are not offered.
        ASSERT_EQ(jg.fileList()->count(), 1);
        EXPECT_EQ(jg.fileList()->item(0)->text(), u"本期"_s);
        shoot(&jg, u"frmjg"_s);
        jg.fileList()->setCurrentRow(0);
        jg.confirm();
    });
    EXPECT_TRUE(prompt.saw(u"更新价格完成！本次共更新[1]项价格!"_s))
        << prompt.texts().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(number(u"SELECT 单价 FROM b4 WHERE 项目编号=? AND 材料编号='SN0104'"_s,
                            {project}),
                     480);
    EXPECT_NEAR(number(u"SELECT 合计 FROM b4 WHERE 项目编号=? AND 材料编号='SN0104'"_s, {project}),
                480 * 0.882, 1e-9);
    EXPECT_DOUBLE_EQ(number(u"SELECT MIN(单价) FROM hlb WHERE 项目编号=? AND 材料编号='SN0104'"_s,
                            {project}),
                     480);
    const double totalAfter = tableOneTotal();
    EXPECT_NEAR(totalAfter - totalBefore, expected, 0.1);
    const QStringList after = pricedRows();
    EXPECT_NE(after, before);

    // Again: nothing differs, no message box, no undo step; the status bar says so.
    prompt.messages.clear();
    const int steps = window->budgetWindow()->undoStack()->count();
    whileModal<library::Frmjg>(u"miEjg"_s, [&](library::Frmjg &jg) {
        jg.fileList()->setCurrentRow(0);
        jg.confirm();
    });
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(window->statusBar()->currentMessage(), u"更新价格完成！本次共更新[0]项价格!"_s);
    EXPECT_EQ(window->budgetWindow()->undoStack()->count(), steps);
    EXPECT_EQ(pricedRows(), after);

    // One undo puts the tables and the total back.
    window->budgetWindow()->undo();
    EXPECT_EQ(pricedRows(), before);
    EXPECT_NEAR(tableOneTotal(), totalBefore, 1e-6);
}

TEST_F(PriceWindows, WorkbookPricesComeInThroughThePreview)
{
    const QString sheet = prices.filePath(u"信息价.xlsx"_s);
    ASSERT_TRUE(
        test::writeTableFixture(imports::SourceKind::Xlsx, sheet, u"信息价"_s,
                                {u"材料编号"_s, u"材料名称"_s, u"规格"_s, u"单位"_s, u"单价"_s},
                                {{u"GC0323"_s, u"镀锌钢管"_s, u"φ100×4.0"_s, u"米"_s, u"75"_s},
                                 {u""_s, u"机制砖"_s, u"240×115×53"_s, u"千块"_s, u"'410.5"_s},
                                 {u"XX9999"_s, u"不存在的材料"_s, u""_s, u"个"_s, u"12"_s},
                                 {u"GL1072"_s, u"直埋光缆"_s, u""_s, u"米"_s, u"面议"_s}}));
    library::Frmjgwj *jgwj = window->showPriceFile(base);
    ASSERT_TRUE(jgwj);
    ASSERT_TRUE(jgwj->tool(u"butdr"_s)->isEnabled());
    prompt.files.enqueue(sheet);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<imports::PriceImportDialog *>(QApplication::activeModalWidget());
        ran = true;
        ASSERT_TRUE(dialog) << "no import dialog";
        EXPECT_EQ(dialog->mappingCombo(u"单价"_s)->currentData().toInt(), 4);
        EXPECT_EQ(dialog->mappingCombo(u"规格程式"_s)->currentData().toInt(), 2);
        QTableWidget *preview = dialog->previewGrid();
        ASSERT_EQ(preview->rowCount(), 4);
        EXPECT_EQ(preview->item(1, 6)->text(), u"更新"_s);
        EXPECT_EQ(preview->item(1, 7)->text(), u"SN0104"_s);
        EXPECT_EQ(preview->item(2, 6)->text(), u"未匹配"_s);
        EXPECT_EQ(preview->item(3, 6)->text(), u"跳过"_s);
        // Without a 单价 column there is nothing to import.
        dialog->mappingCombo(u"单价"_s)->setCurrentIndex(0);
        EXPECT_FALSE(dialog->importButton()->isEnabled());
        EXPECT_TRUE(dialog->summary()->text().contains(u"单价"_s));
        dialog->mappingCombo(u"单价"_s)->setCurrentIndex(5);
        EXPECT_TRUE(dialog->importButton()->isEnabled());
        shoot(dialog, u"price_import_dialog"_s);
        dialog->importButton()->click();
    });
    jgwj->tool(u"butdr"_s)->trigger();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompt.saw(u"匹配 2 行(更新 2 行), 未匹配 1 行, 跳过 1 行\n"_s
                           u"更新\t第2行\tGC0323\t镀锌钢管\tGC0323\t75\n"_s
                           u"更新\t第3行\t\t机制砖\tSN0104\t410.5\n"_s
                           u"未匹配\t第4行\tXX9999\t不存在的材料\n"_s
                           u"跳过\t第5行\tGL1072\t直埋光缆\t单价: 面议\n"_s))
        << prompt.texts().join(u'|').toStdString();
    // The grid shows the imported prices.
    library::PriceListModel *model = jgwj->priceModel();
    EXPECT_EQ(model->index(model->rowOfCode(u"SN0104"_s), library::PriceListModel::MarketPrice)
                  .data()
                  .toString(),
              u"410.50"_s);
}

// A workbook in 定额文件 is a price list of the material browser: a top node of its own whose
// list shows the workbook's six columns; 查询 searches it and a double click enters the material.
TEST_F(PriceWindows, PriceListWorkbooksInTheMaterialBrowser)
{
    const QString workbook = QFileInfo(folder().libraryPath()).absolutePath()
                             + u"/地方材料价格.xlsx"_s;
    ASSERT_TRUE(test::writeTableFixture(
        imports::SourceKind::Xlsx, workbook, u"价格"_s,
        {u"序号"_s, u"材料编号"_s, u"材料名称"_s, u"规格程式"_s, u"单位"_s, u"单价"_s},
        {{u"1"_s, u"GC0323"_s, u"镀锌钢管"_s, u"φ100×4.0"_s, u"米"_s, u"70"_s},
         {u"2"_s, u"SN0104"_s, u"机制砖"_s, u"240×115×53"_s, u"千块"_s, u"395"_s},
         {u"3"_s, u"SL0201"_s, u"塑料子管"_s, u"φ33/28"_s, u"米"_s, u"1.9"_s}}));
    budget::Frmys *frmys = window->budgetWindow();
    const budget::View materials = budget::viewFromKey(u"but41"_s).value();
    frmys->openGroup(budget::groupOf(materials));
    frmys->clickView(materials);
    budget::MaterialBrowser *browser = frmys->materialBrowser();
    browser->loadClasses();
    QTreeWidget *tree = browser->classTree();
    QTreeWidgetItem *node = tree->topLevelItem(tree->topLevelItemCount() - 1);
    ASSERT_EQ(node->text(0), u"地方材料价格"_s);
    tree->setCurrentItem(node);
    QAbstractItemModel *list = browser->list()->model();
    ASSERT_EQ(list->columnCount(), 6);
    EXPECT_EQ(list->headerData(1, Qt::Horizontal).toString(), u"材料编号"_s);
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->index(1, 2).data().toString(), u"机制砖"_s);
    EXPECT_EQ(list->index(1, 5).data().toString(), u"395"_s);

    // 查询: by number, else by name, in the workbook's rows; "显示全部" shows them all again.
    struct Search
    {
        QString text;
        QStringList codes;
    };
    for (const Search &c : QList<Search>{{u"SL02"_s, {u"SL0201"_s}},
                                         {u"钢管"_s, {u"GC0323"_s}},
                                         {u"不在表中"_s, {}},
                                         {u"显示全部"_s, {u"GC0323"_s, u"SN0104"_s, u"SL0201"_s}}}) {
        browser->search(c.text);
        QStringList codes;
        for (int r = 0; r < list->rowCount(); ++r)
            codes << list->index(r, 1).data().toString();
        EXPECT_EQ(codes, c.codes) << c.text.toStdString();
    }

    // A double click adds a material the project does not have yet to table four.
    const QModelIndex pipe = list->index(2, 1);
    ASSERT_EQ(pipe.data().toString(), u"SL0201"_s);
    ASSERT_EQ(number(u"SELECT COUNT(*) FROM b4 WHERE 项目编号=? AND 材料编号='SL0201'"_s, {project}),
              0);
    Q_EMIT browser->list()->doubleClicked(pipe);
    settle();
    EXPECT_EQ(number(u"SELECT COUNT(*) FROM b4 WHERE 项目编号=? AND 材料编号='SL0201'"_s, {project}), 1)
        << prompt.texts().join(u'|').toStdString();
}

} // namespace
