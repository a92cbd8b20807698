// The library's maintenance engine: supplementary numbers, the import of another library's
// supplements, the quota library's edits and deletions, addjg, the common lists and the
// handbook, on copies in temporary folders (never the shipped library).

#include "budget/budget_document.h"
#include "budget/table_four.h"
#include "library/common_lists.h"
#include "library/handbook.h"
#include "library/handbook_model.h"
#include "library/price_library.h"
#include "library/quota_library.h"
#include "library/quota_models.h"
#include "library/supplements.h"
#include "store/data_files.h"
#include "store/database.h"
#include "tests/budget/budget_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// A table of numbering cases: the prefix, the number the library looks at, the numbers in use
// and the number a new supplement gets.
struct NumberCase
{
    // Only used to name each generated test case, so every name in the table must be unique and
    // made of letters, digits or underscores.
    const char *name;
    QString prefix;
    // The number the next one is counted on from; the First… cases pass a null QString and expect
    // 001.
    QString last;
    // The test upper-cases these before the call, so a lower-case entry such as bc-002 still
    // blocks BC-002.
    QStringList used;
    QString expected;
};

// An empty fixture that only carries the NumberCase parameter.
class SupplementNumbers : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(SupplementNumbers, StepOnToTheFirstFreeNumber)
{
    const NumberCase &c = GetParam();
    // Case folding happens here, not in nextSupplementNumber, which receives the set already
    // upper-cased.
    QSet<QString> used;
    for (const QString &u : c.used)
        used.insert(u.toUpper());
    // Example from InUseAfterImport: the last number is BC-002, its successor BC-003 is in the
    // set, so the step goes on to BC-004.
    EXPECT_EQ(library::nextSupplementNumber(c.prefix, c.last, used), c.expected);
}

// The cases cover three prefixes and three-digit padding. BC-999 steps on to BC-1000, but a last
// number of BC-1000 counts as another length and restarts at BC-001, stepping over any numbers
// already in use.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupplementNumbers,
    ::testing::Values(
        NumberCase{"FirstQuota", u"BC-"_s, QString(), {}, u"BC-001"_s},
        NumberCase{"AfterSeven", u"BC-"_s, u"BC-007"_s, {u"BC-001"_s, u"BC-007"_s}, u"BC-008"_s},
        // BC-002 was deleted: the gap stays, the numbering goes on after the last one.
        NumberCase{"GapStays", u"BC-"_s, u"BC-003"_s, {u"BC-001"_s, u"BC-003"_s}, u"BC-004"_s},
        // An import appended BC-002 behind BC-003: BC-003 is taken.
        NumberCase{"InUseAfterImport",
                   u"BC-"_s,
                   u"BC-002"_s,
                   {u"BC-001"_s, u"BC-002"_s, u"BC-003"_s},
                   u"BC-004"_s},
        NumberCase{"LowerCaseCountsAsUsed",
                   u"BC-"_s,
                   u"BC-001"_s,
                   {u"bc-002"_s, u"BC-001"_s},
                   u"BC-003"_s},
        // A number of another length starts again at 1, stepping over the numbers in use.
        NumberCase{"OtherLengthStartsAtOne", u"BC-"_s, u"BC-1000"_s, {u"BC-1000"_s}, u"BC-001"_s},
        NumberCase{"OtherLengthStepsOver",
                   u"BC-"_s,
                   u"BC-1000"_s,
                   {u"BC-001"_s, u"BC-002"_s},
                   u"BC-003"_s},
        NumberCase{"NotANumber", u"BC-"_s, u"BC-A01"_s, {u"BC-A01"_s}, u"BC-001"_s},
        NumberCase{"AfterNineHundredNinetyNine", u"BC-"_s, u"BC-999"_s, {u"BC-999"_s}, u"BC-1000"_s},
        NumberCase{"FirstMaterial", u"BCL-"_s, QString(), {}, u"BCL-001"_s},
        NumberCase{"MaterialAfterNine", u"BCL-"_s, u"BCL-009"_s, {u"BCL-009"_s}, u"BCL-010"_s},
        NumberCase{"MaterialInUse",
                   u"BCL-"_s,
                   u"BCL-004"_s,
                   {u"BCL-004"_s, u"BCL-005"_s},
                   u"BCL-006"_s},
        NumberCase{"FirstMachine", u"BJX-"_s, QString(), {}, u"BJX-001"_s},
        NumberCase{"MachineAfterTwelve", u"BJX-"_s, u"BJX-012"_s, {u"BJX-012"_s}, u"BJX-013"_s}),
    [](const ::testing::TestParamInfo<NumberCase> &info) { return std::string(info.param.name); });

// The small library of the budget fixture, maintained as the library windows do.
class LibraryMaintenance : public test::BudgetFixture
{
protected:
    int count(const QString &sql, const QVariantList &params = {})
    {
        // Passes -1 as the third argument of scalar. It also reads single numeric values such as
        // 参数, converting whatever comes back to int.
        return lib().scalar(sql, params, -1).toInt();
    }
    QString text(const QString &sql, const QVariantList &params = {})
    {
        // Reads the first value as a string; used for text columns and for numbers compared as
        // text.
        return lib().scalar(sql, params).toString();
    }
    // A second library file, made here: two supplementary quotas with their materials and
    // machines (one named with apostrophes and quotes), a system quota, a user material and a
    // user machine.
    QString makeOtherLibrary(const QString &name = u"other.qvde"_s)
    {
        // The file lands in the fixture's temporary folder, so the shipped library is never
        // touched.
        const QString path = tempPath(name);
        // The empty library supplies the tables the inserts below write to: dek, dezck, dejxk,
        // clk_yh and jxk.
        EXPECT_TRUE(store::createEmptyFile(store::FileKind::Library, path).ok());
        // A handle of its own. The import under test reaches the file only by its path, never
        // through this object.
        store::Database other(store::FileKind::Library);
        EXPECT_TRUE(other.open(path).ok());
        // The awkward text of BC-001 goes in as bound parameters, while later rows quote inline
        // with doubled apostrophes. Rows with 标志 1 (TXL9-001, SYS-1, JSYS) are the ones the import
        // test expects to stay behind. BC-001 gets two material rows and two machine rows; BC-002
        // gets one material row.
        const QList<std::pair<QString, QVariantList>> rows{
            {u"INSERT INTO dek (编号, 名称, 单位, 技工工日, 普工工日, 说明, 索引, 参数, 标志) "
             "VALUES (?, ?, '个', 1.5, 0.5, ?, 'TXL2-001', 1, 0)"_s,
             {u"BC-001"_s, u"O'Brien's \"接头\" 盒"_s, u"说明'一'"_s}},
            {u"INSERT INTO dek (编号, 名称, 单位, 技工工日, 普工工日, 索引, 标志) "
             "VALUES ('BC-002', '补充测量', '百米', 0.8, 0.2, 'TXL1-001', 0)"_s,
             {}},
            {u"INSERT INTO dek (编号, 名称, 单位, 技工工日, 标志) VALUES ('TXL9-001', '系统子目', '个', 1, 1)"_s,
             {}},
            {u"INSERT INTO dezck (定额编号, 材料编号, 材料名称, 规格程式, 单位, 数量, 单价, TYPE, 备注) VALUES "
             "('BC-001', 'M002', '水泥', 'P.O 32.5', '吨', 0.2, 400, '12', '自购主材'),"
             "('BC-001', 'BCL-001', 'O''Neil 胶', '500g', '支', 2, 15, '6', ''),"
             "('BC-002', 'M001', '光缆', 'GYTA-12', '米', 1.01, 2, '2', ''),"
             "('TXL9-001', 'M001', '光缆', '', '米', 1, 2, '2', '')"_s,
             {}},
            {u"INSERT INTO dejxk (定额编号, 机械编号, 机械名称, 单位, 台班单价, 台班数量) VALUES "
             "('BC-001', 'J001', '汽车起重机', '台班', 600, 0.25), ('BC-001', 'BJX-001', '补充''熔接机', '台班', 120, 0.1)"_s,
             {}},
            {u"INSERT INTO clk_yh (序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type, 标志) VALUES "
             "('05', 'BCL-001', 'O''Neil 胶', '500g', '支', 15, '6', 0), ('05', 'SYS-1', '系统', '', '个', 1, '6', 1)"_s,
             {}},
            {u"INSERT INTO jxk (机械编号, 机械名称, 单位, 台班单价, 备注, 标志) VALUES "
             "('BJX-001', '补充''熔接机', '台班', 120, '仪表费', 0), ('JSYS', '系统机械', '台班', 1, '机械费', 1)"_s,
             {}},
        };
        // EXPECT rather than ASSERT: gtest's ASSERT macros need a void function, and this one
        // returns the path. Each failure prints its SQL.
        for (const auto &[sql, params] : rows)
            EXPECT_TRUE(other.exec(sql, params)) << sql.toStdString();
        return path;
    }
    // A SHA-256 of the whole file, used to prove that an import left its source byte for byte as
    // it was.
    static QByteArray digest(const QString &path)
    {
        QFile f(path);
        // An unreadable file yields an empty QByteArray instead of a hash.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

TEST_F(LibraryMaintenance, NewQuotaNumbersStepOverNumbersAnImportAppended)
{
    // The user's own quotas BC-001 and BC-003 (BC-002 was deleted) …
    for (const QString &n : {u"BC-001"_s, u"BC-003"_s})
        ASSERT_TRUE(
            lib().exec(u"INSERT INTO dek (编号, 索引, 标志) VALUES (?, 'TXL2-001', 0)"_s, {n}));
    // … then a colleague's BC-002 imported behind them.
    ASSERT_TRUE(
        lib().exec(u"INSERT INTO dek (编号, 索引, 标志) VALUES ('BC-002', 'TXL2-001', 0)"_s));
    // The fixture's system quota TXL2-001 is given as the reference. The library now ends with
    // BC-002, BC-003 is taken, so the new quota gets BC-004, as in the InUseAfterImport case.
    const Result<library::NewQuota> added = library::insertQuota(lib(), u"TXL2-001"_s);
    ASSERT_TRUE(added.ok()) << added.error().toStdString();
    EXPECT_EQ(added->number, u"BC-004"_s);
    // The insert must not overwrite or renumber the existing BC-003.
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号='BC-003'"_s), 1);
    // Deleting the new quota leaves BC-003 where it was.
    ASSERT_TRUE(library::deleteQuota(lib(), added->id).ok());
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号='BC-003'"_s), 1);

    // Neither the user material list nor clk holds a BCL number yet, so numbering starts at 001.
    EXPECT_EQ(library::nextMaterialNumber(lib()), u"BCL-001"_s);
    // clk_yh now holds BCL-001 and BCL-002. Together with BCL-003 in clk, the next free number is
    // BCL-004, which shows both tables are read.
    ASSERT_TRUE(lib().exec(u"INSERT INTO clk_yh (材料编号) VALUES ('BCL-001'), ('BCL-002')"_s));
    // A user material saved into the library's list under a BCL number counts as used too.
    ASSERT_TRUE(lib().exec(u"INSERT INTO clk (材料编号) VALUES ('BCL-003')"_s));
    EXPECT_EQ(library::nextMaterialNumber(lib()), u"BCL-004"_s);
    // jxk holds no BJX number, so machines start at BJX-001 regardless of the material numbers.
    EXPECT_EQ(library::nextMachineNumber(lib()), u"BJX-001"_s);
}

TEST_F(LibraryMaintenance, ImportBringsQuotasWithTheirMaterialsAndMachinesOnceAndOnlyOnce)
{
    // The source is built before the first import, and its digest taken, so the end of the test
    // can prove it was only read.
    const QString other = makeOtherLibrary();
    const QByteArray before = digest(other);
    const int quotas = count(u"SELECT count(*) FROM dek"_s);
    // Two rounds: the second must add nothing, so every count checked inside the loop holds after
    // either round.
    for (int round = 0; round < 2; ++round) {
        // The Result carries how many quotas were added, not how many the source holds.
        const Result<int> imported = library::importSupplementQuotas(lib(), other);
        ASSERT_TRUE(imported.ok()) << imported.error().toStdString();
        // The second import finds every number there already.
        EXPECT_EQ(*imported, round == 0 ? 2 : 0);
        // Only BC-001 and BC-002 arrive. TXL9-001, flagged 1 in 标志, stays behind.
        EXPECT_EQ(count(u"SELECT count(*) FROM dek"_s), quotas + 2);
        EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号='TXL9-001'"_s), 0); // a system quota
        // BC-001 brings its rows for M002 and BCL-001. TXL9-001's M001 row does not follow, even
        // though BC-002 uses M001 too.
        EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='BC-001'"_s), 2);
        EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='BC-002'"_s), 1);
        EXPECT_EQ(count(u"SELECT count(*) FROM dejxk WHERE 定额编号='BC-001'"_s), 2);
    }
    // Every column came, apostrophes and quotes included.
    EXPECT_EQ(text(u"SELECT 名称 FROM dek WHERE 编号='BC-001'"_s), u"O'Brien's \"接头\" 盒"_s);
    EXPECT_EQ(text(u"SELECT 说明 FROM dek WHERE 编号='BC-001'"_s), u"说明'一'"_s);
    // 参数 is numeric, so the count helper reads it as an int.
    EXPECT_EQ(count(u"SELECT 参数 FROM dek WHERE 编号='BC-001'"_s), 1);
    EXPECT_EQ(text(u"SELECT 索引 FROM dek WHERE 编号='BC-002'"_s), u"TXL1-001"_s);
    EXPECT_EQ(text(u"SELECT 备注 FROM dezck WHERE 定额编号='BC-001' AND 材料编号='M002'"_s),
              u"自购主材"_s);
    EXPECT_EQ(text(u"SELECT 材料名称 FROM dezck WHERE 材料编号='BCL-001'"_s), u"O'Neil 胶"_s);
    EXPECT_EQ(text(u"SELECT 规格程式 FROM dezck WHERE 材料编号='BCL-001'"_s), u"500g"_s);
    // A real quantity, compared as a double rather than as text.
    EXPECT_DOUBLE_EQ(
        lib()
            .scalar(u"SELECT 台班数量 FROM dejxk WHERE 机械编号='J001' AND 定额编号='BC-001'"_s)
            .toDouble(),
        0.25);
    // The imported quota is the user's: it can be deleted, and its next number follows it.
    EXPECT_EQ(library::nextQuotaNumber(lib()), u"BC-003"_s);

    // Materials and machines of the user, once.
    for (int round = 0; round < 2; ++round) {
        // Only BCL-001 is flagged 0 among the source's materials; SYS-1 is flagged 1 and is not
        // brought.
        const Result<int> materials = library::importSupplementMaterials(lib(), other);
        ASSERT_TRUE(materials.ok());
        EXPECT_EQ(*materials, round == 0 ? 1 : 0);
        // Likewise BJX-001 is brought and JSYS is not.
        const Result<int> machines = library::importSupplementMachines(lib(), other);
        ASSERT_TRUE(machines.ok());
        EXPECT_EQ(*machines, round == 0 ? 1 : 0);
    }
    // One row after both rounds: the second import did not duplicate BCL-001.
    EXPECT_EQ(count(u"SELECT count(*) FROM clk_yh"_s), 1);
    EXPECT_EQ(text(u"SELECT 材料名称 FROM clk_yh WHERE 材料编号='BCL-001'"_s), u"O'Neil 胶"_s);
    // The machine's 备注 column arrives as well, not only its number and name.
    EXPECT_EQ(text(u"SELECT 备注 FROM jxk WHERE 机械编号='BJX-001'"_s), u"仪表费"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM jxk WHERE 机械编号='JSYS'"_s), 0);
    // The source was only read.
    EXPECT_EQ(digest(other), before);
}

// Four sources of different kinds must each fail the same way and leave dek as it was.
TEST_F(LibraryMaintenance, ASourceThatIsNoLibraryChangesNothing)
{
    // A plain text file that carries a library file's suffix.
    QFile textFile(tempPath(u"notes.qvde"_s));
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write("这不是定额库\n");
    textFile.close();
    // A project file is a database, but not a library.
    const QString project = tempPath(u"fixture.qvgc"_s);
    // A library file whose dek lacks 标志.
    const QString broken = tempPath(u"broken.qvde"_s);
    {
        // A real library is created first, so only dek is broken and the material and machine
        // tables stay intact.
        store::Database db(store::FileKind::Library);
        ASSERT_TRUE(db.create(broken).ok());
        // dek is replaced by a table without 标志 or the other quota columns, holding one BC row
        // that the import must not take.
        ASSERT_TRUE(db.exec(u"DROP TABLE dek"_s));
        ASSERT_TRUE(db.exec(u"CREATE TABLE dek (id INTEGER PRIMARY KEY, 编号 TEXT)"_s));
        ASSERT_TRUE(db.exec(u"INSERT INTO dek (编号) VALUES ('BC-009')"_s));
    }
    // Taken before the loop, so the final check covers all four failed imports together.
    const int quotas = count(u"SELECT count(*) FROM dek"_s);
    // A text file, a project file, a library whose dek lacks 标志, and a path that does not exist.
    for (const QString &path : {textFile.fileName(), project, broken, tempPath(u"missing.qvde"_s)}) {
        const Result<int> imported = library::importSupplementQuotas(lib(), path);
        ASSERT_FALSE(imported.ok()) << path.toStdString();
        EXPECT_EQ(imported.errorKind(), ErrorKind::Input);
        // Every one of these sources gets the same message, whatever made it fail.
        EXPECT_EQ(imported.error(), u"无法导入可能定额格式不对"_s);
        // The broken file's material and machine tables are whole, so those imports are not
        // checked against it.
        if (path == broken)
            continue; // its material and machine lists are whole
        EXPECT_EQ(library::importSupplementMaterials(lib(), path).error(),
                  u"无法导入可能材料格式不对"_s);
        EXPECT_EQ(library::importSupplementMachines(lib(), path).error(),
                  u"无法导入可能机械格式不对"_s);
    }
    // No failed import wrote a quota into the library.
    EXPECT_EQ(count(u"SELECT count(*) FROM dek"_s), quotas);
}

TEST_F(LibraryMaintenance, ASystemQuotaIsKeptAndAUserQuotaGoesWithItsMaterialsAndMachines)
{
    // TXL2-001 is the fixture's system quota, so deleting it must be refused.
    const qint64 system = lib().scalar(u"SELECT id FROM dek WHERE 编号='TXL2-001'"_s).toLongLong();
    const Result<void> refused = library::deleteQuota(lib(), system);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"警告！该记录为系统记录,不能删除"_s);
    // The refusal also leaves the quota's two material rows in place.
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='TXL2-001'"_s), 2);
    // A system quota's number cannot be changed either.
    EXPECT_FALSE(library::setQuotaField(lib(), system, library::QuotaNumber, u"X-1"_s).ok());

    // A user quota with one material and one machine, made only so that deleting it can be checked
    // against dezck and dejxk.
    const Result<library::NewQuota> added = library::insertQuota(lib(), u"TXL2-001"_s);
    ASSERT_TRUE(added.ok());
    // "0" as the third argument adds a new row. The addjg test below passes an existing item
    // number there instead, which replaces that row. The dereferenced bool is true when the item
    // was found.
    ASSERT_TRUE(
        *library::addjg(lib(), added->number, library::ItemKind::Material, u"0"_s, u"M001"_s));
    ASSERT_TRUE(
        *library::addjg(lib(), added->number, library::ItemKind::Machine, u"0"_s, u"J001"_s));
    // One delete by id removes the dek row together with the quota's material and machine rows.
    ASSERT_TRUE(library::deleteQuota(lib(), added->id).ok());
    EXPECT_EQ(count(u"SELECT count(*) FROM dek WHERE 编号=?"_s, {added->number}), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号=?"_s, {added->number}), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM dejxk WHERE 定额编号=?"_s, {added->number}), 0);
    // The library quotas that use the same material keep it.
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 材料编号='M001'"_s), 1);
}

TEST_F(LibraryMaintenance, AQuotaNumberChangeTakesItsItemsAlongAndRefusesANumberInUse)
{
    const Result<library::NewQuota> added = library::insertQuota(lib(), u"TXL2-001"_s);
    ASSERT_TRUE(added.ok());
    ASSERT_TRUE(
        *library::addjg(lib(), added->number, library::ItemKind::Material, u"0"_s, u"M002"_s));
    // Refused because TXL2-001 is already a quota number.
    EXPECT_FALSE(library::setQuotaField(lib(), added->id, library::QuotaNumber, u"TXL2-001"_s).ok());
    // A number that is only blank is refused.
    EXPECT_FALSE(library::setQuotaField(lib(), added->id, library::QuotaNumber, u" "_s).ok());
    // An apostrophe in a new number is accepted.
    ASSERT_TRUE(library::setQuotaField(lib(), added->id, library::QuotaNumber, u"BC-O'1"_s).ok());
    // The material row added above now carries the new number: dezck follows the renumbered quota.
    EXPECT_EQ(count(u"SELECT count(*) FROM dezck WHERE 定额编号='BC-O''1'"_s), 1);
    // Labour days must be numbers.
    const Result<void> word = library::setQuotaField(lib(), added->id, library::QuotaSkilled,
                                                     u"abc"_s);
    // The refusal of text in a labour-day column comes back as this message, not as a crash or a
    // stored zero.
    EXPECT_EQ(word.error(), u"当前数据无法保存！请检查输入是否有误！"_s);
    ASSERT_TRUE(library::setQuotaField(lib(), added->id, library::QuotaSkilled, u"2.5"_s).ok());
    // The value is stored as a number, read back as 2.5.
    EXPECT_DOUBLE_EQ(lib().scalar(u"SELECT 技工工日 FROM dek WHERE id=?"_s, {added->id}).toDouble(),
                     2.5);
}

// addjg of the quota library: materials from clk, else from the user list; machines from jxk.
TEST_F(LibraryMaintenance, AddjgTakesTheLibrarysFiguresAndNeverAQuantity)
{
    // BCL-001 exists only in the user list clk_yh, with type '8', so addjg must fall back to that
    // list.
    ASSERT_TRUE(lib().exec(
        u"INSERT INTO clk_yh (序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type, 标志) "
        "VALUES ('05', 'BCL-001', '用户''胶', '1kg', '桶', 30, '8', 0)"_s));
    // The Result is dereferenced directly; the quota starts with no items.
    const QString quota = library::insertQuota(lib(), u"TXL2-001"_s)->number;
    using library::ItemKind;
    // The material is not in clk and is found in clk_yh.
    EXPECT_TRUE(*library::addjg(lib(), quota, ItemKind::Material, u"0"_s, u"BCL-001"_s));
    // An unknown number gives false inside an ok Result, not an error.
    EXPECT_FALSE(*library::addjg(lib(), quota, ItemKind::Material, u"0"_s, u"NONE"_s));
    // Y001 comes from jxk.
    EXPECT_TRUE(*library::addjg(lib(), quota, ItemKind::Machine, u"0"_s, u"Y001"_s));
    // M001 is a material number; machines are looked up in jxk only, so it is not found.
    EXPECT_FALSE(*library::addjg(lib(), quota, ItemKind::Machine, u"0"_s, u"M001"_s));
    // The list puts materials before machines, so index 0 is the user material and index 1 the
    // machine.
    QList<library::QuotaItem> items = library::quotaItems(lib(), quota);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).name, u"用户'胶"_s);
    EXPECT_EQ(items.at(0).unit, u"桶"_s);
    EXPECT_DOUBLE_EQ(items.at(0).price.toDouble(), 30);
    // materialClassName maps the stored type code, here '8', to the class name shown.
    EXPECT_EQ(library::materialClassName(items.at(0).typeCode), u"塑料及塑料制品"_s);
    // addjg copies name, unit, price and class, but leaves the quantity null.
    EXPECT_TRUE(items.at(0).quantity.isNull());
    EXPECT_EQ(items.at(1).name, u"光时域反射仪"_s);
    // The machine's price is jxk's 150, taken from the library.
    EXPECT_DOUBLE_EQ(items.at(1).price.toDouble(), 150);

    // A quantity typed, then the material replaced: the quantity stays with the row.
    ASSERT_TRUE(library::setItemField(lib(), quota, ItemKind::Material, u"BCL-001"_s,
                                      library::ItemQuantity, u"3"_s)
                    .ok());
    // A non-numeric price is refused, and the row keeps its earlier values.
    EXPECT_FALSE(library::setItemField(lib(), quota, ItemKind::Material, u"BCL-001"_s,
                                       library::ItemPrice, u"x"_s)
                     .ok());
    // Passing BCL-001 as the row to replace turns that row into M002.
    EXPECT_TRUE(*library::addjg(lib(), quota, ItemKind::Material, u"BCL-001"_s, u"M002"_s));
    items = library::quotaItems(lib(), quota);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).number, u"M002"_s);
    // Replacing keeps the quantity of 3 typed for the row before.
    EXPECT_DOUBLE_EQ(items.at(0).quantity.toDouble(), 3);
    // The replaced row takes M002's 规格程式 from clk, not BCL-001's.
    EXPECT_EQ(
        count(u"SELECT count(*) FROM dezck WHERE 定额编号=? AND 材料编号='M002' AND 规格程式='P.O 32.5'"_s,
              {quota}),
        1);
    // Deleting the machine leaves only the replaced material row.
    ASSERT_TRUE(library::deleteItem(lib(), quota, ItemKind::Machine, u"Y001"_s).ok());
    EXPECT_EQ(library::quotaItems(lib(), quota).size(), 1);
}

// The materials and machines grid: the items, an entry row of each kind, rows up to 19.
TEST_F(LibraryMaintenance, TheItemGridHasItsEntryRowsAndPlacesANumberTyped)
{
    // A grid model reading the library; showQuota must be called before it has rows.
    library::QuotaItemModel grid(lib());
    // TXL2-001 holds two materials (rows 0–1) and two machines (rows 2–3). Entry rows follow at 4
    // and 5, then blank rows up to MinimumRows.
    grid.showQuota(u"TXL2-001"_s);
    EXPECT_EQ(grid.rowCount(), library::QuotaItemModel::MinimumRows);
    EXPECT_EQ(grid.itemCount(), 4);
    EXPECT_EQ(grid.index(0, 0).data().toString(), u"主材"_s);
    EXPECT_EQ(grid.index(2, 0).data().toString(), u"机械"_s);
    EXPECT_EQ(grid.index(4, 0).data().toString(), u"主材"_s); // the entry rows
    EXPECT_EQ(grid.index(5, 0).data().toString(), u"机械"_s);
    // Past the entry rows, a row has no kind.
    EXPECT_EQ(grid.index(6, 0).data().toString(), QString());
    EXPECT_EQ(grid.index(0, 6).data().toString(), u"光缆"_s);
    // The name column of an item row is read-only.
    EXPECT_FALSE(grid.flags(grid.index(0, 6)) & Qt::ItemIsEditable);
    // An entry row's columns past the number stay locked until a number is typed in column 1.
    EXPECT_FALSE(grid.flags(grid.index(4, 2)) & Qt::ItemIsEditable); // no number yet
    EXPECT_TRUE(grid.flags(grid.index(4, 1)) & Qt::ItemIsEditable);

    // A quota with no items: the grid's entry rows become rows 0 (material) and 1 (machine).
    const Result<library::NewQuota> added = library::insertQuota(lib(), u"TXL2-001"_s);
    grid.showQuota(added->number);
    // Starts at -2, so a placed signal that never fires leaves a value no row has.
    int placed = -2;
    QString missing;
    QObject::connect(&grid, &library::QuotaItemModel::placed, [&](int row) { placed = row; });
    QObject::connect(&grid, &library::QuotaItemModel::notFound,
                     [&](const QString &m) { missing = m; });
    // An unknown number is refused, and notFound carries a message that names it.
    EXPECT_FALSE(grid.setData(grid.index(0, 1), u"NOPE"_s));
    EXPECT_EQ(missing, u"材料库中没有编号为[NOPE]的材料"_s);
    // The empty machine row takes a machine, a row without a kind a material.
    EXPECT_TRUE(grid.setData(grid.index(1, 1), u"J001"_s));
    // Row 5 has no kind, so M001 is taken as a material. The placed signal reports the row it ends
    // up in.
    EXPECT_TRUE(grid.setData(grid.index(5, 1), u"M001"_s));
    EXPECT_EQ(grid.number(placed), u"M001"_s);
    // Materials sort ahead of machines, so M001 lands in row 0 and J001 moves to row 1.
    EXPECT_EQ(grid.index(0, 0).data().toString(), u"主材"_s);
    EXPECT_EQ(grid.index(1, 0).data().toString(), u"机械"_s);
    // Typing over a material replaces it.
    EXPECT_TRUE(grid.setData(grid.index(0, 1), u"M002"_s));
    // Typing over a material swaps it; the grid still holds two items.
    EXPECT_EQ(grid.itemCount(), 2);
    EXPECT_EQ(grid.number(0), u"M002"_s);
    // Editing the name column writes straight into the quota's dezck row.
    EXPECT_TRUE(grid.setData(grid.index(0, library::ItemName), u"水泥'快硬'"_s));
    EXPECT_EQ(text(u"SELECT 材料名称 FROM dezck WHERE 定额编号=?"_s, {added->number}),
              u"水泥'快硬'"_s);
}

// Everything the windows store takes names with apostrophes, quotes and LIKE's signs.
TEST_F(LibraryMaintenance, ApostrophesAndQuotesWorkInEveryList)
{
    // Apostrophes, double quotes, and the % and _ that LIKE treats as wildcards.
    const QString odd = u"O'Reilly \"甲\" 50%_'"_s;
    // Uses the first chapter of desyb, whichever it is.
    const qint64 chapterId = lib().scalar(u"SELECT id FROM desyb ORDER BY id LIMIT 1"_s).toLongLong();
    ASSERT_TRUE(library::renameChapter(lib(), chapterId, odd).ok());
    ASSERT_TRUE(library::setWorkContents(lib(), chapterId, odd).ok());
    // The chapter tree shows the renamed text unchanged.
    EXPECT_EQ(library::chapterTree(lib()).first().text, odd);
    EXPECT_EQ(library::chapter(lib(), chapterId)->workContents, odd);
    // A blank chapter name is refused.
    EXPECT_FALSE(library::renameChapter(lib(), chapterId, u"  "_s).ok());

    const Result<library::NewQuota> added = library::insertQuota(lib(), u"TXL2-001"_s);
    ASSERT_TRUE(library::setQuotaField(lib(), added->id, library::QuotaName, odd).ok());
    ASSERT_TRUE(library::setQuotaField(lib(), added->id, library::QuotaNotes, odd).ok());
    // A search by name with the same odd text finds it, and the signs are taken as they are.
    const QList<library::QuotaRow> found = library::searchQuotas(lib(), u"50%_'"_s);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().name, odd);
    // If the signs were wildcards, "5_%" would match "50%…" (5, any one character 0, then
    // anything). Finding nothing shows they are matched literally.
    EXPECT_TRUE(library::searchQuotas(lib(), u"5_%"_s).isEmpty());

    // A new user material in class 05; column 1 is then set to the odd text that the search below
    // finds.
    const Result<library::NewItem> material = library::insertMaterial(lib(), u"05"_s);
    ASSERT_TRUE(library::setLibraryItemField(lib(), u"clk_yh"_s, material->id, 1, odd).ok());
    EXPECT_EQ(library::searchMaterials(lib(), u"clk_yh"_s, u"'Reilly"_s).size(), 1);
    // Same check for a user machine, searched by the quoted part of the text.
    const Result<library::NewItem> machine = library::insertMachine(lib());
    ASSERT_TRUE(library::setLibraryItemField(lib(), u"jxk"_s, machine->id, 1, odd).ok());
    EXPECT_EQ(library::searchMachines(lib(), u"\"甲\""_s).size(), 1);

    // Each of the five common lists gets an add, a rename and a remove with awkward text.
    for (const library::CommonList list :
         {library::CommonList::Clients, library::CommonList::Contractors,
          library::CommonList::Compilers, library::CommonList::People, library::CommonList::Units}) {
        // The People list keeps name[certificate] entries, so it gets bracketed text of its own.
        const bool people = list == library::CommonList::People;
        const QString entry = people ? u"O'Neil[A'1]"_s : odd;
        EXPECT_TRUE(*library::addCommonEntry(lib(), list, entry));
        EXPECT_EQ(library::commonEntries(lib(), list), QStringList{entry});
        // The renamed People entry also carries a double quote inside the certificate.
        const QString renamed = people ? u"D'Arcy[B\"2]"_s : odd + u"'"_s;
        EXPECT_TRUE(*library::renameCommonEntry(lib(), list, entry, renamed));
        EXPECT_EQ(library::commonEntries(lib(), list), QStringList{renamed});
        EXPECT_TRUE(*library::removeCommonEntry(lib(), list, renamed));
        EXPECT_TRUE(library::commonEntries(lib(), list).isEmpty());
    }

    // In C++ the literal '500\\' is the SQL text '500\': a single column width in the handbook's
    // backslash-ended form.
    ASSERT_TRUE(
        lib().exec(u"INSERT INTO yssc (mc, txt, cc, syid) VALUES (?, 'a', '500\\', '0001')"_s,
                   {odd}));
    // The page is found by its odd name.
    std::optional<library::HandbookPage> page = library::readHandbookPage(lib(), odd);
    ASSERT_TRUE(page);
    // The cell is changed in memory, then saved and read back.
    page->cells[1][1] = odd;
    ASSERT_TRUE(library::saveHandbookPage(lib(), *page).ok());
    EXPECT_EQ(library::readHandbookPage(lib(), odd)->cell(1, 1), odd);
}

TEST_F(LibraryMaintenance, MaterialsAndMachinesOfTheUserCanGoAndTheLibrarysCannot)
{
    // M001 is one of clk's system materials.
    const qint64 system = lib().scalar(u"SELECT id FROM clk WHERE 材料编号='M001'"_s).toLongLong();
    EXPECT_EQ(library::deleteLibraryItem(lib(), u"clk"_s, system).error(),
              u"警告！该记录为系统记录,不能删除"_s);
    // Column 0 of a system material cannot be changed.
    EXPECT_FALSE(library::setLibraryItemField(lib(), u"clk"_s, system, 0, u"M009"_s).ok());
    // Column 5 takes a class name and stores its code: 电缆 is stored as type "4".
    ASSERT_TRUE(library::setLibraryItemField(lib(), u"clk"_s, system, 5, u"电缆"_s).ok());
    EXPECT_EQ(text(u"SELECT type FROM clk WHERE id=?"_s, {system}), u"4"_s);
    // A class name that does not exist is refused.
    EXPECT_FALSE(library::setLibraryItemField(lib(), u"clk"_s, system, 5, u"木头"_s).ok());
    // A table name outside the library's item tables is refused.
    EXPECT_FALSE(library::setLibraryItemField(lib(), u"sqlite_master"_s, system, 1, u"x"_s).ok());

    // A new material of a class that lists the library's materials goes to the user's class.
    ASSERT_TRUE(
        lib().exec(u"INSERT INTO cjsyb (syid, mc) VALUES ('01', '光缆'), ('0101', '层绞式'), "
                   "('05', '用户主材')"_s));
    // Class 0101 is a subclass of 01, which lists library materials, so the new row lands in 05.
    const Result<library::NewItem> material = library::insertMaterial(lib(), u"0101"_s);
    ASSERT_TRUE(material.ok());
    // No BCL number exists yet, so the new material gets BCL-001.
    EXPECT_EQ(material->number, u"BCL-001"_s);
    // The returned syid tells the caller which class the row ended up in.
    EXPECT_EQ(material->syid, u"05"_s);
    EXPECT_EQ(library::materialsOfClass(lib(), u"05"_s).size(), 1);
    EXPECT_EQ(text(u"SELECT 材料名称 FROM clk_yh WHERE id=?"_s, {material->id}), u"补充材料"_s);
    // Changing column 0 to M001, a number clk already has, is refused.
    EXPECT_FALSE(library::setLibraryItemField(lib(), u"clk_yh"_s, material->id, 0, u"M001"_s).ok());
    // A user material can be deleted, which empties class 05 again.
    ASSERT_TRUE(library::deleteLibraryItem(lib(), u"clk_yh"_s, material->id).ok());
    EXPECT_TRUE(library::materialsOfClass(lib(), u"05"_s).isEmpty());

    // A new machine gets BJX-001 and 机械费 as its 备注.
    const Result<library::NewItem> machine = library::insertMachine(lib());
    EXPECT_EQ(machine->number, u"BJX-001"_s);
    EXPECT_EQ(text(u"SELECT 备注 FROM jxk WHERE id=?"_s, {machine->id}), u"机械费"_s);
    ASSERT_TRUE(library::deleteLibraryItem(lib(), u"jxk"_s, machine->id).ok());
    const qint64 systemMachine = lib()
                                     .scalar(u"SELECT id FROM jxk WHERE 机械编号='J001'"_s)
                                     .toLongLong();
    // Deleting J001, a system machine, is refused.
    EXPECT_FALSE(library::deleteLibraryItem(lib(), u"jxk"_s, systemMachine).ok());
}

// A person's entry: 姓名[资格证号].
struct PersonCase
{
    // Only used to name each generated test case.
    const char *name;
    QString entry;
    QString person;
    QString certificate;
};

class PersonEntries : public ::testing::TestWithParam<PersonCase>
{
};

TEST_P(PersonEntries, SplitIntoNameAndCertificate)
{
    // splitPerson cuts the entry at its first '[' and takes the certificate from inside the
    // brackets.
    const library::Person p = library::splitPerson(GetParam().entry);
    EXPECT_EQ(p.name, GetParam().person);
    EXPECT_EQ(p.certificate, GetParam().certificate);
}

// A missing ']' or empty brackets give no certificate, and text after ']' is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonEntries,
    ::testing::Values(PersonCase{"WithCertificate", u"张工[A123]"_s, u"张工"_s, u"A123"_s},
                      PersonCase{"NameOnly", u"李工"_s, u"李工"_s, QString()},
                      PersonCase{"NoClosingBracket", u"王工[B9"_s, u"王工"_s, QString()},
                      PersonCase{"EmptyCertificate", u"赵工[]"_s, u"赵工"_s, QString()},
                      PersonCase{"TextAfter", u"钱工[C1]备注"_s, u"钱工"_s, u"C1"_s}),
    [](const ::testing::TestParamInfo<PersonCase> &info) { return std::string(info.param.name); });

TEST_F(LibraryMaintenance, CommonListsKeepOneEntryPerName)
{
    using library::CommonList;
    // The People list has its own table, list_bz, with the name and certificate in separate
    // columns.
    EXPECT_TRUE(*library::addCommonEntry(lib(), CommonList::People, u"张工[A123]"_s));
    EXPECT_TRUE(*library::addCommonEntry(lib(), CommonList::People, u"李工"_s));
    // Entries come back as name[certificate]. An entry added without brackets gets empty ones: 李工
    // becomes 李工[].
    EXPECT_EQ(library::commonEntries(lib(), CommonList::People),
              (QStringList{u"张工[A123]"_s, u"李工[]"_s}));
    // The certificate is stored in its own column, without the brackets.
    EXPECT_EQ(text(u"SELECT 资格证号 FROM list_bz WHERE 姓名='张工'"_s), u"A123"_s);
    // The same name with another certificate is the same person: nothing is added.
    EXPECT_FALSE(*library::addCommonEntry(lib(), CommonList::People, u"张工[X]"_s));
    // Renaming to a text without brackets clears the certificate.
    EXPECT_TRUE(
        *library::renameCommonEntry(lib(), CommonList::People, u"张工[A123]"_s, u"张高工"_s));
    // The renamed entry is listed with empty brackets.
    EXPECT_EQ(library::commonEntries(lib(), CommonList::People).first(), u"张高工[]"_s);
    // Deleting goes by the name, whatever certificate the item shows.
    EXPECT_TRUE(*library::removeCommonEntry(lib(), CommonList::People, u"李工[错]"_s));
    // 李工 is gone although the removal named 李工[错]: removal matches on the name alone.
    EXPECT_EQ(library::commonEntries(lib(), CommonList::People), QStringList{u"张高工[]"_s});

    EXPECT_TRUE(*library::addCommonEntry(lib(), CommonList::Contractors, u"某某通信工程公司"_s));
    // A duplicate gives false inside an ok Result, not an error.
    EXPECT_FALSE(*library::addCommonEntry(lib(), CommonList::Contractors, u"某某通信工程公司"_s));
    // A blank name is refused the same way.
    EXPECT_FALSE(*library::addCommonEntry(lib(), CommonList::Contractors, u"  "_s));
    // The same name on another tab is another entry.
    EXPECT_TRUE(*library::addCommonEntry(lib(), CommonList::Clients, u"某某通信工程公司"_s));
    // Contractors and Clients are both stored in list_gs, hence two rows for the same name.
    EXPECT_EQ(count(u"SELECT count(*) FROM list_gs"_s), 2);
    // Renaming onto an entry the tab has is refused.
    EXPECT_TRUE(*library::addCommonEntry(lib(), CommonList::Contractors, u"另一公司"_s));
    // The rename would make a second 某某通信工程公司 among the Contractors, so it is refused.
    EXPECT_FALSE(*library::renameCommonEntry(lib(), CommonList::Contractors, u"另一公司"_s,
                                             u"某某通信工程公司"_s));
    // After the refused rename, the old entry is still there.
    EXPECT_EQ(count(u"SELECT count(*) FROM list_gs WHERE 公司名称='另一公司'"_s), 1);
    // Removing an entry the list does not have returns false.
    EXPECT_FALSE(*library::removeCommonEntry(lib(), CommonList::Units, u"光年"_s));
}

// The handbook's pages in the grid's clip form.
TEST(Handbook, PagesGoToTheGridAndBackCellForCell)
{
    // A page with no name, filled only from clip text.
    library::HandbookPage page;
    // Cells are split on \t and rows on \r. The empty third row is kept, so 末行 lands in row 3.
    library::pasteClipText(page, u"序号\t项目\t规定\r1\t适用\t范围\r\r4\t末行"_s);
    EXPECT_EQ(page.cell(0, 2), u"规定"_s);
    EXPECT_EQ(page.cell(1, 1), u"适用"_s);
    // The blank row's cell reads back as a null QString.
    EXPECT_EQ(page.cell(2, 0), QString());
    EXPECT_EQ(page.cell(3, 1), u"末行"_s);
    // The round trip reproduces the pasted text exactly, empty row included.
    EXPECT_EQ(library::clipText(page), u"序号\t项目\t规定\r1\t适用\t范围\r\r4\t末行"_s);
    // What lies beyond 50 rows or 10 columns is dropped.
    QString wide = u"a"_s;
    // Builds 12 columns (a, then c1 to c11) and 55 rows (the first, then r1 to r54).
    for (int c = 1; c < 12; ++c)
        wide += u"\tc"_s + QString::number(c);
    for (int r = 1; r < 55; ++r)
        wide += u"\rr"_s + QString::number(r);
    // Pasting keeps columns 0–9 and rows 0–49.
    library::pasteClipText(page, wide);
    EXPECT_EQ(page.cell(0, 9), u"c9"_s);
    EXPECT_EQ(page.cell(49, 0), u"r49"_s);
    // 49 row separators means 50 rows: the paste cut the rest.
    EXPECT_EQ(library::clipText(page).count(u'\r'), 49);
    // Widths are split on backslashes, and the trailing one leaves no empty item.
    EXPECT_EQ(library::parseWidths(u"500\\2040\\5000\\"_s), (QList<int>{500, 2040, 5000}));
    // Writing widths back puts a backslash after each one, the trailing one included.
    EXPECT_EQ(library::widthsText({500, 2040}), u"500\\2040\\"_s);
    // Null text gives no widths.
    EXPECT_TRUE(library::parseWidths(QString()).isEmpty());

    // Headings 名称1, empty and 单价, for the hidden-column checks below.
    library::pasteClipText(page, u"序号\t名称1\t\t单价\r1\tA\t\t2"_s);
    EXPECT_TRUE(library::hiddenHandbookColumn(page, 1)); // "名称" ending with a digit
    EXPECT_TRUE(library::hiddenHandbookColumn(page, 2)); // no heading
    EXPECT_FALSE(library::hiddenHandbookColumn(page, 3));
}

struct FindCase
{
    const char *name;
    // The first row examined. ContainsIgnoringCase starts at row 1 and stops at row 1.
    int fromRow;
    QString text;
    // True when the whole cell must equal the text, not merely contain it.
    bool whole;
    bool matchCase;
    // The row found, or -1 when none is found.
    int expected;
};

class HandbookSearch : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(HandbookSearch, GoesDownTheColumnFromTheRowBelow)
{
    library::HandbookPage page;
    // Column 0 holds 名称, Cable, cable duct, CABLE and 光缆 in rows 0 to 4.
    library::pasteClipText(page, u"名称\rCable\rcable duct\rCABLE\r光缆"_s);
    const FindCase &c = GetParam();
    // Always searches column 0.
    EXPECT_EQ(library::findInHandbook(page, 0, c.fromRow, c.text, c.whole, c.matchCase), c.expected);
}

// WholeIgnoringCase from row 2 passes over "cable duct" and stops at CABLE in row 3. NoWrap starts
// at row 5, past the last row, and never comes back up to 名称.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandbookSearch,
    ::testing::Values(FindCase{"ContainsIgnoringCase", 1, u"cable"_s, false, false, 1},
                      FindCase{"FromTheRowBelow", 2, u"cable"_s, false, false, 2},
                      FindCase{"WholeIgnoringCase", 2, u"cable"_s, true, false, 3},
                      FindCase{"WholeWithCase", 1, u"cable"_s, true, true, -1},
                      FindCase{"ContainsWithCase", 1, u"CAB"_s, false, true, 3},
                      FindCase{"NoWrap", 5, u"名称"_s, false, false, -1},
                      FindCase{"Chinese", 1, u"光"_s, false, false, 4}),
    [](const ::testing::TestParamInfo<FindCase> &info) { return std::string(info.param.name); });

// A page counts as changed only while its cells differ from the stored page.
TEST(Handbook, OnlyARealChangeMarksThePage)
{
    library::HandbookPage page;
    page.name = u"页"_s;
    library::pasteClipText(page, u"序号\t项目\r1\t甲"_s);
    // The model needs setPage before it has cells to show or edit.
    library::HandbookModel model;
    // The page given here becomes the stored copy that isChanged compares against.
    model.setPage(page);
    EXPECT_FALSE(model.isChanged());
    // The fixed first row and column are not editable until the fixing is switched off.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
    // setData succeeds even when the text is the same.
    EXPECT_TRUE(model.setData(model.index(1, 1), u"甲"_s)); // the same text
    EXPECT_FALSE(model.isChanged());
    EXPECT_TRUE(model.setData(model.index(1, 1), u"乙"_s));
    EXPECT_TRUE(model.isChanged());
    // Changed is worked out by comparing cells with the stored page, so typing the old text back
    // clears it.
    EXPECT_TRUE(model.setData(model.index(1, 1), u"甲"_s)); // back as it was
    EXPECT_FALSE(model.isChanged());
    // With the fixing off, the heading row can be edited.
    model.setFixed(false);
    EXPECT_TRUE(model.setData(model.index(0, 1), u"项目名"_s));
    EXPECT_TRUE(model.isChanged());
    // markSaved makes the current cells the new stored copy.
    model.markSaved();
    EXPECT_FALSE(model.isChanged());
}

// A quota added in the library is entered into table three at once and computes as a library
// quota with the same figures does, its user material included.
TEST_F(LibraryMaintenance, ASupplementaryQuotaComputesLikeALibraryQuota)
{
    // A user material, so that the new quota can use a material that exists only in clk_yh.
    ASSERT_TRUE(lib().exec(
        u"INSERT INTO clk_yh (序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type, 标志) "
        "VALUES ('05', 'BCL-001', '补充''胶', '1kg', '桶', 30, '8', 0)"_s));
    // The new quota starts empty and is given the same figures as TXL2-001 below.
    const Result<library::NewQuota> added = library::insertQuota(lib(), u"TXL2-001"_s);
    ASSERT_TRUE(added.ok());
    // The same figures as TXL2-001, and a user material besides.
    for (const auto &[column, value] :
         QList<std::pair<int, QString>>{{library::QuotaName, u"补充接头盒"_s},
                                        {library::QuotaUnit, u"个"_s},
                                        {library::QuotaSkilled, u"2.5"_s},
                                        {library::QuotaUnskilled, u"1"_s}})
        ASSERT_TRUE(library::setQuotaField(lib(), added->id, column, value).ok());
    using library::ItemKind;
    // Each item is added first with "0", then given its quantity, since addjg never sets one.
    for (const auto &[kind, number, quantity] :
         QList<std::tuple<ItemKind, QString, QString>>{{ItemKind::Material, u"M001"_s, u"1.015"_s},
                                                       {ItemKind::Material, u"M002"_s, u"0.1"_s},
                                                       {ItemKind::Material, u"BCL-001"_s, u"2"_s},
                                                       {ItemKind::Machine, u"J001"_s, u"0.5"_s},
                                                       {ItemKind::Machine, u"Y001"_s, u"0.2"_s}}) {
        ASSERT_TRUE(*library::addjg(lib(), added->number, kind, u"0"_s, number));
        ASSERT_TRUE(library::setItemField(lib(), added->number, kind, number, library::ItemQuantity,
                                          quantity)
                        .ok());
    }

    // Both quotas go into table three with the same quantity, 4.
    const budget::AddResult library = enter(u"TXL2-001"_s, u"4"_s);
    const budget::AddResult supplement = enter(added->number, u"4"_s);
    ASSERT_GT(library.id, 0);
    // An id of 0 or less means the new quota could not be entered.
    ASSERT_GT(supplement.id, 0) << "the new quota was not entered";
    // rejxb and rcj run before b3j, hlb, b4 and b3y are read, since every check below compares
    // their figures.
    ASSERT_TRUE(doc().rejxb().ok());
    ASSERT_TRUE(budget::rcj(doc()).ok());
    // Reads one numeric column of a b3j row in the project.
    const auto row = [&](qint64 id, const QString &column) {
        return proj().scalar(u"SELECT "_s + column + u" FROM b3j WHERE id=?"_s, {id}).toDouble();
    };
    for (const QString &column :
         {u"单位技工"_s, u"单位普工"_s, u"结算技工"_s, u"结算普工"_s, u"数量"_s})
        EXPECT_DOUBLE_EQ(row(supplement.id, column), row(library.id, column))
            << column.toStdString();
    // 2.5 skilled days per unit times 4 units gives 10.
    EXPECT_DOUBLE_EQ(row(supplement.id, u"结算技工"_s), 10);
    EXPECT_EQ(proj().scalar(u"SELECT 项目名称 FROM b3j WHERE id=?"_s, {supplement.id}).toString(),
              u"补充接头盒"_s);
    // Each detail row of the library quota has its twin, and the user material is there too.
    const auto details = [&](qint64 id) {
        QStringList rows;
        // The detail rows of one b3j row, sorted by material number so that the two lists line up.
        QSqlQuery q = proj().query(
            u"SELECT 材料编号, 数量, 单价, 类别, 来源 FROM hlb WHERE bh=? ORDER BY 材料编号"_s,
            {id});
        while (q.next())
            rows << u"%1 %2 %3 %4 %5"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                            q.value(2).toString(), q.value(3).toString(),
                                            q.value(4).toString());
        return rows;
    };
    QStringList expected = details(library.id);
    // BCL-001 sorts before the M numbers (B comes before M), so its line goes first: quantity 2,
    // price 30, its class name and 自购主材.
    expected.prepend(u"BCL-001 2 30 塑料及塑料制品 自购主材"_s);
    EXPECT_EQ(details(supplement.id), expected);
    // Table four gathers the user material with the quantity of the quota item.
    EXPECT_DOUBLE_EQ(value(u"SELECT 数量 FROM b4 WHERE 材料编号='BCL-001'"_s), 8);
    // J001 at 0.5 per unit times 4 units gives 2, for both the library quota and the new one.
    for (const QString &code : {u"TXL2-001"_s, added->number})
        EXPECT_DOUBLE_EQ(value(u"SELECT 结算数量 FROM b3y WHERE 机械编号='J001' AND 定额编号=?"_s,
                               {code}),
                         2);
}

} // namespace
