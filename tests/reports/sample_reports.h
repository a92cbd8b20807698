#pragma once

// The line sample project for the report tests, one copy per test executable: the samples that
// ctest built once for its run (fixture "samples", folder in TELVANTA_SAMPLE_HOME) are copied,
// so a test may change its copy; run by hand without them, the executable builds its own.

#include "store/database.h"
#include "store/program_folder.h"
#include "tests/reports/pdf_support.h"
#include "tests/support/fixtures.h"
#include "tests/support/sample_home.h"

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

class SampleReports : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        home = dir->filePath(QStringLiteral("home"));
        ASSERT_TRUE(fillSampleHome(home));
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
