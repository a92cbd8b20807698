/*
 * Builds the library bar's search statements without reading their rows. Each search returns a
 * ListQuery holding the SQL and the single bound pattern for the caller to run. codeThenName still
 * runs one count to choose between the code and the name column, so the chosen column reflects the
 * library at the moment the query is built.
 */
#include "budget/library_search.h"

#include "store/database.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

QString containsPattern(const QString &text)
{
    QString p = text;
    // Backslash goes first so the escapes added for % and _ are not escaped again; for example,
    // 5%_x becomes %5\%\_x%.
    p.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u'%' + p + u'%';
}

namespace {

// The rows of `table` whose `code` column contains the text, or, when none does, whose `name`
// column does. The names come from this file, never from data.
ListQuery codeThenName(store::Database &library, const QString &columns, const QString &table,
                       const QString &code, const QString &name, const QString &text)
{
    const QString byCode = code + u" LIKE ? ESCAPE '\\'"_s;
    const QVariantList params{containsPattern(text)};
    // At least one code match fixes the statement to the code column, even if names would match
    // more rows.
    const bool found = library.scalar(u"SELECT count(*) FROM "_s + table + u" WHERE "_s + byCode,
                                      params, 0)
                           .toInt()
                       > 0;
    return {u"SELECT "_s + columns + u" FROM "_s + table + u" WHERE "_s
                + (found ? byCode : name + u" LIKE ? ESCAPE '\\'"_s) + u" ORDER BY "_s + code + u", id"_s,
            params};
}

} // namespace

ListQuery quotaSearch(store::Database &library, const QString &text)
{
    return codeThenName(library, u"id AS 序号, 编号, 名称, 单位, 技工工日, 普工工日"_s, u"dek"_s,
                        u"编号"_s, u"名称"_s, text);
}

ListQuery materialSearch(store::Database &library, const QString &table, const QString &text)
{
    // Any table other than clk_yh searches clk, so only these two names reach the SQL.
    const QString list = table == u"clk_yh"_s ? u"clk_yh"_s : u"clk"_s;
    return codeThenName(library, u"id AS 序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type"_s, list,
                        u"材料编号"_s, u"材料名称"_s, text);
}

ListQuery machineSearch(store::Database &library, const QString &text)
{
    return codeThenName(library, u"id AS 序号, 机械编号, 机械名称, 单位, 台班单价, 备注"_s, u"jxk"_s,
                        u"机械编号"_s, u"机械名称"_s, text);
}

} // namespace telvanta::budget
