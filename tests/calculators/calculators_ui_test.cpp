// The calculator windows offscreen, in the main window with the line sample open: the graphic
// formula calculator from the command bar and for a quantity line (popgcl), its definition mode,
// and the survey and design fee calculator with and without a project.

#include "app/ui/main_window.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/cell_edits.h"
#include "budget/scripted_quantity_dialog.h"
#include "budget/table_model.h"
#include "budget/table_one.h"
#include "budget/ui/frmys.h"
#include "budget/ui/quota_browser.h"
#include "calculators/formula_table.h"
#include "calculators/ui/forgs.h"
#include "calculators/ui/frmsjf.h"
#include "document/project_file.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/calculators/line_sample.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::calculators;

namespace {

const QString project = u"010101"_s;

// Four rounds of processEvents let a handler's queued work run, including work that this work
// queues in turn, before the next assertion; a chain of more than four rounds would still be
// pending.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// The picture of a window for the documentation, when TELVANTA_SCREENSHOT_DIR is set.
void shoot(QWidget *widget, const QString &name)
{
    // Without the variable the function returns before touching the disk, so ordinary runs write
    // no files.
    const QString dir = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // mkpath also creates any missing parent folders, so the variable may name a folder that does
    // not exist yet.
    QDir().mkpath(dir);
    EXPECT_TRUE(widget->grab().save(dir + u'/' + name + u".png"_s));
}

// Types a value into a line edit and leaves it with Enter, as a person does.
void typeInto(QLineEdit *edit, const QString &text)
{
    // selectAll before keyClicks makes the typed text replace the old value instead of being
    // appended to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Return ends the edit as a person would, and settle lets the recalculation it starts finish
    // before the caller reads other boxes.
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
}

class CalculatorWindows : public test::LineSampleTest
{
protected:
    // Order matters: the state is built on the sample folder before the window that takes it, the
    // window is shown and exposed before the file is opened, and the scripted dialog is set before
    // opening so the document never asks for a real one.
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
        // ASSERT_TRUE stops SetUp here when opening fails, so frmys is taken only from a window
        // that holds the sample.
        ASSERT_TRUE(window->opengcfile(file));
        frmys = window->budgetWindow();
        // Every query below filters on project, so the opened file must make it current.
        ASSERT_EQ(doc().curprojno, project);
    }
    void TearDown() override
    {
        // Discard closes without saving, so a test's edits never reach the sample file;
        // std::ignore drops the close result because nothing is left to check after the test.
        if (window->projectFile().isOpen())
            std::ignore = window->projectFile().close(document::CloseMode::Discard);
        // Destroys the window first, while the state, prompt and dialog it was given still exist.
        window.reset();
    }

    budget::BudgetDocument &doc() { return window->document(); }
    double number(const QString &sql, const QVariantList &params = {})
    {
        return doc().projconn().scalar(sql, params, 0.0).toDouble();
    }
    QString text(const QString &sql, const QVariantList &params = {})
    {
        return doc().projconn().scalar(sql, params).toString();
    }
    double tableFiveTotal()
    {
        return number(u"SELECT 合计 FROM B5J WHERE 项目编号=? AND option=0"_s, {project});
    }
    // value_or(-1) makes a missing total read as -1 instead of a real amount.
    double tableOneTotal() { return budget::tableOneTotal(doc().projconn(), project).value_or(-1); }
    double feeLineTotal()
    {
        // coalesce turns a NULL 合计 into 0, so a fee line with no total reads as zero.
        return number(u"SELECT coalesce(合计,0) FROM B5J WHERE 项目编号=? AND 费用名称='勘察设计费'"_s,
                      {project});
    }

    // Table three with the quota row of TXL2-001 (挖、松填光(电)缆沟, 百立方米) current, on the
    // detail tab of its quantity lines.
    qint64 showQuantityLines()
    {
        frmys->openGroup(budget::ViewGroup::TableThree);
        frmys->clickView(budget::View::Quotas);
        // The id is 0 when no TXL2-001 row exists, which the EXPECT_GT below reports.
        const qint64 row = qint64(
            number(u"SELECT id FROM b3j WHERE 项目编号=? AND 定额编号='TXL2-001'"_s, {project}));
        EXPECT_GT(row, 0);
        budget::TableModel &grid = *frmys->model();
        // The row is chosen by id through rowOfId, so the grid's sort order does not matter.
        frmys->grid()->setCurrentIndex(grid.index(grid.rowOfId(row), 2));
        frmys->quotaBrowser()->detailTabs()->setCurrentIndex(3);
        settle();
        // The id is returned because gcl lines point at their row through 记录号.
        return row;
    }

    QTreeWidgetItem *node(Forgs *f, const QString &name)
    {
        // MatchRecursive is needed because formulas sit under top-level group items; when several
        // items match, the first is used, and when none does the result is nullptr.
        const QList<QTreeWidgetItem *> found = f->tree()->findItems(name, Qt::MatchExactly
                                                                              | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Answers queued here (files, yesNoAnswers) stand in for the user, and the messages it was
    // shown are recorded for prompt.saw and prompt.texts.
    ScriptedPrompt prompt;
    budget::ScriptedQuantityDialog dialog;
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<app::MDIForm1> window;
    // A pointer into the window, valid only until the window is reset in TearDown.
    budget::Frmys *frmys = nullptr;
};

TEST_F(CalculatorWindows, MenuEntriesAreBuilt)
{
    for (const QString &name : {u"mifgs"_s, u"popgcl"_s, u"mifsjf"_s}) {
        EXPECT_TRUE(window->action(name)->isEnabled()) << name.toStdString();
        // The tooltip must not be the placeholder 尚未提供, so each action is wired to a real handler.
        EXPECT_NE(window->action(name)->toolTip(), u"尚未提供"_s) << name.toStdString();
    }
}

// From the command bar: the tree, the picture, the variables; 计算 shows and writes nothing.
TEST_F(CalculatorWindows, GraphicFormulaFromTheCommandBar)
{
    // Counted before any computing so the end of the test can prove 计算 wrote no gcl rows.
    const double lines = number(u"SELECT count(*) FROM gcl"_s);
    window->dispatch(u"mifgs"_s);
    Forgs *f = window->graphicCalculator();
    ASSERT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), u"图形公式计算"_s);
    ASSERT_EQ(f->tree()->topLevelItemCount(), 3);
    int formulas = 0;
    // Three groups holding 19 formulas in all.
    for (int i = 0; i < 3; ++i)
        formulas += f->tree()->topLevelItem(i)->childCount();
    EXPECT_EQ(formulas, 19);

    f->tree()->setCurrentItem(node(f, u"圆形坑土方"_s));
    EXPECT_EQ(f->nameBox()->text(), u"圆形坑土方"_s);
    EXPECT_EQ(f->nameBox()->toolTip(), u"公式名称"_s);
    EXPECT_EQ(f->formulaBox()->text(), u"3.1416*r*r*h"_s);
    EXPECT_FALSE(f->pictureBox()->pixmap().isNull());
    QTableWidget *grid = f->variableGrid();
    // Row 2 holds values and row 1 names; with only r and h in the formula, columns 1 and 2 show
    // and column 3 stays hidden.
    EXPECT_EQ(grid->item(2, 0)->text(), u"数值"_s);
    EXPECT_FALSE(grid->isColumnHidden(1));
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_TRUE(grid->isColumnHidden(3));
    // Only the values are typed outside the definition mode.
    EXPECT_TRUE(grid->item(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(1, 1)->flags() & Qt::ItemIsEditable);

    // The text r*r*h with r = 2.5 and h = 3, typed as a person does.
    f->formulaBox()->setText(u"r*r*h"_s);
    ASSERT_TRUE(f->setValue(u"r"_s, u"2.5"_s));
    ASSERT_TRUE(f->setValue(u"h"_s, u"3"_s));
    QTest::mouseClick(f->computeButton(), Qt::LeftButton);
    // 2.5*2.5*3 gives 18.75.
    EXPECT_EQ(f->computationBox()->text(), u"2.5*2.5*3"_s);
    EXPECT_EQ(f->resultBox()->text(), u"18.75"_s);
    typeInto(f->countBox(), u"2"_s);
    QTest::mouseClick(f->computeButton(), Qt::LeftButton);
    // With a count of 2 the computation is bracketed and multiplied: 18.75*2 = 37.5, shown as
    // 37.50.
    EXPECT_EQ(f->computationBox()->text(), u"(2.5*2.5*3)*2"_s);
    EXPECT_EQ(f->resultBox()->text(), u"37.50"_s);
    f->setValue(u"h"_s, QString());
    QTest::mouseClick(f->computeButton(), Qt::LeftButton);
    // An empty value is written as 0 in the computation, so the result becomes 0.00.
    EXPECT_EQ(f->computationBox()->text(), u"(2.5*2.5*0)*2"_s);
    EXPECT_EQ(f->resultBox()->text(), u"0.00"_s);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(number(u"SELECT count(*) FROM gcl"_s), lines);

    // h and the count are reset first so the values left from above do not carry into the next
    // formula.
    f->setValue(u"h"_s, u"3"_s);
    f->countBox()->setText(u"1"_s);
    f->tree()->setCurrentItem(node(f, u"光(电)缆沟土方"_s));
    f->setValue(u"a"_s, u"0.6"_s);
    f->setValue(u"b"_s, u"0.4"_s);
    f->setValue(u"h"_s, u"1.2"_s);
    f->setValue(u"L"_s, u"100"_s);
    QTest::mouseClick(f->computeButton(), Qt::LeftButton);
    // (0.6+0.4)/2*1.2*100 = 0.5*1.2*100 = 60.
    EXPECT_EQ(f->resultBox()->text(), u"60.00"_s);
    shoot(f, u"forgs"_s);

    // Closing hides it; the next use finds it as it was.
    f->close();
    EXPECT_FALSE(f->isVisible());
    window->dispatch(u"mifgs"_s);
    // The same window object comes back, still on the formula chosen before closing.
    EXPECT_EQ(window->graphicCalculator(), f);
    EXPECT_EQ(f->nameBox()->text(), u"光(电)缆沟土方"_s);
}

// popgcl on a quantity line: the window comes up modal with the line's record, 计算 writes the
// line back and the row's quantity follows; undo takes it back.
TEST_F(CalculatorWindows, QuantityLineThroughTheWindow)
{
    const qint64 row = showQuantityLines();
    // The row's 数量 is the line's 工程量 divided by this factor, as the checks below expect.
    const double factor = budget::unitfactor(u"百立方米"_s);
    // The undo index before the test's own edits, so the end can unwind to exactly here.
    const int mark = frmys->undoStack()->index();
    window->action(u"popadd"_s)->trigger();
    settle();
    ASSERT_EQ(number(u"SELECT count(*) FROM gcl WHERE 记录号=?"_s, {row}), 1);

    bool shown = false;
    // dispatch of popgcl blocks in the modal window, so this lambda is queued with a zero timer to
    // run inside that window's event loop; an ASSERT inside it leaves only the lambda, which is
    // why shown is checked afterwards.
    QTimer::singleShot(0, window.get(), [&] {
        Forgs *f = window->graphicCalculator();
        ASSERT_TRUE(f->isVisible());
        EXPECT_TRUE(f->isModal());
        f->xsgs(u"光(电)缆沟土方"_s);
        f->setValue(u"a"_s, u"0.6"_s);
        f->setValue(u"b"_s, u"0.4"_s);
        f->setValue(u"h"_s, u"1.2"_s);
        f->setValue(u"L"_s, u"100"_s);
        shown = true;
        QTest::mouseClick(f->computeButton(), Qt::LeftButton);
    });
    window->dispatch(u"popgcl"_s);
    settle();
    ASSERT_TRUE(shown);
    // The click on 计算 also closes the modal window.
    EXPECT_FALSE(window->graphicCalculator()->isVisible());
    const QString where = u" FROM gcl WHERE 记录号=? AND 行号=1"_s;
    EXPECT_EQ(text(u"SELECT 计算式"_s + where, {row}), u"(0.6+0.4)/2*1.2*100"_s);
    EXPECT_DOUBLE_EQ(number(u"SELECT 工程量"_s + where, {row}), 60);
    EXPECT_EQ(text(u"SELECT 备注"_s + where, {row}), u"光(电)缆沟土方"_s);
    // The 公式 text keeps the formula name, the formula, every name=value pair and the count, so a
    // reopened window can restore them.
    EXPECT_EQ(text(u"SELECT 公式"_s + where, {row}),
              u"光(电)缆沟土方:(a+b)/2*h*L:a=0.6:b=0.4:h=1.2:L=100:sl:1"_s);
    EXPECT_DOUBLE_EQ(number(u"SELECT 数量 FROM b3j WHERE id=?"_s, {row}), 60 / factor);
    // The undo action's tooltip names the last command, here the graphic quantity edit.
    EXPECT_EQ(window->action(u"miEundo"_s)->toolTip(), u"撤消图形工程量"_s);

    // Opened again on the line, it shows what the line holds.
    QTimer::singleShot(0, window.get(), [&] {
        Forgs *f = window->graphicCalculator();
        EXPECT_EQ(f->nameBox()->text(), u"光(电)缆沟土方"_s);
        QTableWidget *grid = f->variableGrid();
        QStringList values;
        for (int c = 1; c <= 4; ++c)
            values << grid->item(1, c)->text() + u'=' + grid->item(2, c)->text();
        EXPECT_EQ(values, (QStringList{u"a=0.6"_s, u"b=0.4"_s, u"h=1.2"_s, u"L=100"_s}));
        EXPECT_EQ(f->countBox()->text(), u"1"_s);
        EXPECT_EQ(f->computationBox()->text(), u"(0.6+0.4)/2*1.2*100"_s);
        EXPECT_EQ(f->resultBox()->text(), u"60"_s);
        f->setValue(u"b"_s, u"0.6"_s);
        f->countBox()->setText(u"2"_s);
        QTest::mouseClick(f->computeButton(), Qt::LeftButton);
    });
    window->dispatch(u"popgcl"_s);
    settle();
    // (0.6+0.6)/2*1.2*100 = 72, and the count of 2 gives 144.
    EXPECT_EQ(text(u"SELECT 计算式"_s + where, {row}), u"((0.6+0.6)/2*1.2*100)*2"_s);
    EXPECT_DOUBLE_EQ(number(u"SELECT 工程量"_s + where, {row}), 144);
    EXPECT_EQ(text(u"SELECT 公式"_s + where, {row}),
              u"光(电)缆沟土方:(a+b)/2*h*L:a=0.6:b=0.6:h=1.2:L=100:sl:2"_s);
    EXPECT_DOUBLE_EQ(number(u"SELECT 数量 FROM b3j WHERE id=?"_s, {row}), 144 / factor);
    // The grid shows the row's new quantity.
    budget::TableModel &grid = *frmys->model();
    // Column 4 of the model is the row's quantity, refreshed without reopening the view.
    EXPECT_DOUBLE_EQ(grid.value(grid.rowOfId(row), 4).toDouble(), 144 / factor);

    // Closed without 计算, nothing changes.
    QTimer::singleShot(0, window.get(), [&] { window->graphicCalculator()->close(); });
    window->dispatch(u"popgcl"_s);
    settle();
    EXPECT_DOUBLE_EQ(number(u"SELECT 工程量"_s + where, {row}), 144);

    // One undo takes back only the second computation, restoring the first one's text and
    // quantity.
    window->action(u"miEundo"_s)->trigger();
    settle();
    EXPECT_EQ(text(u"SELECT 计算式"_s + where, {row}), u"(0.6+0.4)/2*1.2*100"_s);
    EXPECT_DOUBLE_EQ(number(u"SELECT 数量 FROM b3j WHERE id=?"_s, {row}), 60 / factor);
    // The remaining commands, including popadd, are undone back to the mark, which removes the
    // added line.
    while (frmys->undoStack()->index() > mark)
        frmys->undoStack()->undo();
    EXPECT_EQ(number(u"SELECT count(*) FROM gcl WHERE 记录号=?"_s, {row}), 0);
}

// The definition mode on a library of its own: the formula, a new variable and a picture are
// stored when another formula is chosen and when the mode is left.
TEST_F(CalculatorWindows, DefinitionMode)
{
    // The library is copied so the stored definitions are changed only in the copy.
    const QString copy = copies.filePath(u"db.qvde"_s);
    ASSERT_TRUE(QFile::copy(folder().libraryPath(), copy));
    store::Database library(store::FileKind::Library);
    ASSERT_TRUE(library.open(copy).ok());
    Forgs f(library, prompt, window.get());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.tree()->setCurrentItem(node(&f, u"矩形坑土方"_s));
    QTableWidget *grid = f.variableGrid();
    ASSERT_FALSE(f.definitionMode());
    // A double-click on a value cell switches the definition mode on.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       grid->visualItemRect(grid->item(2, 1)).center());
    ASSERT_TRUE(f.definitionMode());
    // In the definition mode columns 1 to 14 all show, and row 0 (the captions) becomes editable.
    for (int c = 1; c < 15; ++c)
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    EXPECT_TRUE(grid->item(0, 4)->flags() & Qt::ItemIsEditable);
    shoot(&f, u"forgs_definition"_s);

    // A missing picture file is refused with the message.
    prompt.files.enqueue(copies.filePath(u"没有.png"_s));
    QTest::mouseDClick(f.pictureBox(), Qt::LeftButton);
    EXPECT_TRUE(prompt.saw(u"当前图象文件不存在!"_s));
    EXPECT_EQ(prompt.fileRequests.last().title, u"打开公式图象"_s);
    // A real 120 by 80 image is written so the second request finds a readable file.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString png = copies.filePath(u"坑.png"_s);
    ASSERT_TRUE(picture.save(png));
    prompt.files.enqueue(png);
    QTest::mouseDClick(f.pictureBox(), Qt::LeftButton);

    grid->item(0, 4)->setText(u"坑数"_s);
    grid->item(1, 4)->setText(u"n"_s);
    f.formulaBox()->setText(u"a*b*h*n"_s);
    // Choosing another formula stores the one being left, so readFormula then sees the new
    // formula, variable and picture.
    f.tree()->setCurrentItem(node(&f, u"圆形坑土方"_s));
    Result<std::optional<GraphicFormula>> stored = readFormula(library, u"矩形坑土方"_s);
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->formula, u"a*b*h*n"_s);
    EXPECT_EQ((*stored)->variables.name(4), u"n"_s);
    EXPECT_EQ((*stored)->variables.caption(4), u"坑数"_s);
    // The stored picture decodes to 120 by 80, so the image bytes themselves were kept.
    EXPECT_EQ(QImage::fromData((*stored)->picture).size(), QSize(120, 80));

    // Leaving the mode stores the formula shown too.
    f.formulaBox()->setText(u"3.1416*r*r*h*1"_s);
    // A second double-click on the value cell leaves the mode, which stores the formula shown and
    // hides column 3 again.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       grid->visualItemRect(grid->item(2, 1)).center());
    EXPECT_FALSE(f.definitionMode());
    EXPECT_TRUE(grid->isColumnHidden(3));
    stored = readFormula(library, u"圆形坑土方"_s);
    EXPECT_EQ((*stored)->formula, u"3.1416*r*r*h*1"_s);

    // The new variable is in use.
    f.tree()->setCurrentItem(node(&f, u"矩形坑土方"_s));
    // Column 4 now shows because 矩形坑土方 has its new variable n.
    EXPECT_FALSE(grid->isColumnHidden(4));
    for (const auto &[name, value] :
         {std::pair{u"a"_s, u"2"_s}, {u"b"_s, u"1.5"_s}, {u"h"_s, u"1"_s}, {u"n"_s, u"4"_s}})
        f.setValue(name, value);
    f.compute();
    EXPECT_EQ(f.computationBox()->text(), u"2*1.5*1*4"_s);
    // 2*1.5*1*4 = 12, shown as 12.00.
    EXPECT_EQ(f.resultBox()->text(), u"12.00"_s);
}

// Project mode: the window restores nothing the first time, computes the design amount from the
// project, and on closing with 是 writes table five; the tables change by exactly the fee, and
// undo takes it back.
TEST_F(CalculatorWindows, DesignFeeIntoTableFive)
{
    const double lineBefore = feeLineTotal();
    const double fiveBefore = tableFiveTotal();
    const double oneBefore = tableOneTotal();
    // The undo index before the fee is written; undo must come back to exactly this.
    const int mark = frmys->undoStack()->index();
    double fee = 0;
    bool shown = false;
    // The fee window is modal, so its checks run from a queued lambda inside its event loop.
    QTimer::singleShot(0, window.get(), [&] {
        Frmsjf *w = window->designFeeWindow();
        ASSERT_TRUE(w);
        shown = true;
        EXPECT_TRUE(w->isModal());
        EXPECT_TRUE(w->projectMode());
        EXPECT_EQ(w->windowTitle(), u"勘察及设计费计算"_s);
        EXPECT_EQ(w->pages()->count(), 2);
        EXPECT_EQ(w->pages()->tabText(0), u"勘察费计算"_s);
        EXPECT_EQ(w->pages()->tabText(1), u"设计费计算"_s);
        EXPECT_EQ(w->amountFormulaBox()->text(), u"建筑安装工程费+需要安装设备"_s);
        // The amount comes from the open project's figures through the formula shown above it.
        EXPECT_EQ(w->findChild<QLineEdit *>(u"amount"_s)->text(), u"180887.84"_s);
        EXPECT_EQ(w->designFeeBox()->text(), u"8139.95"_s);
        EXPECT_EQ(w->baseGrid()->rowCount(), 18);
        EXPECT_EQ(w->designGrid()->rowCount(), 13);

        w->complexityBox()->setCurrentText(u"光(电)缆埋式及长途架空"_s);
        typeInto(w->quantityBox(), u"5.05"_s);
        // The complexity and the quantity 5.05 give a base price of 7117.
        EXPECT_EQ(w->findChild<QLineEdit *>(u"basePrice"_s)->text(), u"7117"_s);
        QTableWidget *adjustments = w->adjustmentGrid();
        ASSERT_GT(adjustments->rowCount(), 0);
        EXPECT_EQ(adjustments->item(0, 1)->text(), u"气温≥35℃或≤-10℃地区作业"_s);
        // Checking the first adjustment raises the price by a fifth: 7117*1.2 = 8540.4.
        adjustments->item(0, 0)->setCheckState(Qt::Checked);
        settle();
        EXPECT_EQ(w->findChild<QLineEdit *>(u"adjustedPrice"_s)->text(), u"8540.4"_s);
        EXPECT_EQ(w->findChild<QLabel *>(u"ratio"_s)->text(), u"100%"_s);
        EXPECT_EQ(w->surveyFeeBox()->text(), u"8540.4"_s);
        w->resize(900, 640);
        shoot(w, u"frmsjf_survey"_s);
        w->pages()->setCurrentIndex(1);
        settle();
        shoot(w, u"frmsjf_design"_s);
        // 8540.4 + 8139.95 = 16680.35, checked after the window closes.
        fee = w->calculator().surveyFeeValue() + w->calculator().designFeeValue();
        // The yes answer is queued before close so the closing question is answered 是.
        prompt.yesNoAnswers.enqueue(true);
        w->close();
    });
    window->dispatch(u"mifsjf"_s);
    settle();
    ASSERT_TRUE(shown);
    // After closing, designFeeWindow gives nullptr, so the window object does not outlive its use.
    EXPECT_EQ(window->designFeeWindow(), nullptr);
    EXPECT_TRUE(prompt.saw(u"是否生成勘察设计费!"_s));
    EXPECT_DOUBLE_EQ(fee, 16680.35);
    EXPECT_EQ(text(u"SELECT 备注 FROM B5J WHERE 项目编号=? AND 费用名称='勘察设计费'"_s, {project}),
              u"勘察费:8540.4+设计费:8139.95"_s);
    EXPECT_DOUBLE_EQ(feeLineTotal(), fee);
    // Both totals move by the new fee minus the line's old total, within 1e-6 for rounding.
    EXPECT_NEAR(tableFiveTotal() - fiveBefore, fee - lineBefore, 1e-6);
    EXPECT_NEAR(tableOneTotal() - oneBefore, fee - lineBefore, 1e-6);
    EXPECT_EQ(window->action(u"miEundo"_s)->toolTip(), u"撤消生成勘察设计费"_s);

    window->action(u"miEundo"_s)->trigger();
    settle();
    // A single undo returns the stack to the mark and all three totals to their earlier values.
    EXPECT_EQ(frmys->undoStack()->index(), mark);
    EXPECT_DOUBLE_EQ(feeLineTotal(), lineBefore);
    EXPECT_DOUBLE_EQ(tableFiveTotal(), fiveBefore);
    EXPECT_DOUBLE_EQ(tableOneTotal(), oneBefore);
    // Redo reapplies the same fee.
    window->action(u"miEredo"_s)->trigger();
    settle();
    EXPECT_DOUBLE_EQ(feeLineTotal(), fee);
    EXPECT_NEAR(tableOneTotal() - oneBefore, fee - lineBefore, 1e-6);

    // Opened again it shows what was stored; 否 leaves everything as it is.
    const double oneAfter = tableOneTotal();
    QTimer::singleShot(0, window.get(), [&] {
        Frmsjf *w = window->designFeeWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->complexityBox()->currentText(), u"光(电)缆埋式及长途架空"_s);
        EXPECT_EQ(w->quantityBox()->text(), u"5.05"_s);
        EXPECT_EQ(w->adjustmentGrid()->item(0, 0)->checkState(), Qt::Checked);
        EXPECT_EQ(w->surveyFeeBox()->text(), u"8540.4"_s);
        typeInto(w->multiplierBox(), u"3"_s);
        // A multiplier of 3 triples the survey fee: 8540.4*3 = 25621.2.
        EXPECT_EQ(w->surveyFeeBox()->text(), u"25621.2"_s);
        // Answering 否 must leave every table as it was.
        prompt.yesNoAnswers.enqueue(false);
        w->close();
    });
    window->dispatch(u"mifsjf"_s);
    settle();
    EXPECT_DOUBLE_EQ(tableOneTotal(), oneAfter);
    // The seventh field of the stored 设计数据 text, split on '|', still reads 1 after answering 否.
    EXPECT_EQ(text(u"SELECT nr FROM xtxx WHERE mc='设计数据'"_s).section(u'|', 6, 6), u"1"_s);
}

TEST_F(CalculatorWindows, DesignFeeWithoutAProject)
{
    // With the project closed the window must work on its own, and the file's hash proves it
    // writes nothing to it.
    ASSERT_TRUE(window->projectFile().close(document::CloseMode::Discard));
    const QByteArray before = hashOf(file);
    prompt.messages.clear();
    QTimer::singleShot(0, window.get(), [&] {
        Frmsjf *w = window->designFeeWindow();
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->projectMode());
        EXPECT_EQ(w->amountFormulaBox()->text(), u"建筑安装工程费+需要安装设备"_s);
        EXPECT_EQ(w->findChild<QLineEdit *>(u"amount"_s)->text(), u"0"_s);
        typeInto(w->amountFormulaBox(), u"3500000"_s);
        // Between (2000000, 90000) and (5000000, 209000): 149500.
        EXPECT_EQ(w->designFeeBox()->text(), u"149500"_s);
        // Rows 0 and 1 share a background colour that row 2 does not.
        EXPECT_EQ(w->baseGrid()->item(0, 0)->background().color(),
                  w->baseGrid()->item(1, 0)->background().color());
        EXPECT_NE(w->baseGrid()->item(0, 0)->background().color(),
                  w->baseGrid()->item(2, 0)->background().color());
        w->close();
    });
    window->dispatch(u"mifsjf"_s);
    settle();
    // No message at all was shown while working without a project.
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join(u' ').toStdString();
    EXPECT_EQ(hashOf(file), before);
}

TEST_F(CalculatorWindows, DesignFeeWithoutTheFeeFile)
{
    const QString fees = folder().path(u"dl.sjk"_s);
    // The fee file is moved away so opening the window must fail.
    ASSERT_TRUE(QFile::rename(fees, fees + u".away"_s));
    window->dispatch(u"mifsjf"_s);
    settle();
    // The file is renamed back before the checks, so a failing expectation does not leave it
    // missing for later tests.
    ASSERT_TRUE(QFile::rename(fees + u".away"_s, fees));
    // The only message is that the fee file was not found, and no window is left behind.
    EXPECT_EQ(prompt.texts(), QStringList{u"对不起,没有找到勘察设计费文件!"_s});
    EXPECT_EQ(window->designFeeWindow(), nullptr);
}

} // namespace
