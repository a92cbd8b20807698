#pragma once

// The line sample project for the report tests, one copy per test executable: the samples that
// ctest built once for its run (fixture "samples", folder in TELVANTA_SAMPLE_HOME) are copied,
// so a test may change its copy; run by hand without them, the executable builds its own.

#include "store/database.h"
#include "store/program_folder.h"
#include "tests/reports/pdf_support.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace telvanta::test {

// The text without any white space: poppler spaces the characters of a line as they fall.
inline QString flat(QString text)
{
    static const QRegularExpression space(QStringLiteral("[\\s\u3000]+"));
    return text.remove(space);
}

inline const QString kProject = QStringLiteral("010101");

// Copies the folder `from` with everything in it to `to`.
inline bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QDir(from).relativeFilePath(path).prepend(u'/');
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

class SampleReports : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        home = dir->filePath(QStringLiteral("home"));
        const QString built = qEnvironmentVariable("TELVANTA_SAMPLE_HOME");
        if (!built.isEmpty()) {
            ASSERT_TRUE(copyFolder(built, home)) << built.toStdString();
        } else {
            int code = -1;
            runProgram(QStringLiteral("bash"),
                       {QStringLiteral(TELVANTA_SOURCE_DIR "/data/samples/build_samples.sh"),
                        QStringLiteral(TELVANTA_CLI), home},
                       &code);
            ASSERT_EQ(code, 0);
        }
        file = home + QStringLiteral("/我的工程/示例光缆线路工程.qvgc");
        station = home + QStringLiteral("/我的工程/示例基站设备安装工程.qvgc");
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(file));
        ASSERT_TRUE(db.open(file, store::Database::OpenMode::ReadOnly));
    }

    store::ProgramFolder folder() const { return store::ProgramFolder(home); }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline QString home;
    static inline QString file;    // the cable-line sample: two single projects
    static inline QString station; // the base-station sample
    store::Database db{store::FileKind::Project};
};

} // namespace telvanta::test
