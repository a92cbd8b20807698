#include "base/logging.h"

Q_LOGGING_CATEGORY(lcStore, "telvanta.store")
Q_LOGGING_CATEGORY(lcApp, "telvanta.app")
Q_LOGGING_CATEGORY(lcCalc, "telvanta.calc")
Q_LOGGING_CATEGORY(lcBudget, "telvanta.budget")
Q_LOGGING_CATEGORY(lcSettings, "telvanta.settings")
Q_LOGGING_CATEGORY(lcLibrary, "telvanta.library")

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cstdio>
#include <memory>

namespace telvanta {

namespace {

std::unique_ptr<QFile> g_log;
QMutex g_logMutex;
QtMessageHandler g_previous = nullptr;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "message";
}

void writeLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg) {
        const QMutexLocker lock(&g_logMutex);
        if (g_log && g_log->isOpen()) {
            const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8()
                                    + ' ' + levelName(type) + ' '
                                    + (context.category ? context.category : "default") + ": "
                                    + message.toUtf8() + '\n';
            g_log->write(line);
            g_log->flush();
        }
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

bool installLogFile(const QString &path)
{
    constexpr qint64 kLimit = 1024 * 1024;
    if (QFileInfo(path).size() > kLimit) {
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    {
        const QMutexLocker lock(&g_logMutex);
        g_log = std::move(file);
    }
    if (!g_previous)
        g_previous = qInstallMessageHandler(writeLog);
    return true;
}

} // namespace telvanta
