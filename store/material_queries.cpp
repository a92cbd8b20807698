#include "store/material_queries.h"

#include "store/database.h"

namespace telvanta::store {

using namespace Qt::StringLiterals;

void removeMaterial(Database &db, const QString &table, const QString &project, const QString &code)
{
    db.run(u"DELETE FROM "_s + db.table(table) + u" WHERE 材料编号=? AND 项目编号=?"_s,
           {code, project});
}

bool inUserMaterials(Database &library, const QString &code)
{
    return library.scalar(u"SELECT count(*) FROM clk_yh WHERE 材料编号=?"_s, {code}, 0).toInt() > 0;
}

} // namespace telvanta::store
