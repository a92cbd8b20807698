#include "app/startup.h"
#include "document/user_settings.h"
#include "store/data_files.h"
#include "store/process_state.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// A small library file with the given Variants rows and units.
void makeLibrary(const QString &path, const QStringList &variants, const QStringList &units)
{
    QFile::remove(path);
    ASSERT_TRUE(store::createEmptyFile(store::FileKind::Library, path).ok());
    store::Database db(store::FileKind::Library);
    ASSERT_TRUE(db.open(path).ok());
    for (const QString &v : variants)
        EXPECT_TRUE(db.exec(u"INSERT INTO Variants (name) VALUES (?)"_s, {v}));
    for (const QString &u : units)
        EXPECT_TRUE(db.exec(u"INSERT INTO list_dw (单位) VALUES (?)"_s, {u}));
}

} // namespace

TEST(Startup, EditionFromVariants)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"db.qvde"_s);
    const std::pair<QStringList, QString> cases[] = {
        {{}, u"1"_s},
        {{u"广电定额"_s}, u"2"_s},
        {{u"通信定额2008"_s}, u""_s},
        {{u"通信定额2008"_s, u"广电定额"_s}, u""_s},
    };
    for (const auto &[rows, edition] : cases) {
        makeLibrary(path, rows, {});
        store::Database db(store::FileKind::Library);
        ASSERT_TRUE(db.open(path).ok());
        EXPECT_EQ(store::editionText(app::readEdition(db)), edition)
            << rows.join(u',').toStdString();
    }
    // A library without the table, or none at all, reads as the broadcast edition.
    store::Database db(store::FileKind::Library);
    ASSERT_TRUE(db.open(path).ok());
    EXPECT_TRUE(db.exec(u"DROP TABLE Variants"_s));
    EXPECT_EQ(app::readEdition(db), store::Edition::Broadcast);
    store::Database closed(store::FileKind::Library);
    EXPECT_EQ(app::readEdition(closed), store::Edition::Broadcast);
}

TEST(Startup, RowNumbersAndUnitList)
{
    const QString rows = app::makeRowNumbers();
    EXPECT_TRUE(rows.startsWith(u"1\r2\r"_s));
    EXPECT_TRUE(rows.endsWith(u"\r499\r500\r"_s));
    EXPECT_EQ(rows.count(u'\r'), 500);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"db.qvde"_s);
    makeLibrary(path, {}, {u"米"_s, u"个"_s});
    store::Database db(store::FileKind::Library);
    ASSERT_TRUE(db.open(path).ok());
    EXPECT_EQ(app::readUnitList(db), u"米|个|"_s);
}

class StartupFolder : public test::ProgramFolderTest
{
};

// The main window's load on a real program folder: the shipped library opens and its edition
// is the current telecom edition.
TEST_F(StartupFolder, LoadMainOpensTheShippedLibrary)
{
    store::ProcessState state(folder());
    ASSERT_TRUE(app::loadMain(state));
    EXPECT_TRUE(state.libconn.isOpen());
    EXPECT_EQ(state.libedition, store::Edition::Current);
    EXPECT_EQ(state.rownumbers.count(u'\r'), 500);

    // Without a library the start goes on, with the broadcast edition and no units.
    QFile::remove(folder().libraryPath());
    store::ProcessState bare(folder());
    EXPECT_FALSE(app::loadMain(bare));
    EXPECT_EQ(bare.libedition, store::Edition::Broadcast);
    EXPECT_EQ(bare.unitlist, u""_s);
}

TEST_F(StartupFolder, SettingsReadAndWrittenBack)
{
    store::ProcessState state(folder());
    document::UserSettings s = document::loadSettings(state);
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(s.nextfileid, 1);
    EXPECT_TRUE(state.backcolor.isEmpty());

    s.nextfileid = 7;
    s.folders = {u"/data/工程A"_s, u"/data/工程B"_s};
    s.xp = 2;
    state.defbuilder = u"某通信工程公司"_s;
    state.defcompiler = u"王'工"_s;
    document::saveSettings(state, s, u"/data/工程B"_s);
    // No colour chosen: no color row is added.
    EXPECT_EQ(state.sysconn.scalar(u"SELECT count(*) FROM xtb WHERE mc='color'"_s).toInt(), 0);
    EXPECT_EQ(state.sysconn.scalar(u"SELECT \"set\" FROM xtb WHERE mc='浏览'"_s).toString(),
              u"/data/工程B|/data/工程A|"_s);
    state.backcolor = u"16777215"_s;
    document::saveSettings(state, s, u"/data/工程B"_s);
    state.sysconn.close();

    store::ProcessState again(folder());
    const document::UserSettings read = document::loadSettings(again);
    EXPECT_EQ(read.nextfileid, 7);
    EXPECT_EQ(read.xp, 2);
    EXPECT_EQ(read.folders, (QStringList{u"/data/工程B"_s, u"/data/工程A"_s}));
    EXPECT_EQ(again.defbuilder, u"某通信工程公司"_s);
    EXPECT_EQ(again.defcompiler, u"王'工"_s);
    EXPECT_EQ(again.backcolor, u"16777215"_s);
}

TEST_F(StartupFolder, ProgramFolderIsCreatedAndUserFilesKept)
{
    for (const QString &name : store::ProgramFolder::folderNames())
        EXPECT_TRUE(QDir(path(name)).exists()) << name.toStdString();
    EXPECT_TRUE(QFile::exists(folder().templatePath()));
    EXPECT_TRUE(QFile::exists(folder().settingsPath()));

    // A file the user changed survives the next start; a deleted one comes back.
    QFile settings(folder().settingsPath());
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write("user");
    settings.close();
    const qint64 changedSize = QFileInfo(folder().settingsPath()).size();
    ASSERT_TRUE(QFile::remove(folder().templatePath()));

    Result<QStringList> again = folder().ensure(test::shareDir());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, QStringList{u"模板文件/空白工程.qvgc"_s});
    EXPECT_EQ(QFileInfo(folder().settingsPath()).size(), changedSize);
}

TEST(ProgramFolder, ResolvedFromOptionThenEnvironment)
{
    QTemporaryDir dir;
    EXPECT_EQ(store::ProgramFolder::resolve(dir.path()).root(), dir.path());
    qputenv("TELVANTA_HOME", dir.filePath(u"env"_s).toUtf8());
    EXPECT_EQ(store::ProgramFolder::resolve(QString()).root(), dir.filePath(u"env"_s));
    qunsetenv("TELVANTA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(u"xdg"_s).toUtf8());
    EXPECT_EQ(store::ProgramFolder::resolve(QString()).root(), dir.filePath(u"xdg/telvanta"_s));
    qunsetenv("XDG_DATA_HOME");
}
