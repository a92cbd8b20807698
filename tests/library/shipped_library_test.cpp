/*
 * Checks the shipped quota library and survey-fee data without writing to them, and builds two
 * small fixture libraries from text. The ShippedLibrary fixture opens the library in SetUp for
 * every test. It gives each test two helpers: count returns one integer and column returns the
 * first column of every row. Most checks are therefore SQL aggregates compared with expected
 * numbers. The tests cover the edition and volumes, item numbering and provenance, the fee-rate
 * outline against compiled rates, and the integrity of the chapter, material and class trees.
 */
#include "app/startup.h"
#include "budget/fixed_rates.h"
#include "library/quota_sources.h"
#include "store/data_files.h"
#include "store/database.h"
#include "store/library_ids.h"
#include "tests/support/fixtures.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;

class ShippedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp stops the test before its body runs, so no check queries a
        // library that failed to open.
        ASSERT_TRUE(
            db.open(test::shareDir() + u"/定额文件/db.qvde"_s, store::Database::OpenMode::ReadOnly)
                .ok());
    }
    // The SQL carries its values as literal text because no parameters are bound; QVariant::toInt
    // gives 0 for a value it cannot convert.
    int count(const QString &sql) { return db.scalar(sql, {}, 0).toInt(); }
    // A query with no rows gives an empty list, and callers rely on QStringList::value(0) then
    // returning an empty string.
    QStringList column(const QString &sql)
    {
        QStringList list;
        QSqlQuery q = db.query(sql);
        while (q.next())
            list << q.value(0).toString();
        return list;
    }
    // gtest builds a new fixture for each test, so each test opens its own connection to the same
    // file.
    store::Database db{store::FileKind::Library};
};

TEST_F(ShippedLibrary, IsTheCurrentTelecomEditionWithEnoughItems)
{
    EXPECT_EQ(app::readEdition(db), store::Edition::Current);
    EXPECT_GE(count(u"SELECT count(*) FROM dek"_s), 300);
    EXPECT_GE(count(u"SELECT count(*) FROM clk"_s), 300);
    EXPECT_GT(count(u"SELECT count(*) FROM dezck"_s), 0);
    EXPECT_GT(count(u"SELECT count(*) FROM dejxk"_s), 0);
    EXPECT_GT(count(u"SELECT count(*) FROM dehs"_s), 0);
    // A zero here rules out every non-NULL 标志 other than 1; a NULL 标志 makes the comparison NULL
    // and is not counted.
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 标志<>1"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM clk_yh"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM list_gs"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM list_bz"_s), 0);
    EXPECT_GE(count(u"SELECT count(*) FROM yssc"_s), 10);
    // The unit list is one string with each unit followed by '|', as in "米|个|" from the fixture
    // test below, so each unit is searched with its separator appended.
    const QString units = app::readUnitList(db);
    for (const QString &u :
         {u"米"_s, u"百米"_s, u"千米"_s, u"个"_s, u"处"_s, u"条"_s, u"台"_s, u"套"_s, u"芯"_s,
          u"中继段"_s, u"座"_s, u"吨"_s, u"立方米"_s, u"平方米"_s})
        EXPECT_TRUE(units.contains(u + u'|')) << u.toStdString();
    // Every volume is there.
    for (const QString &prefix : {u"TSD"_s, u"TSY"_s, u"TSW"_s, u"TXL"_s, u"TGD"_s})
        EXPECT_GT(count(u"SELECT count(*) FROM dek WHERE 编号 LIKE '"_s + prefix + u"%'"_s), 0);
}

// No shipped number names another item than the 2008 standard gives it: the numbers a public
// code list shows name their item, every other item is a sample item numbered from 901 in its
// chapter, and the library says that it holds sample data.
TEST_F(ShippedLibrary, NumbersNameTheStandardsItemsAndSampleDataIsMarked)
{
    // The check is a prefix match, so a stored name may continue past the listed text.
    const std::pair<const char16_t *, const char16_t *> standard[] = {
        {u"TSD3-004", u"安装蓄电池抗震架"},
        {u"TSD3-014", u"安装48V蓄电池组 (600Ah以下)"},
        {u"TSD3-015", u"安装48V蓄电池组 (1000Ah以下)"},
        {u"TSD3-032", u"蓄电池补充电"},
        {u"TSD3-033", u"蓄电池容量试验"},
        {u"TSD3-065", u"开关电源系统调测"},
        {u"TSD3-067", u"安装墙挂式交流配电箱"},
        {u"TSD5-011", u"安装室内接地排"},
        {u"TSW1-058", u"安装馈线密封窗"},
        {u"TSY1-002", u"安装电缆走线架"},
        {u"TSY1-007", u"安装列头柜"},
        {u"TSY1-037", u"安装光分配架"},
        {u"TXL1-019", u"人工开挖路面 条石路面"},
        {u"TXL2-001", u"挖、松填光(电)缆沟、接头坑 (普通土)"},
        {u"TSY1-094", u"安装墙挂/嵌墙式综合机箱"},
        {u"TSY2-082", u"系统功能验证及性能测试"},
    };
    for (const auto &[code, name] : standard) {
        // A missing number gives an empty list, so value(0) is empty and startsWith fails; an
        // absent item counts as a mismatch.
        EXPECT_TRUE(
            column(u"SELECT 名称 FROM dek WHERE 编号='"_s + QString::fromUtf16(code) + u"'"_s)
                .value(0)
                .startsWith(QString::fromUtf16(name)))
            << QString::fromUtf16(code).toStdString();
    }
    // Numbers the standard uses for other items are not shipped, nor items of a later edition.
    for (const QString &code : {u"TSD3-001"_s, u"TSD3-007"_s, u"TSW1-003"_s, u"TSY1-001"_s,
                                u"TSY1-006"_s, u"TXL1-020"_s, u"TXL1-027"_s, u"TGD1-015"_s})
        EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号='"_s + code + u"'"_s), 0)
            << code.toStdString();
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 名称 LIKE '机械开挖路面%'"_s), 0);
    // The six supplement items carry the labour days their source prints.
    const std::pair<const char16_t *, double> printed[] = {{u"TSY1-094", 10}, {u"TSY1-096", 50},
                                                           {u"TSY1-097", 70}, {u"TSY1-098", 60},
                                                           {u"TSY2-078", 40}, {u"TSY2-079", 35}};
    // A missing row reads as 0.0, which differs from every printed value listed.
    for (const auto &[code, days] : printed)
        EXPECT_DOUBLE_EQ(db.scalar(u"SELECT 技工工日 FROM dek WHERE 编号=?"_s,
                                   {QString::fromUtf16(code)})
                             .toDouble(),
                         days);

    // Every item has its provenance; seen items show none, every sample item shows 示例数据.
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号 NOT IN (SELECT 定额编号 FROM dely)"_s), 0);
    // Besides every item appearing in dely, both tables must hold the same number of rows.
    EXPECT_EQ(count(u"SELECT count(*) FROM dely"_s), count(u"SELECT count(*) FROM dek"_s));
    // Three capitals, a chapter digit 1 to 9, a dash and 9 plus two digits. TSD3-901 matches, but
    // TSD3-014 and TSD10-901 do not.
    const QRegularExpression sampleNumber(u"^[A-Z]{3}[1-9]-9\\d\\d$"_s);
    int samples = 0;
    for (const QString &code : column(u"SELECT 编号 FROM dek"_s)) {
        // Provenance is computed for every item but checked only for numbers that match the sample
        // pattern.
        const QString shown = library::quotaProvenance(db, code);
        if (sampleNumber.match(code).hasMatch()) {
            ++samples;
            EXPECT_TRUE(shown.startsWith(u"示例数据（示例编号"_s)) << code.toStdString();
        }
    }
    // Without at least one match, the loop above would check nothing.
    EXPECT_GT(samples, 0);
    EXPECT_EQ(library::quotaProvenance(db, u"TSY1-095"_s), u""_s);
    // TSD3-014 is not sample-numbered, yet its provenance starts with 示例数据 followed by 参考 instead
    // of 示例编号.
    EXPECT_TRUE(library::quotaProvenance(db, u"TSD3-014"_s).startsWith(u"示例数据（参考 "_s));
    // The edition name says so; the edition stays the current telecom one.
    EXPECT_TRUE(library::isSampleLibrary(db));
    EXPECT_EQ(app::readEdition(db), store::Edition::Current);
}

// The rows the program addresses by number (store/library_ids.h), and a well-formed outline.
TEST_F(ShippedLibrary, FeeRateTableHasEveryFixedRow)
{
    // Each addressed id must occur exactly once, so a duplicate id fails as surely as a missing
    // one.
    for (int id : store::feilv::kAddressedRows)
        EXPECT_EQ(count(u"SELECT count(*) FROM feilv WHERE id=%1"_s.arg(id)), 1) << id;
    // Band tables and lists hang below their parents.
    for (int parent : store::feilv::kParentsWithChildren)
        EXPECT_GT(count(u"SELECT count(*) FROM feilv WHERE parent=%1"_s.arg(parent)), 0) << parent;
    // A row with a nonzero parent must find that parent's id in the table; parent 0 is exempt.
    EXPECT_EQ(count(u"SELECT count(*) FROM feilv f WHERE parent<>0 AND NOT EXISTS "
                    "(SELECT 1 FROM feilv p WHERE p.id=f.parent)"_s),
              0);
    EXPECT_GT(count(u"SELECT count(*) FROM feilv WHERE syid LIKE '010101%'"_s), 20);
    EXPECT_GT(count(u"SELECT count(*) FROM feilv WHERE syid LIKE '0102%'"_s), 5);
    // syid grows two characters per level, so any odd length is malformed.
    EXPECT_EQ(count(u"SELECT count(*) FROM feilv WHERE length(syid) % 2 = 1"_s), 0);
}

// The rates the program writes into generated formulas itself are the ones the library's own
// lines carry: 税金, and the limits of 小工日调整 that name its rows.
TEST_F(ShippedLibrary, FixedRatesAgreeWithTheFeeRateTable)
{
    // ASSERT_EQ stops the test before first() can be called on an empty list.
    const QStringList tax = column(u"SELECT 费率 FROM feilv WHERE 费率名称='税金' AND sc=1"_s);
    ASSERT_EQ(tax.size(), 1);
    // Both sides are converted to double and compared exactly.
    EXPECT_EQ(tax.first().toDouble(), budget::kTaxPercent.toDouble());
    for (int parent : {store::feilv::kLineSmallJobParent, store::feilv::kInstallationSmallJobParent,
                       store::feilv::kPipeSmallJobParent}) {
        // Names and rates use the same ORDER BY 费率, so the n-th name and the n-th rate come from
        // one row.
        const QStringList names = column(
            u"SELECT 费率名称 FROM feilv WHERE parent=%1 ORDER BY 费率"_s.arg(parent));
        const QStringList rates = column(
            u"SELECT 费率 FROM feilv WHERE parent=%1 ORDER BY 费率"_s.arg(parent));
        // Order matters: the row named with kSmallJobDays must have the lower rate of the two.
        EXPECT_EQ(names, (QStringList{u"总工日小于"_s + QString::number(budget::kSmallJobDays),
                                      u"总工日小于"_s + QString::number(budget::kFewDays)}))
            << parent;
        // Rates compare as text, so the stored 费率 must match QString::number's formatting, not
        // just its value.
        EXPECT_EQ(rates, (QStringList{QString::number(budget::kSmallJobPercent),
                                      QString::number(budget::kFewDaysPercent)}))
            << parent;
    }
}

TEST_F(ShippedLibrary, TreesAndReferencesAreWellFormed)
{
    // Every chapter key lists quotas, and every quota belongs to a chapter.
    EXPECT_EQ(count(u"SELECT count(*) FROM desyb d WHERE 起始定额编号<>'' AND NOT EXISTS "
                    "(SELECT 1 FROM dek WHERE dek.索引=d.起始定额编号)"_s),
              0);
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE NOT EXISTS "
                    "(SELECT 1 FROM desyb WHERE desyb.起始定额编号=dek.索引)"_s),
              0);
    // Row count must equal the largest id. Ids 1, 2 and 4 would give 3 rows against a maximum of 4
    // and fail.
    EXPECT_EQ(column(u"SELECT id FROM desyb ORDER BY id"_s).size(),
              count(u"SELECT max(id) FROM desyb"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM desyb WHERE parent<1 OR parent>5"_s), 0);
    // Materials and machines named by quotas exist.
    EXPECT_EQ(count(
                  u"SELECT count(*) FROM dezck WHERE 材料编号 NOT IN (SELECT 材料编号 FROM clk)"_s),
              0);
    EXPECT_EQ(count(
                  u"SELECT count(*) FROM dejxk WHERE 机械编号 NOT IN (SELECT 机械编号 FROM jxk)"_s),
              0);
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号 NOT IN (SELECT 编号 FROM dek)"_s),
              0);
    // A NULL 备注 makes NOT IN yield NULL and is not counted.
    EXPECT_EQ(count(u"SELECT count(*) FROM jxk WHERE 备注 NOT IN ('机械费', '仪表费')"_s), 0);
    // The class tree: two characters a level, each class below an existing parent; materials
    // sit in existing classes.
    const QStringList syids = column(u"SELECT syid FROM cjsyb"_s);
    const QSet<QString> known(syids.cbegin(), syids.cend());
    for (const QString &s : syids) {
        EXPECT_EQ(s.size() % 2, 0) << s.toStdString();
        if (s.size() > 2) {
            // Dropping the last two characters gives the parent: 0501 needs 05, and 050102 needs
            // 0501.
            EXPECT_TRUE(known.contains(s.left(s.size() - 2))) << s.toStdString();
        }
    }
    EXPECT_TRUE(known.contains(u"05"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM clk WHERE 序号 NOT IN (SELECT syid FROM cjsyb)"_s), 0);
    // SQLite casts non-numeric text to 0, which fails; only the even values 2 to 14 pass.
    EXPECT_EQ(
        count(u"SELECT count(*) FROM clk WHERE CAST(type AS INTEGER) NOT IN (2,4,6,8,10,12,14)"_s),
        0);
}

TEST_F(ShippedLibrary, GraphicFormulasHaveTablesAndPictures)
{
    EXPECT_GE(count(u"SELECT count(*) FROM gs"_s), 10);
    QSqlQuery q = db.query(u"SELECT gsmc, jsgs, bt1, pic FROM gs"_s);
    while (q.next()) {
        EXPECT_FALSE(q.value(1).toString().isEmpty()) << q.value(0).toString().toStdString();
        // Three parts means exactly two '\r' separators: "a\rb\rc" passes, while "a\rb" fails.
        EXPECT_EQ(q.value(2).toString().split(u'\r').size(), 3)
            << q.value(0).toString().toStdString();
        // QImage::fromData returns a null image when the bytes do not decode as PNG, an empty blob
        // included.
        const QImage picture = QImage::fromData(q.value(3).toByteArray(), "PNG");
        EXPECT_FALSE(picture.isNull()) << q.value(0).toString().toStdString();
    }
}

TEST(SurveyFeeData, HasTheTablesOfBothServiceTypes)
{
    // The survey-fee data is a separate file of kind SurveyFee, opened outside the library
    // fixture.
    store::Database db(store::FileKind::SurveyFee);
    ASSERT_TRUE(db.open(test::shareDir() + u"/dl.sjk"_s, store::Database::OpenMode::ReadOnly).ok());
    // Each of the four tables needs rows for both 电力类型 values, eight checks in all; names go
    // through db.table instead of being used as written.
    for (const QString &t : {u"收费基价"_s, u"复杂程度"_s, u"准备费比例"_s, u"附加调整系数表"_s}) {
        for (int type : {1, 2})
            EXPECT_GT(db.scalar(u"SELECT count(*) FROM "_s + db.table(t) + u" WHERE 电力类型=?"_s,
                                {type}, 0)
                          .toInt(),
                      0)
                << t.toStdString() << type;
    }
    EXPECT_GT(db.scalar(u"SELECT count(*) FROM 设计费基价"_s).toInt(), 5);
}

// Small libraries of the earlier telecom edition and of the broadcast edition, built from text
// the way the shipped one is.
TEST(FixtureLibraries, BuildFromTextWithTheirEditions)
{
    // QTemporaryDir removes the built files when the test ends.
    QTemporaryDir dir;
    // Each case gives a fixture folder name, the expected edition text and the exact unit list.
    const std::tuple<QString, QString, QString> cases[] = {
        {u"library_edition1"_s, u"1"_s, u"米|个|"_s},
        {u"library_edition2"_s, u"2"_s, u"杆|千米|"_s},
    };
    for (const auto &[name, edition, units] : cases) {
        const QString path = dir.filePath(name + u".qvde"_s);
        const QString source = QStringLiteral(TELVANTA_SOURCE_DIR) + u"/tests/fixtures/"_s + name;
        // The Result carries an error text, which is printed if the build fails.
        Result<int> rows = store::buildFromText(store::FileKind::Library, source, path);
        ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
        store::Database db(store::FileKind::Library);
        ASSERT_TRUE(db.open(path).ok());
        EXPECT_EQ(store::editionText(app::readEdition(db)), edition);
        // Unlike the contains checks on the shipped library, the whole unit list must match
        // exactly.
        EXPECT_EQ(app::readUnitList(db), units);
        EXPECT_EQ(db.scalar(u"SELECT count(*) FROM dek"_s).toInt(), 1);
    }
}
