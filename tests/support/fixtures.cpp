#include "tests/support/fixtures.h"

namespace telvanta::test {

using namespace Qt::StringLiterals;

QString shareDir()
{
    return QStringLiteral(TELVANTA_TEST_SHARE_DIR);
}

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_folder = store::ProgramFolder(m_dir.filePath(u"home"_s));
    Result<QStringList> r = m_folder.ensure(shareDir());
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
}

} // namespace telvanta::test
