// The generators of fee lines: tables two, five and one, the table three adjustments and the
// material fee lines, on the fixture's fee-rate table.

#include "budget/fee_bands.h"
#include "settings/confirmation.h"
#include "settings/material_fee_lines.h"
#include "settings/table_five_lines.h"
#include "settings/table_one_lines.h"
#include "settings/table_two_lines.h"
#include "store/database.h"
#include "tests/settings/settings_fixture.h"

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::settings;

namespace telvanta::test {

// Adds helpers on top of SettingsFixture: opening the 010101 settings with changes, seeding labour
// days and construction cost, and reading single cells of B2 and B5J.
class Generation : public SettingsFixture
{
protected:
    // The settings of 010101 opened and changed.
    std::unique_ptr<ProjectSettings> with(const QStringList &changes)
    {
        // set applies the "name=value" changes, such as "T4=50" or "O1.0=true", to the opened
        // model before it is returned.
        auto model = open();
        set(*model, changes);
        return model;
    }
    // The settings of 010101 in `edition`, opened and changed.
    std::unique_ptr<ProjectSettings> in(const char16_t *edition, const QStringList &changes)
    {
        // The edition is set before with() opens the settings; cases write edition "" as u"".
        setEdition(QString::fromUtf16(edition));
        return with(changes);
    }
    QString b2Formula(const QString &name)
    {
        // Reads 依据和算法 of the 010101 line with that name, binding the name as a parameter.
        return text(u"SELECT 依据和算法 FROM B2 WHERE 项目编号='010101' AND 费用名称=?"_s, {name});
    }
    QString b5(const QString &column, const QString &name)
    {
        // The column name is joined into the SQL text, so it must be a literal B5J column; only
        // the fee name is bound.
        return text(u"SELECT "_s + column + u" FROM B5J WHERE 项目编号='010101' AND 费用名称=?"_s,
                    {name});
    }
    void labourDays(double skilled, double unskilled = 0)
    {
        // Replaces all of b3j with one quota line (mainsort 0, subsort 1), so generators see
        // exactly these labour days.
        ASSERT_TRUE(proj().exec(u"DELETE FROM b3j"_s));
        ASSERT_TRUE(proj().exec(u"INSERT INTO b3j (项目编号, mainsort, subsort, 结算技工, 结算普工) "
                                "VALUES ('010101', 0, 1, ?, ?)"_s,
                                {skilled, unskilled}));
    }
    void constructionCost(double yuan)
    {
        // Leaves B2 with a single 建筑安装工程费 total, the cost that table five's management and
        // supervision bands are chosen from.
        ASSERT_TRUE(proj().exec(u"DELETE FROM B2"_s));
        ASSERT_TRUE(proj().exec(
            u"INSERT INTO B2 (项目编号, sort, 费用名称, 合计) VALUES ('010101', 1, '建筑安装工程费', ?)"_s,
            {yuan}));
    }
};

// The name a case of a rule table is listed under.
template<typename Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    // gtest requires parameter names to be unique and made only of letters, digits and
    // underscores, so each case's name must be.
    return info.param.name;
}

// Every rule of a generator's rule table has a case in `cases`.
template<typename Case, std::size_t N>
void expectACasePerRule(const Case (&cases)[N], const QStringList &rules)
{
    // Checks rules against cases only, not the reverse: a case with rule u"", such as
    // TrainingLeftOutWithoutK18, or with a rule outside the list, is allowed.
    QStringList covered;
    for (const Case &c : cases)
        covered << QString::fromUtf16(c.rule);
    for (const QString &rule : rules)
        EXPECT_TRUE(covered.contains(rule)) << rule.toStdString();
}

// A generator that cannot read the fee-rate table fails with the library's error and leaves the
// lines it would have replaced as they were (before, table two was emptied of nothing and the
// confirmation went on as if it had worked).
TEST_F(Generation, AnUnreadableLibraryLeavesTheLinesAsTheyWere)
{
    // T4 is set so that all three generators write lines before the library is broken.
    auto model = with({u"T4=50"_s});
    ASSERT_TRUE(generateTableTwo(doc(), model->values()));
    ASSERT_TRUE(generateTableFive(doc(), model->values()));
    ASSERT_TRUE(generateTableOne(doc(), model->values()));
    // Each name is labelled with its table, so a row moving between tables would also change the
    // list.
    const auto lines = [&] {
        return rows(u"SELECT 'B2', 费用名称 FROM B2 UNION ALL SELECT 'B5J', 费用名称 FROM B5J "
                    "UNION ALL SELECT 'B1', 工程或费用名称 FROM B1"_s);
    };
    const QList<QStringList> before = lines();
    ASSERT_FALSE(before.isEmpty());
    // Renaming feilv makes every read of the fee-rate table fail while keeping its data.
    ASSERT_TRUE(doc().libconn().exec(u"ALTER TABLE feilv RENAME TO feilv_gone"_s));
    for (const auto &[name, generate] : {
             // The lambdas capture nothing, so they convert to the plain function pointer the pair
             // holds.
             std::pair<const char *, Result<void> (*)(budget::BudgetDocument &, SettingsValues &)>{
                 "table two", [](budget::BudgetDocument &d,
                                 SettingsValues &v) { return generateTableTwo(d, v); }},
             {"table five",
              [](budget::BudgetDocument &d, SettingsValues &v) { return generateTableFive(d, v); }},
             {"table one",
              [](budget::BudgetDocument &d, SettingsValues &v) { return generateTableOne(d, v); }},
         }) {
        const Result<void> done = generate(doc(), model->values());
        // done converts to false on failure and carries the error kind checked next.
        EXPECT_FALSE(done) << name;
        EXPECT_EQ(done.errorKind(), ErrorKind::Library) << name;
    }
    // The full confirmation fails too, and afterwards the three tables hold exactly the names
    // collected before.
    EXPECT_EQ(confirmSettings(doc(), *model), Confirmation::Failed);
    EXPECT_EQ(lines(), before);
}

TEST_F(Generation, TableTwoNumbersFourLevelsUnderTheirParents)
{
    setEdition(u"1"_s);
    auto model = with({u"T4=26"_s});
    // In every expected row subsort equals OPTION, the level (0 for the first row, 1 to 4 below).
    // sort runs 1 to 10 in write order, and the 序号 style changes with the level.
    ASSERT_TRUE(generateTableTwo(doc(), model->values()));
    EXPECT_EQ(
        rows(
            u"SELECT 序号, 费用名称, OPTION, sort, subsort FROM B2 WHERE 项目编号='010101' ORDER BY sort"_s),
        (QList<QStringList>{
            {u" (1)"_s, u"建筑安装工程费"_s, u"0"_s, u"1"_s, u"0"_s},
            {u"一"_s, u"直接费"_s, u"1"_s, u"2"_s, u"1"_s},
            {u"(一)"_s, u"直接工程费"_s, u"2"_s, u"3"_s, u"2"_s},
            {u"1."_s, u"人工费"_s, u"3"_s, u"4"_s, u"3"_s},
            {u" (1)"_s, u"技工费"_s, u"4"_s, u"5"_s, u"4"_s},
            {u" (2)"_s, u"普工费"_s, u"4"_s, u"6"_s, u"4"_s},
            {u"2."_s, u"辅助材料费"_s, u"3"_s, u"7"_s, u"3"_s},
            {u"3."_s, u"临时设施费"_s, u"3"_s, u"8"_s, u"3"_s},
            {u"4."_s, u"成建制普工费"_s, u"3"_s, u"9"_s, u"3"_s},
            {u"二"_s, u"税金"_s, u"1"_s, u"10"_s, u"1"_s},
        }));
    // The parent links follow the subsorts; the marks of the run never reach the library.
    EXPECT_EQ(
        text(u"SELECT p.费用名称 FROM B2 c JOIN B2 p ON p.id=c.base WHERE c.费用名称='技工费'"_s),
        u"人工费"_s);
    // Read through the library connection after generation, so no row may keep a nonzero sc2.
    EXPECT_EQ(lib().scalar(u"SELECT count(*) FROM feilv WHERE sc2<>0"_s).toInt(), 0);
}

// tableTwoLines gives what generateTableTwo writes, from the library alone: the project file is
// not touched (the command line's table-two and the fee data check read it so).
TEST_F(Generation, TableTwoLinesAreWhatGenerationWrites)
{
    // Three (edition, changes) pairs. The third blanks T4 to check that the values come back with
    // "0".
    const QList<std::pair<const char16_t *, QStringList>> settings{
        {u"1", {u"T4=26"_s}},
        {u"", {u"C4=一级施工企业"_s, u"K33=1"_s, u"T5=3"_s}},
        {u"", {u"C4=一级施工企业"_s, u"T4="_s, u"T26=5"_s, u"K23=1"_s}},
    };
    for (const auto &[edition, changes] : settings) {
        auto model = in(edition, changes);
        SettingsValues values = model->values();
        // A snapshot of every column and row of B2, so any write by tableTwoLines would show.
        const QList<QStringList> before = rows(u"SELECT * FROM B2 ORDER BY id"_s);
        // editionFromText(...).value() assumes the edition text is one it accepts, as u"1" and u""
        // are here.
        const Result<QList<TableTwoLine>>
            lines = tableTwoLines(lib(),
                                  store::editionFromText(QString::fromUtf16(edition)).value(),
                                  values);
        ASSERT_TRUE(lines) << lines.error().toStdString();
        EXPECT_EQ(rows(u"SELECT * FROM B2 ORDER BY id"_s), before);
        // values is passed by reference and comes back with an empty T4 as "0"; otherwise it keeps
        // the model's text.
        EXPECT_EQ(values.T[4], model->values().T[4].isEmpty() ? u"0"_s : model->values().T[4]);
        // Generation then writes, and its rows must match the computed lines field by field in
        // sort order.
        ASSERT_TRUE(generateTableTwo(doc(), model->values()));
        QList<QStringList> made;
        for (const TableTwoLine &l : *lines) {
            made << QStringList{l.number,
                                l.name,
                                l.formula,
                                QString::number(l.option),
                                QString::number(l.sort),
                                QString::number(l.subsort)};
        }
        EXPECT_EQ(made, rows(u"SELECT 序号, 费用名称, 依据和算法, OPTION, sort, subsort FROM B2 "
                             "WHERE 项目编号='010101' ORDER BY sort"_s))
            << changes.join(u' ').toStdString();
        // More than five lines rules out both lists being empty or trivially short.
        EXPECT_GT(made.size(), 5);
    }
    ASSERT_TRUE(lib().exec(u"ALTER TABLE feilv RENAME TO feilv_gone"_s));
    SettingsValues values = open()->values();
    // Without feilv the pure computation reports a Library error too.
    EXPECT_EQ(tableTwoLines(lib(), store::Edition::Current, values).errorKind(), ErrorKind::Library);
}

// "Edition1", or "EditionNone" for the edition "".
std::string editionName(const char16_t *edition)
{
    // *edition tests the first UTF-16 unit, so u"" yields "EditionNone" and u"1" yields
    // "Edition1".
    return "Edition" + (*edition ? QString::fromUtf16(edition).toStdString() : std::string("None"));
}

struct DistanceCase
{
    const char16_t *edition;
    const char16_t *t4;
    bool k33;
    // The text distanceLabel is expected to return.
    const char16_t *label;
    const char16_t *temporary; // the formula 临时设施费 gets
};

class DistanceLabel : public Generation, public ::testing::WithParamInterface<DistanceCase>
{
};

// The cases show that 26.5 km already falls beyond the bound of edition "1", while 120 km in
// edition "" stays within unless K33 is set. With K33 set, 临时设施费 gets an empty formula.
TEST_P(DistanceLabel, ChoosesTheDistanceLines)
{
    const DistanceCase &c = GetParam();
    setEdition(QString::fromUtf16(c.edition));
    auto model = with(
        {u"T4="_s + QString::fromUtf16(c.t4), QString(u"K33="_s + (c.k33 ? u"1"_s : u"0"_s))});
    EXPECT_EQ(distanceLabel(model->values(),
                            store::editionFromText(QString::fromUtf16(c.edition)).value()),
              QString::fromUtf16(c.label));
    ASSERT_TRUE(generateTableTwo(doc(), model->values()));
    EXPECT_EQ(b2Formula(u"临时设施费"_s), QString::fromUtf16(c.temporary));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DistanceLabel,
    ::testing::Values(DistanceCase{u"1", u"26", false, u"通信线路工程(26km内)", u"人工费×5.0%"},
                      DistanceCase{u"1", u"26.5", false, u"通信线路工程(26km外)", u"人工费×10.0%"},
                      DistanceCase{u"", u"120", false, u"通信线路工程(35km内)", u"人工费×6.0%"},
                      DistanceCase{u"", u"120", true, u"通信线路工程(35km外)", u""}),
    [](const ::testing::TestParamInfo<DistanceCase> &info) {
        const DistanceCase &c = info.param;
        // The edition, then the T4 text through paramName, then Km, with WithK33 added only when
        // K33 is set.
        return editionName(c.edition) + "At" + paramName(QString::fromUtf16(c.t4)) + "Km"
               + (c.k33 ? "WithK33" : "");
    });

// One case per rule of table two: the formula choice of each fee line (by mainindex) and the
// adjustments after the pass, with the lines the settings leave out or add. A first-grade
// contractor (C4) gets the fixture's 措施费 and 间接费 lines.
struct TableTwoCase
{
    const char *name;     // the case's name in the test list
    const char16_t *rule; // the choice rule's fee line, or the adjustment, the case covers
    const char16_t *edition;
    // "name=value" changes applied to the opened settings.
    QStringList changes;
    const char16_t *line;
    const char16_t *formula; // nullptr: no such line
    // The case as the test list shows it.
    friend void PrintTo(const TableTwoCase &c, std::ostream *os) { *os << c.name; }
};

class TableTwoRules : public Generation, public ::testing::WithParamInterface<TableTwoCase>
{
};

TEST_P(TableTwoRules, GiveTheLineItsFormula)
{
    const TableTwoCase &c = GetParam();
    auto model = in(c.edition, c.changes);
    ASSERT_TRUE(generateTableTwo(doc(), model->values()));
    // Counts lines with that name across all of B2, so the check also rules out duplicates.
    const int count = text(u"SELECT count(*) FROM B2 WHERE 费用名称=?"_s,
                           {QString::fromUtf16(c.line)})
                          .toInt();
    // nullptr means the settings must leave the line out entirely.
    if (!c.formula) {
        EXPECT_EQ(count, 0);
        return;
    }
    // Exactly one line is required before its formula is read, so b2Formula reads a single value.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(b2Formula(QString::fromUtf16(c.line)), QString::fromUtf16(c.formula));
}

const QString kFirstGrade = u"C4=一级施工企业"_s;

// Serves both as the parameter list and as the coverage list for CoverEveryRule, so a rule added
// to tableTwoChoiceRules or tableTwoAdjustments needs a case here whose rule text matches it.
const TableTwoCase kTableTwoCases[] = {
    // Lines the settings leave out or extend.
    {"TrainingLeftOutWithoutK18", u"", u"", {}, u"新技术培训费", nullptr},
    {"TrainingWithK18", u"", u"", {u"K18=1"_s}, u"新技术培训费", u"人工费×1.0%"},
    {"InstrumentsLeftOutWithoutK20", u"", u"", {kFirstGrade}, u"仪器仪表使用费", nullptr},
    {"UnskilledCountsOrganisedWorkers",
     u"",
     u"",
     {u"T5=120"_s},
     u"普工费",
     u"普工总工日×19 (含成建制)"},
    // The formula choice, one rule per fee line.
    {"AuxiliaryByType", u"辅助材料费", u"", {}, u"辅助材料费", u"主材费×0.3%"},
    {"AuxiliaryOfInstallation",
     u"辅助材料费",
     u"",
     {u"C5=设备安装工程"_s},
     u"辅助材料费",
     u"主材费×3.0%"},
    {"AuxiliaryBySubtype",
     u"辅助材料费",
     u"",
     {u"C5=设备安装工程"_s, u"C14=无线通信"_s},
     u"辅助材料费",
     u"主材费×4.0%"},
    // Cables as equipment: the rate of the project's type, charged on them too.
    {"AuxiliaryOnCablesAsEquipment",
     u"辅助材料费",
     u"",
     {u"C5=设备安装工程"_s, u"K29=1"_s},
     u"辅助材料费",
     u"主材费×3.0%+光电缆设备费×3.00%"},
    {"AuxiliaryOfLinesOnCables",
     u"辅助材料费",
     u"",
     {u"K29=1"_s},
     u"辅助材料费",
     u"主材费×0.3%+光电缆设备费×0.30%"},
    {"EnvironmentByType", u"环境保护费", u"", {kFirstGrade}, u"环境保护费", u"人工费×1.5%"},
    {"EnvironmentOfInstallation",
     u"环境保护费",
     u"",
     {kFirstGrade, u"C5=设备安装工程"_s},
     u"环境保护费",
     u"人工费×0.8%"},
    {"EnvironmentBySubtype",
     u"环境保护费",
     u"",
     {kFirstGrade, u"C5=设备安装工程"_s, u"C14=无线通信"_s},
     u"环境保护费",
     u"人工费×1.2%"},
    {"DisturbanceOfLinesInDisturbedAreas",
     u"工程干扰费",
     u"",
     {kFirstGrade, u"K30=1"_s},
     u"工程干扰费",
     u"人工费×6.0%"},
    {"NoDisturbanceElsewhere", u"工程干扰费", u"", {kFirstGrade}, u"工程干扰费", u"不计取"},
    {"DisturbanceOfPipesTakesTheLastRow",
     u"工程干扰费",
     u"",
     {kFirstGrade, u"C5=通信管道工程"_s, u"K30=1"_s},
     u"工程干扰费",
     u"人工费×5.0%"},
    {"NightWorkOfLinesTakesTheLastRow",
     u"夜间施工增加费",
     u"",
     {kFirstGrade, u"K31=1"_s},
     u"夜间施工增加费",
     u"人工费×3.0%"},
    {"NightWorkByType",
     u"夜间施工增加费",
     u"",
     {kFirstGrade, u"C5=设备安装工程"_s},
     u"夜间施工增加费",
     u"人工费×2.0%"},
    {"InstrumentsByItem",
     u"仪器仪表使用费",
     u"",
     {kFirstGrade, u"C5=设备安装工程"_s, u"K20=1"_s, u"C12=移动通信工程－基站（站）"_s, u"T15=3"_s},
     u"仪器仪表使用费",
     u"3×1000"},
    {"InstrumentsByCableCores",
     u"仪器仪表使用费",
     u"",
     {kFirstGrade, u"K20=1"_s, u"K26=1"_s, u"T22=12"_s},
     u"仪器仪表使用费",
     u"12×0.3"},
    {"InstrumentsOfLongCables",
     u"仪器仪表使用费",
     u"",
     {kFirstGrade, u"K20=1"_s, u"K26=1"_s, u"T23=80"_s},
     u"仪器仪表使用费",
     u"80×0.4"},
    {"VehiclesByType", u"工程车辆使用费", u"", {kFirstGrade}, u"工程车辆使用费", u"人工费×5.0%"},
    {"NoVehiclesInEditionOne", u"工程车辆使用费", u"1", {kFirstGrade}, u"工程车辆使用费", u"不计取"},
    {"HaulageOfBuriedLongLines",
     u"工地器材搬运费",
     u"",
     {kFirstGrade, u"K26=1"_s},
     u"工地器材搬运费",
     u"人工费×5.0%"},
    {"HaulageOfOverheadLongLines",
     u"工地器材搬运费",
     u"",
     {kFirstGrade, u"K26=1"_s, u"O3.1=true"_s},
     u"工地器材搬运费",
     u"人工费×3.0%"},
    {"HandoverCleanupOfLongLines",
     u"工程点交场地清理费",
     u"",
     {kFirstGrade, u"K26=1"_s},
     u"工程点交场地清理费",
     u"人工费×2.5%"},
    {"SiteManagementOfSkilledByClass",
     u"现场管理费",
     u"",
     {kFirstGrade, u"C5=通信管道工程"_s},
     u"技工",
     u"技工总工日×4"},
    {"SiteManagementOfUnskilledByClass",
     u"现场管理费",
     u"",
     {kFirstGrade, u"C5=通信管道工程"_s},
     u"普工",
     u"普工总工日×1.5"},
    {"NoLabourLinesOfAnotherType", u"现场管理费", u"", {kFirstGrade}, u"技工", nullptr},
    {"EnterpriseManagementByType",
     u"企业管理费",
     u"",
     {kFirstGrade, u"C5=通信管道工程"_s},
     u"企业管理费",
     u"人工费×25.0%"},
    {"EnterpriseManagementOfLongLines",
     u"企业管理费",
     u"",
     {kFirstGrade, u"K26=1"_s},
     u"企业管理费",
     u"人工费×35.0%"},
    {"FinanceByClass", u"财务费", u"", {kFirstGrade}, u"财务费", u"人工费×1.0%"},
    {"FinanceOfAnotherClass",
     u"财务费",
     u"",
     {kFirstGrade, u"C6=二类工程"_s},
     u"财务费",
     u"人工费×1.2%"},
    {"WinterRainByType",
     u"冬雨季施工增加费",
     u"",
     {kFirstGrade, u"C5=通信管道工程"_s},
     u"冬雨季施工增加费",
     u"人工费×1.8%"},
    {"WinterRainOfOutdoorAntennas",
     u"冬雨季施工增加费",
     u"",
     {kFirstGrade, u"C5=设备安装工程"_s, u"K27=1"_s},
     u"冬雨季施工增加费",
     u"(天馈线技工日×48+天馈线普工日×19)×2.0%"},
    {"WinterRainInEditionOneWithK27",
     u"冬雨季施工增加费",
     u"1",
     {kFirstGrade, u"K27=1"_s},
     u"冬雨季施工增加费",
     u"(天馈线技工日×48+天馈线普工日×19)×2.0%"},
    {"NoWinterRainInEditionOneWithoutK27",
     u"冬雨季施工增加费",
     u"1",
     {kFirstGrade},
     u"冬雨季施工增加费",
     u"不计取"},
    {"TemporaryFacilitiesByClass",
     u"临时设施费",
     u"",
     {u"C6=二类工程"_s},
     u"临时设施费",
     u"人工费×8.0%"},
    // The adjustments after the pass.
    {"DiscountOfAll",
     u"建筑安装工程费折扣",
     u"",
     {u"T26=7.5"_s},
     u"建筑安装工程费",
     u"(一+二+三+四)×92.5%"},
    {"DiscountWithoutMainMaterials",
     u"建筑安装工程费折扣",
     u"",
     {u"T26=5"_s, u"K35=1"_s},
     u"建筑安装工程费",
     u"(一+二+三+四-主材费)×95%+主材费"},
    {"TaxLessCablesWins",
     u"税金(扣除光电缆费)",
     u"",
     {u"K23=1"_s, u"K25=1"_s},
     u"税金",
     u"(一+二+三-光电缆费)×3.41%"},
    {"TaxOnMaterialsAndMachines",
     u"税金(材料费+机械费)",
     u"1",
     {u"K23=1"_s},
     u"税金",
     u"(材料费+机械费)×3.41%"},
    {"TaxAsTheRowSays", u"", u"", {u"K25=0"_s}, u"税金", u"(一+二+三)×3.41%"},
    {"OrganisedWorkers", u"成建制普工费", u"", {u"T5=120"_s}, u"成建制普工费", u"120×11.00"},
    {"NoOrganisedWorkers", u"成建制普工费", u"", {u"T5=0"_s}, u"成建制普工费", u""},
};

// caseName names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Settings, TableTwoRules, ::testing::ValuesIn(kTableTwoCases),
                         caseName<TableTwoCase>);

// Every rule of the formula choice and every adjustment has a case above.
TEST(TableTwoRuleCases, CoverEveryRule)
{
    // Choice rules and adjustments are checked as one list against the same cases.
    expectACasePerRule(kTableTwoCases, tableTwoChoiceRules() + tableTwoAdjustments());
}

TEST_F(Generation, AnEmptyDistanceIsStoredAsZeroWhenTableTwoIsRegenerated)
{
    auto model = open();
    // Only the table-two flag is set, so confirming regenerates table two from the untouched
    // settings.
    model->setFlag(TableTwoFlag);
    ASSERT_EQ(confirmSettings(doc(), *model), Confirmation::Done);
    // The empty distance is stored in the project variables as "0".
    EXPECT_EQ(variable(u"T"_s, 4), u"0"_s);
}

// 99 is expected for inputs past the last tested bound: transportBand(2000) is 11 but 2000.5 is
// 99.
TEST(FeeBands, DispatchManagementSupervisionAndTransport)
{
    using namespace telvanta::budget;
    // Upper bounds are inclusive: 500 people is band 1, 501 is band 2.
    EXPECT_EQ(peopleBand(500, u"通信线路工程"_s), 1);
    EXPECT_EQ(peopleBand(501, u"通信线路工程"_s), 2);
    // The same 6000 people fall in band 7 for lines but give 99 for equipment installation, so the
    // bands depend on the type.
    EXPECT_EQ(peopleBand(6000, u"设备安装工程"_s), 99);
    EXPECT_EQ(peopleBand(6000, u"通信线路工程"_s), 7);
    EXPECT_EQ(peopleBand(30001, u"通信管道工程"_s), 99);
    // The dispatch begins above 26 km in edition "1", above 35 km in the others.
    EXPECT_EQ(dispatchDistanceBand(26, store::Edition::Earlier), 0);
    EXPECT_EQ(dispatchDistanceBand(26.5, store::Edition::Earlier), 1);
    EXPECT_EQ(dispatchDistanceBand(35, store::Edition::Current), 0);
    EXPECT_EQ(dispatchDistanceBand(36, store::Edition::Current), 1);
    EXPECT_EQ(dispatchDistanceBand(2500, store::Edition::Current), 13);
    EXPECT_EQ(dispatchDistanceBand(4400, store::Edition::Current), 22);
    EXPECT_EQ(dispatchDistanceBand(4401, store::Edition::Current), 99);
    // Costs here are in 万元: 5000 is band 7 and 5000.01 is band 8.
    EXPECT_EQ(managementBand(5000), 7);
    EXPECT_EQ(managementBand(5000.01), 8);
    EXPECT_EQ(managementBand(0), 1);
    EXPECT_EQ(supervisionBand(100001), 14);
    EXPECT_EQ(transportBand(0), 1);
    EXPECT_EQ(transportBand(2000), 11);
    EXPECT_EQ(transportBand(2000.5), 99);
    // With n=6000, 35+(n-5000)*3/1000 gives 35+3=38. A formula without n gives an empty text.
    EXPECT_EQ(formulaInN(u"35+(n-5000)*3/1000"_s, 6000), u"38"_s);
    EXPECT_EQ(formulaInN(u"35"_s, 6000), u""_s);
}

struct DispatchCase
{
    const char16_t *edition;
    const char16_t *type;
    // Skilled labour days seeded by labourDays, with no unskilled days.
    double days;
    const char16_t *distance;
    // Text of T5; an empty text leaves it blank.
    const char16_t *organised; // T5
    // The expected 备注 of the skilled dispatch line; 768 is the same for the organised workers'
    // line.
    const char16_t *skilledText;
    const char16_t *organisedText;
};

class Dispatch : public Generation, public ::testing::WithParamInterface<DispatchCase>
{
};

TEST_P(Dispatch, FiguresOfTheSubLines)
{
    const DispatchCase &c = GetParam();
    setEdition(QString::fromUtf16(c.edition));
    // Seeded before the settings are opened and table five is generated from them.
    labourDays(c.days);
    auto model = with({u"C5="_s + QString::fromUtf16(c.type),
                       u"T4="_s + QString::fromUtf16(c.distance),
                       u"T5="_s + QString::fromUtf16(c.organised)});
    ASSERT_TRUE(generateTableFive(doc(), model->values()));
    EXPECT_EQ(b5(u"备注"_s, u"(1)技工调遣费"_s), QString::fromUtf16(c.skilledText));
    EXPECT_EQ(b5(u"备注"_s, u"(2)成建制普工"_s), QString::fromUtf16(c.organisedText));
}

// 500 days on lines give 5 people and 501 give 10, as peopleBand's bands 1 and 2. The fee is 0 at
// 26 km in edition "1" and at 30 km in edition "". An empty distance leaves both remarks empty
// even with T5=500.
INSTANTIATE_TEST_SUITE_P(
    Settings, Dispatch,
    ::testing::Values(DispatchCase{u"", u"通信线路工程", 500, u"100", u"", u"5×2×106元/人", u""},
                      DispatchCase{u"", u"通信线路工程", 501, u"100", u"", u"10×2×106元/人", u""},
                      DispatchCase{u"", u"设备安装工程", 6000, u"100", u"", u"38×2×106元/人", u""},
                      DispatchCase{u"1", u"通信线路工程", 100, u"26", u"", u"5×2×0元/人", u""},
                      DispatchCase{u"", u"通信线路工程", 100, u"30", u"", u"5×2×0元/人", u""},
                      DispatchCase{u"", u"通信线路工程", 100, u"4400", u"", u"5×2×742元/人", u""},
                      DispatchCase{u"", u"通信线路工程", 100, u"4401", u"", u"5×2×742.15元/人", u""},
                      DispatchCase{u"", u"通信线路工程", 100, u"2500", u"500", u"5×2×537元/人",
                                   u"10×2×650元/人"},
                      DispatchCase{u"", u"通信线路工程", 100, u"", u"500", u"", u""}),
    [](const ::testing::TestParamInfo<DispatchCase> &info) {
        const DispatchCase &c = info.param;
        const QString distance = QString::fromUtf16(c.distance);
        const QString organised = QString::fromUtf16(c.organised);
        // The edition prefix appears only for a non-empty edition, so edition "" cases start with
        // Line or Equipment.
        return (*c.edition ? editionName(c.edition) : std::string())
               + (QString::fromUtf16(c.type) == u"通信线路工程"_s ? "Line" : "Equipment")
               + paramName(c.days) + "Days"
               + (distance.isEmpty() ? std::string("NoDistance") : "At" + paramName(distance) + "Km")
               + (organised.isEmpty() ? std::string() : "With" + paramName(organised) + "Organised");
    });

TEST_F(Generation, TableFiveLinesManagementSupervisionAndPreparation)
{
    constructionCost(50000000); // 5000 万元: management band 7
    // With T14=3 and T25=2000, 生产准备费 comes to 3×2000=6000.
    auto model = with({u"T14=3"_s, u"T25=2000"_s});
    ASSERT_TRUE(generateTableFive(doc(), model->values()));
    // The sub lines' subsort is their parent's sort: 2 under the supervision line and 5 under the
    // dispatch line. Top lines have subsort 1, except 生产准备费 and 总计, which have 0.
    EXPECT_EQ(rows(u"SELECT 序号, 费用名称, sort, subsort, option FROM B5J ORDER BY sort"_s),
              (QList<QStringList>{
                  {u"1"_s, u"建设单位管理费"_s, u"1"_s, u"1"_s, u""_s},
                  {u"2"_s, u"建设工程监理费"_s, u"2"_s, u"1"_s, u""_s},
                  {u""_s, u"(1)设计阶段(含设计招标)"_s, u"3"_s, u"2"_s, u"2"_s},
                  {u""_s, u"(2)施工(含施工招标)及保修阶段"_s, u"4"_s, u"2"_s, u"2"_s},
                  {u"3"_s, u"施工队伍调遣费"_s, u"5"_s, u"1"_s, u""_s},
                  {u""_s, u"(1)技工调遣费"_s, u"6"_s, u"5"_s, u"2"_s},
                  {u""_s, u"(2)成建制普工"_s, u"7"_s, u"5"_s, u"2"_s},
                  {u"4"_s, u"工程质量监督费"_s, u"8"_s, u"1"_s, u""_s},
                  {u"5"_s, u"生产准备费"_s, u"9"_s, u"0"_s, u""_s},
                  {u""_s, u"总计"_s, u"11"_s, u"0"_s, u"0"_s},
              }));
    EXPECT_EQ(b5(u"备注"_s, u"建设单位管理费"_s), u"工程费×1.2%"_s);
    EXPECT_EQ(b5(u"备注"_s, u"工程质量监督费"_s), u"建筑安装工程费×0.15%"_s);
    EXPECT_EQ(b5(u"备注"_s, u"(1)设计阶段(含设计招标)"_s), u""_s); // K24 unchecked
    EXPECT_EQ(b5(u"备注"_s, u"总计"_s), u"各项费用之和"_s);
    // 生产准备费 from the settings being confirmed, not from the stored variables.
    EXPECT_EQ(b5(u"合计"_s, u"生产准备费"_s), u"6000"_s);
    // The amount is already final, so nothing is left to compute.
    EXPECT_EQ(b5(u"NEEDED"_s, u"生产准备费"_s), u"0"_s);

    // 50000100 yuan is 5000.01 万元, one step into management band 8, so the rate falls from 1.2% to
    // 1.0%.
    constructionCost(50000100);
    // Reopened with only K24 set, so T14 and T25 no longer apply.
    model = with({u"K24=1"_s});
    ASSERT_TRUE(generateTableFive(doc(), model->values()));
    EXPECT_EQ(b5(u"备注"_s, u"建设单位管理费"_s), u"工程费×1.0%"_s);

    // Edition "1": the management fee by type, halved without a preparatory office; quality
    // supervision as an "of which" line.
    setEdition(u"1"_s);
    constructionCost(50000000);
    model = with({u"K24=1"_s});
    ASSERT_TRUE(generateTableFive(doc(), model->values()));
    // Without K28 the edition-"1" rate is halved (×50%); with K28 it stays 1.3%.
    EXPECT_EQ(b5(u"备注"_s, u"建设单位管理费"_s), u"工程费×1.3%×50%"_s);
    // The of-which line carries no 序号.
    EXPECT_EQ(b5(u"序号"_s, u"其中:工程质量监督费"_s), u""_s);
    model = with({u"K28=1"_s});
    ASSERT_TRUE(generateTableFive(doc(), model->values()));
    EXPECT_EQ(b5(u"备注"_s, u"建设单位管理费"_s), u"工程费×1.3%"_s);

    // A small cost, supervision charged: band 1 of both stages.
    constructionCost(0);
    // A cost of 0 falls in band 1 of both supervision stages, giving 0.40% and 3.3%×0.9.
    model = with({u"K24=1"_s});
    ASSERT_TRUE(generateTableFive(doc(), model->values()));
    EXPECT_EQ(b5(u"备注"_s, u"(1)设计阶段(含设计招标)"_s), u"工程费×0.40%"_s);
    EXPECT_EQ(b5(u"备注"_s, u"(2)施工(含施工招标)及保修阶段"_s), u"工程费×3.3%×0.9"_s);
}

// One case (or more) per fee line of table five whose columns a rule of its own fills.
struct TableFiveCase
{
    const char *name;
    const char16_t *rule; // the fee line whose rule the case covers
    const char16_t *edition;
    QStringList changes;
    // The exact 费用名称, including any (1)/(2) or 其中: prefix.
    const char16_t *line;   // 费用名称 as written
    const char16_t *column; // the column checked
    const char16_t *value;
    // The case as the test list shows it.
    friend void PrintTo(const TableFiveCase &c, std::ostream *os) { *os << c.name; }
};

class TableFiveRules : public Generation, public ::testing::WithParamInterface<TableFiveCase>
{
protected:
    // The base SetUp runs first. A failed ASSERT here stops the test before its body runs.
    void SetUp() override
    {
        Generation::SetUp();
        // Not among the fixture's rows, whose listing the test above checks whole.
        ASSERT_TRUE(lib().exec(
            u"INSERT INTO feilv (id, syid, parent, 费率名称, mainindex, 依据和算法, sc, sc1) "
            "VALUES (139, '010215', 117, '大型施工机械调遣费', '工程建设其他费', "
            "'2×0.62×调遣运距×总吨位', 1, 0)"_s));
    }
};

TEST_P(TableFiveRules, FillTheLine)
{
    const TableFiveCase &c = GetParam();
    auto model = in(c.edition, c.changes);
    ASSERT_TRUE(generateTableFive(doc(), model->values()));
    // Exactly one line with that name is required before its column is read.
    EXPECT_EQ(text(u"SELECT count(*) FROM B5J WHERE 费用名称=?"_s, {QString::fromUtf16(c.line)}),
              u"1"_s);
    EXPECT_EQ(b5(QString::fromUtf16(c.column), QString::fromUtf16(c.line)),
              QString::fromUtf16(c.value));
}

// HeavyMachineryFromTheTonnage is the inserted formula 2×0.62×调遣运距×总吨位 with T4=50 and T16=20:
// 2×0.62×50×20=1240. Without T16 the total is 0, and with T16 alone NEEDED is still 0.
const TableFiveCase kTableFiveCases[] = {
    {"PreparationFromTheNewStaff",
     u"生产准备费",
     u"",
     {u"T14=3"_s, u"T25=2000"_s},
     u"生产准备费",
     u"合计",
     u"6000"},
    {"NoPreparationWithoutStaff", u"生产准备费", u"", {u"T25=2000"_s}, u"生产准备费", u"合计", u"0"},
    {"HeavyMachineryFromTheTonnage",
     u"大型施工机械调遣费",
     u"",
     {u"T16=20"_s, u"T4=50"_s},
     u"大型施工机械调遣费",
     u"合计",
     u"1240"},
    {"HeavyMachineryComputedAtOnce",
     u"大型施工机械调遣费",
     u"",
     {u"T16=20"_s},
     u"大型施工机械调遣费",
     u"NEEDED",
     u"0"},
    {"NoHeavyMachineryWithoutTonnage",
     u"大型施工机械调遣费",
     u"",
     {u"T4=50"_s},
     u"大型施工机械调遣费",
     u"合计",
     u"0"},
    {"SkilledPeopleDispatched", u"技工调遣费", u"", {u"T4=100"_s}, u"(1)技工调遣费", u"数量", u"5"},
    {"SkilledDispatchFee", u"技工调遣费", u"", {u"T4=100"_s}, u"(1)技工调遣费", u"单价", u"106"},
    {"OrganisedWorkersDispatched",
     u"成建制普工",
     u"",
     {u"T4=2500"_s, u"T5=500"_s},
     u"(2)成建制普工",
     u"数量",
     u"10"},
    {"OrganisedDispatchFee",
     u"成建制普工",
     u"",
     {u"T4=2500"_s, u"T5=500"_s},
     u"(2)成建制普工",
     u"单价",
     u"650"},
    {"DesignStageSupervision",
     u"设计阶段(含设计招标)",
     u"",
     {u"K24=1"_s},
     u"(1)设计阶段(含设计招标)",
     u"备注",
     u"工程费×0.40%"},
    {"NoDesignStageSupervisionWithoutK24",
     u"设计阶段(含设计招标)",
     u"",
     {},
     u"(1)设计阶段(含设计招标)",
     u"备注",
     u""},
    {"ConstructionStageSupervision",
     u"施工(含施工招标)及保修阶段",
     u"",
     {u"K24=1"_s},
     u"(2)施工(含施工招标)及保修阶段",
     u"备注",
     u"工程费×3.3%×0.9"},
    {"ManagementByCostBand", u"建设单位管理费", u"", {}, u"建设单位管理费", u"备注", u"工程费×1.5%"},
    {"ManagementHalvedInEditionOne",
     u"建设单位管理费",
     u"1",
     {},
     u"建设单位管理费",
     u"备注",
     u"工程费×1.6%×50%"},
    {"QualitySupervisionNumbered", u"工程质量监督费", u"", {}, u"工程质量监督费", u"序号", u"4"},
    {"QualitySupervisionOfWhich",
     u"工程质量监督费",
     u"1",
     {},
     u"其中:工程质量监督费",
     u"备注",
     u"建筑安装工程费×0.15%"},
};

// Instances are named by caseName, like the table-two cases.
INSTANTIATE_TEST_SUITE_P(Settings, TableFiveRules, ::testing::ValuesIn(kTableFiveCases),
                         caseName<TableFiveCase>);

TEST(TableFiveRuleCases, CoverEveryRule)
{
    // Every rule in tableFiveLineRules needs a case above with the same rule text.
    expectACasePerRule(kTableFiveCases, tableFiveLineRules());
}

TEST_F(Generation, TableOneLines)
{
    // In edition "1" with no changes, the expected listing shows 总计 as the only line with auto 0,
    // and RecType set only on the subtotal, total and 企业运营费 lines.
    setEdition(u"1"_s);
    auto model = open();
    ASSERT_TRUE(generateTableOne(doc(), model->values()));
    EXPECT_EQ(
        rows(u"SELECT 序号, 工程或费用名称, 表编号, subsort, RecType, auto FROM B1 ORDER BY sort"_s),
        (QList<QStringList>{
            {u"1"_s, u"建筑安装工程费"_s, u"B2"_s, u"2"_s, u""_s, u"1"_s},
            {u"2"_s, u"(国内)需要安装的设备"_s, u"B4J_XY"_s, u"2"_s, u""_s, u"1"_s},
            {u"3"_s, u"小计(工程费)"_s, u""_s, u"3"_s, u"2"_s, u"1"_s},
            {u"4"_s, u"工程建设其它费"_s, u"B5J"_s, u"3"_s, u""_s, u"1"_s},
            {u"5"_s, u"小计(工程费+其他费)"_s, u""_s, u"4"_s, u"3"_s, u"1"_s},
            {u"6"_s, u"总计"_s, u""_s, u"0"_s, u"4"_s, u"0"_s},
            {u"7"_s, u"(国内)不需安装的设备"_s, u"B4J_BX"_s, u"5"_s, u""_s, u"1"_s},
            {u"8"_s, u"企业运营费"_s, u""_s, u"1"_s, u"5"_s, u"1"_s},
        }));

    // These changes add lines to table one: 引进工程建设其它费, the contracting fee, the reserve fee, the
    // discount and the preparation fee.
    model = with({u"T27=5"_s, u"K13=1"_s, u"C3=包工不包料"_s, u"K12=1"_s, u"K25=1"_s, u"T14=3"_s,
                  u"T25=100"_s});
    ASSERT_TRUE(generateTableOne(doc(), model->values()));
    const QStringList names = [&] {
        QStringList out;
        for (const QStringList &r : rows(u"SELECT 工程或费用名称 FROM B1 ORDER BY sort"_s))
            out << r.first();
        return out;
    }();
    EXPECT_TRUE(names.contains(u"引进工程建设其它费"_s));
    EXPECT_TRUE(names.contains(u"施工项目承包费[(建筑安装工程费-主材费)×1%]"_s));
    EXPECT_TRUE(names.contains(u"预备费[(工程费+其他费)×4%]"_s));
    // With T27=5 the discount line's 表编号 carries the factor -0.05, that is 5% taken off.
    EXPECT_EQ(text(u"SELECT 表编号 FROM B1 WHERE 工程或费用名称='折扣[(工程费+其他费)×5%]'"_s),
              u"折扣*-0.05"_s);
    // 其他费用 is 3×100=300 from T14=3 and T25=100, the same product as 6000 in table five.
    EXPECT_EQ(text(u"SELECT 其他费用 FROM B1 WHERE 工程或费用名称 LIKE '生产准备费[%'"_s), u"300"_s);

    // Edition "": K25 means the tax deduction of table two, not an imported project.
    setEdition(u""_s);
    model = with({u"K25=1"_s});
    ASSERT_TRUE(generateTableOne(doc(), model->values()));
    EXPECT_EQ(text(u"SELECT count(*) FROM B1 WHERE 工程或费用名称='引进工程建设其它费'"_s), u"0"_s);
}

struct LabourCase
{
    // Total labour days; the test splits them into skilled and unskilled.
    double days;
    const char16_t *line; // "" for none
    const char16_t *rate;
};

class SmallJob : public Generation, public ::testing::WithParamInterface<LabourCase>
{
};

TEST_P(SmallJob, AdjustsBelow250LabourDays)
{
    // The total is split as days−40 skilled plus 40 unskilled, so 99 days gives 59+40.
    labourDays(GetParam().days - 40, 40);
    auto model = open();
    ASSERT_TRUE(generateLabourAdjustments(doc(), model->values()));
    EXPECT_EQ(text(u"SELECT 项目名称 FROM b3j WHERE mainsort=8"_s),
              QString::fromUtf16(GetParam().line));
    EXPECT_EQ(text(u"SELECT rate FROM b3j WHERE mainsort=8"_s), QString::fromUtf16(GetParam().rate));
}

// Below 100 days the rate is 0.15, from 100 days it is 0.1, and at 250 no mainsort-8 line is
// written, so both texts are "".
INSTANTIATE_TEST_SUITE_P(Settings, SmallJob,
                         ::testing::Values(LabourCase{99, u"线路工程小工日调整(小计×15%)", u"0.15"},
                                           LabourCase{100, u"线路工程小工日调整(小计×10%)", u"0.1"},
                                           LabourCase{250, u"", u""}),
                         [](const ::testing::TestParamInfo<LabourCase> &info) {
                             return paramName(info.param.days) + "Days";
                         });

TEST_F(Generation, TableThreeAdjustments)
{
    // 300 skilled and 100 unskilled days, well above the small-job adjustment.
    labourDays(300, 100);
    auto model = with({u"C7=高原地区"_s, u"C8=海拔3000米以上"_s, u"O2.1=true"_s, u"T13=0"_s,
                       u"T24=0"_s, u"T28=5"_s});
    ASSERT_TRUE(generateLabourAdjustments(doc(), model->values()));
    ASSERT_TRUE(generateShiftAdjustments(doc(), model->values()));
    // The quota line stays first, and the labour adjustments (mainsort 7) sit between 小计 and 合计.
    EXPECT_EQ(rows(u"SELECT 项目名称, subsort, mainsort, rate FROM b3j ORDER BY id"_s),
              (QList<QStringList>{
                  {u""_s, u"1"_s, u"0"_s, u""_s}, // the quota line stays
                  {u"小计"_s, u"2"_s, u"1"_s, u""_s},
                  {u"扩建工程人工调整(小计×10%)"_s, u"2"_s, u"7"_s, u"0.1"_s},
                  {u"高原地区人工调整[系数×0.3]"_s, u"2"_s, u"7"_s, u"0.3"_s},
                  {u"合计"_s, u"3"_s, u"2"_s, u""_s},
                  {u"总计"_s, u"4"_s, u"3"_s, u""_s},
              }));
    EXPECT_EQ(rows(u"SELECT 项目名称, subsort, 数量 FROM b3y ORDER BY id"_s),
              (QList<QStringList>{{u"小计"_s, u"2"_s, u""_s},
                                  {u"高原地区机械调整[系数×0.54]"_s, u"3"_s, u"0.54"_s},
                                  {u"合计"_s, u"4"_s, u""_s},
                                  {u"总计"_s, u"6"_s, u""_s}}));
    // T28=5 adds the 5% discount, 0.05, to b3b only.
    EXPECT_EQ(rows(u"SELECT 项目名称, subsort, 数量 FROM b3b ORDER BY id"_s),
              (QList<QStringList>{{u"小计"_s, u"2"_s, u""_s},
                                  {u"合计"_s, u"4"_s, u""_s},
                                  {u"折扣(5%)"_s, u"5"_s, u"0.05"_s},
                                  {u"总计"_s, u"6"_s, u""_s}}));
    model = with({u"T13=5"_s});
    ASSERT_TRUE(generateLabourAdjustments(doc(), model->values()));
    // With T13=5 the discount moves into b3j at mainsort 6.
    EXPECT_EQ(text(u"SELECT rate FROM b3j WHERE 项目名称='折扣(5%)' AND mainsort=6"_s), u"0.05"_s);
}

TEST_F(Generation, MaterialFeeLines)
{
    // condition is joined into the SQL text as written, and names come back in rowid (write)
    // order.
    const auto names = [&](const QString &condition) {
        QStringList out;
        for (const QStringList &r :
             rows(u"SELECT 费用名称 FROM yfset WHERE "_s + condition + u" ORDER BY rowid"_s))
            out << r.first();
        return out;
    };
    // K1 and K9 unchecked: headers and subtotals, no transport line.
    auto model = open();
    ASSERT_TRUE(generateMaterialFees(doc(), model->values()));
    // 7 header lines (subsort 0) and 7 subtotal lines (subsort 2) with no subsort-3 line.
    EXPECT_EQ(names(u"subsort=3"_s), QStringList{});
    EXPECT_EQ(names(u"subsort=0"_s).size(), 7);
    EXPECT_EQ(names(u"subsort=2"_s).size(), 7);
    // Edition "": the equipment agency fee of row 1060 whatever O1 says.
    EXPECT_EQ(names(u"来源='需要安装设备' AND subsort=5"_s),
              (QStringList{u"运输保险费(设备原价×0.4%)"_s, u"采购及保管费(设备原价×0.82%)"_s,
                           u"采购代理服务费(按实计列)"_s}));

    // Distances 0: band 1 of every class; a 光缆 distance above 2000 km: the formula in n.
    model = with({u"K1=1"_s, u"K9=1"_s, u"T6=2500"_s, u"O1.0=true"_s});
    ASSERT_TRUE(generateMaterialFees(doc(), model->values()));
    EXPECT_EQ(names(u"材料类别='光缆' AND subsort=3"_s),
              (QStringList{u"光缆运杂费(类小计×3.2%)"_s, u"(局领)光缆运杂费(类小计×3.2%)"_s}));
    // The rate is stored as the number shown in the name, 3.2.
    EXPECT_EQ(text(u"SELECT 费率 FROM yfset WHERE 费用名称='光缆运杂费(类小计×3.2%)'"_s), u"3.2"_s);
    EXPECT_EQ(names(u"材料类别='电缆' AND subsort=3 AND 来源='自购主材'"_s),
              QStringList{u"电缆运杂费(类小计×1.5%)"_s});
    EXPECT_EQ(names(u"材料类别='设备' AND subsort=3"_s).size(), 3);
    // The 局领 line is written with 是否 0.
    EXPECT_EQ(text(u"SELECT 是否 FROM yfset WHERE 费用名称='(局领)电缆运杂费(类小计×1.5%)'"_s),
              u"0"_s);

    // K39 with K29: insurance per class for the four classes other than cables, per source.
    model = with({u"K39=1"_s, u"K29=1"_s});
    ASSERT_TRUE(generateMaterialFees(doc(), model->values()));
    // Four classes times two sources gives 8 insurance lines.
    EXPECT_EQ(names(u"费用名称='运输保险费(原价×0.1%)' AND subsort=3"_s).size(), 8);
    EXPECT_EQ(
        text(
            u"SELECT count(*) FROM yfset WHERE 费用名称 LIKE '运输保险费%' AND 材料类别 IN ('光缆', '电缆')"_s),
        u"0"_s);

    // Edition "1": the supply department fee by O1.
    setEdition(u"1"_s);
    model = with({u"O1.0=true"_s});
    ASSERT_TRUE(generateMaterialFees(doc(), model->values()));
    EXPECT_EQ(names(u"来源='不需安装设备' AND subsort=5"_s).last(),
              u"供销部门手续费(两级中转×1%)"_s);
    // 合计 and 总计 are written once per source, at subsorts 6 and 7.
    EXPECT_EQ(rows(u"SELECT 费用名称, 来源, subsort FROM yfset WHERE subsort>=6 ORDER BY rowid"_s),
              (QList<QStringList>{{u"合计"_s, u"自购主材"_s, u"6"_s},
                                  {u"(局领)合计"_s, u"局领主材"_s, u"6"_s},
                                  {u"总计"_s, u"自购主材"_s, u"7"_s},
                                  {u"总计"_s, u"局领主材"_s, u"7"_s}}));
}

// One case (or more) per group of material fee lines: the lines a condition selects, as
// 费用名称|是否 in the order written.
struct MaterialFeeCase
{
    const char *name;
    const char16_t *rule; // the group the case covers
    const char16_t *edition;
    QStringList changes;
    // A raw SQL fragment joined into the WHERE clause.
    const char16_t *condition;
    // Expected "费用名称|是否" entries in rowid order.
    QStringList lines;
    // The case as the test list shows it.
    friend void PrintTo(const MaterialFeeCase &c, std::ostream *os) { *os << c.name; }
};

class MaterialFeeRules : public Generation, public ::testing::WithParamInterface<MaterialFeeCase>
{
};

TEST_P(MaterialFeeRules, WriteTheLines)
{
    const MaterialFeeCase &c = GetParam();
    auto model = in(c.edition, c.changes);
    ASSERT_TRUE(generateMaterialFees(doc(), model->values()));
    QStringList lines;
    // Under SQLite a NULL 是否 turns the whole entry into NULL, not "name|", so each expected entry
    // also shows that 是否 is set.
    for (const QStringList &r : rows(u"SELECT 费用名称 || '|' || 是否 FROM yfset WHERE "_s
                                     + QString::fromUtf16(c.condition) + u" ORDER BY rowid"_s))
        lines << r.first();
    EXPECT_EQ(lines, c.lines);
}

// Each case's rule must match a group from materialFeeRules. Several groups have two cases, one
// for a per-source choice and one for a per-class choice.
const MaterialFeeCase kMaterialFeeCases[] = {
    {"TransportOfAClass",
     u"运杂费",
     u"",
     {u"K1=1"_s},
     u"材料类别='电缆' AND subsort=3",
     {u"电缆运杂费(类小计×1.5%)|1"_s, u"(局领)电缆运杂费(类小计×1.5%)|0"_s}},
    {"TransportOfEquipment",
     u"运杂费",
     u"",
     {u"K9=1"_s, u"K5=1"_s},
     u"材料类别='设备' AND subsort=3",
     {u"设备运杂费(类小计×0.8%)|1"_s, u"设备运杂费(类小计×0.8%)|1"_s,
      u"(局领)设备运杂费(类小计×0.8%)|1"_s}},
    {"MaterialInsuranceOnEachSource",
     u"材料运输保险费",
     u"",
     {u"K2=1"_s},
     u"subsort=5 AND 来源 IN ('自购主材', '局领主材') AND 费用名称 LIKE '%运输保险费%'",
     {u"运输保险费(原价×0.1%)|1"_s, u"(局领)运输保险费(原价×0.1%)|0"_s}},
    {"MaterialInsurancePerClass",
     u"材料运输保险费",
     u"",
     {u"K39=1"_s, u"K6=1"_s},
     u"材料类别='木材及木制品' AND 费用名称 LIKE '运输保险费%'",
     {u"运输保险费(原价×0.1%)|0"_s, u"运输保险费(原价×0.1%)|1"_s}},
    {"EquipmentInsurance",
     u"设备运输保险费",
     u"",
     {u"K10=1"_s},
     u"材料类别='小计' AND 来源 IN ('需要安装设备', '不需安装设备') AND 费用名称 LIKE '运输保险费%'",
     {u"运输保险费(设备原价×0.4%)|1"_s, u"运输保险费(设备原价×0.4%)|1"_s}},
    {"MaterialStorageByType",
     u"材料采购及保管费",
     u"",
     {u"K3=1"_s},
     u"subsort=5 AND 来源 IN ('自购主材', '局领主材') AND 费用名称 LIKE '%采购及保管费%'",
     {u"采购及保管费(原价×1.1%)|1"_s, u"(局领)采购及保管费(原价×1.1%)|0"_s}},
    {"NoMaterialStorageOfAnotherType",
     u"材料采购及保管费",
     u"",
     {u"C5=设备安装工程"_s},
     u"来源 IN ('自购主材', '局领主材') AND 费用名称 LIKE '%采购及保管费%'",
     {}},
    {"MaterialStoragePerClass",
     u"材料采购及保管费",
     u"",
     {u"K37=1"_s, u"K7=1"_s},
     u"材料类别='光缆' AND 费用名称 LIKE '采购及保管费%'",
     {u"采购及保管费(原价×1.1%)|0"_s, u"采购及保管费(原价×1.1%)|1"_s}},
    {"EquipmentStorage",
     u"设备采购及保管费",
     u"",
     {u"K11=1"_s},
     u"来源 IN ('需要安装设备', '不需安装设备') AND 费用名称 LIKE '采购及保管费%'",
     {u"采购及保管费(设备原价×0.82%)|1"_s, u"采购及保管费(设备原价×0.41%)|1"_s}},
    {"MaterialAgencyOnEachSource",
     u"材料采购代理服务费",
     u"",
     {u"K4=1"_s},
     u"subsort=5 AND 来源 IN ('自购主材', '局领主材') AND 费用名称 LIKE '%采购代理服务费%'",
     {u"采购代理服务费(按实计列)|0"_s, u"(局领)采购代理服务费(按实计列)|1"_s}},
    // Cables counted as equipment take no per-class fee.
    {"MaterialAgencyPerClassWithoutCables",
     u"材料采购代理服务费",
     u"",
     {u"K36=1"_s, u"K29=1"_s, u"K0=1"_s},
     u"subsort=3 AND 来源='自购主材' AND 费用名称 LIKE '采购代理服务费%'",
     {u"采购代理服务费(按实计列)|1"_s, u"采购代理服务费(按实计列)|1"_s,
      u"采购代理服务费(按实计列)|1"_s, u"采购代理服务费(按实计列)|1"_s}},
    {"EquipmentAgency",
     u"设备供销部门手续费",
     u"",
     {u"K8=1"_s, u"O1.0=true"_s},
     u"subsort=5 AND 来源='需要安装设备' AND 费用名称 LIKE '采购代理服务费%'",
     {u"采购代理服务费(按实计列)|1"_s}},
    {"SupplyWithTwoTransfers",
     u"设备供销部门手续费",
     u"1",
     {u"O1.0=true"_s},
     u"来源='不需安装设备' AND 费用名称 LIKE '供销部门手续费%'",
     {u"供销部门手续费(两级中转×1%)|0"_s}},
    {"SupplyWithoutTransfer",
     u"设备供销部门手续费",
     u"1",
     {u"O1.1=true"_s},
     u"来源='不需安装设备' AND 费用名称 LIKE '供销部门手续费%'",
     {u"供销部门手续费(不需中转×0.5%)|0"_s}},
};

INSTANTIATE_TEST_SUITE_P(Settings, MaterialFeeRules, ::testing::ValuesIn(kMaterialFeeCases),
                         caseName<MaterialFeeCase>);

TEST(MaterialFeeRuleCases, CoverEveryGroup)
{
    // Every group of materialFeeRules needs at least one case above with that rule text.
    expectACasePerRule(kMaterialFeeCases, materialFeeRules());
}

} // namespace telvanta::test
