#include "store/quota_queries.h"

#include "store/database.h"

#include <QSqlQuery>

namespace telvanta::store {

using namespace Qt::StringLiterals;

QuotaDays quotaDays(Database &db, const QString &project, QuotaChapters chapters)
{
    QSqlQuery q = db.query(
        chapters == QuotaChapters::PoleLines
            ? u"SELECT sum(结算技工), sum(结算普工), sum(结算技工+结算普工) FROM b3j "
              "WHERE 项目编号=? AND mainsort=0 AND 章号 LIKE '5YD%'"_s
            : u"SELECT sum(结算技工), sum(结算普工), sum(结算技工+结算普工) FROM b3j "
              "WHERE 项目编号=? AND mainsort=0"_s,
        {project});
    if (!q.next())
        return {};
    return {q.value(0), q.value(1), q.value(2)};
}

void deleteDetailRows(Database &db, qint64 quotaRow)
{
    db.run(u"DELETE FROM hlb WHERE bh=?"_s, {quotaRow});
}

} // namespace telvanta::store
