#pragma once

#include "store/program_folder.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace telvanta::test {

// A fresh program folder in a temporary directory, filled from the built share directory.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QString path(const QString &relative) const { return m_folder.path(relative); }
    const store::ProgramFolder &folder() const { return m_folder; }
    QString tempPath(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    store::ProgramFolder m_folder;
};

// The built share directory (library, template, settings) the program folder is filled from.
QString shareDir();

} // namespace telvanta::test
