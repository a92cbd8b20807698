#include "base/logging.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Warnings reach the log file in the program folder; debug messages do not; a log past its limit
// is moved aside when the next run starts.
TEST(Logging, WarningsGoToTheLogFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"telvanta.log"_s);
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(1024 * 1024 + 1, 'x'));
    }
    ASSERT_TRUE(telvanta::installLogFile(path));
    EXPECT_TRUE(QFile::exists(path + u".1"_s));
    qCWarning(lcStore) << "failed: SELECT 1 | 数据库已锁定";
    qCDebug(lcStore) << "only for the developer";
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(u"warning telvanta.store: failed: SELECT 1 | 数据库已锁定"_s))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"only for the developer"_s));
    EXPECT_LT(text.size(), 1000);
}
