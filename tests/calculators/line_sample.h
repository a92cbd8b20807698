#pragma once

// The line sample project (示例光缆线路工程.qvgc) for the calculator tests: the program folder
// that ctest built once for its run (fixture "samples", TELVANTA_SAMPLE_HOME) is copied once per
// test executable, and each test works on a copy of the project file of its own; run by hand
// without the fixture, the executable builds the samples itself.

#include "store/program_folder.h"
#include "tests/support/fixtures.h"
#include "tests/support/sample_home.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace telvanta::test {

class LineSampleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        home = dir->filePath(QStringLiteral("home"));
        ASSERT_TRUE(fillSampleHome(home));
        sample = home + QStringLiteral("/我的工程/示例光缆线路工程.qvgc");
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(sample));
        ASSERT_TRUE(copies.isValid());
        file = copies.filePath(QStringLiteral("光缆线路.qvgc"));
        ASSERT_TRUE(QFile::copy(sample, file));
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    }

    store::ProgramFolder folder() const { return store::ProgramFolder(home); }

    static QByteArray hashOf(const QString &path)
    {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline QString home;
    static inline QString sample;
    QTemporaryDir copies;
    QString file; // this test's copy of the line sample
};

} // namespace telvanta::test
