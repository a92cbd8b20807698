#pragma once

// The line sample project (示例光缆线路工程.qvgc) for the calculator tests: the program folder
// that ctest built once for its run (fixture "samples", TELVANTA_SAMPLE_HOME) is copied once per
// test executable, and each test works on a copy of the project file of its own; run by hand
// without the fixture, the executable builds the samples itself.

#include "store/program_folder.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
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
        const QString built = qEnvironmentVariable("TELVANTA_SAMPLE_HOME");
        if (!built.isEmpty()) {
            QDirIterator it(built, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString target = home + u'/' + QDir(built).relativeFilePath(path);
                ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()) && QFile::copy(path, target));
            }
        } else {
            QProcess p;
            p.start(QStringLiteral("bash"),
                    {QStringLiteral(TELVANTA_SOURCE_DIR "/data/samples/build_samples.sh"),
                     QStringLiteral(TELVANTA_CLI), home});
            ASSERT_TRUE(p.waitForFinished(600000));
            ASSERT_EQ(p.exitCode(), 0);
        }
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
