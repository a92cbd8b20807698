#include "budget/library_search.h"

#include "store/database.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

QString containsPattern(const QString &text)
{
    QString p = text;
    p.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u'%' + p + u'%';
}

ListQuery quotaSearch(store::Database &library, const QString &text)
{
    const QString columns = u"SELECT id AS 序号, 编号, 名称, 单位, 技工工日, 普工工日 FROM dek WHERE "_s;
    const QString byCode = u"编号 LIKE ? ESCAPE '\\'"_s;
    const QVariantList params{containsPattern(text)};
    const bool found
        = library.scalar(u"SELECT count(*) FROM dek WHERE "_s + byCode, params, 0).toInt() > 0;
    return {columns + (found ? byCode : u"名称 LIKE ? ESCAPE '\\'"_s) + u" ORDER BY 编号, id"_s, params};
}

} // namespace telvanta::budget
