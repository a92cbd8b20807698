/*
 * Test helpers: the share directory comes from a build-time macro, a fixture builds a fresh
 * program folder in a temporary directory and fills it, a seed is chosen that can be repeated, and
 * gtest parameter names are built from text or numbers. Each helper stands alone, with no shared
 * state.
 */
#include "tests/support/fixtures.h"

#include <QHash>
#include <QRandomGenerator>

#include <iostream>

namespace telvanta::test {

using namespace Qt::StringLiterals;

QString shareDir()
{
    return QStringLiteral(TELVANTA_TEST_SHARE_DIR);
}

void ProgramFolderTest::SetUp()
{
    // ASSERT_TRUE returns from SetUp on failure, so the folder is never built under an unusable
    // temporary directory.
    ASSERT_TRUE(m_dir.isValid());
    m_folder = store::ProgramFolder(m_dir.filePath(u"home"_s));
    Result<QStringList> r = m_folder.ensure(shareDir());
    // The error text from ensure becomes part of the gtest failure message.
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
}

quint32 testSeed()
{
    bool given = false;
    // toUInt clears given when the variable is unset or not an unsigned number, so a bad value
    // falls back to a system seed.
    quint32 seed = qEnvironmentVariable("TELVANTA_TEST_SEED").toUInt(&given);
    if (!given)
        seed = QRandomGenerator::system()->generate();
    std::cout << "random seed " << seed << " (TELVANTA_TEST_SEED=" << seed << " repeats it)"
              << std::endl;
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}

std::string paramName(const QString &text)
{
    static const QHash<QChar, const char *> words{{u'+', "Plus"},  {u'-', "Minus"}, {u'*', "Times"},
                                                  {u'/', "Div"},   {u'(', "Open"},  {u')', "Close"},
                                                  {u'.', "Dot"},   {u' ', "Sp"},    {u'\t', "Tab"},
                                                  {u'#', "Hash"},  {u'=', "Is"},    {u'%', "Pct"},
                                                  {u',', "Comma"}, {u'_', "_"}};
    std::string name;
    for (const QChar c : text) {
        // Only ASCII letters and digits are kept, because gtest parameter names may hold nothing
        // else.
        if (c.unicode() < 128 && c.isLetterOrNumber())
            name += char(c.unicode());
        else if (const char *word = words.value(c))
            name += word;
    }
    return name.empty() ? std::string("Empty") : name;
}

std::string paramName(double number)
{
    // Six decimals, then trailing zeros and a bare dot are cut: 3.0 gives "3.000000", then "3.",
    // then "3". Values below a millionth round to "0".
    QString text = QString::number(number, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return paramName(text);
}

} // namespace telvanta::test
