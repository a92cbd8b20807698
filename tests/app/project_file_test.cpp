#include "document/project_file.h"
#include "document/recent_files.h"
#include "document/user_settings.h"
#include "document/working_copy.h"
#include "base/scripted_prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "store/process_state.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

QString scalarOf(const QString &path, const QString &sql)
{
    store::Database db(store::FileKind::Project);
    if (!db.open(path))
        return u"<cannot open>"_s;
    return db.scalar(sql).toString();
}

} // namespace

class Lifecycle : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        state = std::make_unique<store::ProcessState>(folder());
        settings = document::loadSettings(*state);
        doc = std::make_unique<budget::BudgetDocument>(*state, prompt);
        recent = std::make_unique<document::RecentFiles>(state->sysconn, settings);
        file = std::make_unique<document::ProjectFile>(*doc, recent.get());
        QDir().mkpath(tempPath(u"projects"_s));
    }

    // A project file with one single project, made from the shipped template.
    QString makeProject(const QString &name, const QString &single = u"光缆线路"_s)
    {
        const QString path = tempPath(u"projects/"_s + name + u".qvgc"_s);
        EXPECT_TRUE(shellcopy(folder().templatePath(), path));
        store::Database db(store::FileKind::Project);
        EXPECT_TRUE(db.open(path).ok());
        EXPECT_TRUE(
            db.exec(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010101', ?, '010101')"_s,
                    {single}));
        return path;
    }

    QString copyOf(const QString &path) const { return document::workingCopyPath(folder(), path); }

    ScriptedPrompt prompt;
    std::unique_ptr<store::ProcessState> state;
    document::UserSettings settings;
    std::unique_ptr<budget::BudgetDocument> doc;
    std::unique_ptr<document::RecentFiles> recent;
    std::unique_ptr<document::ProjectFile> file;
};

TEST_F(Lifecycle, OpenMakesAWorkingCopyAndSelectsTheSingleProject)
{
    const QString path = makeProject(u"甲"_s);
    const std::optional<document::ViewState> view = file->opengcfile(path);
    ASSERT_TRUE(view);
    EXPECT_EQ(doc->workpath, copyOf(path));
    EXPECT_TRUE(QFile::exists(copyOf(path)));
    EXPECT_TRUE(document::WorkingCopyLock::isHeld(copyOf(path)));
    EXPECT_EQ(doc->gcpath, path);
    EXPECT_EQ(doc->curprojno, u"010101"_s);
    EXPECT_EQ(doc->gcname, u"光缆线路"_s);
    EXPECT_EQ(doc->curprojname, u"建设项目"_s);
    EXPECT_EQ(view->status.text2, u"工程名称:光缆线路"_s);
    EXPECT_EQ(view->caption, path);
    EXPECT_FALSE(view->hasQuotaRows); // no table-three row yet
    EXPECT_EQ(view->formatVersion, u"5"_s);
    EXPECT_EQ(view->tree.nodes.at(view->tree.selected).number, u"010101"_s);
    EXPECT_TRUE(prompt.messages.isEmpty());
    // The recent list has the file once, however often it is opened.
    EXPECT_EQ(state->sysconn.scalar(u"SELECT count(*) FROM filelist WHERE mc='甲'"_s).toInt(), 1);
    EXPECT_EQ(settings.nextfileid, 2);
}

TEST_F(Lifecycle, ExistingWorkingCopyIsOpenedWithItsChanges)
{
    const QString path = makeProject(u"乙"_s);
    ASSERT_TRUE(shellcopy(path, copyOf(path)));
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(copyOf(path)).ok());
        EXPECT_TRUE(
            db.exec(u"INSERT INTO b3j (项目编号, 项目名称) VALUES ('010101', '未保存的修改')"_s));
    }
    const std::optional<document::ViewState> view = file->opengcfile(path);
    ASSERT_TRUE(view);
    EXPECT_EQ(doc->projconn().scalar(u"SELECT count(*) FROM b3j"_s).toInt(), 1);
    EXPECT_TRUE(view->hasQuotaRows);
    EXPECT_EQ(scalarOf(path, u"SELECT count(*) FROM b3j"_s), u"0"_s);
}

// The view state names the buttons of the tables the file hides, and the status texts of the
// single project's variables; a variable without a row leaves its panel to the window.
TEST_F(Lifecycle, ViewStateNamesHiddenButtonsAndStatusTexts)
{
    const QString path = makeProject(u"视图"_s);
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(path).ok());
        // Table names in bgset are matched whatever their letter case.
        EXPECT_TRUE(db.exec(u"UPDATE bgset SET 显示=0 WHERE 数据表='B4J'"_s));
        EXPECT_TRUE(db.exec(u"UPDATE bgset SET 显示=0, 数据表='b5y' WHERE 数据表='B5Y'"_s));
        EXPECT_TRUE(db.exec(
            u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES ('010101', 'T', 4, '120'), "
            "('010101', 'C', 5, '通信线路工程')"_s));
    }
    const std::optional<document::ViewState> view = file->opengcfile(path);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->hiddenButtons,
              (QList<budget::View>{budget::View::MainMaterials, budget::View::ImportedOtherCosts}));
    EXPECT_EQ(view->status.text4, u"120公里"_s);
    EXPECT_EQ(view->status.text5, u"通信线路工程"_s);
    EXPECT_FALSE(view->status.text3.has_value());
    EXPECT_FALSE(view->reloaded);
    EXPECT_TRUE(file->loadfile(QString())->reloaded);
}

TEST_F(Lifecycle, OpeningTheOpenFileWarnsAndChangesNothing)
{
    const QString path = makeProject(u"丙"_s);
    ASSERT_TRUE(file->opengcfile(path));
    EXPECT_TRUE(doc->projconn().exec(u"INSERT INTO b3j (项目编号) VALUES ('010101')"_s));
    EXPECT_FALSE(file->opengcfile(path));
    EXPECT_TRUE(prompt.saw(u"对不起！当前[丙]工程已经打开！"_s));
    EXPECT_EQ(doc->projconn().scalar(u"SELECT count(*) FROM b3j"_s).toInt(), 1);
    EXPECT_EQ(doc->workpath, copyOf(path));
}

// A second program that finds the working copy held by the first refuses it, and its clean-up
// leaves it alone.
TEST_F(Lifecycle, WorkingCopyHeldByAnotherProgramIsNotOpened)
{
    const QString path = makeProject(u"丁"_s);
    ASSERT_TRUE(file->opengcfile(path));

    ScriptedPrompt otherPrompt;
    store::ProcessState otherState(folder());
    budget::BudgetDocument otherDoc(otherState, otherPrompt);
    document::ProjectFile other(otherDoc);
    EXPECT_FALSE(other.opengcfile(path));
    EXPECT_TRUE(otherPrompt.saw(u"对不起！当前[丁]工程已经打开！"_s));
    EXPECT_TRUE(document::cleanupWorkingCopies(folder(), {copyOf(path)}).isEmpty());
    EXPECT_TRUE(QFile::exists(copyOf(path)));
}

TEST_F(Lifecycle, FilesThatAreNotProjectsAreRefusedWithoutChange)
{
    const QString open = makeProject(u"戊"_s);
    ASSERT_TRUE(file->opengcfile(open));

    const QString text = tempPath(u"projects/文本.qvgc"_s);
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("this is no project file");
    t.close();
    const QString damaged = makeProject(u"损坏"_s);
    {
        QFile d(damaged);
        ASSERT_TRUE(d.open(QIODevice::ReadWrite));
        d.seek(4096);
        d.write(QByteArray(8192, '\xff'));
    }
    const QString otherDb = tempPath(u"projects/设置.qvgc"_s);
    ASSERT_TRUE(shellcopy(folder().settingsPath(), otherDb));

    for (const QString &bad : {text, damaged, otherDb}) {
        prompt.messages.clear();
        EXPECT_FALSE(file->opengcfile(bad)) << bad.toStdString();
        EXPECT_EQ(prompt.texts(), QStringList{u"无法正常打开工程文件!"_s});
        EXPECT_FALSE(QFile::exists(copyOf(bad)));
        EXPECT_EQ(doc->gcpath, open);
        EXPECT_TRUE(file->isOpen());
    }
    EXPECT_EQ(QFileInfo(text).size(), 23);

    prompt.messages.clear();
    EXPECT_FALSE(file->opengcfile(tempPath(u"projects/没有.qvgc"_s)));
    EXPECT_EQ(prompt.texts(), QStringList{u"当前要打开的工程文件不存在!"_s});
}

TEST_F(Lifecycle, NetworkPathIsEditedInPlace)
{
    const QString local = makeProject(u"共享"_s);
    const QString network = u"/"_s + local; // "//tmp/…": a network-style path to the same file
    ASSERT_TRUE(file->opengcfile(network));
    EXPECT_EQ(doc->workpath, network);
    EXPECT_FALSE(QFile::exists(copyOf(network)));
    EXPECT_TRUE(doc->projconn().exec(u"INSERT INTO b3j (项目编号) VALUES ('010101')"_s));
    const QDateTime before = QFileInfo(local).lastModified();
    EXPECT_TRUE(file->save());
    EXPECT_EQ(QFileInfo(local).lastModified(), before);
    doc->b2stale = true;
    file->close();
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_EQ(scalarOf(local, u"SELECT count(*) FROM b3j"_s), u"1"_s);
}

TEST_F(Lifecycle, CloseWithoutChangesAsksNothingAndDeletesTheCopy)
{
    const QString path = makeProject(u"己"_s);
    ASSERT_TRUE(file->opengcfile(path));
    file->close();
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(copyOf(path)));
    EXPECT_FALSE(QFile::exists(document::WorkingCopyLock::lockPath(copyOf(path))));
    EXPECT_FALSE(file->isOpen());
}

TEST_F(Lifecycle, CloseAsksAfterChangesAndYesWritesBack)
{
    const QString path = makeProject(u"庚"_s);
    for (const Prompt::Answer answer : {Prompt::Answer::No, Prompt::Answer::Yes}) {
        ASSERT_TRUE(file->opengcfile(path));
        EXPECT_TRUE(doc->projconn().exec(u"INSERT INTO b3j (项目编号) VALUES ('010101')"_s));
        prompt.messages.clear();
        prompt.answers.enqueue(answer);
        EXPECT_TRUE(file->close());
        EXPECT_EQ(prompt.texts(), QStringList{u"退出本系统，是否保存[庚]工程文件！"_s});
        EXPECT_EQ(prompt.messages.value(0).kind, ScriptedPrompt::Kind::YesNoCancel);
        EXPECT_EQ(scalarOf(path, u"SELECT count(*) FROM b3j"_s),
                  answer == Prompt::Answer::Yes ? u"1"_s : u"0"_s);
        EXPECT_FALSE(QFile::exists(copyOf(path)));
    }
}

// The save question is asked only for what is unsaved, and 取消 keeps everything as it was.
TEST_F(Lifecycle, CloseAsksOnlyForUnsavedWorkAndCancelKeepsTheFileOpen)
{
    const QString path = makeProject(u"癸"_s);
    ASSERT_TRUE(file->opengcfile(path));
    EXPECT_FALSE(file->isModified());
    // Pending work alone (a cancelled settings dialog sets it) and rewriting a value with itself
    // are not changes.
    doc->b2stale = true;
    EXPECT_TRUE(doc->projconn().exec(u"UPDATE gcxx SET 项目名称=项目名称"_s));
    EXPECT_FALSE(file->isModified());

    EXPECT_TRUE(
        doc->projconn().exec(u"INSERT INTO b3j (项目编号, 项目名称) VALUES ('010101', '甲')"_s));
    EXPECT_TRUE(file->isModified());
    prompt.answers.enqueue(Prompt::Answer::Cancel);
    EXPECT_FALSE(file->close());
    EXPECT_EQ(prompt.texts(), QStringList{u"退出本系统，是否保存[癸]工程文件！"_s});
    EXPECT_TRUE(file->isOpen());
    EXPECT_TRUE(QFile::exists(copyOf(path)));
    EXPECT_EQ(doc->projconn().scalar(u"SELECT count(*) FROM b3j"_s).toInt(), 1);
    EXPECT_EQ(scalarOf(path, u"SELECT count(*) FROM b3j"_s), u"0"_s);

    // Saved: nothing unsaved, nothing asked, even with pending work.
    ASSERT_TRUE(file->save());
    EXPECT_FALSE(file->isModified());
    // An edit taken back is no change either.
    EXPECT_TRUE(doc->projconn().exec(u"UPDATE b3j SET 项目名称='乙'"_s));
    EXPECT_TRUE(file->isModified());
    EXPECT_TRUE(doc->projconn().exec(u"UPDATE b3j SET 项目名称='甲'"_s));
    EXPECT_FALSE(file->isModified());
    prompt.messages.clear();
    EXPECT_TRUE(file->close());
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_EQ(scalarOf(path, u"SELECT 项目名称 FROM b3j"_s), u"甲"_s);
}

// A copy a crash left holds work the file lacks; a file saved under a new name is not written yet.
TEST_F(Lifecycle, LeftoverCopiesAndSavedAsFilesCountAsUnsaved)
{
    const QString path = makeProject(u"子"_s);
    ASSERT_TRUE(document::makeWorkingCopy(path, copyOf(path)).ok());
    {
        store::Database copy(store::FileKind::Project);
        ASSERT_TRUE(copy.open(copyOf(path)).ok());
        EXPECT_TRUE(copy.exec(u"INSERT INTO b3j (项目编号) VALUES ('010101')"_s));
    }
    ASSERT_TRUE(file->opengcfile(path));
    EXPECT_TRUE(file->isModified());
    ASSERT_TRUE(file->save());
    EXPECT_FALSE(file->isModified());
    prompt.files.enqueue(tempPath(u"projects/丑.qvgc"_s));
    ASSERT_TRUE(file->saveAs());
    EXPECT_TRUE(file->isModified());
    ASSERT_TRUE(file->close(document::CloseMode::Discard));
}

TEST_F(Lifecycle, SaveWritesTheWorkingCopyOverTheFile)
{
    const QString path = makeProject(u"辛"_s);
    ASSERT_TRUE(file->opengcfile(path));
    EXPECT_TRUE(doc->projconn().exec(
        u"INSERT INTO b3j (项目编号, 项目名称) VALUES ('010101', 'O''Brien')"_s));
    ASSERT_TRUE(file->save());
    EXPECT_EQ(scalarOf(path, u"SELECT 项目名称 FROM b3j"_s), u"O'Brien"_s);
    EXPECT_TRUE(store::isValidDatabaseFile(path));
    // Saved and untouched since: closing asks nothing.
    file->close();
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(Lifecycle, SaveAsLeavesNoFileUntilTheNextSave)
{
    const QString path = makeProject(u"壬"_s);
    ASSERT_TRUE(file->opengcfile(path));
    EXPECT_TRUE(doc->projconn().exec(u"INSERT INTO b3j (项目编号) VALUES ('010101')"_s));
    const QString target = tempPath(u"projects/新名称.qvgc"_s);
    prompt.files.enqueue(target);
    ASSERT_TRUE(file->saveAs());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(copyOf(path)));
    EXPECT_EQ(doc->workpath, copyOf(target));
    EXPECT_EQ(doc->gcpath, target);
    EXPECT_EQ(file->loadfile(QString())->caption, target);
    EXPECT_EQ(doc->projconn().scalar(u"SELECT count(*) FROM b3j"_s).toInt(), 1);
    EXPECT_EQ(state->sysconn.scalar(u"SELECT id FROM filelist WHERE mc='新名称'"_s).toInt(), 1);
    ASSERT_TRUE(file->save());
    EXPECT_EQ(scalarOf(target, u"SELECT count(*) FROM b3j"_s), u"1"_s);
    EXPECT_EQ(scalarOf(path, u"SELECT count(*) FROM b3j"_s), u"0"_s);
}

TEST_F(Lifecycle, OpeningAnotherFileSettlesThePreviousOne)
{
    const QString first = makeProject(u"前"_s);
    const QString second = makeProject(u"后"_s);
    ASSERT_TRUE(file->opengcfile(first));
    EXPECT_TRUE(doc->projconn().exec(u"INSERT INTO b3j (项目编号) VALUES ('010101')"_s));
    // 取消: the open file stays as it is and the other one is not opened.
    prompt.answers.enqueue(Prompt::Answer::Cancel);
    EXPECT_FALSE(file->opengcfile(second));
    EXPECT_EQ(doc->gcpath, first);
    EXPECT_TRUE(file->isOpen());
    EXPECT_EQ(doc->projconn().scalar(u"SELECT count(*) FROM b3j"_s).toInt(), 1);
    EXPECT_FALSE(QFile::exists(copyOf(second)));
    EXPECT_FALSE(document::WorkingCopyLock::isHeld(copyOf(second)));
    prompt.messages.clear();
    prompt.answers.enqueue(Prompt::Answer::Yes);
    ASSERT_TRUE(file->opengcfile(second));
    EXPECT_EQ(prompt.texts(), QStringList{u"打开新文件,是否保存[前]工程？"_s});
    EXPECT_EQ(scalarOf(first, u"SELECT count(*) FROM b3j"_s), u"1"_s);
    EXPECT_FALSE(QFile::exists(copyOf(first)));
    EXPECT_FALSE(document::WorkingCopyLock::isHeld(copyOf(first)));
    EXPECT_EQ(doc->gcpath, second);
}

// The clean-up after a close takes only what this program let go of: the copy a crash left of
// another file keeps the unsaved work until it is recovered.
TEST_F(Lifecycle, CleanUpAfterACloseKeepsTheCopyACrashLeft)
{
    const QString crashed = makeProject(u"崩"_s);
    ASSERT_TRUE(document::makeWorkingCopy(crashed, copyOf(crashed)).ok());
    const QString first = makeProject(u"甲"_s);
    const QString second = makeProject(u"乙"_s);
    ASSERT_TRUE(file->opengcfile(first));
    ASSERT_TRUE(file->opengcfile(second));
    ASSERT_TRUE(file->close(document::CloseMode::Discard));
    file->cleanupReleasedCopies();
    EXPECT_FALSE(QFile::exists(copyOf(first)));
    EXPECT_FALSE(QFile::exists(copyOf(second)));
    EXPECT_TRUE(QFile::exists(copyOf(crashed)));
}

TEST_F(Lifecycle, RecentListDropsDeletedFilesAndShortensCaptions)
{
    const QString a = makeProject(u"近一"_s);
    const QString b = makeProject(u"近二"_s);
    ASSERT_TRUE(file->opengcfile(a));
    ASSERT_TRUE(file->opengcfile(b));
    QList<document::RecentEntry> list = recent->loadrecent();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first().name, u"近二"_s);
    EXPECT_TRUE(list.first().size.endsWith(u"KB"_s));
    file->close();
    ASSERT_TRUE(QFile::remove(a));
    list = recent->loadrecent();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().path, b);
    EXPECT_EQ(state->sysconn.scalar(u"SELECT count(*) FROM filelist"_s).toInt(), 1);

    EXPECT_EQ(document::RecentFiles::menuCaption(1, u"/short/甲.qvgc"_s), u"&1 /short/甲.qvgc"_s);
    EXPECT_EQ(document::RecentFiles::menuCaption(
                  2, u"/home/user/documents/projects/2026/光缆工程.qvgc"_s),
              u"&2 /home/user/d...2026/光缆工程.qvgc"_s);
}

TEST_F(Lifecycle, RecoveryCopiesLeftoverWorkingCopiesToTheProjectFolder)
{
    const QString path = makeProject(u"崩溃"_s);
    ASSERT_TRUE(shellcopy(path, copyOf(path)));
    prompt.yesNoAnswers.enqueue(true);
    const QStringList recovered = document::recoverWorkingCopies(folder(), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{u"系统检测到你上次意外退出,是否恢复上次文件？"_s});
    ASSERT_EQ(recovered, QStringList{folder().projectsFolder() + u"/崩溃.qvgc"_s});
    EXPECT_TRUE(store::isValidDatabaseFile(recovered.first()));
    EXPECT_FALSE(QFile::exists(copyOf(path)));

    // No leaves the copies where they are; a copy a live program holds is not offered.
    ASSERT_TRUE(shellcopy(path, copyOf(path)));
    prompt.messages.clear();
    prompt.yesNoAnswers.enqueue(false);
    EXPECT_TRUE(document::recoverWorkingCopies(folder(), prompt).isEmpty());
    EXPECT_TRUE(QFile::exists(copyOf(path)));
    QFile::remove(copyOf(path));
    ASSERT_TRUE(file->opengcfile(path));
    prompt.messages.clear();
    EXPECT_TRUE(document::recoverWorkingCopies(folder(), prompt).isEmpty());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(Lifecycle, OldFormatsAreUpgraded)
{
    const QString path = makeProject(u"旧版"_s);
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(path).ok());
        EXPECT_TRUE(db.exec(u"DROP TABLE hlb"_s));
        EXPECT_TRUE(db.exec(u"DELETE FROM xtxx WHERE mc='版本'"_s));
    }
    std::optional<document::ViewState> view = file->opengcfile(path);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->formatVersion, u"2.5"_s);
    EXPECT_TRUE(doc->projconn().hasTable(u"hlb"));
    EXPECT_FALSE(doc->projconn().hasColumn(u"hlb", u"系数"));
    EXPECT_TRUE(doc->hasversion);
    // An instrument that old files kept among the machines.
    ASSERT_TRUE(state->libconn.open(folder().libraryPath()).ok());
    const QString instrument
        = state->libconn
              .scalar(u"SELECT 机械名称 FROM jxk WHERE 备注='仪表费' ORDER BY id LIMIT 1"_s)
              .toString();
    EXPECT_TRUE(doc->projconn().exec(
        u"INSERT INTO b3y (项目编号, 机械名称, subsort, 结算合价) VALUES ('010101', ?, 1, 12.5), "
        "('010101', '某机械', 1, 3)"_s,
        {instrument}));
    ASSERT_TRUE(file->save());
    file->close();

    int parentLinks = 0;
    file->upgradeHooks.parentLinks = [&](budget::BudgetDocument &) -> Result<void> {
        ++parentLinks;
        return {};
    };
    view = file->opengcfile(path);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->formatVersion, u"5"_s);
    EXPECT_TRUE(doc->projconn().hasColumn(u"hlb", u"系数"));
    EXPECT_EQ(doc->projconn().scalar(u"SELECT nr FROM xtxx WHERE mc='版本'"_s).toString(), u"5"_s);
    EXPECT_EQ(parentLinks, 1);
    EXPECT_EQ(doc->projconn()
                  .scalar(u"SELECT count(*) FROM b3b WHERE 机械名称=? AND 结算合价=12.5"_s,
                          {instrument})
                  .toInt(),
              1);
    EXPECT_EQ(doc->projconn().scalar(u"SELECT count(*) FROM b3y"_s).toInt(), 2);
}

// A file of version "3" is brought to "5": the new columns, and its linked quota rows get their
// materials and machines from the library again.
TEST_F(Lifecycle, VersionThreeGetsColumnsAndRelinkedQuotas)
{
    ASSERT_TRUE(state->libconn.open(folder().libraryPath()).ok());
    const QString quota = state->libconn.scalar(u"SELECT 定额编号 FROM dezck ORDER BY id LIMIT 1"_s)
                              .toString();
    ASSERT_FALSE(quota.isEmpty());
    const int materials = state->libconn
                              .scalar(u"SELECT count(*) FROM dezck WHERE 定额编号=?"_s, {quota})
                              .toInt();
    const int machines = state->libconn
                             .scalar(u"SELECT count(*) FROM dejxk WHERE 定额编号=?"_s, {quota})
                             .toInt();

    const QString path = makeProject(u"三版"_s);
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(path).ok());
        EXPECT_TRUE(db.exec(u"UPDATE xtxx SET nr='3' WHERE mc='版本'"_s));
        EXPECT_TRUE(db.exec(u"ALTER TABLE hlb DROP COLUMN 系数"_s));
        EXPECT_TRUE(db.exec(u"ALTER TABLE b3y DROP COLUMN 机械编号"_s));
        EXPECT_TRUE(db.exec(u"ALTER TABLE b3b DROP COLUMN 机械编号"_s));
        const std::optional<qint64> row = db.insert(
            u"INSERT INTO b3j (项目编号, 定额编号, 定额编号1, 数量) VALUES ('010101', ?, ?, 1)"_s,
            {quota, quota});
        ASSERT_TRUE(row);
        EXPECT_TRUE(
            db.exec(u"INSERT INTO hlb (bh, 项目编号, 材料编号) VALUES (?, '010101', 'OLD')"_s,
                    {*row}));
        ASSERT_FALSE(db.hasColumn(u"hlb", u"系数"));
    }
    ASSERT_TRUE(file->opengcfile(path));
    store::Database &db = doc->projconn();
    EXPECT_EQ(db.scalar(u"SELECT nr FROM xtxx WHERE mc='版本'"_s).toString(), u"5"_s);
    EXPECT_TRUE(db.hasColumn(u"hlb", u"系数"));
    EXPECT_TRUE(db.hasColumn(u"b3y", u"机械编号"));
    EXPECT_TRUE(db.hasColumn(u"b3b", u"机械编号"));
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM hlb WHERE 材料编号='OLD'"_s).toInt(), 0);
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM hlb WHERE 输出=0"_s).toInt(), materials);
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM hlb WHERE 输出=1"_s).toInt(), machines);
    EXPECT_EQ(db.scalar(u"SELECT count(*) FROM hlb WHERE 系数<>1"_s).toInt(), 0);
}

// The upgrade is one unit: when the library cannot be read half-way (the quota contents of a
// version 3 file), the person is told, the file is not opened and stays exactly as it was, and
// no half-upgraded working copy is left to be saved over it.
TEST_F(Lifecycle, FailedUpgradeLeavesTheFileAsItWas)
{
    ASSERT_TRUE(state->libconn.open(folder().libraryPath()).ok());
    const QString quota = state->libconn.scalar(u"SELECT 定额编号 FROM dezck ORDER BY id LIMIT 1"_s)
                              .toString();
    const QString path = makeProject(u"三版坏库"_s);
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(path).ok());
        EXPECT_TRUE(db.exec(u"UPDATE xtxx SET nr='3' WHERE mc='版本'"_s));
        EXPECT_TRUE(db.exec(u"ALTER TABLE hlb DROP COLUMN 系数"_s));
        EXPECT_TRUE(db.exec(
            u"INSERT INTO b3j (项目编号, 定额编号, 定额编号1, 数量) VALUES ('010101', ?, ?, 1)"_s,
            {quota, quota}));
    }
    const auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_TRUE(state->libconn.exec(u"ALTER TABLE dezck RENAME TO dezck_gone"_s));

    EXPECT_FALSE(file->opengcfile(path));
    ASSERT_FALSE(prompt.messages.isEmpty());
    EXPECT_TRUE(prompt.texts().last().startsWith(u"工程文件格式升级失败"_s))
        << prompt.texts().last().toStdString();
    EXPECT_TRUE(prompt.texts().last().contains(u"定额库"_s)) << prompt.texts().last().toStdString();
    EXPECT_FALSE(file->isOpen());
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFile::exists(copyOf(path)));

    // With the library whole again, the same file opens and is upgraded.
    ASSERT_TRUE(state->libconn.exec(u"ALTER TABLE dezck_gone RENAME TO dezck"_s));
    ASSERT_TRUE(file->opengcfile(path));
    EXPECT_EQ(doc->projconn().scalar(u"SELECT nr FROM xtxx WHERE mc='版本'"_s).toString(), u"5"_s);
}

// A file made before the construction project's reports existed lists them once it is opened,
// before the single projects' reports, and opening it again adds nothing.
TEST_F(Lifecycle, OlderFilesGetTheConstructionProjectReports)
{
    const QString path = makeProject(u"旧报表"_s);
    int before = 0;
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(path).ok());
        EXPECT_TRUE(db.exec(u"DELETE FROM bb WHERE syid LIKE '00%'"_s));
        before = db.scalar(u"SELECT count(*) FROM bb"_s).toInt();
    }
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(file->opengcfile(path));
        store::Database &db = doc->projconn();
        EXPECT_EQ(db.scalar(u"SELECT count(*) FROM bb"_s).toInt(), before + 2);
        EXPECT_EQ(db.scalar(u"SELECT mc FROM bb ORDER BY syid LIMIT 1 OFFSET 1"_s).toString(),
                  u"建设项目总预算表"_s);
        EXPECT_EQ(db.scalar(u"SELECT trim(lb) FROM bb WHERE mc='建设项目总预算表'"_s).toString(),
                  u"3"_s);
        EXPECT_FALSE(file->isModified());
        ASSERT_TRUE(file->save());
        EXPECT_TRUE(file->close());
    }
}

// A file of version "3" that has some or all of the columns already is upgraded without a failed
// statement: only the missing columns are added.
TEST_F(Lifecycle, VersionThreeUpgradeAddsOnlyMissingColumns)
{
    const QList<QStringList> droppedCases{{},
                                          {u"hlb.系数"_s},
                                          {u"b3y.机械编号"_s, u"b3b.机械编号"_s}};
    int n = 0;
    for (const QStringList &dropped : droppedCases) {
        SCOPED_TRACE(dropped.join(u' ').toStdString());
        const QString path = makeProject(u"三版"_s + QString::number(++n));
        {
            store::Database db(store::FileKind::Project);
            ASSERT_TRUE(db.open(path).ok());
            EXPECT_TRUE(db.exec(u"UPDATE xtxx SET nr='3' WHERE mc='版本'"_s));
            for (const QString &column : dropped) {
                EXPECT_TRUE(db.exec(u"ALTER TABLE "_s + column.section(u'.', 0, 0)
                                    + u" DROP COLUMN "_s + column.section(u'.', 1)));
            }
        }
        const quint64 failures = doc->projconn().failureCount();
        ASSERT_TRUE(file->opengcfile(path));
        store::Database &db = doc->projconn();
        EXPECT_EQ(db.failureCount(), failures);
        EXPECT_EQ(db.scalar(u"SELECT nr FROM xtxx WHERE mc='版本'"_s).toString(), u"5"_s);
        for (const QString &column : {u"hlb.系数"_s, u"b3y.机械编号"_s, u"b3b.机械编号"_s})
            EXPECT_TRUE(db.hasColumn(column.section(u'.', 0, 0), column.section(u'.', 1)))
                << column.toStdString();
        file->close();
    }
}

// A save killed at any moment leaves the user's file either as it was or as the new version,
// never torn.
TEST_F(Lifecycle, KilledSaveLeavesAValidFile)
{
    const QString path = makeProject(u"断电"_s);
    const QString helper = QCoreApplication::applicationDirPath() + u"/save_loop"_s;
    ASSERT_TRUE(QFile::exists(helper));
    const quint32 seed = test::testSeed();
    SCOPED_TRACE("TELVANTA_TEST_SEED=" + std::to_string(seed));
    QRandomGenerator rng(seed);
    for (int attempt = 0; attempt < 6; ++attempt) {
        QProcess p;
        p.start(helper, {folder().root(), path});
        ASSERT_TRUE(p.waitForStarted());
        // Once a first save is through, kill it at a random moment of the following ones.
        QByteArray output;
        while (!output.contains("saved") && p.waitForReadyRead(20000))
            output += p.readAllStandardOutput();
        ASSERT_TRUE(output.contains("saved")) << "attempt " << attempt;
        QThread::msleep(rng.bounded(300));
        p.kill();
        p.waitForFinished();
        ASSERT_TRUE(store::isValidDatabaseFile(path)) << "attempt " << attempt;
        // The interrupted program's working copy is left for recovery; clear it for the next run.
        document::removeWorkingCopy(document::workingCopyPath(folder(), path));
    }
    EXPECT_GT(scalarOf(path, u"SELECT count(*) FROM b3j"_s).toInt(), 0);
}

namespace {

// The file-size limit of this process, lowered for a while: every write past it fails as it does
// on a full disk.
class DiskFull
{
public:
    explicit DiskFull(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit low = m_saved;
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~DiskFull() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Writing back onto a full disk keeps the working copy and says so; the user's file stays as it
// was, and the file cannot be closed by accident until it is saved or thrown away on purpose.
TEST_F(Lifecycle, FailedWriteBackKeepsTheWorkingCopy)
{
    const QString path = makeProject(u"满盘"_s);
    ASSERT_TRUE(file->opengcfile(path));
    EXPECT_TRUE(
        doc->projconn().exec(u"INSERT INTO b3j (项目编号, 项目名称) VALUES ('010101', '新行')"_s));
    doc->b2stale = true;
    const QByteArray before = bytesOf(path);
    const QString other = makeProject(u"另一个"_s);
    {
        DiskFull full(4096);
        EXPECT_FALSE(file->save().ok());
        ASSERT_FALSE(prompt.messages.isEmpty());
        EXPECT_TRUE(prompt.messages.last().text.startsWith(u"保存失败："_s));

        prompt.messages.clear();
        prompt.answers.enqueue(Prompt::Answer::Yes);
        EXPECT_FALSE(file->close());
        EXPECT_TRUE(prompt.messages.last().text.startsWith(u"保存失败："_s));
        EXPECT_TRUE(file->isOpen());
        EXPECT_TRUE(QFile::exists(copyOf(path)));

        // Opening another file is refused too while the first cannot be written.
        prompt.answers.enqueue(Prompt::Answer::Yes);
        EXPECT_FALSE(file->opengcfile(other));
        EXPECT_EQ(doc->gcpath, path);
    }
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(QDir(tempPath(u"projects"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(doc->projconn().scalar(u"SELECT count(*) FROM b3j"_s).toInt(), 1);

    // With room again the same file saves; or it can be thrown away on purpose.
    ASSERT_TRUE(file->save().ok());
    EXPECT_EQ(scalarOf(path, u"SELECT 项目名称 FROM b3j"_s), u"新行"_s);
    EXPECT_TRUE(file->close(document::CloseMode::Discard));
    EXPECT_FALSE(QFile::exists(copyOf(path)));
    EXPECT_FALSE(file->save().ok());
}

// A leftover working copy made from another folder's file of the same name is that file's work:
// it is offered for recovery and never saved into this one.
TEST_F(Lifecycle, LeftoverCopyOfAnotherFileOfTheSameNameIsNotUsed)
{
    QDir().mkpath(tempPath(u"A"_s));
    QDir().mkpath(tempPath(u"B"_s));
    const QString a = tempPath(u"A/同名.qvgc"_s);
    const QString b = tempPath(u"B/同名.qvgc"_s);
    ASSERT_TRUE(QFile::copy(makeProject(u"同名"_s), a));
    ASSERT_TRUE(QFile::rename(tempPath(u"projects/同名.qvgc"_s), b));
    // A's copy with an unsaved edit, left by a crash.
    ASSERT_TRUE(document::makeWorkingCopy(a, copyOf(a)).ok());
    {
        store::Database db(store::FileKind::Project);
        ASSERT_TRUE(db.open(copyOf(a)).ok());
        EXPECT_TRUE(db.exec(u"INSERT INTO b3j (项目编号, 项目名称) VALUES ('010101', 'A的修改')"_s));
    }
    // An unrelated file of that name in the project folder is not overwritten by the recovery.
    const QString unrelated = folder().projectsFolder() + u"/同名.qvgc"_s;
    ASSERT_TRUE(QFile::copy(b, unrelated));
    const QByteArray unrelatedBytes = bytesOf(unrelated);

    prompt.yesNoAnswers.enqueue(false);
    EXPECT_FALSE(file->opengcfile(b));
    EXPECT_EQ(document::recordedSource(copyOf(a)), a);
    EXPECT_EQ(scalarOf(copyOf(a), u"SELECT count(*) FROM b3j"_s), u"1"_s);

    prompt.yesNoAnswers.enqueue(true);
    ASSERT_TRUE(file->opengcfile(b));
    EXPECT_EQ(doc->projconn().scalar(u"SELECT count(*) FROM b3j"_s).toInt(), 0);
    EXPECT_EQ(document::recordedSource(copyOf(b)), b);
    EXPECT_EQ(bytesOf(unrelated), unrelatedBytes);
    EXPECT_EQ(scalarOf(folder().projectsFolder() + u"/同名(恢复).qvgc"_s,
                       u"SELECT 项目名称 FROM b3j"_s),
              u"A的修改"_s);
    ASSERT_TRUE(file->save().ok());
    EXPECT_EQ(scalarOf(b, u"SELECT count(*) FROM b3j"_s), u"0"_s);
}
