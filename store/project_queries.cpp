#include "store/project_queries.h"

#include "store/database.h"

#include <QSqlQuery>

namespace telvanta::store {

using namespace Qt::StringLiterals;

std::optional<QString> projectNumberNamed(Database &db, const QString &name)
{
    QSqlQuery q = db.query(u"SELECT 项目编号 FROM gcxx WHERE 项目名称=?"_s, {name});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool projectNumberUsed(Database &db, const QString &number, bool whenUnreadable)
{
    return db.scalar(u"SELECT count(*) FROM gcxx WHERE 项目编号=?"_s, {number},
                     whenUnreadable ? 1 : 0)
               .toInt()
           > 0;
}

void storeProjectCost(Database &db, const QString &number, const QVariant &cost)
{
    db.run(u"UPDATE gcxx SET 造价=? WHERE 项目编号=?"_s, {cost, number});
}

Result<void> storeShownProjectName(Database &db, const QString &name)
{
    return db.exec(u"UPDATE xtxx SET nr=? WHERE mc='工程名称'"_s, {name});
}

std::optional<QString> projectVariable(Database &db, const QString &project, const QString &group,
                                       int number)
{
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery q = db.query(u"SELECT 值 FROM xtbl WHERE 项目编号=? AND 变量=? AND 编号=?"_s,
                           {project, group, number});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

} // namespace telvanta::store
