/*
 * Writes a small tab-separated quota table with a "#source" column, has storeQuotaSources copy
 * those notes into a fresh library database, and checks the text quotaProvenance then gives for
 * each quota code. Each test gets its own temporary folder and database from SetUp, so the tests
 * do not share stored rows. The other checks cover a library whose dely table is gone, which must
 * give empty text without counting a database failure, and the sample mark of the Variants name,
 * which isSampleLibrary follows while readEdition keeps answering Current.
 */
#include "app/startup.h"
#include "library/quota_sources.h"
#include "store/database.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// A library made from a small quota table with the given "#source" notes.
class QuotaSources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString dek = dir.filePath(u"dek.tsv"_s);
        QFile f(dek);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "编号\t名称\t#source\n"
            "TSY1-095\t安装入户式综合信息(网络)机箱\tseen https://example.org/a\n"
            "TSD3-014\t安装48V蓄电池组 (600Ah以下)\trepresentative (code and name seen "
            "https://example.org/b; unit and labour representative)\n"
            "TXL3-901\t立9米以下水泥杆 (综合土)\trepresentative (sample item: its code in the "
            "standard is not known)\n"
            "TGD2-903\t管道混凝土包封 (C15)\trepresentative (sample item; unit seen https://example.org/c)\n"
            "TXL6-002\t光缆接续\tstandard, unconfirmed\n");
        f.close();
        ASSERT_TRUE(db.create(dir.filePath(u"db.qvde"_s)).ok());
        Result<int> stored = library::storeQuotaSources(db, dek);
        ASSERT_TRUE(stored.ok()) << stored.error().toStdString();
        // Every one of the five data rows carries a note, and all five are counted as stored.
        EXPECT_EQ(*stored, 5);
    }
    QTemporaryDir dir;
    store::Database db{store::FileKind::Library};
};

} // namespace

TEST_F(QuotaSources, SeenItemsShowNothingOthersTheirSource)
{
    // A note that begins with "seen" gives empty text, "representative" gives 示例数据 with its
    // details in brackets, and "standard, unconfirmed" gives 未核对数据.
    EXPECT_EQ(library::quotaProvenance(db, u"TSY1-095"_s), u""_s);
    EXPECT_EQ(library::quotaProvenance(db, u"TSD3-014"_s),
              u"示例数据（参考 https://example.org/b）"_s);
    EXPECT_EQ(library::quotaProvenance(db, u"TXL3-901"_s), u"示例数据（示例编号）"_s);
    EXPECT_EQ(library::quotaProvenance(db, u"TGD2-903"_s),
              u"示例数据（示例编号；参考 https://example.org/c）"_s);
    EXPECT_EQ(library::quotaProvenance(db, u"TXL6-002"_s), u"未核对数据"_s);
    // Items the library records nothing about (user items, other libraries) show nothing.
    EXPECT_EQ(library::quotaProvenance(db, u"BC-001"_s), u""_s);
}

TEST_F(QuotaSources, OlderLibrariesWithoutSourcesShowNothing)
{
    ASSERT_TRUE(db.exec(u"DROP TABLE dely"_s));
    // The count is taken after the DROP, so only the lookup is measured; an unchanged count shows
    // the missing table was not reported as a failed statement.
    const quint64 failures = db.failureCount();
    EXPECT_EQ(library::quotaProvenance(db, u"TXL3-901"_s), u""_s);
    EXPECT_EQ(db.failureCount(), failures);
}

TEST_F(QuotaSources, SampleMarkOfTheEditionNameLeavesTheEditionAlone)
{
    // A fresh library has no Variants row, and without one it is not a sample.
    EXPECT_FALSE(library::isSampleLibrary(db)); // no Variants row
    ASSERT_TRUE(db.exec(u"INSERT INTO Variants (name) VALUES ('通信定额2008（示例库）')"_s));
    EXPECT_TRUE(library::isSampleLibrary(db));
    // Adding the sample mark to the name does not change the edition read from it.
    EXPECT_EQ(app::readEdition(db), store::Edition::Current);
    ASSERT_TRUE(db.exec(u"UPDATE Variants SET name='通信定额2008'"_s));
    EXPECT_FALSE(library::isSampleLibrary(db));
    EXPECT_EQ(app::readEdition(db), store::Edition::Current);
}
