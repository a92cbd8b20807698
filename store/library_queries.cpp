#include "store/library_queries.h"

#include "store/database.h"

#include <QSqlQuery>

namespace telvanta::store {

using namespace Qt::StringLiterals;

Result<std::optional<QString>> libraryName(Database &library)
{
    QSqlQuery q = library.query(u"SELECT name FROM Variants"_s);
    if (!q.isActive())
        return Database::lastFailure();
    if (!q.next())
        return std::optional<QString>();
    return std::optional<QString>(q.value(0).toString());
}

} // namespace telvanta::store
