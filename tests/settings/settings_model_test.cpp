// The settings model, loadset and saveset, addgc and the confirmation.

#include "settings/confirmation.h"
#include "settings/new_single_project.h"
#include "settings/project_variables.h"
#include "tests/settings/settings_fixture.h"

#include "store/database.h"

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::settings;

namespace telvanta::test {

class SettingsModel : public SettingsFixture
{
};

TEST_F(SettingsModel, ASingleProjectWithoutRowsOpensWithTheDesignedDefaults)
{
    const auto model = open();
    const SettingsValues &v = model->values();
    EXPECT_EQ(v.documentKind(), u"预算"_s);
    EXPECT_EQ(v.contractMode(), u"包工包料"_s);
    EXPECT_EQ(v.contractorGrade(), u"三级施工企业"_s);
    EXPECT_EQ(v.engineeringType(), u"通信线路工程"_s);
    EXPECT_EQ(v.projectClass(), u"三类工程"_s);
    EXPECT_EQ(v.region(), u"市区丘陵"_s);
    EXPECT_EQ(v.compiledOn(), compilationDate());
    EXPECT_FALSE(v.compiledOn().contains(u"年0"_s));
    EXPECT_EQ(v.opticalCableHaulKm(), u"0"_s);
    EXPECT_EQ(v.equipmentHaulKm(), u"0"_s);
    EXPECT_TRUE(v.dispatchDistanceKm().isEmpty());
    // Edition "": its own labour prices, K25 checked, K29 unchecked.
    EXPECT_EQ(v.skilledDayPrice(), u"48"_s);
    EXPECT_EQ(v.organisedDayPrice(), u"19"_s);
    EXPECT_TRUE(v.importedOrTaxLessCables());
    EXPECT_FALSE(v.cablesAsEquipment());
    EXPECT_TRUE(v.chargeDomesticInstalledEquipment() && v.chargeDomesticUninstalledEquipment()
                && v.adjustSmallJobDays());
    EXPECT_TRUE(v.noTransfer() && v.newBuild() && v.buriedLongLine() && v.upTo24Cores());
    EXPECT_EQ(model->checkCaption(25), u"计算表二税金时扣除光缆电缆费用"_s);
    EXPECT_EQ(model->checkCaption(0), u"采购代理服务费"_s);
    EXPECT_FALSE(model->isVisible(u"C4"_s));
    EXPECT_TRUE(model->isVisible(u"C14"_s));
    EXPECT_FALSE(model->anyRegeneration());

    setEdition(u"1"_s);
    const auto earlier = open();
    EXPECT_EQ(earlier->values().skilledDayPrice(), u"24"_s);
    EXPECT_TRUE(earlier->values().cablesAsEquipment());
    EXPECT_FALSE(earlier->values().importedOrTaxLessCables());
    EXPECT_FALSE(earlier->isVisible(u"C14"_s));
    EXPECT_EQ(earlier->checkCaption(25), u"设备安装工程为引进工程"_s);
    // K29 checked: table two is always regenerated.
    EXPECT_TRUE(earlier->flag(TableTwoFlag));
}

TEST_F(SettingsModel, SavingWritesEveryCheckAndOptionButNoEmptyText)
{
    auto model = open();
    set(*model, {u"T4=120"_s, u"C0=某建设单位"_s, u"K12=1"_s, u"O2.1=true"_s, u"T0=010101"_s,
                 u"T2=直埋光缆"_s});
    ASSERT_TRUE(saveset(doc(), *model));
    EXPECT_EQ(text(u"SELECT count(*) FROM xtbl WHERE 项目编号='010101' AND 变量='K'"_s), u"41"_s);
    EXPECT_EQ(text(u"SELECT count(*) FROM xtbl WHERE 项目编号='010101' AND 变量 LIKE 'O%'"_s),
              u"8"_s);
    EXPECT_EQ(text(u"SELECT count(*) FROM xtbl WHERE 项目编号='010101' AND 变量='T' AND 编号=5"_s),
              u"0"_s);
    EXPECT_EQ(text(u"SELECT count(*) FROM xtbl WHERE 项目编号='010101' AND 变量='C' AND 编号=14"_s),
              u"0"_s);
    EXPECT_EQ(variable(u"T"_s, 4), u"120"_s);
    EXPECT_EQ(variable(u"K"_s, 12), u"1"_s);
    EXPECT_EQ(variable(u"O2"_s, 1), u"True"_s);
    EXPECT_EQ(variable(u"O2"_s, 0), u"False"_s);
    // The display name into gcxx and xtxx, the new company into the library's list.
    EXPECT_EQ(text(u"SELECT nr FROM xtxx WHERE mc='工程名称'"_s), u"[010101]直埋光缆"_s);
    EXPECT_EQ(text(u"SELECT 项目名称 FROM gcxx WHERE 项目编号='010101'"_s), u"[010101]直埋光缆"_s);
    EXPECT_EQ(doc().gcname, u"[010101]直埋光缆"_s);
    EXPECT_EQ(lib().scalar(u"SELECT 类别 FROM list_gs WHERE 公司名称='某建设单位'"_s).toString(),
              u"0"_s);

    // Read back: the same values.
    const auto again = open();
    EXPECT_EQ(again->values().dispatchDistanceKm(), u"120"_s);
    EXPECT_TRUE(again->values().chargeContingency());
    EXPECT_TRUE(again->values().extension());
    EXPECT_FALSE(again->values().newBuild());
    EXPECT_TRUE(again->list(0).contains(u"某建设单位"_s));
}

TEST_F(SettingsModel, AStoredInstrumentItemSurvivesLoadingWithK20Checked)
{
    setEdition(u"1"_s);
    auto model = open();
    set(*model, {u"C5=设备安装工程"_s, u"K20=1"_s});
    EXPECT_EQ(model->list(12), (QStringList{u"不计取费用"_s, u"移动通信工程－基站（站）"_s}));
    set(*model, {u"C12=移动通信工程－基站（站）"_s});
    ASSERT_TRUE(saveset(doc(), *model));
    const auto again = open();
    EXPECT_TRUE(again->values().chargeInstruments());
    EXPECT_EQ(again->values().instrumentItem(), u"移动通信工程－基站（站）"_s);
    // A type change reloads the list for the new type and empties C12 and C14.
    set(*again, {u"C14=无线通信"_s, u"C5=通信线路工程"_s});
    EXPECT_EQ(again->list(12), QStringList{u"通信线路工程－按表三丙计列"_s});
    EXPECT_TRUE(again->values().instrumentItem().isEmpty());
    EXPECT_TRUE(again->values().installationType().isEmpty());
    QString error;
    EXPECT_FALSE(again->set(u"C5"_s, u"别的工程"_s, &error));
    EXPECT_FALSE(again->set(u"K99"_s, u"1"_s, &error));
}

TEST_F(SettingsModel, UnifiedFileTypeReachesOnlySingleProjectsWithAC13Row)
{
    ASSERT_TRUE(proj().exec(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES "
                            "('010102', 'C', 13, '概算'), ('010103', 'C', 5, '通信线路工程')"_s));
    auto model = open();
    set(*model, {u"C13=结算"_s, u"统一设置=1"_s});
    ASSERT_TRUE(saveset(doc(), *model));
    EXPECT_EQ(rows(u"SELECT 项目编号, 值 FROM xtbl WHERE 变量='C' AND 编号=13 ORDER BY 项目编号"_s),
              (QList<QStringList>{{u"010101"_s, u"结算"_s}, {u"010102"_s, u"结算"_s}}));
}

// Which change sets which flag, including every group that reads the changed value.
struct FlagCase
{
    const char16_t *change;
    QList<int> flags;
};

class ChangeFlags : public SettingsFixture, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(ChangeFlags, MarkWhatReadsTheChange)
{
    setEdition(u"1"_s);
    auto model = open();
    for (int f = 0; f < kFlagCount; ++f)
        model->setFlag(f, false);
    set(*model, {QString::fromUtf16(GetParam().change)});
    const QList<int> expected = GetParam().flags;
    QList<int> got;
    for (int f = 0; f < kFlagCount; ++f) {
        if (model->flag(f))
            got << f;
    }
    EXPECT_EQ(got, expected) << QString::fromUtf16(GetParam().change).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ChangeFlags,
    ::testing::Values(FlagCase{u"K0=1", {4}}, FlagCase{u"K12=1", {0}}, FlagCase{u"K18=1", {1}},
                      FlagCase{u"K21=0", {2}}, FlagCase{u"K24=1", {5}}, FlagCase{u"K25=1", {0, 1}},
                      FlagCase{u"K29=0", {1, 4}}, FlagCase{u"K40=1", {4}},
                      FlagCase{u"C3=包工不包料", {0}}, FlagCase{u"C5=设备安装工程", {0, 1, 2, 4, 5}},
                      FlagCase{u"C7=高原地区", {2, 3}}, FlagCase{u"T4=100", {1, 5}},
                      FlagCase{u"T5=100", {1, 5}}, FlagCase{u"T6=20", {4}}, FlagCase{u"T13=5", {2}},
                      FlagCase{u"T14=3", {0, 5}}, FlagCase{u"T16=20", {5}}, FlagCase{u"T20=7", {6}},
                      FlagCase{u"T21=7.1", {6}}, FlagCase{u"T24=5", {3}}, FlagCase{u"T22=12", {1}},
                      FlagCase{u"O1.0=true", {4}}, FlagCase{u"O2.1=true", {2}},
                      FlagCase{u"O3.1=true", {1}}, FlagCase{u"C0=某公司", {}},
                      FlagCase{u"T2=新名", {}}),
    // Named after the value changed.
    [](const ::testing::TestParamInfo<FlagCase> &info) {
        return test::paramName(QString::fromUtf16(info.param.change).section(u'=', 0, 0));
    });

TEST_F(SettingsModel, OnlyTheExchangeRateChangedRegeneratesAndRecalculatesNothing)
{
    auto first = open();
    for (int f = TableOneFlag; f < ExchangeRateFlag; ++f)
        first->setFlag(f);
    ASSERT_EQ(confirmSettings(doc(), *first), Confirmation::Done);
    ASSERT_NE(text(u"SELECT count(*) FROM B2"_s), u"0"_s);
    ASSERT_TRUE(proj().exec(u"UPDATE B2 SET 合计=123 WHERE 项目编号='010101'"_s));
    const QString b2Before = text(u"SELECT group_concat(id) FROM B2"_s);

    auto model = open();
    set(*model, {u"T20=7"_s, u"T21=7.2"_s});
    EXPECT_FALSE(model->anyRegeneration());
    ASSERT_EQ(confirmSettings(doc(), *model), Confirmation::Done);
    EXPECT_EQ(text(u"SELECT group_concat(id) FROM B2"_s), b2Before);
    EXPECT_EQ(text(u"SELECT min(合计) FROM B2 WHERE 项目编号='010101'"_s), u"123"_s); // no jsall
    EXPECT_EQ(doc().exrate, 7.2);
    EXPECT_EQ(variable(u"T"_s, 21), u"7.2"_s);
}

TEST_F(SettingsModel, ANewSingleProjectIsRefusedOrTakesAUniqueIndex)
{
    ASSERT_TRUE(
        proj().exec(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES "
                    "('010102', '[010102]二', '010102'), ('010103', '[010103]三', '010103')"_s));
    const auto newProject = [&](const QString &number, const QString &name,
                                const QString &selected) {
        auto model = open();
        model->caption = Caption::NewProject;
        set(*model, {u"T0="_s + number, u"T2="_s + name});
        return confirmSettings(doc(), *model, selected);
    };
    EXPECT_EQ(newProject(u""_s, u"四"_s, u"建设项目"_s), Confirmation::Refused);
    EXPECT_EQ(newProject(u"010104"_s, u""_s, u"建设项目"_s), Confirmation::Refused);
    EXPECT_EQ(newProject(u"010102"_s, u"四"_s, u"建设项目"_s), Confirmation::Refused);
    EXPECT_EQ(prompt.texts(), (QStringList{u"请输入项目编号!"_s, u"请输入项目名称!"_s,
                                           u"项目编号已存在,请重新输入!"_s}));
    EXPECT_EQ(text(u"SELECT count(*) FROM gcxx"_s), u"4"_s);
    EXPECT_EQ(text(u"SELECT count(*) FROM xtbl"_s), u"0"_s);

    // Under the construction project (two characters, three children): 01, "01", "04".
    ASSERT_EQ(newProject(u"020304"_s, u"四"_s, u"建设项目"_s), Confirmation::Done);
    EXPECT_EQ(text(u"SELECT 索引 FROM gcxx WHERE 项目编号='020304'"_s), u"010104"_s);
    EXPECT_EQ(text(u"SELECT 项目名称 FROM gcxx WHERE 项目编号='020304'"_s), u"[020304]四"_s);
    EXPECT_EQ(doc().curprojno, u"020304"_s);
    // Its settings, all groups generated for it.
    EXPECT_EQ(text(u"SELECT count(*) FROM xtbl WHERE 项目编号='020304' AND 变量='K'"_s), u"41"_s);
    EXPECT_NE(text(u"SELECT count(*) FROM B2 WHERE 项目编号='020304'"_s), u"0"_s);
    EXPECT_NE(text(u"SELECT count(*) FROM yfset WHERE 项目编号='020304'"_s), u"0"_s);

    // With a single project selected the new one still gets a key of its own.
    doc().curprojno = u"010101"_s;
    ASSERT_EQ(newProject(u"020305"_s, u"五"_s, u"[010101]光缆线路"_s), Confirmation::Done);
    EXPECT_EQ(text(u"SELECT 索引 FROM gcxx WHERE 项目编号='020305'"_s), u"010105"_s);
    EXPECT_EQ(text(u"SELECT count(DISTINCT 索引) = count(*) FROM gcxx"_s), u"1"_s);
    EXPECT_EQ(newSingleIndex(proj(), u"0102"_s), u"010201"_s);
}

} // namespace telvanta::test
