// A project made only through the command line, on the shipped library: new, settings
// (--new-single, --set), add-quota, recalc. Tables two, five and one then hold every fee line the
// 2008 rules give a 通信线路工程 and a 设备安装工程, computed from the shipped rates.

#include "tests/support/fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// One finished run: the exit code and both output streams decoded as UTF-8.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// SetUp only fixes the paths. Each test makes its own project with `new`, and home is not prepared
// by init-home here.
class SettingsCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath(u"home"_s);
        project = dir.filePath(u"工程.qvgc"_s);
    }

    // Every call runs against this test's home, waiting up to 120 s.
    CliRun cli(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(TELVANTA_CLI), QStringList{u"--home"_s, home} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The lines of a table: name column -> the row.
    QMap<QString, QJsonObject> lines(const QString &number, const QString &table,
                                     const QString &nameColumn)
    {
        // Rows are keyed by the value of nameColumn. A later row with the same name replaces an
        // earlier one, and a row without that column lands under the empty key.
        const CliRun r = cli(
            {u"show"_s, project, u"--project"_s, number, table, u"--format"_s, u"json"_s});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QMap<QString, QJsonObject> out;
        for (const QJsonValue &row :
             QJsonDocument::fromJson(r.out.toUtf8()).object().value(u"rows"_s).toArray())
            out.insert(row.toObject().value(nameColumn).toString(), row.toObject());
        return out;
    }

    QTemporaryDir dir;
    QString home;
    QString project;
};

} // namespace

TEST_F(SettingsCommand, MakesSingleProjectsWhoseTablesHoldEveryFeeLine)
{
    // The project starts empty; its single projects are made by settings --new-single.
    ASSERT_EQ(cli({u"new"_s, project, u"--name"_s, u"某市通信工程"_s}).code, 0);
    // --new-single takes a number and a name, and the --set options apply to that new single
    // project.
    CliRun r = cli({u"settings"_s, project, u"--new-single"_s, u"010101"_s, u"直埋光缆"_s,
                    u"--set"_s, u"C5=通信线路工程"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({u"settings"_s, project, u"--new-single"_s, u"010102"_s, u"基站设备"_s, u"--set"_s,
             u"C5=设备安装工程"_s, u"--set"_s, u"C14=移动通信基站"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Refused input: an existing number, an empty name, a bad setting.
    r = cli({u"settings"_s, project, u"--new-single"_s, u"010101"_s, u"又一个"_s});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(u"项目编号已存在,请重新输入!"_s)) << r.err.toStdString();
    r = cli({u"settings"_s, project, u"--new-single"_s, u"010103"_s, u""_s});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(u"请输入项目名称!"_s));
    // A value that C5 does not accept is refused even for an existing single project.
    EXPECT_EQ(cli({u"settings"_s, project, u"--project"_s, u"010101"_s, u"--set"_s, u"C5=别的"_s})
                  .code,
              2);

    // Beyond 35 km: the dispatch is charged.
    for (const QString &number : {u"010101"_s, u"010102"_s}) {
        // Each check includes the newlines around the line, so a longer value such as T4=1200
        // would not match. The output is also expected to contain O2.0=true.
        r = cli({u"settings"_s, project, u"--project"_s, number, u"--set"_s, u"K33=1"_s, u"--set"_s,
                 u"T4=120"_s, u"--set"_s, u"K24=1"_s, u"--show"_s});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(u"\nT4=120\n"_s));
        EXPECT_TRUE(r.out.contains(u"\nK33=1\n"_s));
        EXPECT_TRUE(r.out.contains(u"\nO2.0=true\n"_s));
    }
    // A fractional quantity such as 5.5 is accepted. 010101 gets two quotas and 010102 gets one.
    ASSERT_EQ(cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL3-901"_s, u"12"_s})
                  .code,
              0);
    ASSERT_EQ(cli({u"add-quota"_s, project, u"--project"_s, u"010101"_s, u"TXL1-001"_s, u"5.5"_s})
                  .code,
              0);
    ASSERT_EQ(cli({u"add-quota"_s, project, u"--project"_s, u"010102"_s, u"TSW1-904"_s, u"20"_s})
                  .code,
              0);
    // --all computes both single projects in one run.
    r = cli({u"recalc"_s, project, u"--all"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    // Every one of these lines must be in table two for both project types, each with a non-empty
    // 合计.
    const QStringList common{u"建筑安装工程费"_s,
                             u"直接费"_s,
                             u"直接工程费"_s,
                             u"人工费"_s,
                             u"技工费"_s,
                             u"普工费"_s,
                             u"材料费"_s,
                             u"主要材料费"_s,
                             u"辅助材料费"_s,
                             u"机械使用费"_s,
                             u"仪表使用费"_s,
                             u"措施费"_s,
                             u"环境保护费"_s,
                             u"文明施工费"_s,
                             u"工地器材搬运费"_s,
                             u"工程干扰费"_s,
                             u"工程点交场地清理费"_s,
                             u"临时设施费"_s,
                             u"工程车辆使用费"_s,
                             u"夜间施工增加费"_s,
                             u"冬雨季施工增加费"_s,
                             u"生产工具用具使用费"_s,
                             u"施工用水电蒸汽费"_s,
                             u"已完工程及设备保护费"_s,
                             u"运土费"_s,
                             u"施工队伍调遣费"_s,
                             u"大型施工机械调遣费"_s,
                             u"间接费"_s,
                             u"规费"_s,
                             u"工程排污费"_s,
                             u"社会保障费"_s,
                             u"住房公积金"_s,
                             u"危险作业意外伤害保险费"_s,
                             u"企业管理费"_s,
                             u"利润"_s,
                             u"税金"_s};
    // Only the formulas listed here differ between the two types. For example, 辅助材料费 is 主材费×0.3%
    // for the line project and ×3.0% for the equipment project.
    struct Expect
    {
        QString number;
        QMap<QString, QString> formulas; // lines whose formula depends on the type
    };
    // 施工队伍调遣费's formula is checked only for 010101 and 工程干扰费's only for 010102, though both are in
    // the common list.
    const QList<Expect> projects{
        {u"010101"_s,
         {{u"辅助材料费"_s, u"主材费×0.3%"_s},
          {u"工程车辆使用费"_s, u"人工费×6.0%"_s},
          {u"临时设施费"_s, u"人工费×10.0%"_s},
          {u"施工队伍调遣费"_s, u"单位调遣费定额×调遣人数×2"_s},
          {u"环境保护费"_s, u"人工费×1.5%"_s}}},
        {u"010102"_s,
         {{u"辅助材料费"_s, u"主材费×3.0%"_s},
          {u"工程车辆使用费"_s, u"人工费×6.0%"_s},
          {u"临时设施费"_s, u"人工费×12.0%"_s},
          {u"环境保护费"_s, u"人工费×1.2%"_s},
          {u"工程干扰费"_s, u"人工费×4.0%"_s}}},
    };
    for (const Expect &e : projects) {
        const QMap<QString, QJsonObject> b2 = lines(e.number, u"b2"_s, u"费用名称"_s);
        for (const QString &name : common) {
            ASSERT_TRUE(b2.contains(name)) << e.number.toStdString() << ' ' << name.toStdString();
            EXPECT_FALSE(b2.value(name).value(u"合计"_s).toString().isEmpty())
                << name.toStdString();
        }
        for (auto it = e.formulas.cbegin(); it != e.formulas.cend(); ++it)
            EXPECT_EQ(b2.value(it.key()).value(u"依据和算法"_s).toString(), it.value())
                << it.key().toStdString();
        EXPECT_GT(b2.value(u"建筑安装工程费"_s).value(u"合计"_s).toString().toDouble(), 0);
        // A non-zero 施工队伍调遣费 follows from the K33, T4 and K24 settings made above.
        EXPECT_GT(b2.value(u"施工队伍调遣费"_s).value(u"合计"_s).toString().toDouble(), 0);

        // Table five is keyed by 费用名称 and is checked for every listed line, including 总计.
        const QMap<QString, QJsonObject> b5 = lines(e.number, u"B5J"_s, u"费用名称"_s);
        for (const QString &name :
             {u"建设用地及综合赔补费"_s, u"建设单位管理费"_s, u"可行性研究费"_s, u"研究试验费"_s,
              u"勘察设计费"_s, u"环境影响评价费"_s, u"劳动安全卫生评价费"_s, u"建设工程监理费"_s,
              u"(1)设计阶段(含设计招标)"_s, u"(2)施工(含施工招标)及保修阶段"_s, u"安全生产费"_s,
              u"工程质量监督费"_s, u"工程定额测定费"_s, u"引进技术及引进设备其他费"_s,
              u"工程保险费"_s, u"工程招标代理费"_s, u"专利及专用技术使用费"_s, u"生产准备费"_s,
              u"总计"_s})
            EXPECT_TRUE(b5.contains(name)) << e.number.toStdString() << ' ' << name.toStdString();
        // 建设单位管理费 has the same formula for both types.
        EXPECT_EQ(b5.value(u"建设单位管理费"_s).value(u"计算依据及方法"_s).toString(),
                  u"工程费×1.5%"_s);
        EXPECT_GT(b5.value(u"(2)施工(含施工招标)及保修阶段"_s).value(u"金额"_s).toString().toDouble(),
                  0);
        EXPECT_GT(b5.value(u"总计"_s).value(u"金额"_s).toString().toDouble(), 0);

        const QMap<QString, QJsonObject> b1 = lines(e.number, u"b1"_s, u"工程或费用名称"_s);
        for (const QString &name :
             {u"建筑安装工程费"_s, u"(国内)需要安装的设备"_s, u"小计(工程费)"_s, u"工程建设其它费"_s,
              u"小计(工程费+其他费)"_s, u"总计"_s, u"(国内)不需安装的设备"_s, u"企业运营费"_s})
            EXPECT_TRUE(b1.contains(name)) << e.number.toStdString() << ' ' << name.toStdString();
        // The totals are compared as strings, so both must be formatted the same way.
        EXPECT_EQ(b1.value(u"总计"_s).value(u"总价值_人民币"_s).toString(),
                  b1.value(u"小计(工程费+其他费)"_s).value(u"总价值_人民币"_s).toString());
    }
}

// table-two prints the lines that confirming the same settings writes into table two, without a
// project file; refused settings and formats exit 2.
TEST_F(SettingsCommand, TableTwoIsWhatConfirmingTheSettingsWrites)
{
    ASSERT_EQ(cli({u"new"_s, project}).code, 0);
    // The same --set list goes to both settings and table-two, so the two outputs can be compared
    // line by line.
    const QStringList changes{u"--set"_s, u"C5=设备安装工程"_s, u"--set"_s, u"C14=无线通信"_s,
                              u"--set"_s, u"K33=1"_s,           u"--set"_s, u"K22=1"_s};
    CliRun r = cli(QStringList{u"settings"_s, project, u"--new-single"_s, u"010101"_s, u"天线"_s}
                   + changes);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // table-two reads no project file, only the given settings.
    r = cli(QStringList{u"table-two"_s, u"--format"_s, u"json"_s} + changes);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray printed = QJsonDocument::fromJson(r.out.toUtf8())
                                   .object()
                                   .value(u"lines"_s)
                                   .toArray();
    r = cli({u"show"_s, project, u"--project"_s, u"010101"_s, u"b2"_s, u"--format"_s, u"json"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray stored = QJsonDocument::fromJson(r.out.toUtf8())
                                  .object()
                                  .value(u"rows"_s)
                                  .toArray();
    // More than 20 lines, and the same count as the stored rows, so a short or empty result fails
    // before the row loop.
    ASSERT_GT(printed.size(), 20);
    ASSERT_EQ(printed.size(), stored.size());
    // Rows are compared in order, so both outputs must list the lines in the same sequence.
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const QJsonObject p = printed.at(i).toObject();
        const QJsonObject s = stored.at(i).toObject();
        for (const QString &column : {u"序号"_s, u"费用名称"_s, u"依据和算法"_s})
            EXPECT_EQ(p.value(column).toString(), s.value(column).toString())
                << i << ' ' << column.toStdString();
        // OPTION is a JSON number from table-two but a string from show, so 1 is compared as "1".
        EXPECT_EQ(QString::number(p.value(u"OPTION"_s).toInt()), s.value(u"OPTION"_s).toString())
            << i;
    }
    r = cli({u"table-two"_s, u"--set"_s, u"C5=设备安装工程"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Without --format the output is text, starting with a tab-separated header of six columns.
    EXPECT_TRUE(r.out.startsWith(u"序号\t费用名称\t依据和算法\tOPTION\tsort\tsubsort\n"_s))
        << r.out.toStdString();
    EXPECT_EQ(cli({u"table-two"_s, u"--set"_s, u"C5=别的"_s}).code, 2);
    // A setting without "=" is refused, as is an unknown format.
    EXPECT_EQ(cli({u"table-two"_s, u"--set"_s, u"C5"_s}).code, 2);
    EXPECT_EQ(cli({u"table-two"_s, u"--format"_s, u"xml"_s}).code, 2);
}

// formula with words given their values, and --batch: each request line answered at once, before
// the next is written (the fee data check waits for each answer).
TEST_F(SettingsCommand, FormulasWithGivenWordsAndInBatches)
{
    // 61200×5.0% = 3060, plus the label 一 = 40, gives 3100.
    CliRun r = cli({u"formula"_s, u"人工费×5.0%+一"_s, u"--word"_s, u"人工费=61200"_s, u"--label"_s,
                    u"一=40"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), u"3100"_s);
    // A --word without "=value" is refused, and so is --batch given a formula argument.
    EXPECT_EQ(cli({u"formula"_s, u"人工费"_s, u"--word"_s, u"人工费"_s}).code, 2);
    EXPECT_EQ(cli({u"formula"_s, u"--batch"_s, u"人工费"_s}).code, 2);

    QProcess p;
    // In batch mode each stdin line is one JSON request, and each answer is one JSON line on
    // stdout.
    p.start(QStringLiteral(TELVANTA_CLI), {u"--home"_s, home, u"formula"_s, u"--batch"_s});
    ASSERT_TRUE(p.waitForStarted());
    struct Exchange
    {
        QString request;
        QJsonObject answer;
    };
    // Worked answers: (100+200)×3% = 9; an unknown word counts as 0, so 0+5 = 5; with n = 60000,
    // 14+(60000−30000)/1000 = 44. The doubled × cannot be evaluated, so the answer gives value 0
    // and evaluated false.
    const QList<Exchange> exchanges{
        {uR"({"formula": "人工费×5.0%", "words": {"人工费": 61200}})"_s,
         {{u"value"_s, 3060}, {u"arithmetic"_s, u"61200*5.0*0.01"_s}, {u"evaluated"_s, true}}},
        {uR"({"formula": "(一+二)×3%", "labels": [["一", 100], ["二", 200]]})"_s,
         {{u"value"_s, 9}, {u"arithmetic"_s, u"(100+200)*3*0.01"_s}, {u"evaluated"_s, true}}},
        {uR"({"formula": "没有的词+5"})"_s,
         {{u"value"_s, 5}, {u"arithmetic"_s, u"0+5"_s}, {u"evaluated"_s, true}}},
        {uR"({"formula": "14+(n-30000)/1000", "n": 60000})"_s,
         {{u"value"_s, 44}, {u"arithmetic"_s, u"44"_s}, {u"evaluated"_s, true}}},
        {uR"({"formula": "人工费××3"})"_s,
         {{u"value"_s, 0}, {u"arithmetic"_s, u"0**3"_s}, {u"evaluated"_s, false}}},
    };
    // The next request is written only after a whole answer line has arrived, with up to 10 s
    // allowed for each.
    for (const Exchange &e : exchanges) {
        p.write((e.request + u'\n').toUtf8());
        while (!p.canReadLine())
            ASSERT_TRUE(p.waitForReadyRead(10000)) << e.request.toStdString();
        // Whole objects are compared, so an extra or missing key fails the check.
        EXPECT_EQ(QJsonDocument::fromJson(p.readLine()).object(), e.answer)
            << e.request.toStdString();
    }
    // A line that is not JSON still gets an answer, one with an "error" key. Closing stdin then
    // ends the process with exit code 0.
    p.write("no request\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    // The error answer is still buffered after the process ends, so it is read only now.
    EXPECT_TRUE(QJsonDocument::fromJson(p.readLine()).object().contains(u"error"_s));
}
