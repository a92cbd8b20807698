#pragma once

#include "store/program_folder.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

// The seed of a test's random choices: TELVANTA_TEST_SEED when it is set (to repeat a run), else
// a new one. It is printed and recorded with the test's result, so a failing run can be repeated.
quint32 testSeed();

// A readable name of a parameterised case for gtest and ctest: letters and digits as they are,
// the signs of a formula in words ("2*(3+4)" gives "2TimesOpen3Plus4Close"), other characters
// left out; "Empty" when nothing is left.
std::string paramName(const QString &text);
// The same for a number: "345.67" gives "345Dot67", -3 "Minus3".
std::string paramName(double number);

} // namespace telvanta::test
