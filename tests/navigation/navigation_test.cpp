// The navigation engine: the quick wizard's folders, the single projects of the tree and the
// quota rows taken from another project file.

#include "app/startup.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "navigation/project_folders.h"
#include "navigation/reference_data.h"
#include "navigation/single_projects.h"
#include "store/database.h"
#include "store/process_state.h"
#include "tests/app/sample_project.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

// The gcxx rows as "索引 项目编号 项目名称" in 索引 order.
QStringList treeRows(store::Database &db)
{
    // Ordering by 索引 text puts a group before its children, since 0102 sorts before 010201, so the
    // list reads in tree order.
    QStringList rows;
    QSqlQuery q = db.query(u"SELECT 索引, 项目编号, 项目名称 FROM gcxx ORDER BY 索引"_s);
    while (q.next())
        rows << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
    return rows;
}

} // namespace

// Tests of file operations on the projects folder. touch makes a one-byte file, and prompt
// supplies queued yes/no answers and records the messages shown.
class Folders : public test::ProgramFolderTest
{
protected:
    QString projects() { return folder().projectsFolder(); }
    void touch(const QString &path)
    {
        QFile f(path);
        // ASSERT here returns only from touch, so the calling test carries on after a failed
        // create.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Tests queue answers in yesNoAnswers before each call that asks, and compare texts() with the
    // messages expected.
    ScriptedPrompt prompt;
};

TEST_F(Folders, ListsProjectFilesWithoutWorkingCopies)
{
    touch(projects() + u"/甲.qvgc"_s);
    touch(projects() + u"/~$乙.qvgc"_s);
    touch(projects() + u"/说明.txt"_s);
    // Only 甲 is listed: the ~$ file counts as a working copy and the .txt file is no project. The
    // one-byte file shows as 0KB.
    const QList<navigation::FolderEntry> list = navigation::listfolder(projects());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().name, u"甲"_s);
    EXPECT_EQ(list.first().size, u"0KB"_s);
    // countProjectFiles skips the same two files.
    EXPECT_EQ(navigation::countProjectFiles(projects()), 1);
}

TEST_F(Folders, NewProjectFromTemplateAndItsRefusals)
{
    // An empty name makes 未命名工程 from 空白工程.
    const QString made = navigation::newProjectFile(folder(), prompt, projects(), QString(),
                                                    u"空白工程"_s);
    // An empty name falls back to 未命名工程, and the result is the full path of a valid database file.
    EXPECT_EQ(made, projects() + u"/未命名工程.qvgc"_s);
    EXPECT_TRUE(store::isValidDatabaseFile(made));
    struct Case
    {
        QString name, templ, message;
    };
    // The refusals are an existing name, a missing template, a template given with a path, and a
    // name holding a path.
    const QList<Case> refused{
        {u"未命名工程"_s, u"空白工程"_s, u"新建的工程名称已经存在！"_s},
        {u"新工程"_s, u"山区模板"_s, u"新建的工程,没有相关模板文件！"_s},
        {u"新工程"_s, u"../我的工程/未命名工程"_s, u"新建的工程,没有相关模板文件！"_s},
        {u"../新工程"_s, u"空白工程"_s, u"对不起！输入名称不能包含路径！"_s},
    };
    for (const Case &c : refused) {
        // Clearing first makes texts() hold only this case's message.
        prompt.messages.clear();
        EXPECT_TRUE(
            navigation::newProjectFile(folder(), prompt, projects(), c.name, c.templ).isEmpty());
        EXPECT_EQ(prompt.texts(), QStringList{c.message}) << c.name.toStdString();
    }
    // No refusal left a file behind; only the first project exists.
    EXPECT_EQ(QDir(projects()).entryList(QDir::Files), QStringList{u"未命名工程.qvgc"_s});
}

TEST_F(Folders, DeletedFileIsKeptInTheBackupFolderUnlessDeletedThere)
{
    touch(projects() + u"/甲.qvgc"_s);
    // Answering no keeps the file and returns false.
    prompt.yesNoAnswers.enqueue(false);
    EXPECT_FALSE(navigation::deleteProjectFile(folder(), prompt, projects(), u"甲"_s));
    EXPECT_TRUE(QFileInfo::exists(projects() + u"/甲.qvgc"_s));

    prompt.yesNoAnswers.enqueue(true);
    // Answering yes moves the file out of the projects folder into 备份文件.
    EXPECT_TRUE(navigation::deleteProjectFile(folder(), prompt, projects(), u"甲"_s));
    EXPECT_FALSE(QFileInfo::exists(projects() + u"/甲.qvgc"_s));
    const QString backup = path(u"备份文件"_s);
    EXPECT_TRUE(QFileInfo::exists(backup + u"/甲.qvgc"_s));
    EXPECT_EQ(prompt.texts().last(), u"是否删除当前[甲]工程文件？"_s);

    prompt.yesNoAnswers.enqueue(true);
    // Deleting inside the backup folder asks a different question and removes the file for good.
    EXPECT_TRUE(navigation::deleteProjectFile(folder(), prompt, backup, u"甲"_s));
    EXPECT_EQ(prompt.texts().last(), u"是否完全删除当前[甲]工程文件,不可恢复？"_s);
    EXPECT_FALSE(QFileInfo::exists(backup + u"/甲.qvgc"_s));
}

TEST_F(Folders, FolderManager)
{
    // The returned full path of the new folder is what the later calls take.
    const Result<QString> made = navigation::createFolder(projects(), u"二期"_s);
    ASSERT_TRUE(made.ok());
    // A name that climbs out of the parent with ../ is refused.
    EXPECT_FALSE(navigation::createFolder(projects(), u"../外面"_s).ok());
    touch(*made + u"/甲.qvgc"_s);
    // A folder that still holds files is not deleted.
    prompt.yesNoAnswers.enqueue(true);
    // Even with yes queued, the folder still holds 甲.qvgc, so the delete fails with a message.
    EXPECT_FALSE(navigation::deleteFolder(prompt, *made));
    EXPECT_EQ(prompt.texts().last(), u"对不起！不能删除当前项目！"_s);
    EXPECT_TRUE(QFileInfo::exists(*made + u"/甲.qvgc"_s));
    // 我的工程 keeps its name; another folder is renamed within its parent.
    EXPECT_FALSE(navigation::renameFolder(projects(), u"别的"_s).ok());
    // The folder stays within its parent, and its new path is returned.
    const Result<QString> renamed = navigation::renameFolder(*made, u"三期"_s);
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(*renamed, projects() + u"/三期"_s);
    EXPECT_TRUE(navigation::renameProjectFile(*renamed, u"甲"_s, u"乙"_s).ok());
    EXPECT_TRUE(QFileInfo::exists(*renamed + u"/乙.qvgc"_s));
    // A new file name holding a path is refused.
    EXPECT_FALSE(navigation::renameProjectFile(*renamed, u"乙"_s, u"../乙"_s).ok());
    // Emptying the folder is what lets the following delete succeed.
    QFile::remove(*renamed + u"/乙.qvgc"_s);
    prompt.yesNoAnswers.enqueue(true);
    EXPECT_TRUE(navigation::deleteFolder(prompt, *renamed));
    EXPECT_FALSE(QFileInfo::exists(*renamed));
}

// A project file open in a document: the sample single project 010101 under the root.
class SingleProjects : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // Order matters. The base SetUp makes the program folder, and the state is built on it and
        // loaded. The document then takes the state and prompt, and only then is the sample
        // project made and opened on the state's connection.
        test::ProgramFolderTest::SetUp();
        state = std::make_unique<store::ProcessState>(folder());
        app::loadMain(*state);
        doc = std::make_unique<budget::BudgetDocument>(*state, prompt);
        path = test::makeSampleProject(folder(), tempPath(u"样例.qvgc"_s));
        ASSERT_TRUE(db().open(path).ok());
        doc->curprojno = u"010101"_s;
    }
    // The project connection lives in the process state, so document code and test queries share
    // it.
    store::Database &db() { return state->projconn; }
    int count(const QString &sql, const QVariantList &params = {})
    {
        // Parameters bind to the ? placeholders in order.
        return db().scalar(sql, params, -1).toInt();
    }
    // ASSERT here returns only from run, so the calling test continues after a failed statement.
    void run(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << sql.toStdString(); }
    // A quota row of 010101 with two detail rows.
    qint64 addQuotaRow(const QString &project = u"010101"_s)
    {
        // The new row's id becomes hlb.bh of the detail rows, which is how tests trace copies
        // later.
        const auto id = db().insert(u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 数量, sort, subsort) "
                                    "VALUES (?, 'TXL1-001', '直埋光缆', 2, 1, 1)"_s,
                                    {project});
        EXPECT_TRUE(id.has_value());
        // Both detail rows carry factor 2.5, so a copy's factor can be compared against it.
        for (const QString &m : {u"M1"_s, u"M2"_s})
            EXPECT_TRUE(db().exec(
                u"INSERT INTO hlb (bh, 项目编号, 材料编号, 数量, 系数) VALUES (?, ?, ?, 1, 2.5)"_s,
                {*id, project, m}));
        return *id;
    }

    ScriptedPrompt prompt;
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<budget::BudgetDocument> doc;
    QString path;
};

TEST_F(SingleProjects, PasteAfterTheSecondOfAGroupMovesTheFollowingOnesDown)
{
    // This moves 010101 into group G as its first child, with 乙 and 丙 after it and a second group
    // H. The paste then has a following sibling to shift and a neighbouring group to leave alone.
    run(u"UPDATE gcxx SET 索引='010201' WHERE 项目编号='010101'"_s);
    run(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('G', '一组', '0102'), "
        "('B', '乙', '010202'), ('C', '丙', '010203'), ('H', '二组', '0103'), ('D', '丁', '010301')"_s);
    const qint64 quota = addQuotaRow();
    // The tree loads with 乙 selected, the node the paste goes after.
    const document::ProjectTree tree = document::loadlist(*doc, u"乙"_s);
    ASSERT_EQ(tree.nodes.at(tree.selected).name, u"乙"_s);

    // This pastes a copy of 010101 as number P named 复制. The label returned puts the number in
    // brackets before the name.
    const std::optional<QString> made = navigation::confirmNode(*doc, tree, tree.selected,
                                                                navigation::NodeDialog::PasteProject,
                                                                u"P"_s, u"复制"_s, u"010101"_s);
    ASSERT_EQ(made, u"[P]复制"_s);
    // P takes 010203, the slot after 乙. 丙 moves from 010203 to 010204, while H and 丁 keep their
    // indexes.
    EXPECT_EQ(treeRows(db()),
              (QStringList{u"01 01 建设项目"_s, u"0102 G 一组"_s, u"010201 010101 光缆线路"_s,
                           u"010202 B 乙"_s, u"010203 P [P]复制"_s, u"010204 C 丙"_s,
                           u"0103 H 二组"_s, u"010301 D 丁"_s}));
    // The paste makes the copy the current project.
    EXPECT_EQ(doc->curprojno, u"P"_s);
    // Every row is copied; the copies' detail rows point at the copied quota row, with their factor.
    for (const QString &table : {u"b3j"_s, u"b3y"_s, u"B2"_s, u"B5J"_s, u"B1"_s, u"hlb"_s})
        EXPECT_EQ(count(u"SELECT count(*) FROM "_s + table + u" WHERE 项目编号='P'"_s),
                  count(u"SELECT count(*) FROM "_s + table + u" WHERE 项目编号='010101'"_s))
            << table.toStdString();
    // The copy's b3j row has a new id, and both hlb copies point at it with factor 2.5 kept.
    const qint64 copy = db().scalar(
                                u"SELECT id FROM b3j WHERE 项目编号='P' AND 定额编号='TXL1-001'"_s)
                            .toLongLong();
    EXPECT_NE(copy, quota);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE 项目编号='P' AND bh=? AND 系数=2.5"_s, {copy}),
              2);
    // xtbl holds the copy's name under T with 编号 2 and its number under 编号 0.
    EXPECT_EQ(db().scalar(u"SELECT 值 FROM xtbl WHERE 项目编号='P' AND 变量='T' AND 编号=2"_s)
                  .toString(),
              u"复制"_s);
    EXPECT_EQ(db().scalar(u"SELECT 值 FROM xtbl WHERE 项目编号='P' AND 变量='T' AND 编号=0"_s)
                  .toString(),
              u"P"_s);

    // The earlier telecom edition has no instrument table, but the detail rows come all the same.
    state->libedition = store::Edition::Earlier;
    // After the state's edition is switched to Earlier, the tree is reloaded and pasted into again
    // after 乙.
    const document::ProjectTree again = document::loadlist(*doc, u"乙"_s);
    ASSERT_EQ(navigation::confirmNode(*doc, again, again.selected,
                                      navigation::NodeDialog::PasteProject, u"Q"_s, u"再复制"_s,
                                      u"010101"_s),
              u"[Q]再复制"_s);
    // The second copy Q also gets both detail rows on its own quota row.
    const qint64 second = db().scalar(
                                  u"SELECT id FROM b3j WHERE 项目编号='Q' AND 定额编号='TXL1-001'"_s)
                              .toLongLong();
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE 项目编号='Q' AND bh=? AND 系数=2.5"_s,
                    {second}),
              2);
}

TEST_F(SingleProjects, RefusalsLeaveTheTreeAsItWas)
{
    // Adding B gives the dialog a number already in use.
    run(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('B', '乙', '010102')"_s);
    const document::ProjectTree tree = document::loadlist(*doc, u"光缆线路"_s);
    // This snapshot is compared after each refusal to prove nothing was written.
    const QStringList before = treeRows(db());
    struct Case
    {
        QString number, name, message;
    };
    // The cases are a missing number, a missing name, and B's existing number, each with its own
    // message.
    const QList<Case> cases{{QString(), u"新"_s, u"请输入项目编号!"_s},
                            {u"N"_s, QString(), u"请输入项目名称!"_s},
                            {u"B"_s, u"新"_s, u"项目编号已存在,请重新输入!"_s}};
    for (const Case &c : cases) {
        prompt.messages.clear();
        EXPECT_FALSE(navigation::confirmNode(*doc, tree, tree.selected,
                                             navigation::NodeDialog::PasteProject, c.number, c.name,
                                             u"010101"_s));
        EXPECT_EQ(prompt.texts(), QStringList{c.message});
        EXPECT_EQ(treeRows(db()), before);
    }
    // Renaming in the name box.
    prompt.messages.clear();
    // An empty name and a name another node holds are both refused, and their messages accumulate
    // in order.
    EXPECT_FALSE(navigation::renameNode(*doc, u"光缆线路"_s, QString()));
    EXPECT_FALSE(navigation::renameNode(*doc, u"光缆线路"_s, u"乙"_s));
    EXPECT_EQ(prompt.texts(), (QStringList{u"项目名称不能为空！"_s, u"乙的工程已存在！"_s}));
    // A new, unused name is written to gcxx.
    EXPECT_TRUE(navigation::renameNode(*doc, u"光缆线路"_s, u"光缆线路一段"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM gcxx WHERE 项目名称='光缆线路一段'"_s), 1);
}

TEST_F(SingleProjects, AFileWithoutSingleProjectsShowsNone)
{
    // gcname is set first so the test can see loadlist clear it.
    doc->gcname = u"光缆线路"_s;
    run(u"DELETE FROM gcxx WHERE 项目编号='010101'"_s);
    // With no single project and no name to select, the root at index 0 is selected. The current
    // fields are cleared, and the name falls back to the root's 建设项目.
    const document::ProjectTree tree = document::loadlist(*doc, QString());
    EXPECT_EQ(tree.selected, 0);
    EXPECT_TRUE(doc->curprojno.isEmpty());
    EXPECT_TRUE(doc->gcname.isEmpty());
    EXPECT_EQ(doc->curprojname, u"建设项目"_s);
}

TEST_F(SingleProjects, NewGroupAndEditedNode)
{
    run(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('G1', '一组', '0101'), ('G2', '二组', '0102')"_s);
    document::ProjectTree tree = document::loadlist(*doc, u"建设项目"_s);
    ASSERT_EQ(tree.selected, 0);
    // The two groups count as the root's children.
    EXPECT_EQ(navigation::childCount(tree, 0), 2);
    // A new group under the root takes the next free index after 0102.
    EXPECT_EQ(navigation::confirmNode(*doc, tree, 0, navigation::NodeDialog::NewGroup, u"G3"_s,
                                      u"三组"_s, {}),
              u"三组"_s);
    EXPECT_EQ(db().scalar(u"SELECT 索引 FROM gcxx WHERE 项目编号='G3'"_s).toString(), u"0103"_s);
    // A group's number is refused when another node holds it, a single project included; its
    // own number is kept.
    tree = document::loadlist(*doc, u"三组"_s);
    // G1 belongs to another group and 010101 to a single project; both are refused, and each
    // number stays on one row.
    for (const QString &taken : {u"G1"_s, u"010101"_s}) {
        EXPECT_EQ(navigation::confirmNode(*doc, tree, tree.selected,
                                          navigation::NodeDialog::EditNode, taken, u"第三组"_s, {}),
                  std::nullopt);
        EXPECT_EQ(prompt.texts().last(), u"项目编号已存在,请重新输入!"_s);
        EXPECT_EQ(count(u"SELECT count(*) FROM gcxx WHERE 项目编号=?"_s, {taken}), 1);
    }
    // Keeping its own number G3 is no clash, so the edit goes through.
    EXPECT_EQ(navigation::confirmNode(*doc, tree, tree.selected, navigation::NodeDialog::EditNode,
                                      u"G3"_s, u"第三组"_s, {}),
              u"第三组"_s);
}

// A group is deleted by its own row: a single project whose number it shares (an older file may
// have one) keeps its row and its tables.
TEST_F(SingleProjects, DeletingAGroupNeverReachesASingleProjectOfTheSameNumber)
{
    // Single project 010101 gets a quota row and two hlb rows, counted before the same-numbered
    // group is added.
    addQuotaRow();
    const int quotaRows = count(u"SELECT count(*) FROM b3j WHERE 项目编号='010101'"_s);
    run(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010101', '同号组', '0102')"_s);
    document::ProjectTree tree = document::loadlist(*doc, u"同号组"_s);
    // Level 1 confirms the selected node is the group and not the single project.
    ASSERT_EQ(tree.nodes.at(tree.selected).level(), 1);
    ASSERT_TRUE(navigation::deleteNode(*doc, tree.nodes.at(tree.selected)));
    // Only the group's row goes, even though it shares number 010101.
    EXPECT_EQ(count(u"SELECT count(*) FROM gcxx WHERE 项目名称='同号组'"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM gcxx WHERE 项目编号='010101'"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM b3j WHERE 项目编号='010101'"_s), quotaRows);
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE 项目编号='010101'"_s), 2);
}

TEST_F(SingleProjects, DeleteRemovesEveryRowButTheQuantityLines)
{
    // This adds rows of 010101 and of an unrelated project X, then a gcl line and an xtbl entry
    // for 010101.
    addQuotaRow();
    addQuotaRow(u"X"_s);
    run(u"INSERT INTO gcl (记录号, 计算式) VALUES (1, '2*3')"_s);
    run(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES ('010101', 'C', 5, '1')"_s);
    const document::ProjectTree tree = document::loadlist(*doc, u"光缆线路"_s);
    ASSERT_TRUE(navigation::deleteNode(*doc, tree.nodes.at(tree.selected)));
    for (const QString &table :
         {u"gcxx"_s, u"b3j"_s, u"b3y"_s, u"hlb"_s, u"B1"_s, u"B2"_s, u"B5J"_s, u"xtbl"_s})
        EXPECT_EQ(count(u"SELECT count(*) FROM "_s + table + u" WHERE 项目编号='010101'"_s), 0)
            << table.toStdString();
    // X's detail rows survive, so the delete is confined to 010101.
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE 项目编号='X'"_s), 2);
    // gcl is not matched by 项目编号 and keeps its line.
    EXPECT_EQ(count(u"SELECT count(*) FROM gcl"_s), 1);
}

// A node's figures: a single project its own table one and two totals, a group and the
// construction project the sums over the single projects under them (the window's pane and the
// command line's info read the same figures).
TEST_F(SingleProjects, GroupsShowTheSumsOfTheirSingleProjects)
{
    // 010101 sits directly under the root beside group G, which holds 甲 and 乙.
    run(u"UPDATE gcxx SET 索引='010101' WHERE 项目编号='010101'"_s);
    run(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('G', '一组', '0102'), ('A', '甲', '010201'), "
        "('B', '乙', '010202')"_s);
    // Emptying B1 and B2 leaves only the figures inserted here.
    run(u"DELETE FROM B1"_s);
    run(u"DELETE FROM B2"_s);
    // Cost comes from RecType 4 rows: root 100+20.5+30=150.5, group G 20.5+30=50.5.
    run(u"INSERT INTO B1 (项目编号, RecType, 总价值_人民币) VALUES ('010101', 4, 100), ('A', 4, 20.5), ('B', 4, 30)"_s);
    // Fee comes from OPTION 0 rows: root 80+10+5=95, group G 10+5=15.
    run(u"INSERT INTO B2 (项目编号, OPTION, 合计) VALUES ('010101', 0, 80), ('A', 0, 10), ('B', 0, 5)"_s);
    const QList<document::ProjectNode> nodes = document::readNodes(db());
    // An unknown name yields default figures, which would then fail the caption check.
    const auto figures = [&](const QString &name) {
        for (int i = 0; i < nodes.size(); ++i) {
            if (nodes.at(i).name == name)
                return document::nodeFigures(db(), nodes, i);
        }
        return document::NodeFigures{};
    };
    const struct
    {
        QString name;
        QString caption;
        double cost;
        double fee;
    } cases[] = {
        {u"建设项目"_s, u"项目属性(01)"_s, 150.5, 95},
        {u"一组"_s, u"项目属性(G)"_s, 50.5, 15},
        {u"乙"_s, u"项目属性(B)"_s, 30, 5},
        {u"光缆线路"_s, u"项目属性(010101)"_s, 100, 80},
    };
    for (const auto &c : cases) {
        const document::NodeFigures f = figures(c.name);
        // The caption carries the node's number, 01 for the root.
        EXPECT_EQ(f.caption, c.caption) << c.name.toStdString();
        EXPECT_DOUBLE_EQ(f.cost, c.cost) << c.name.toStdString();
        EXPECT_DOUBLE_EQ(f.fee, c.fee) << c.name.toStdString();
    }
}

TEST_F(SingleProjects, RenumberingTwelveGivesTwoDigitSuffixes)
{
    // Removing the sample project leaves the twelve below as the only single projects.
    run(u"DELETE FROM gcxx WHERE 项目编号='010101'"_s);
    // Numbered N101 … N112, listed in the opposite order.
    for (int i = 12; i >= 1; --i)
        run(u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('%1', '工程%1', '0101%2')"_s
                .arg(u"N"_s + QString::number(100 + i))
                .arg(13 - i, 2, 10, QLatin1Char('0')));
    // i=12 is inserted as N112 at suffix 01 and i=1 as N101 at suffix 12. After renumbering, N101
    // holds 01 and N112 holds 12, and 10 to 12 stay two digits.
    ASSERT_TRUE(navigation::renumberSingleProjects(*doc));
    QStringList suffixes;
    // Length 6 picks single-project rows, and mid(4) keeps their last two characters.
    QSqlQuery q = db().query(u"SELECT 索引 FROM gcxx WHERE length(索引)=6 ORDER BY 项目编号"_s);
    while (q.next())
        suffixes << q.value(0).toString().mid(4);
    EXPECT_EQ(suffixes, (QStringList{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s,
                                     u"08"_s, u"09"_s, u"10"_s, u"11"_s, u"12"_s}));
}

TEST_F(SingleProjects, QuotaRowsOfAnotherFileComeWithTheirDetailRows)
{
    // The other file: a quota row with three detail rows (factor 2.5), and a column of its own.
    const QString otherPath = test::makeSampleProject(folder(), tempPath(u"其他.qvgc"_s));
    QList<qint64> ids;
    {
        // The inner scope closes this connection before OtherProjectFile opens the same file.
        store::Database other(store::FileKind::Project);
        ASSERT_TRUE(other.open(otherPath).ok());
        // This adds a b3j column whose quoted name holds SQL punctuation; the gcxx count read at
        // the end must still be 2.
        ASSERT_TRUE(other.exec(u"ALTER TABLE b3j ADD COLUMN \"x); DROP TABLE gcxx; --\" TEXT"_s));
        for (const QString &code : {u"TXL2-010"_s, u"TXL2-020"_s}) {
            // Two quota rows carry quantity 3.5 and rate 1.1; only the first gets detail rows.
            const auto id = other.insert(
                u"INSERT INTO b3j (项目编号, 定额编号, 定额编号1, 项目名称, 数量, 单位技工, "
                "subsort, sort, rate) VALUES ('010101', ?, ?, '敷设', 3.5, 1.2, 1, 1, 1.1)"_s,
                {code, code});
            ASSERT_TRUE(id);
            ids << *id;
        }
        for (const QString &m : {u"M1"_s, u"M2"_s, u"M3"_s})
            ASSERT_TRUE(other.exec(
                u"INSERT INTO hlb (bh, 项目编号, 材料编号, 数量, 系数) VALUES (?, '010101', ?, 1, 2.5)"_s,
                {ids.first(), m}));
    }
    navigation::OtherProjectFile other;
    ASSERT_TRUE(other.open(otherPath));
    // The other file's tree opens on its single project 光缆线路.
    const document::ProjectTree tree = other.tree();
    ASSERT_EQ(tree.nodes.at(tree.selected).name, u"光缆线路"_s);
    const std::optional<QList<navigation::QuotaRow>> rows = other.rows(u"光缆线路"_s);
    ASSERT_TRUE(rows);
    // An unknown project name gives no rows at all.
    EXPECT_FALSE(other.rows(u"无此工程"_s));
    // The generated rows (小计, 合计, 总计) come after the last linked row.
    EXPECT_EQ(rows->size(), 5);
    // Two linked rows plus the three generated ones make 5, and the generated ones come last.
    EXPECT_TRUE(rows->last().generated);

    const int before = count(u"SELECT count(*) FROM b3j"_s);
    Progress progress;
    // Of ids.first() and 999999 only the first exists, so one row is copied and 1 returned.
    EXPECT_EQ(other.copyRows(*doc, {ids.first(), 999999}, 2, progress), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM b3j"_s), before + 1);
    const qint64 copy = db().scalar(u"SELECT id FROM b3j WHERE 定额编号='TXL2-010'"_s).toLongLong();
    // The copy joins the document's current project 010101.
    EXPECT_EQ(db().scalar(u"SELECT 项目编号 FROM b3j WHERE id=?"_s, {copy}).toString(), u"010101"_s);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT 数量 FROM b3j WHERE id=?"_s, {copy}).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT rate FROM b3j WHERE id=?"_s, {copy}).toDouble(), 1.1);
    // All three detail rows follow the copy, but with factor 1 instead of the source's 2.5.
    EXPECT_EQ(count(u"SELECT count(*) FROM hlb WHERE bh=? AND 项目编号='010101' AND 系数=1"_s,
                    {copy}),
              3);
    // Copying sets both clstale and jxstale on the document.
    EXPECT_TRUE(doc->clstale);
    EXPECT_TRUE(doc->jxstale);
    other.close();
    // The other file was only read.
    store::Database check(store::FileKind::Project);
    ASSERT_TRUE(check.open(otherPath).ok());
    // The other file still holds the sample's two gcxx rows and its three detail rows with factor
    // 2.5.
    EXPECT_EQ(check.scalar(u"SELECT count(*) FROM gcxx"_s).toInt(), 2);
    EXPECT_EQ(check.scalar(u"SELECT count(*) FROM hlb WHERE 系数=2.5"_s).toInt(), 3);
}
