// The survey and design fee calculator on the line sample: a fee worked by hand, the state kept
// in the project file, the table five line and the totals of tables five and one; and the
// command line's design-fee and shape.

#include "app/startup.h"
#include "base/rounding.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/table_one.h"
#include "budget/totals.h"
#include "calculators/design_fee.h"
#include "calculators/design_fee_project.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/calculators/line_sample.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::calculators;

namespace {

const QString project = u"010101"_s;
// The project number that keys every B2, B5J and table-one query here and that is passed to the
// command line as --project.
const QString buriedCable = u"光(电)缆埋式及长途架空"_s;
// survey() checks only the adjustment row whose work equals this text, and the command line
// receives it as --coefficient.
const QString heat = u"气温≥35℃或≤-10℃地区作业"_s;

// Opens the line sample's project file on the process state's project connection and builds a
// BudgetDocument on that file and project. The helpers read results back through the same
// connection with SQL.
class DesignFeeLineSample : public test::LineSampleTest
{
protected:
    // The order matters: the base SetUp provides folder() and file, loadMain must succeed before
    // the project connection opens, and the document is built only after the connection is open.
    // loadhj() runs before any test reads doc->hjz.
    void SetUp() override
    {
        LineSampleTest::SetUp();
        state = std::make_unique<store::ProcessState>(folder());
        ASSERT_TRUE(app::loadMain(*state));
        ASSERT_TRUE(state->projconn.open(file).ok());
        doc = std::make_unique<budget::BudgetDocument>(*state, prompt);
        doc->gcpath = file;
        doc->workpath = file;
        doc->curprojno = project;
        doc->loadhj();
    }

    // If the fee data fails to load, the EXPECT records the failure and the test still gets a
    // calculator built on empty FeeData. The formula callback hands amount formulas such as
    // 建筑安装工程费+需要安装设备 to the document's jsgs. It captures a raw pointer to doc, so the calculator
    // must not outlive the fixture.
    DesignFeeCalculator calculator()
    {
        Result<FeeData> data = FeeData::load(folder().path(u"dl.sjk"_s));
        EXPECT_TRUE(data.ok()) << data.error().toStdString();
        budget::BudgetDocument *d = doc.get();
        return DesignFeeCalculator(data.ok() ? data.value() : FeeData{},
                                   [d](const QString &formula) { return d->jsgs(formula); });
    }

    // The survey of the direct-buried section: 5.05 km of buried cable in summer heat.
    static void survey(DesignFeeCalculator &c)
    {
        // Each row is copied, changed and put back through setAdjustment, so the calculator
        // recomputes. The heat row ends up checked and every other row unchecked, whatever was
        // checked before.
        c.setComplexity(buriedCable);
        c.setQuantity(u"5.05"_s);
        for (int i = 0; i < c.adjustments.size(); ++i) {
            DesignFeeCalculator::Adjustment a = c.adjustments.at(i);
            a.selected = a.work == heat;
            c.setAdjustment(i, a);
        }
    }

    // A missing row or NULL reads as 0 because 0 is the scalar's fallback.
    double value(const QString &sql, const QVariantList &params = {})
    {
        return state->projconn.scalar(sql, params, 0).toDouble();
    }
    double tableFiveTotal()
    {
        return value(u"SELECT 合计 FROM B5J WHERE 项目编号=? AND option=0"_s, {project});
    }
    // A missing table-one total reads as -1, so the difference checks would then fail rather than
    // match.
    double tableOneTotal() { return budget::tableOneTotal(state->projconn, project).value_or(-1); }
    // The value stored under one of the xtxx keys where the calculator keeps its state.
    QString stored(const QString &mc)
    {
        return state->projconn.scalar(u"SELECT nr FROM xtxx WHERE mc=?"_s, {mc}).toString();
    }

    // Members are destroyed in reverse order, so doc goes first, then state, then prompt, while
    // doc still holds references to both.
    ScriptedPrompt prompt;
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<budget::BudgetDocument> doc;
};

TEST_F(DesignFeeLineSample, FeeWorkedByHand)
{
    // By hand, from the sample's tables and the shipped fee data:
    //   design amount D = 建筑安装工程费 180887.84 (表二) + 需要安装设备 0 (表四甲 需安设备)
    //                   = 180887.84, below the first 计费额 (2000000), so
    //   base B = 180887.84 × 4.5 / 100 = 8139.9528 → 8139.95;
    //   design table: F7 = B × (1 + 1 + 1 − 3 + 1) = 8139.95, F9 … F11 = 0, F12 = 0,
    //   design fee = F13 = F7 + F12 = 8139.95.
    //   Survey: 光(电)缆埋式及长途架空 between (1 km, 2500) and (50 km, 58360), Q = 5.05:
    //   (58360 − 2500) × (5.05 − 1) / (50 − 1) + 2500 = 226233 / 49 + 2500 = 4617 + 2500 = 7117;
    //   heat 1.2: 7117 × (1.2 − 1 + 1) = 8540.40; stage 一阶段设计 100 %: 8540.40.
    //   勘察设计费 = 8540.40 + 8139.95 = 16680.35.
    const double construction = value(
        u"SELECT 合计 FROM B2 WHERE 项目编号=? AND 费用名称='建筑安装工程费'"_s, {project});
    // ASSERT rather than EXPECT, because the hand trace above depends on this exact amount.
    ASSERT_DOUBLE_EQ(construction, 180887.84);
    EXPECT_DOUBLE_EQ(doc->hjz.get(budget::Slot::DomesticInstall), 0);

    DesignFeeCalculator c = calculator();
    // ok() means no error occurred; the bool says whether any stored state was found, and false
    // leaves the defaults in place.
    const Result<bool> restored = restoreState(state->projconn, c);
    ASSERT_TRUE(restored.ok()) << restored.error().toStdString();
    EXPECT_FALSE(*restored); // the sample keeps no state yet: the defaults
    EXPECT_EQ(c.amountFormula, u"建筑安装工程费+需要安装设备"_s);
    EXPECT_EQ(c.amount, u"180887.84"_s);
    EXPECT_EQ(c.designBaseFormula, u"180887.84*4.5/100"_s);
    EXPECT_EQ(c.designBase, u"8139.95"_s);
    // Index 6 is F7, the seventh row of the design table.
    EXPECT_EQ(c.designRows.at(6).amount, u"8139.95"_s);
    EXPECT_EQ(c.designFee, u"8139.95"_s);

    survey(c);
    // Worked through: 55860 × 4.05 = 226233, and 226233 / 49 = 4617 exactly, so the base price is
    // 7117.
    EXPECT_EQ(c.baseFormula, u"((58360-2500)*(5.05-1))/(50-1)+2500"_s);
    EXPECT_EQ(c.basePrice, u"7117"_s);
    // With one row checked, the pattern "sum of the checked coefficients − their count + 1"
    // becomes 1.2 − 1 + 1.
    EXPECT_EQ(c.adjustedFormula, u"7117*(1.2-1+1)"_s);
    EXPECT_EQ(c.adjustedPrice, u"8540.4"_s);
    EXPECT_EQ(c.stage, u"一阶段设计"_s);
    EXPECT_EQ(c.surveyFee, u"8540.4"_s);
    // This text becomes the 备注 of the 勘察设计费 line in table five.
    EXPECT_EQ(feeLineNote(c), u"勘察费:8540.4+设计费:8139.95"_s);
    EXPECT_DOUBLE_EQ(c.surveyFeeValue() + c.designFeeValue(), 16680.35);
}

// The line's previous 合计 is captured with NULL read as 0. The totals must then move by the fee
// minus that value, which shows the line is replaced and not added to.
TEST_F(DesignFeeLineSample, TablesFiveAndOneChangeByTheFee)
{
    const double lineBefore = value(
        u"SELECT coalesce(合计,0) FROM B5J WHERE 项目编号=? AND 费用名称='勘察设计费'"_s, {project});
    const double fiveBefore = tableFiveTotal();
    const double oneBefore = tableOneTotal();
    DesignFeeCalculator c = calculator();
    // computeDefaults is called directly here, since restoreState is not used to fill in the
    // defaults.
    c.computeDefaults();
    survey(c);
    const double fee = c.surveyFeeValue() + c.designFeeValue();

    const Result<bool> written = writeDesignFee(*doc, c);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    // true means the 勘察设计费 line was found and written.
    EXPECT_TRUE(*written);
    QSqlQuery q = state->projconn.query(
        u"SELECT 备注, 合计 FROM B5J WHERE 项目编号=? AND 费用名称='勘察设计费'"_s, {project});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"勘察费:8540.4+设计费:8139.95"_s);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), fee);
    // finish() releases the open query before the totals are read on the same connection.
    q.finish();
    EXPECT_NEAR(tableFiveTotal() - fiveBefore, fee - lineBefore, 1e-6);
    EXPECT_NEAR(tableOneTotal() - oneBefore, fee - lineBefore, 1e-6);
    // After writing, the document's OtherCosts slot matches table five and the table is no longer
    // marked stale.
    EXPECT_DOUBLE_EQ(doc->hjz.get(budget::Slot::OtherCosts), tableFiveTotal());
    EXPECT_FALSE(doc->b5stale);

    // Written again with another survey, the tables follow the new fee, not the sum of both.
    c.setMultiplier(u"2"_s);
    ASSERT_TRUE(writeDesignFee(*doc, c).ok());
    const double twice = c.surveyFeeValue() + c.designFeeValue();
    EXPECT_DOUBLE_EQ(c.surveyFeeValue(), 17080.8);
    EXPECT_NEAR(tableFiveTotal() - fiveBefore, twice - lineBefore, 1e-6);
    EXPECT_NEAR(tableOneTotal() - oneBefore, twice - lineBefore, 1e-6);
}

TEST_F(DesignFeeLineSample, StateIsStoredAndRestored)
{
    DesignFeeCalculator c = calculator();
    c.computeDefaults();
    survey(c);
    c.setStage(u"初步设计"_s);
    c.computeSurveyFee();
    // Row 4 column 3 takes a coefficient, and the fixture's comment names it 复杂程度调整系数. The result
    // reaches F7 through its product of the row coefficients.
    c.setDesignCell(4, 3, u"1.1"_s); // 复杂程度调整系数
    // As in the design-table test, a formula put in row 9 column 2 ends up as F12, which is added
    // to F7 to give the design fee.
    c.setDesignCell(9, 2, u"F7*5/100"_s);
    ASSERT_TRUE(writeDesignFee(*doc, c).ok());

    EXPECT_EQ(stored(u"电力类别"_s), u"1-通信管道及光电缆线路"_s);
    EXPECT_EQ(stored(u"勘察阶段"_s), u"初步设计"_s);
    EXPECT_EQ(stored(u"工程类型"_s), buriedCable);
    // Design rows are separated by '|' and the fields within a row by '；'. With 13 design rows,
    // the text holds 13 '|'.
    EXPECT_TRUE(stored(u"设计表"_s).startsWith(u"；|sjf；180887.84|sfjj；8139.95|；1|；1.1|"_s))
        << stored(u"设计表"_s).toStdString();
    EXPECT_EQ(stored(u"设计表"_s).count(u'|'), 13);
    // Only the one checked row is stored, as fields separated by '；' and closed by '|'.
    EXPECT_EQ(stored(u"附加系数"_s), u"1；1；"_s + heat + u"；1.2；2|"_s);
    // One '|' per text field, 13 in all, starting with the quantity, the base formula and the base
    // price.
    EXPECT_EQ(stored(u"设计数据"_s).count(u'|'), 13);
    EXPECT_TRUE(
        stored(u"设计数据"_s).startsWith(u"5.05|((58360-2500)*(5.05-1))/(50-1)+2500|7117|"_s));

    // A fresh calculator reads the state back from xtxx; 初步设计 restores its ratio of 40.
    DesignFeeCalculator again = calculator();
    const Result<bool> restored = restoreState(state->projconn, again);
    ASSERT_TRUE(restored.ok());
    EXPECT_TRUE(*restored);
    EXPECT_EQ(again.serviceType, c.serviceType);
    EXPECT_EQ(again.complexity, buriedCable);
    EXPECT_EQ(again.unit, u"km"_s);
    EXPECT_EQ(again.stage, u"初步设计"_s);
    EXPECT_DOUBLE_EQ(again.ratio, 40);
    EXPECT_EQ(again.textFields(), c.textFields());
    ASSERT_EQ(again.adjustments.size(), c.adjustments.size());
    for (int i = 0; i < c.adjustments.size(); ++i) {
        EXPECT_EQ(again.adjustments.at(i).selected, c.adjustments.at(i).selected) << i;
        EXPECT_EQ(again.adjustments.at(i).coefficient, c.adjustments.at(i).coefficient) << i;
    }
    for (int i = 0; i < c.designRows.size(); ++i) {
        EXPECT_EQ(again.designRows.at(i).basis, c.designRows.at(i).basis) << i;
        EXPECT_EQ(again.designRows.at(i).amount, c.designRows.at(i).amount) << i;
    }
    EXPECT_EQ(again.designFee, c.designFee);
    // 8139.95 × 1.1 = 8953.945 → 8953.94 (half to even), plus 5 %: 447.70 → 9401.64.
    EXPECT_EQ(again.designFee, u"9401.64"_s);

    // Stored again, each row is still one row.
    ASSERT_TRUE(writeDesignFee(*doc, again).ok());
    EXPECT_EQ(
        value(
            u"SELECT count(*) FROM xtxx WHERE mc IN ('电力类别','勘察阶段','工程类型','设计表','附加系数','设计数据')"_s),
        6);
}

// Only 电力类别 and 附加系数 are stored. The entry's first field does not match the heat row's position,
// yet restoreState still matches the row by its work text.
TEST_F(DesignFeeLineSample, AdjustmentRowsFoundByTheirWork)
{
    // A state stored when the fee data listed its rows in another order: the row is found by
    // its 工作内容, and rows not listed are unchecked.
    ASSERT_TRUE(state->projconn.exec(
        u"INSERT INTO xtxx (mc, nr) VALUES ('电力类别', '1-通信管道及光电缆线路'),"
        "('附加系数', '4；1；"_s
        + heat + u"；1.3；1|')"_s));
    DesignFeeCalculator c = calculator();
    ASSERT_TRUE(restoreState(state->projconn, c).ok());
    for (const DesignFeeCalculator::Adjustment &a : c.adjustments) {
        EXPECT_EQ(a.selected, a.work == heat) << a.work.toStdString();
        if (a.work == heat) {
            EXPECT_EQ(a.coefficient, u"1.3"_s);
            // The entry's last field, 1, reads back as a separately computed row.
            EXPECT_TRUE(a.separate);
        }
    }
}

TEST_F(DesignFeeLineSample, WithoutTheLineNothingIsWrittenIntoTableFive)
{
    // Renaming the line leaves the project with no 勘察设计费 row in table five.
    ASSERT_TRUE(
        state->projconn.exec(u"UPDATE B5J SET 费用名称='勘察费' WHERE 费用名称='勘察设计费'"_s));
    const double fiveBefore = tableFiveTotal();
    const double oneBefore = tableOneTotal();
    DesignFeeCalculator c = calculator();
    c.computeDefaults();
    survey(c);
    const Result<bool> written = writeDesignFee(*doc, c);
    ASSERT_TRUE(written.ok());
    // The write succeeds but reports false, because no line was found to write into.
    EXPECT_FALSE(*written);
    EXPECT_EQ(stored(u"工程类型"_s), buriedCable); // the state is kept all the same
    EXPECT_DOUBLE_EQ(tableFiveTotal(), fiveBefore);
    EXPECT_DOUBLE_EQ(tableOneTotal(), oneBefore);
    EXPECT_EQ(feeLine(state->projconn, project).value(), 0);
}

// --- the command line -----------------------------------------------------------------------

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// Starts the CLI binary whose path is built into TELVANTA_CLI, putting --home first. It waits up
// to 120 s; a timeout only records an EXPECT failure, and whatever was produced is still returned,
// decoded as UTF-8.
CliRun runCli(const QString &home, const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The value printed after a label ("勘察费合计(元)\t8540.4").
QString printed(const QString &out, const QString &label)
{
    // The first line that starts with the label plus a tab wins. So "公式" does not match a "计算公式"
    // line. A trailing '\r' would stay in the value.
    for (const QString &line : out.split(u'\n')) {
        if (line.startsWith(label + u'\t'))
            return line.mid(label.size() + 1);
    }
    // A sentinel that cannot equal a real value, so a missing label fails with readable output.
    return u"(missing)"_s;
}

// Lists hidden files named ~$* in home and in copies; every CLI test expects none to be left after
// a run.
class DesignFeeCommand : public DesignFeeLineSample
{
protected:
    QStringList workingCopies() const
    {
        return QDir(home).entryList({u"~$*"_s}, QDir::Files | QDir::Hidden)
               + QDir(copies.path()).entryList({u"~$*"_s}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(DesignFeeCommand, PrintsWithoutStoringAndStoresWithWrite)
{
    // The test's connection is closed so the CLI works on the file alone and the file's bytes can
    // be hashed.
    state->projconn.close();
    const QByteArray before = hashOf(file);
    const QStringList survey{u"design-fee"_s,    file,        u"--project"_s,  project,
                             u"--complexity"_s,  buriedCable, u"--quantity"_s, u"5.05"_s,
                             u"--coefficient"_s, heat};
    // Without --write the command only prints, and the file's hash must stay the same.
    CliRun r = runCli(home, survey);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(printed(r.out, u"收费基价(元)"_s), u"7117"_s);
    EXPECT_EQ(printed(r.out, u"调整后收费基价(元)"_s), u"8540.4"_s);
    EXPECT_EQ(printed(r.out, u"勘察阶段"_s), u"一阶段设计 100%"_s);
    EXPECT_EQ(printed(r.out, u"勘察费合计(元)"_s), u"8540.4"_s);
    EXPECT_EQ(printed(r.out, u"收费基数(元)"_s), u"8139.95"_s);
    EXPECT_TRUE(r.out.contains(u"1.1\t工程设计收费的计费额\tsjf\t180887.84\n"_s))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"3\t工程设计收费基准价\tF7+F12\t8139.95\n"_s));
    EXPECT_EQ(printed(r.out, u"设计费(元)"_s), u"8139.95"_s);
    EXPECT_EQ(hashOf(file), before);
    EXPECT_TRUE(workingCopies().isEmpty());

    r = runCli(home, survey + QStringList{u"--write"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"saved "_s));
    // 8540.4 + 8139.95 = 16680.35, written into the line together with its note.
    EXPECT_TRUE(r.out.contains(u"勘察设计费\t勘察费:8540.4+设计费:8139.95\t16680.35"_s))
        << r.out.toStdString();
    EXPECT_NE(hashOf(file), before);
    EXPECT_TRUE(workingCopies().isEmpty());
    // Reopened only to check the result, then closed again before the next CLI run.
    ASSERT_TRUE(state->projconn.open(file).ok());
    EXPECT_DOUBLE_EQ(value(u"SELECT 合计 FROM B5J WHERE 项目编号=? AND 费用名称='勘察设计费'"_s,
                           {project}),
                     16680.35);
    EXPECT_EQ(stored(u"工程类型"_s), buriedCable);
    state->projconn.close();

    // The stored state is what the next run starts from.
    r = runCli(home, {u"design-fee"_s, file, u"--project"_s, project});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(printed(r.out, u"工程类型"_s), buriedCable);
    EXPECT_EQ(printed(r.out, u"勘察费合计(元)"_s), u"8540.4"_s);
}

// Each case must exit with 2, name the refused value on stderr and leave the file byte for byte
// unchanged. An unknown project is refused with and without --write.
TEST_F(DesignFeeCommand, RefusesWhatItDoesNotKnowAndStoresNothing)
{
    state->projconn.close();
    const QByteArray before = hashOf(file);
    const QStringList base{u"design-fee"_s, file, u"--project"_s, project, u"--write"_s};
    const struct
    {
        QStringList args;
        QString message;
    } cases[] = {
        {base + QStringList{u"--complexity"_s, u"海底光缆"_s}, u"no complexity 海底光缆"_s},
        {base + QStringList{u"--stage"_s, u"可行性研究"_s}, u"no survey stage 可行性研究"_s},
        {base + QStringList{u"--coefficient"_s, u"夜间作业"_s},
         u"no additional coefficient 夜间作业"_s},
        {base + QStringList{u"--type"_s, u"3"_s}, u"not a service type"_s},
        {base + QStringList{u"--quantity"_s, u"五公里"_s}, u"not a quantity"_s},
        {{u"design-fee"_s, file, u"--project"_s, u"019999"_s, u"--write"_s},
         u"no single project numbered 019999"_s},
        {{u"design-fee"_s, file, u"--project"_s, u"019999"_s},
         u"no single project numbered 019999"_s},
    };
    for (const auto &c : cases) {
        const CliRun r = runCli(home, c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(hashOf(file), before) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(workingCopies().isEmpty());
    }
    // A single project without the line: nothing stored, not even the state.
    ASSERT_TRUE(state->projconn.open(file).ok());
    ASSERT_TRUE(
        state->projconn.exec(u"UPDATE B5J SET 费用名称='勘察费' WHERE 费用名称='勘察设计费'"_s));
    state->projconn.close();
    const QByteArray withoutLine = hashOf(file);
    // Unlike the refused arguments this exits with 1. Unlike writeDesignFee in-process, which
    // keeps the state even without the line, the command stores nothing at all.
    const CliRun r = runCli(home, base);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"没有“勘察设计费”"_s)) << r.err.toStdString();
    EXPECT_EQ(hashOf(file), withoutLine);
}

// Only the program folder is set up, with no project file.
class CalculatorCommands : public test::ProgramFolderTest
{
};

TEST_F(CalculatorCommands, Shape)
{
    // The program folder itself serves as --home here.
    CliRun r = runCli(folder().path(QString()),
                      {u"shape"_s, u"圆形坑土方"_s, u"r=2.5"_s, u"h=3"_s, u"--count"_s, u"2"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(printed(r.out, u"计算公式"_s), u"3.1416*r*r*h"_s);
    // 3.1416 × 2.5 × 2.5 × 3 = 58.905 → 58.91, × 2 = 117.82.
    EXPECT_EQ(printed(r.out, u"计算过程"_s), u"(3.1416*2.5*2.5*3)*2"_s);
    EXPECT_EQ(printed(r.out, u"结果"_s), u"117.82"_s);
    // The record is the name, the formula, each var=value pair, then sl and the count, joined by
    // ':'.
    EXPECT_EQ(printed(r.out, u"公式"_s), u"圆形坑土方:3.1416*r*r*h:r=2.5:h=3:sl:2"_s);
    // Whole names only: s of the backfill is not the s of a function, and a blank is 0.
    r = runCli(folder().path(QString()),
               {u"shape"_s, u"管道沟回填土方"_s, u"a=1"_s, u"b=0.8"_s, u"h=1.2"_s, u"s=0.1"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // No L was given, so it prints as 0. (1+0.8)/2×1.2 − 0.1 = 0.98, times 0 gives 0.00.
    EXPECT_EQ(printed(r.out, u"计算过程"_s), u"((1+0.8)/2*1.2-0.1)*0"_s);
    EXPECT_EQ(printed(r.out, u"结果"_s), u"0.00"_s);

    const struct
    {
        QStringList args;
        QString message;
    } refused[] = {
        {{u"shape"_s, u"球体积"_s, u"r=1"_s}, u"no graphic formula named 球体积"_s},
        {{u"shape"_s, u"圆形坑土方"_s, u"d=1"_s},
         u"not a variable of 圆形坑土方: d=1 (variables: r, h)"_s},
        {{u"shape"_s, u"圆形坑土方"_s, u"r=一"_s}, u"not a number: r=一"_s},
        {{u"shape"_s, u"圆形坑土方"_s, u"--count"_s, u"两"_s}, u"not a count: 两"_s},
    };
    // Each refusal must exit with 2 and name the bad input on stderr.
    for (const auto &c : refused) {
        r = runCli(folder().path(QString()), c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

TEST_F(CalculatorCommands, DesignFeeWithoutTheFeeFile)
{
    // Without dl.sjk in the program folder, the fee data cannot load.
    ASSERT_TRUE(QFile::remove(folder().path(u"dl.sjk"_s)));
    const CliRun r = runCli(folder().path(QString()), {u"design-fee"_s, tempPath(u"any.qvgc"_s),
                                                       u"--project"_s, project, u"--write"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"对不起,没有找到勘察设计费文件!"_s)) << r.err.toStdString();
    // The failure comes before any project file is created at the given path.
    EXPECT_FALSE(QFile::exists(tempPath(u"any.qvgc"_s)));
}

} // namespace
