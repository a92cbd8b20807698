// The readers of outside tables: every kind written by our own fixture writers and read back the
// same, the tables of a file listed without the database's own, and damaged files or files whose
// suffix lies refused with a message naming the file.

#include "import/table_source.h"
#include "tests/support/fixtures.h"
#include "tests/support/jet_writer.h"
#include "tests/support/table_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cstring>

// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

namespace telvanta::imports {
namespace {

using namespace Qt::StringLiterals;

struct KindCase
{
    SourceKind kind;
    const char *suffix;
    const char *label;
};

const KindCase kinds[] = {
    {SourceKind::Xlsx, "xlsx", "Xlsx"}, {SourceKind::Xls, "xls", "Xls"},
    {SourceKind::Dbf, "dbf", "Dbf"},    {SourceKind::Paradox, "db", "Paradox"},
    {SourceKind::Jet, "mdb", "Jet"},
};

bool isWorkbook(SourceKind kind)
{
    return kind == SourceKind::Xlsx || kind == SourceKind::Xls;
}

// The one table every kind writes: Chinese text, an empty cell, a number kept as text, a whole
// number and a decimal.
const QStringList columns = {u"编号"_s, u"名称"_s, u"代码"_s, u"数量"_s, u"单价"_s};
const QList<QStringList> rows = {
    {u"TXL1-001"_s, u"敷设室外光缆（架空）"_s, u"'007"_s, u"12"_s, u"2.5"_s},
    {u"BC002"_s, QString(), u"'1"_s, u"3"_s, u"0.75"_s},
};
// What reading gives back: the "'" only marks text.
const QList<QStringList> readRows = {
    {u"TXL1-001"_s, u"敷设室外光缆（架空）"_s, u"007"_s, u"12"_s, u"2.5"_s},
    {u"BC002"_s, QString(), u"1"_s, u"3"_s, u"0.75"_s},
};

class SourceKindTest : public ::testing::TestWithParam<KindCase>
{
protected:
    QString write(const QString &name = u"材料表"_s)
    {
        const QString path = m_dir.filePath(name + u'.' + QString::fromLatin1(GetParam().suffix));
        EXPECT_TRUE(test::writeTableFixture(GetParam().kind, path, name, columns, rows));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_P(SourceKindTest, ReadsBackWhatWasWritten)
{
    const QString path = write();
    const auto kind = sourceKind(path);
    ASSERT_TRUE(kind) << kind.error().toStdString();
    EXPECT_EQ(*kind, GetParam().kind);

    const auto names = sourceTables(path);
    ASSERT_TRUE(names) << names.error().toStdString();
    EXPECT_EQ(*names, QStringList{u"材料表"_s});

    const auto table = readSourceTable(path, u"材料表"_s);
    ASSERT_TRUE(table) << table.error().toStdString();
    EXPECT_EQ(table->name, u"材料表"_s);
    if (isWorkbook(GetParam().kind)) {
        // A sheet: its letters, the captions as its first row.
        EXPECT_EQ(table->columns, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));
        ASSERT_EQ(table->rows.size(), 3);
        EXPECT_EQ(table->rows.first(), columns);
        EXPECT_EQ(table->rows.mid(1), readRows);
    } else {
        EXPECT_EQ(table->columns, columns);
        EXPECT_EQ(table->rows, readRows);
    }

    const auto missing = readSourceTable(path, u"没有的表"_s);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains(u"没有的表"_s)) << missing.error().toStdString();
}

// A file cut short and a file of random bytes carrying the kind's suffix are refused, naming
// the file, whether its tables are listed or one is read.
TEST_P(SourceKindTest, RefusesDamagedFiles)
{
    const QString truncated = write(u"截断"_s);
    {
        QFile file(truncated);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() * 2 / 3));
    }
    const QString garbage = m_dir.filePath(u"乱码."_s + QString::fromLatin1(GetParam().suffix));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(16384, '\0');
        QRandomGenerator generator(test::testSeed());
        for (char &byte : bytes)
            byte = char(generator.bounded(256));
        file.write(bytes);
    }
    const QString empty = m_dir.filePath(u"空."_s + QString::fromLatin1(GetParam().suffix));
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const QString &path : {truncated, garbage, empty}) {
        SCOPED_TRACE(path.toStdString());
        const QString name = QFileInfo(path).fileName();
        const auto names = sourceTables(path);
        ASSERT_FALSE(names);
        EXPECT_TRUE(names.error().contains(name)) << names.error().toStdString();
        const auto table = readSourceTable(path, QFileInfo(path).completeBaseName());
        ASSERT_FALSE(table);
        EXPECT_TRUE(table.error().contains(name)) << table.error().toStdString();
    }
}

// A file of another kind behind this kind's suffix is refused, naming the file.
TEST_P(SourceKindTest, RefusesASuffixThatLies)
{
    for (const KindCase &other : kinds) {
        if (other.kind == GetParam().kind)
            continue;
        SCOPED_TRACE(other.label);
        const QString written = m_dir.filePath(u"原表."_s + QString::fromLatin1(other.suffix));
        ASSERT_TRUE(test::writeTableFixture(other.kind, written, u"原表"_s, columns, rows));
        const QString path = m_dir.filePath(u"冒充_%1."_s.arg(QString::fromLatin1(other.label))
                                            + QString::fromLatin1(GetParam().suffix));
        ASSERT_TRUE(QFile::copy(written, path));
        const auto names = sourceTables(path);
        ASSERT_FALSE(names) << names->join(u',').toStdString();
        EXPECT_TRUE(names.error().contains(QFileInfo(path).fileName()))
            << names.error().toStdString();
        QFile::remove(written);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SourceKindTest, ::testing::ValuesIn(kinds),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(SourceKind, RefusesUnknownSuffixesAndMissingFiles)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(u"数据.txt"_s);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a,b\n");
    }
    for (const QString &path : {text, dir.filePath(u"不存在.mdb"_s)}) {
        const auto kind = sourceKind(path);
        ASSERT_FALSE(kind);
        EXPECT_TRUE(kind.error().contains(QFileInfo(path).fileName()))
            << kind.error().toStdString();
    }
}

// A Jet database of several tables, typed columns among them: the user tables are listed (the
// catalog and a "USys" table left out), every type reads as text, and mdbtools' own programs
// read the same file.
class JetDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::JetWriter writer;
        writer.addTable(u"projinfo"_s, {{u"项目名称"_s}, {u"建设单位"_s, test::JetType::Text, 50}},
                        {{u"某市光缆线路工程"_s, u"某某通信公司"_s}});
        writer.addTable(u"b3j"_s,
                        {{u"定额编号"_s, test::JetType::Text, 20},
                         {u"数量"_s, test::JetType::Double},
                         {u"序号"_s, test::JetType::Long},
                         {u"计取"_s, test::JetType::Boolean},
                         {u"日期"_s, test::JetType::DateTime},
                         {u"说明"_s, test::JetType::Memo}},
                        {{u"TXL1-001"_s, u"2.5"_s, u"1"_s, u"1"_s, u"2024-03-05"_s,
                          u"长说明"_s.repeated(300)},
                         {u"TXL2-010"_s, u"12"_s, u"-2"_s, u"0"_s, u"2024-03-05 10:30:00"_s,
                          QString()},
                         {QString(), QString(), QString(), QString(), QString(), QString()}});
        writer.addTable(u"USysRibbons"_s, {{u"RibbonName"_s}}, {{u"x"_s}});
        QList<QStringList> many;
        for (int i = 0; i < 500; ++i)
            many << QStringList{QString::number(i), u"第%1行"_s.arg(i)};
        writer.addTable(u"b4"_s, {{u"序号"_s, test::JetType::Long}, {u"名称"_s}}, many);
        QString error;
        ASSERT_TRUE(writer.write(m_path, &error)) << error.toStdString();
    }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(u"转换.mdb"_s);
};

TEST_F(JetDatabaseTest, ListsUserTablesAndReadsEveryType)
{
    const auto names = sourceTables(m_path);
    ASSERT_TRUE(names) << names.error().toStdString();
    EXPECT_EQ(*names, (QStringList{u"projinfo"_s, u"b3j"_s, u"b4"_s}));

    const auto b3j = readSourceTable(m_path, u"b3j"_s);
    ASSERT_TRUE(b3j) << b3j.error().toStdString();
    EXPECT_EQ(b3j->columns,
              (QStringList{u"定额编号"_s, u"数量"_s, u"序号"_s, u"计取"_s, u"日期"_s, u"说明"_s}));
    ASSERT_EQ(b3j->rows.size(), 3);
    EXPECT_EQ(b3j->rows[0], (QStringList{u"TXL1-001"_s, u"2.5"_s, u"1"_s, u"1"_s, u"2024-03-05"_s,
                                         u"长说明"_s.repeated(300)}));
    EXPECT_EQ(b3j->rows[1], (QStringList{u"TXL2-010"_s, u"12"_s, u"-2"_s, u"0"_s,
                                         u"2024-03-05 10:30:00"_s, QString()}));
    EXPECT_EQ(b3j->rows[2],
              (QStringList{QString(), QString(), QString(), u"0"_s, QString(), QString()}));

    // Rows spread over several data pages come back whole and in order.
    const auto b4 = readSourceTable(m_path, u"b4"_s);
    ASSERT_TRUE(b4) << b4.error().toStdString();
    ASSERT_EQ(b4->rows.size(), 500);
    EXPECT_EQ(b4->rows[499], (QStringList{u"499"_s, u"第499行"_s}));

    for (const QString &hidden : {u"MSysObjects"_s, u"USysRibbons"_s})
        EXPECT_FALSE(readSourceTable(m_path, hidden)) << hidden.toStdString();
}

TEST_F(JetDatabaseTest, MdbtoolsReadTheFile)
{
    const QString tables = QStandardPaths::findExecutable(u"mdb-tables"_s);
    ASSERT_FALSE(tables.isEmpty()) << "mdbtools is not installed";
    auto run = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(QStandardPaths::findExecutable(program), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    EXPECT_EQ(run(u"mdb-tables"_s, {u"-1"_s, m_path}).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{u"projinfo"_s, u"b3j"_s, u"USysRibbons"_s, u"b4"_s}));
    EXPECT_EQ(run(u"mdb-export"_s, {m_path, u"projinfo"_s}),
              u"项目名称,建设单位\n\"某市光缆线路工程\",\"某某通信公司\"\n"_s);
    const QStringList b3j = run(u"mdb-export"_s, {u"-T"_s, u"%Y-%m-%d"_s, m_path, u"b3j"_s})
                                .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(b3j.size(), 4);
    EXPECT_EQ(b3j[0], u"定额编号,数量,序号,计取,日期,说明"_s);
    EXPECT_TRUE(b3j[1].startsWith(u"\"TXL1-001\",2.5,1,1,\"2024-03-05\",\"长说明"_s))
        << b3j[1].toStdString();
    const QString schema = run(u"mdb-schema"_s, {m_path});
    EXPECT_TRUE(schema.contains(u"CREATE TABLE [b3j]"_s)) << schema.toStdString();
    EXPECT_TRUE(schema.contains(u"[数量]\t\t\tDouble"_s)) << schema.toStdString();
}

// What does not fit a column or a page is refused with the reason, and no file is left claiming
// to be a database.
TEST(JetWriter, RefusesValuesThatDoNotFit)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *label;
        test::JetColumn column;
        QString value;
        const char *reason;
    };
    const Case cases[] = {
        {"text too long", {u"名称"_s, test::JetType::Text, 4}, u"五个汉字长"_s, "longer"},
        {"not a number", {u"数量"_s, test::JetType::Double}, u"二点五"_s, "type"},
        {"not a whole number", {u"序号"_s, test::JetType::Long}, u"1.5"_s, "type"},
        {"not a date", {u"日期"_s, test::JetType::DateTime}, u"2024-13-45"_s, "type"},
        {"not yes or no", {u"计取"_s, test::JetType::Boolean}, u"也许"_s, "type"},
        {"row past a page", {u"说明"_s, test::JetType::Memo}, u"长"_s.repeated(3000), "page"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        test::JetWriter writer;
        writer.addTable(u"t"_s, {c.column}, {{c.value}});
        const QString path = dir.filePath(u"t.mdb"_s);
        QString error;
        EXPECT_FALSE(writer.write(path, &error));
        EXPECT_TRUE(error.contains(QLatin1StringView(c.reason))) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// A Paradox database is a folder: the chosen table first, then the other tables by name; files
// with the suffix that are no Paradox tables are left out.
TEST(ParadoxFolder, ListsTheFolderTablesChosenFirst)
{
    QTemporaryDir dir;
    for (const QString &name : {u"b3j"_s, u"b4"_s, u"projinfo"_s})
        ASSERT_TRUE(test::writeTableFixture(SourceKind::Paradox, dir.filePath(name + u".db"_s),
                                            name, columns, rows));
    {
        // An SQLite file with the same suffix.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"paradox-folder"_s);
        db.setDatabaseName(dir.filePath(u"cache.db"_s));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(u"create table t(a)"_s);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"paradox-folder"_s);

    const auto names = sourceTables(dir.filePath(u"b4.db"_s));
    ASSERT_TRUE(names) << names.error().toStdString();
    EXPECT_EQ(*names, (QStringList{u"b4"_s, u"b3j"_s, u"projinfo"_s}));
    const auto other = readSourceTable(dir.filePath(u"b4.db"_s), u"projinfo"_s);
    ASSERT_TRUE(other) << other.error().toStdString();
    EXPECT_EQ(other->rows, readRows);
    // Only the folder's tables can be named: no way out of the folder.
    EXPECT_FALSE(readSourceTable(dir.filePath(u"b4.db"_s), u"../b3j"_s));
    EXPECT_FALSE(readSourceTable(dir.filePath(u"b4.db"_s), u"cache"_s));
}

// Damage that pxlib would follow into an endless walk or a read far past the file, and an
// encrypted table, are refused before pxlib opens the file.
TEST(ParadoxFolder, RefusesBrokenBlockChainsAndEncryptedTables)
{
    QTemporaryDir dir;
    const QString written = dir.filePath(u"原表.db"_s);
    ASSERT_TRUE(test::writeTableFixture(SourceKind::Paradox, written, u"原表"_s, columns, rows));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    const int firstBlock = quint8(original[2]) | quint8(original[3]) << 8; // after the header
    struct Case
    {
        const char *label;
        int offset;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"block linked to itself", firstBlock, QByteArray("\x01\x00", 2)},
        {"block linked past the end", firstBlock, QByteArray("\x50\x00", 2)},
        {"first block past the end", 0x0E, QByteArray("\x09\x00", 2)},
        {"more blocks than the file holds", 0x0C, QByteArray("\x30\x00", 2)},
        {"encrypted", 0x5C, QByteArray("\x12\x34\x56\x78", 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(u"坏表.db"_s);
        QByteArray bytes = original;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const auto table = readSourceTable(path, u"坏表"_s);
        ASSERT_FALSE(table);
        EXPECT_TRUE(table.error().contains(u"坏表.db"_s)) << table.error().toStdString();
        // Beside a sound table it is left out of the folder's tables.
        const auto names = sourceTables(written);
        ASSERT_TRUE(names) << names.error().toStdString();
        EXPECT_EQ(*names, QStringList{u"原表"_s});
    }
}

// Every Paradox field type a table of figures uses reads as text: numbers shortest, dates
// yyyy-MM-dd, logical fields 1/0, empty fields empty.
TEST(ParadoxFolder, ReadsNumberDateAndLogicalFields)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"定额.db"_s);
    pxdoc_t *doc = PX_new();
    ASSERT_NE(doc, nullptr);
    struct Field
    {
        const char *name;
        char type;
        int length;
    };
    const Field spec[] = {{"NAME", pxfAlpha, 20}, {"QTY", pxfNumber, 8}, {"SEQ", pxfShort, 2},
                          {"CODE", pxfLong, 4},   {"OK", pxfLogical, 1}, {"DAY", pxfDate, 4}};
    const int count = int(std::size(spec));
    auto *fields = static_cast<pxfield_t *>(
        doc->malloc(doc, sizeof(pxfield_t) * std::size(spec), "test fields"));
    for (int f = 0; f < count; ++f) {
        fields[f].px_fname = static_cast<char *>(
            doc->malloc(doc, std::strlen(spec[f].name) + 1, "test name"));
        std::strcpy(fields[f].px_fname, spec[f].name);
        fields[f].px_ftype = spec[f].type;
        fields[f].px_flen = spec[f].length;
        fields[f].px_fdc = 0;
    }
    ASSERT_GE(PX_create_file(doc, fields, count, QFile::encodeName(path).constData(),
                             pxfFileTypNonIndexDB),
              0);
    PX_set_value(doc, "codepage", 936);
    QByteArray record(PX_get_recordsize(doc), '\0');
    const QByteArray name = QStringEncoder("GBK")(u"光缆"_s);
    QByteArray nameBytes = name;
    PX_put_data_alpha(doc, record.data(), 20, nameBytes.data());
    PX_put_data_double(doc, record.data() + 20, 8, 2.5);
    PX_put_data_short(doc, record.data() + 28, 2, -3);
    PX_put_data_long(doc, record.data() + 30, 4, 123456);
    PX_put_data_byte(doc, record.data() + 34, 1, 1);
    PX_put_data_long(doc, record.data() + 35, 4, int(PX_GregorianToSdn(2024, 3, 5) - 1721425));
    ASSERT_GE(PX_put_record(doc, record.data()), 0);
    record.fill('\0'); // every field empty but a false logical
    PX_put_data_byte(doc, record.data() + 34, 1, 0);
    ASSERT_GE(PX_put_record(doc, record.data()), 0);
    PX_close(doc);
    PX_delete(doc);

    const auto table = readSourceTable(path, u"定额"_s);
    ASSERT_TRUE(table) << table.error().toStdString();
    EXPECT_EQ(table->columns,
              (QStringList{u"NAME"_s, u"QTY"_s, u"SEQ"_s, u"CODE"_s, u"OK"_s, u"DAY"_s}));
    EXPECT_EQ(table->rows,
              (QList<QStringList>{{u"光缆"_s, u"2.5"_s, u"-3"_s, u"123456"_s, u"1"_s,
                                   u"2024-03-05"_s},
                                  {QString(), QString(), QString(), QString(), u"0"_s, QString()}}));
}

// dBase: the code page comes from a .cpg beside the table, else from the language byte (0 is
// GBK); deleted records are left out; numbers read as written, dates as yyyy-MM-dd, logical
// fields as 1/0.
TEST(DbaseTable, CodePagesDeletedRecordsAndFieldTypes)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *file;
        const char *codePage; // for DBFCreateEx
        const char *encoding; // of the text written
    };
    for (const Case &c :
         {Case{"gbk_default.dbf", "LDID/0", "GBK"}, Case{"utf8_cpg.dbf", "UTF-8", "UTF-8"},
          Case{"gbk_byte.dbf", "LDID/77", "GBK"}}) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QStringEncoder encode(c.encoding);
        DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), c.codePage);
        ASSERT_NE(dbf, nullptr);
        const QByteArray nameField = encode(u"名称"_s);
        ASSERT_EQ(DBFAddField(dbf, nameField.constData(), FTString, 40, 0), 0);
        ASSERT_EQ(DBFAddField(dbf, "QTY", FTDouble, 10, 2), 1);
        ASSERT_EQ(DBFAddNativeFieldType(dbf, "OK", 'L', 1, 0), 2);
        ASSERT_EQ(DBFAddNativeFieldType(dbf, "DAY", 'D', 8, 0), 3);
        const QList<QString> names = {u"光缆"_s, u"已删除"_s, u"电杆"_s};
        QByteArray day("20240305"); // a date is written as its eight digits
        for (int r = 0; r < names.size(); ++r) {
            const QByteArray text = encode(names[r]);
            ASSERT_TRUE(DBFWriteStringAttribute(dbf, r, 0, text.constData()));
            ASSERT_TRUE(DBFWriteDoubleAttribute(dbf, r, 1, r == 0 ? 12.5 : 3));
            ASSERT_TRUE(DBFWriteLogicalAttribute(dbf, r, 2, r == 0 ? 'T' : 'F'));
            ASSERT_TRUE(r == 0 ? DBFWriteAttributeDirectly(dbf, r, 3, day.data())
                               : DBFWriteNULLAttribute(dbf, r, 3));
        }
        ASSERT_TRUE(DBFMarkRecordDeleted(dbf, 1, 1));
        DBFClose(dbf);

        const auto table = readSourceTable(path, QFileInfo(path).completeBaseName());
        ASSERT_TRUE(table) << table.error().toStdString();
        EXPECT_EQ(table->columns, (QStringList{u"名称"_s, u"QTY"_s, u"OK"_s, u"DAY"_s}));
        EXPECT_EQ(table->rows, (QList<QStringList>{{u"光缆"_s, u"12.50"_s, u"1"_s, u"2024-03-05"_s},
                                                   {u"电杆"_s, u"3.00"_s, u"0"_s, QString()}}));
    }
}

// telvanta-cli sources: every table with its columns and at most five rows; a refusal exits 2
// with the reader's message.
TEST(SourcesCommand, ListsTablesAndFirstRowsOrRefuses)
{
    QTemporaryDir dir;
    test::JetWriter writer;
    QList<QStringList> many;
    for (int i = 1; i <= 7; ++i)
        many << QStringList{u"BC%1"_s.arg(i, 3, 10, QChar(u'0')), u"材料%1"_s.arg(i)};
    writer.addTable(u"b4"_s, {{u"编码"_s}, {u"名称"_s}}, many);
    writer.addTable(u"projinfo"_s, {{u"项目名称"_s}}, {{u"光缆工程"_s}});
    const QString mdb = dir.filePath(u"工程.mdb"_s);
    ASSERT_TRUE(writer.write(mdb));
    const QString garbage = dir.filePath(u"坏.mdb"_s);
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }

    auto run = [](const QString &source, QString *err) {
        QProcess process;
        process.start(QStringLiteral(TELVANTA_CLI), {u"sources"_s, source});
        EXPECT_TRUE(process.waitForFinished(60000));
        *err = QString::fromUtf8(process.readAllStandardError());
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    };
    QString err;
    const auto [code, out] = run(mdb, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(out, u"b4 (7 rows)\n  编码\t名称\n  BC001\t材料1\n  BC002\t材料2\n  BC003\t材料3\n"
                   "  BC004\t材料4\n  BC005\t材料5\nprojinfo (1 rows)\n  项目名称\n  光缆工程\n"_s);

    const auto [badCode, badOut] = run(garbage, &err);
    EXPECT_EQ(badCode, 2);
    EXPECT_TRUE(badOut.isEmpty());
    EXPECT_TRUE(err.contains(u"坏.mdb"_s)) << err.toStdString();
}

} // namespace
} // namespace telvanta::imports
