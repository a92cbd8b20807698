#include "base/scripted_prompt.h"
#include "base/shell.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;

TEST(Shell, BasenameStripsEveryFolderAndTheExtension)
{
    const std::pair<QString, QString> cases[] = {
        {u"D:\\工程\\甲.qvgc"_s, u"甲"_s},
        {u"D:\\工程\\甲"_s, u""_s},
        {u"D:\\工程\\甲.乙.qvgc"_s, u"甲"_s},
        {u"/home/user/我的工程/光缆工程.qvgc"_s, u"光缆工程"_s},
        {u"a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\深.qvgc"_s, u"深"_s},
        {u"C:/mixed\\sep/ 名称 .qvgc"_s, u"名称"_s},
        {u"plain.qvgc"_s, u"plain"_s},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(basename(path), expected) << path.toStdString();
}

TEST(Shell, ShellcopyWritesCompleteTargetAndFailsCleanly)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"源.bin"_s);
    const QString target = dir.filePath(u"目标.bin"_s);
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray data(3 * 1024 * 1024 + 17, 'x');
    f.write(data);
    f.close();

    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    EXPECT_TRUE(shellcopy(source, target));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), data);
    t.close();

    // A missing source leaves the existing target untouched.
    EXPECT_FALSE(shellcopy(dir.filePath(u"missing"_s), target));
    EXPECT_EQ(QFileInfo(target).size(), data.size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(Shell, FileexistsOnlyForReadableFiles)
{
    QTemporaryDir dir;
    EXPECT_FALSE(fileexists(dir.filePath(u"none"_s)));
    EXPECT_FALSE(fileexists(dir.path()));
    EXPECT_FALSE(fileexists(QString()));
    QFile f(dir.filePath(u"有.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(fileexists(f.fileName()));
}

// The decisions after the file dialog: missing file, overwrite question, extension test.
TEST(Shell, ChoosefileDecisions)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(u"甲.qvgc"_s);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString wrongExt = dir.filePath(u"乙.txt"_s);
    QFile w(wrongExt);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.close();
    const QString missing = dir.filePath(u"丙.qvgc"_s);
    // Dots in a folder's name or in the file's own name are not its extension.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"li.ming"_s));
    const QString dotted = dir.filePath(u"li.ming/光缆v1.2.qvgc"_s);
    QFile d(dotted);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.close();

    struct Case
    {
        QString chosen;
        QString mode;
        bool overwrite;
        QString expected;
        QString message;
    };
    const QString filter = u"通信工程|*.qvgc|"_s;
    const Case cases[] = {
        {QString(), u"1"_s, false, QString(), QString()},
        {existing, u"1"_s, false, existing, QString()},
        {missing, u"1"_s, false, QString(), u"对不起！你要打开的文件不存在！"_s},
        {wrongExt, u"1"_s, false, QString(), u"对不起！当前[乙]文件不是有效文件！"_s},
        {missing, u"2"_s, false, missing, QString()},
        {existing, u"2"_s, true, existing, u"请注意！当前文件已存在,是否覆盖"_s},
        {existing, u"2"_s, false, QString(), u"请注意！当前文件已存在,是否覆盖"_s},
        {dir.filePath(u"丁.QVGC"_s), u"2"_s, false, dir.filePath(u"丁.QVGC"_s), QString()},
        {dotted, u"1"_s, false, dotted, QString()},
        {dir.filePath(u"li.ming/a.b.c.d.qvgc"_s), u"2"_s, false,
         dir.filePath(u"li.ming/a.b.c.d.qvgc"_s), QString()},
        {dir.filePath(u"li.ming/戊.qvgc.txt"_s), u"2"_s, false, QString(),
         u"对不起！当前[戊]文件不是有效文件！"_s},
    };
    for (const Case &c : cases) {
        ScriptedPrompt prompt;
        prompt.files.enqueue(c.chosen);
        prompt.yesNoAnswers.enqueue(c.overwrite);
        const QString got = choosefile(prompt, u"默认"_s, c.mode, dir.path(), u"打开"_s, filter,
                                       u"qvgc"_s);
        EXPECT_EQ(got, c.expected) << c.chosen.toStdString();
        if (c.message.isEmpty())
            EXPECT_TRUE(prompt.messages.isEmpty()) << c.chosen.toStdString();
        else
            EXPECT_TRUE(prompt.saw(c.message)) << c.chosen.toStdString();
        ASSERT_EQ(prompt.fileRequests.size(), 1);
        EXPECT_EQ(prompt.fileRequests.first().filter, filter);
    }
}

// Names from data (a project's name, a report's) become plain file names inside their folder.
TEST(Shell, PlainFileNames)
{
    const std::pair<QString, QString> cases[] = {
        {u"示例光缆线路工程"_s, u"示例光缆线路工程"_s},
        {u"a/b\\c"_s, u"a_b_c"_s},
        {u"../../etc/passwd"_s, u"_.._etc_passwd"_s},
        {u"..\\x"_s, u"_x"_s},
        {u".hidden"_s, u"hidden"_s},
        {u"表:一*?\"<>|"_s, u"表_一______"_s},
        {u"  "_s, u"未命名"_s},
        {u".."_s, u"未命名"_s},
        {u"行\n二"_s, u"行_二"_s},
    };
    for (const auto &[text, name] : cases)
        EXPECT_EQ(plainFileName(text), name) << text.toStdString();
}
