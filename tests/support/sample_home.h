#pragma once

// The program folder with the sample projects, for the tests that read them: ctest builds it once
// per run (fixture "samples", its folder in TELVANTA_SAMPLE_HOME) and each test executable copies
// it, so a test may change its copy; run by hand without the fixture, the executable builds its
// own with data/samples/build_samples.sh. Needs TELVANTA_SOURCE_DIR and TELVANTA_CLI.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace telvanta::test {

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

// Fills `home` with the sample program folder: a copy of the one ctest built, else one built here.
inline ::testing::AssertionResult fillSampleHome(const QString &home)
{
    const QString built = qEnvironmentVariable("TELVANTA_SAMPLE_HOME");
    if (!built.isEmpty()) {
        if (!copyFolder(built, home))
            return ::testing::AssertionFailure() << "cannot copy " << built.toStdString();
        return ::testing::AssertionSuccess();
    }
    QProcess p;
    p.start(QStringLiteral("bash"),
            {QStringLiteral(TELVANTA_SOURCE_DIR "/data/samples/build_samples.sh"),
             QStringLiteral(TELVANTA_CLI), home});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return ::testing::AssertionFailure()
               << "build_samples.sh failed: " << p.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace telvanta::test
