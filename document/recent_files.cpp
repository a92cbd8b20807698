#include "document/recent_files.h"

#include "document/user_settings.h"
#include "base/shell.h"
#include "store/database.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>
#include <tuple>

namespace telvanta::document {

using namespace Qt::StringLiterals;

RecentFiles::RecentFiles(store::Database &sysconn, UserSettings &settings)
    : m_db(sysconn)
    , m_settings(settings)
{
}

void RecentFiles::touch(const QString &name, const QString &path, int newId, bool growNextId)
{
    if (!m_db.isOpen())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery q = m_db.query(u"SELECT rowid FROM filelist WHERE mc=?"_s, {name});
    if (q.next()) {
        if (!m_db.exec(u"UPDATE filelist SET timer=? WHERE rowid=?"_s, {now, q.value(0)}))
            return;
    } else {
        if (name.contains(u"未命名"_s))
            return;
        if (!m_db.exec(u"INSERT INTO filelist (id, mc, path, timer) VALUES (?, ?, ?, ?)"_s,
                       {newId, name, path, now}))
            return;
        if (growNextId)
            ++m_settings.nextfileid;
    }
    changed = true;
}

void RecentFiles::opened(const QString &name, const QString &path)
{
    touch(name, path, m_settings.nextfileid, true);
}

void RecentFiles::savedAs(const QString &name, const QString &path, int listedCount)
{
    touch(name, path, listedCount + 1, false);
}

QList<RecentEntry> RecentFiles::loadrecent()
{
    QList<RecentEntry> list;
    if (!m_db.isOpen())
        return list;
    struct Row
    {
        QString name, path;
    };
    QList<Row> rows;
    QSqlQuery q = m_db.query(u"SELECT mc, path FROM filelist ORDER BY timer DESC"_s);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    for (const Row &row : rows) {
        if (!fileexists(row.path)) {
            // A row that cannot be removed now is left out and tried again at the next refresh.
            std::ignore = m_db.exec(u"DELETE FROM filelist WHERE mc=?"_s, {row.name});
            continue;
        }
        if (!row.path.contains(u"qvgc"_s, Qt::CaseInsensitive))
            continue;
        const QFileInfo info(row.path);
        RecentEntry e;
        e.number = int(list.size()) + 1;
        e.name = row.name;
        e.size = QString::number(std::floor(double(info.size()) / 1024.0 + 0.5), 'f', 0) + u"KB"_s;
        e.modified = info.lastModified();
        e.path = row.path;
        list << e;
    }
    return list;
}

QString RecentFiles::menuCaption(int n, const QString &path)
{
    const QString shown = path.size() > 30 ? path.left(12) + u"..."_s + path.right(14) : path;
    return u"&"_s + QString::number(n) + u' ' + shown;
}

} // namespace telvanta::document
