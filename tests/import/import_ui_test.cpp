// The import windows offscreen on copies of the line sample: Frmex shows its yellow mapping row
// with the target's drop-down lists, marks the rows, refuses a mapping without the needed
// columns with its messages, asks the clearing question and imports; Frmfindjg offers the exact
// and similar entries of a price table, replaces on a double click and reports on closing.

#include "import/data_import.h"
#include "import/price_table_replace.h"
#include "import/ui/frmex.h"
#include "import/ui/frmfindjg.h"
#include "tests/app/sample_window.h"
#include "tests/import/import_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace telvanta;
using imports::SourceKind;

namespace {

// Runs each test once per SourceKind, on a copy of the line sample provided by LineSampleTest.
class ImportWindows : public test::LineSampleTest, public ::testing::WithParamInterface<SourceKind>
{
protected:
    // Writes three rows: a number with 换 appended and no name or unit, a plain number, and
    // ZZZ9-999, which the import window later marks as unknown.
    QString writeQuotas()
    {
        const QString path = copies.filePath(u"工程量"_s + test::suffixOf(GetParam()));
        EXPECT_TRUE(
            test::writeTableFixture(GetParam(), path, u"sheet1"_s,
                                    {u"编码"_s, u"工程名称"_s, u"单位"_s, u"数量"_s, u"备注"_s},
                                    {{u"TXL1-001换"_s, u""_s, u""_s, u"2"_s, u"换算"_s},
                                     {u"TXL2-006"_s, u"敷设光缆"_s, u"千米条"_s, u"1.5"_s, u""_s},
                                     {u"ZZZ9-999"_s, u"自编"_s, u"个"_s, u"1"_s, u""_s}}));
        return path;
    }
    // Does nothing unless TELVANTA_SCREENSHOT_DIR is set, so ordinary offscreen runs write no
    // files; otherwise it shows the window and saves a grab of it.
    static void shoot(QWidget &w, const QString &name)
    {
        if (const QString dir = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            w.show();
            w.grab().save(dir + u'/' + name);
        }
    }
};

TEST_P(ImportWindows, FrmexMapsMarksRefusesAndImports)
{
    const QString source = writeQuotas();
    test::OpenSample open(folder(), file);
    imports::Frmex window(*open.doc, open.prompt, nullptr);
    EXPECT_EQ(window.windowTitle(), u"导入Excel、dbf、mdb数据->表格"_s);
    EXPECT_TRUE(window.quotaTarget()->isChecked());
    EXPECT_TRUE(window.numberedOnly()->isChecked());
    EXPECT_FALSE(window.selectedOnly()->isChecked());
    EXPECT_EQ(window.sourceList()->currentText(), u"sheet1"_s);
    EXPECT_EQ(window.openButton()->toolTip(), u"打开数据文件"_s);

    // 打开 asks with the title 导入外部数据; cancelling changes nothing.
    EXPECT_FALSE(window.chooseSource());
    ASSERT_EQ(open.prompt.fileRequests.size(), 1);
    EXPECT_EQ(open.prompt.fileRequests.first().title, u"导入外部数据"_s);
    open.prompt.files.enqueue(source);
    // With the path queued, the same call now loads the source table into the grid.
    ASSERT_TRUE(window.chooseSource());

    QTableWidget *grid = window.grid();
    const int columns = int(window.table().columns.size());
    // One extra column for the marker column 0: five source columns give six grid columns.
    ASSERT_EQ(grid->columnCount(), columns + 1);
    // One extra row for the yellow mapping row 0, which is why source rows start at grid row 1.
    ASSERT_EQ(grid->rowCount(), int(window.table().rows.size()) + 1);
    ASSERT_NE(grid->item(0, 0), nullptr);
    EXPECT_EQ(grid->item(0, 0)->text(), u"设置"_s);
    for (int c = 0; c <= columns; ++c)
        EXPECT_EQ(grid->item(0, c)->background().color(), QColor(Qt::yellow)) << c;
    // Joins a combo's items with '|' so they compare directly with targetFieldList's result.
    const auto items = [](QComboBox *combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list.join(u'|');
    };
    ASSERT_NE(window.mappingCombo(0), nullptr);
    EXPECT_EQ(items(window.mappingCombo(0)),
              imports::targetFieldList(imports::ImportTarget::QuotaItems));
    // Switching the target radio button refills the mapping combos with that target's field list.
    window.materialTarget()->setChecked(true);
    EXPECT_EQ(items(window.mappingCombo(0)),
              imports::targetFieldList(imports::ImportTarget::Materials));

    // The refusals of each target.
    struct Case
    {
        bool quotas;
        // One mapping entry per source column; entries past the source's column count are ignored
        // by the loop below.
        QStringList mapping;
        QString message;
    };
    // A quota target without 编码 is refused; a material target without a name column, or with a
    // name but no unit column, is refused with its own message.
    const QList<Case> cases{
        {true, {u"无"_s, u"工程名称"_s, u"单位"_s, u"数量"_s, u"备注"_s}, u"请选择相关编码!"_s},
        {false, {u"编码"_s, u"无"_s, u"单位"_s, u"数量"_s, u"无"_s}, u"请选择相关名称列!"_s},
        {false, {u"编码"_s, u"材料名称"_s, u"无"_s, u"数量"_s, u"无"_s}, u"请选择相关单位列!"_s},
    };
    for (const Case &c : cases) {
        (c.quotas ? window.quotaTarget() : window.materialTarget())->setChecked(true);
        for (int i = 0; i < c.mapping.size() && i < columns; ++i)
            window.setMapping(i, c.mapping.at(i));
        // Cleared before each click so texts() holds only this refusal's message.
        open.prompt.messages.clear();
        window.okButton()->click();
        EXPECT_EQ(open.prompt.texts(), QStringList{c.message});
        // A refused OK leaves no outcome, so the window stays open for the next case.
        EXPECT_FALSE(window.outcome().has_value());
    }

    // The quota mapping: the rows are marked, the unknown number as skipped.
    window.quotaTarget()->setChecked(true);
    const QStringList mapping{u"编码"_s, u"工程名称"_s, u"单位"_s, u"数量"_s, u"备注"_s};
    for (int i = 0; i < mapping.size() && i < columns; ++i)
        window.setMapping(i, mapping.at(i));
    int unknown = -1;
    // Searches column 1 from row 1, skipping the mapping row.
    for (int r = 1; r < grid->rowCount(); ++r) {
        if (grid->item(r, 1) && grid->item(r, 1)->text() == u"ZZZ9-999"_s)
            unknown = r;
    }
    ASSERT_GT(unknown, 0);
    // The unknown number is marked ✗ in the marker column, and its tooltip names the number.
    EXPECT_EQ(grid->item(unknown, 0)->text(), u"✗"_s);
    EXPECT_TRUE(grid->item(unknown, 0)->toolTip().contains(u"ZZZ9-999"_s));
    shoot(window, u"frmex.png"_s);

    // 只导入选中行: from the current row to the end of the selection.
    window.selectedOnly()->setChecked(true);
    // The current row is grid row 2 and the selection covers grid rows 2 to 3; less the mapping
    // row these are source rows 1 and 2.
    grid->setCurrentCell(2, 1);
    grid->setRangeSelected(QTableWidgetSelectionRange(2, 0, 3, columns), true);
    EXPECT_EQ(window.request().rows, (QList<int>{1, 2}));
    window.selectedOnly()->setChecked(false);
    // Unchecking drops the row limit, so the request carries no row list.
    EXPECT_TRUE(window.request().rows.isEmpty());

    // OK: the clearing question (No: append), then the import; the window closes.
    const int before = open.db()
                           .scalar(
                               u"SELECT count(*) FROM b3j WHERE 项目编号='010101' AND subsort=1"_s)
                           .toInt();
    open.prompt.messages.clear();
    // Answering No to the clearing question keeps the existing rows, so the import appends.
    open.prompt.yesNoAnswers.enqueue(false);
    window.okButton()->click();
    EXPECT_EQ(open.prompt.texts(), QStringList{u"导入前将清除原有数据是否继续？"_s});
    ASSERT_TRUE(window.outcome().has_value());
    // Three source rows less the skipped ZZZ9-999 give 2.
    EXPECT_EQ(window.outcome()->imported, 2);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.progressBar()->value(), window.progressBar()->maximum());
    // The count of subsort 1 rows grows by exactly the imported rows, confirming nothing was
    // cleared.
    EXPECT_EQ(open.db()
                  .scalar(u"SELECT count(*) FROM b3j WHERE 项目编号='010101' AND subsort=1"_s)
                  .toInt(),
              before + 2);
}

TEST_P(ImportWindows, FrmfindjgReplacesOnADoubleClickAndReportsOnClosing)
{
    test::OpenSample open(folder(), file);
    store::Database &db = open.db();
    const QString table = u"B4J"_s;
    // The first material row of the view, and its name as the exact entry.
    imports::MaterialWalk probe(*open.doc, table);
    // Steps past rows without a material; the loop also stops on any other step, and the assertion
    // below catches a walk that found none.
    while (probe.next() == imports::MaterialWalk::Step::NoMaterial) {
    }
    ASSERT_TRUE(probe.hasMaterial());
    const imports::WalkMaterial first = probe.material();
    // P1 carries the material's own code and a name with an apostrophe that must be stored as
    // written. P2 matches its name and unit. P3 matches neither.
    imports::PriceTable prices({
        {first.code, u"P1"_s, u"D'Arcy 钢绞线"_s, u"7/2.6"_s, u"千克"_s, u"9.75"_s, u""_s},
        {u""_s, u"P2"_s, first.name, u"新规格"_s, first.unit, u"1"_s, u""_s},
        {u""_s, u"P3"_s, u"其他材料"_s, u""_s, u"个"_s, u"2"_s, u""_s},
    });

    imports::Frmfindjg window(*open.doc, open.prompt, table);
    EXPECT_EQ(window.windowTitle(), u"选择价格表"_s);
    EXPECT_TRUE(window.autoNext()->isChecked());
    bool reloaded = false;
    // Records whether closing the window asks the caller to reload.
    window.setReload([&] { reloaded = true; });
    window.start(prices);
    // Class title rows above the first material change nothing; the next press moves on.
    for (int i = 0; i < 20 && window.materialBox()->text().isEmpty(); ++i)
        window.nextMaterial();
    EXPECT_EQ(window.materialBox()->text(), first.text());
    // Only P1 and P2 are exact entries; P3 is not offered.
    EXPECT_EQ(window.exactGrid()->rowCount(), 2);
    shoot(window, u"frmfindjg.png"_s);

    window.autoNext()->setChecked(false);
    // Replaces the current material from the first exact entry, P1.
    window.replaceFrom(true, 0);
    EXPECT_EQ(window.replacements(), 1);
    // The replacement writes P1's name into b4 and its price into B4J for the same material code.
    EXPECT_EQ(db.scalar(u"SELECT 名称 FROM b4 WHERE 项目编号='010101' AND 材料编号=?"_s,
                        {first.code})
                  .toString(),
              u"D'Arcy 钢绞线"_s);
    EXPECT_EQ(db.scalar(u"SELECT 单价 FROM B4J WHERE 项目编号='010101' AND 材料编号=?"_s,
                        {first.code})
                  .toDouble(),
              9.75);

    // 查询 with only 名称: entries by name alone.
    window.nameBox()->setText(u"其他"_s);
    window.search();
    ASSERT_EQ(window.similarGrid()->rowCount(), 1);
    // Column 1 of the similar grid holds the entry's name.
    EXPECT_EQ(window.similarGrid()->item(0, 1)->text(), u"其他材料"_s);

    open.prompt.messages.clear();
    // Closing after a replacement reports the count once and runs the reload callback.
    window.reject();
    EXPECT_EQ(open.prompt.texts(), QStringList{u"更新价格完成！本次共更新[1]项价格!"_s});
    EXPECT_TRUE(reloaded);
}

TEST_P(ImportWindows, FrmfindjgWithoutReplacementsSaysNothing)
{
    test::OpenSample open(folder(), file);
    imports::Frmfindjg window(*open.doc, open.prompt, u"B4J"_s);
    // An empty price table, so the window starts on the first row with nothing to offer.
    window.start(imports::PriceTable{});
    open.prompt.messages.clear();
    window.previousMaterial();
    // Stepping back from the start is refused with a message rather than moving.
    EXPECT_EQ(open.prompt.texts(), QStringList{u"没有上一个材料!"_s});
    open.prompt.messages.clear();
    window.reject();
    // With zero replacements, closing shows no report.
    EXPECT_TRUE(open.prompt.texts().isEmpty());
}

// miFyy in the main window: the file dialog, then the window; the import is one step of the
// budget window's undo, and undoing it puts table three back.
class ImportCommandWindow : public test::SampleWindowTest
{
};

TEST_F(ImportCommandWindow, MiFyyImportsAsOneUndoStep)
{
    const QString source = tempPath(u"工程量.xlsx"_s);
    ASSERT_TRUE(test::writeTableFixture(SourceKind::Xlsx, source, u"sheet1"_s,
                                        {u"编码"_s, u"数量"_s},
                                        {{u"TXL1-001"_s, u"3"_s}, {u"TXL1-002"_s, u"4"_s}}));
    const auto quotaRows = [this] {
        return doc()
            .projconn()
            .scalar(u"SELECT count(*) FROM b3j WHERE 项目编号=? AND subsort=1"_s, {doc().curprojno})
            .toInt();
    };
    const int before = quotaRows();
    // The undo count before dispatch, so exactly one new step can be checked.
    const int steps = frmys->undoStack()->count();
    // Answers are queued before dispatch, because the file dialog and the import window are asked
    // for inside it.
    prompt.files.enqueue(source);
    prompt.yesNoAnswers.enqueue(false);
    bool ran = false;
    // A zero-time single shot runs only once the modal window's event loop is running, which is
    // the only point where the test can drive it.
    QTimer::singleShot(0, [&] {
        auto *modal = qobject_cast<imports::Frmex *>(QApplication::activeModalWidget());
        // An ASSERT here returns only from the lambda, so `ran` is checked again after dispatch
        // returns.
        ASSERT_TRUE(modal) << "no import window";
        ran = true;
        modal->setMapping(0, u"编码"_s);
        modal->setMapping(1, u"数量"_s);
        modal->okButton()->click();
        // If OK left the window open, rejecting it ends the modal loop so dispatch can return.
        if (modal->isVisible())
            modal->reject();
    });
    window->dispatch(u"miFyy"_s);
    ASSERT_TRUE(ran);
    ASSERT_EQ(prompt.fileRequests.size(), 1);
    EXPECT_EQ(prompt.fileRequests.first().title, u"导入外部数据"_s);
    EXPECT_EQ(quotaRows(), before + 2);
    // The whole import is one undo step, named by the file dialog's title.
    ASSERT_EQ(frmys->undoStack()->count(), steps + 1);
    EXPECT_EQ(frmys->undoStack()->undoText(), u"导入外部数据"_s);
    frmys->undoStack()->undo();
    // Undoing that single step removes both imported rows.
    EXPECT_EQ(quotaRows(), before);
}

// Instances are named by kindName, for example
// Kinds/ImportWindows.FrmexMapsMarksRefusesAndImports/xls.
INSTANTIATE_TEST_SUITE_P(Kinds, ImportWindows, ::testing::ValuesIn(test::kImportKinds),
                         test::kindName);

} // namespace
