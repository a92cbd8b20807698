#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace telvanta::store {
class Database;
}

namespace telvanta::document {

struct UserSettings;

// One listed recent file, as the quick wizard's list shows it.
struct RecentEntry
{
    int number = 0; // 1, 2, … in the list
    QString name;   // mc: the file's base name
    QString size;   // "N" + "KB"
    QDateTime modified;
    QString path;
};

// The recent-file list: table filelist of the settings file.
class RecentFiles
{
public:
    RecentFiles(store::Database &sysconn, UserSettings &settings);

    // After opening a file: a new row (id = nextfileid, which then grows) unless a row with the
    // name exists or the name contains "未命名"; otherwise the first found row's timer is set.
    void opened(const QString &name, const QString &path);
    // After saving under a new name: as opened(), but a new row's id is the number of listed
    // entries plus 1 and nextfileid stays.
    void savedAs(const QString &name, const QString &path, int listedCount);

    // loadrecent: reads the rows newest first, removes the rows whose file no longer exists and
    // lists the project files.
    QList<RecentEntry> loadrecent();

    // The file menu caption of entry n: "&n path", a path of more than 30 characters shortened
    // to its first 12 characters, "..." and its last 14.
    static QString menuCaption(int n, const QString &path);

    // Set when a row was added or touched; the wizard refreshes its list then.
    bool changed = false;

private:
    void touch(const QString &name, const QString &path, int newId, bool growNextId);

    store::Database &m_db;
    UserSettings &m_settings;
};

} // namespace telvanta::document
