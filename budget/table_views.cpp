/*
 * Describes, for each edition of the project file, which budget tables exist, which of their
 * columns are shown under which captions, and in what order their rows are read. tableViews builds
 * that list anew on each call, and findView and viewFor pick one entry from it by key or by table
 * name. viewStatement and viewOrder turn an entry into one SELECT for a single project, and
 * readView runs it. Each row holds one value per listed column, in list order, so TableView::value
 * can find a field by its column name.
 */
#include "budget/table_views.h"

#include "store/database.h"

#include "store/schema.h"

#include <QSqlQuery>

#include <algorithm>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// Turns (column, caption) pairs into view columns; an empty caption means the column shows under
// its own name, so the statement needs no alias for it.
QList<ViewColumn> cols(std::initializer_list<std::pair<QString, QString>> list)
{
    QList<ViewColumn> out;
    for (const auto &[column, caption] : list)
        out.append({column, caption.isEmpty() ? column : caption});
    return out;
}

// The column set shared by the material tables: summary adds the SOURCE column before 备注, and
// foreignName puts 外文名称 where 规格程式 would stand.
QList<ViewColumn> materialColumns(bool summary, bool foreignName)
{
    QList<ViewColumn> c = cols({{u"序号"_s, {}}, {u"材料编号"_s, {}}, {u"名称"_s, {}}});
    c.append(foreignName ? ViewColumn{u"外文名称"_s, u"外文名称"_s}
                         : ViewColumn{u"规格程式"_s, u"规格程式"_s});
    c += cols(
        {{u"单位"_s, {}}, {u"数量"_s, {}}, {u"单价"_s, {}}, {u"合计"_s, {}}, {u"TYPE"_s, u"类别"_s}});
    if (summary)
        c.append({u"SOURCE"_s, u"材料来源"_s});
    c += cols({{u"备注"_s, {}}, {u"auto"_s, u"自动"_s}, {u"id"_s, {}}});
    return c;
}

// The column set shared by the machine and instrument tables; only the caption of the 机械名称 column
// differs between them.
QList<ViewColumn> machineColumns(const QString &nameCaption)
{
    return cols({{u"序号"_s, {}},
                 {u"定额编号"_s, {}},
                 {u"项目名称"_s, {}},
                 {u"机械名称"_s, nameCaption},
                 {u"单位"_s, {}},
                 {u"数量"_s, {}},
                 {u"单位数量"_s, {}},
                 {u"单位单价"_s, {}},
                 {u"结算数量"_s, {}},
                 {u"结算合价"_s, {}},
                 {u"备注"_s, {}},
                 {u"auto"_s, u"自动"_s},
                 {u"id"_s, {}}});
}

} // namespace

// Builds a fresh list on every call, in a fixed order; the lookups below return the first entry
// that matches.
QList<TableView> tableViews(store::Edition edition)
{
    const bool first = edition == store::Edition::Earlier;
    QList<TableView> views;
    // The earlier edition's table two also shows 技工费 and 普工费, while the later one shows only 合计;
    // table one's later captions and column order differ as well.
    if (first) {
        views.append({View::TableOne,
                      u"B1"_s,
                      u"预算总表"_s,
                      cols({{u"序号"_s, {}},
                            {u"表编号"_s, {}},
                            {u"工程或费用名称"_s, {}},
                            {u"建筑工程"_s, {}},
                            {u"需要安装的设备"_s, {}},
                            {u"安装工程"_s, {}},
                            {u"不需安装的设备"_s, {}},
                            {u"其他费用"_s, {}},
                            {u"预备费"_s, {}},
                            {u"总价值_人民币"_s, {}},
                            {u"总价值_外币"_s, {}},
                            {u"auto"_s, u"自动"_s},
                            {u"id"_s, {}}}),
                      {u"sort"_s}});
        views.append({View::TableTwo,
                      u"B2"_s,
                      u"工程费用结算表"_s,
                      cols({{u"序号"_s, {}},
                            {u"费用名称"_s, {}},
                            {u"依据和算法"_s, {}},
                            {u"技工费"_s, {}},
                            {u"普工费"_s, {}},
                            {u"合计"_s, {}},
                            {u"备注"_s, {}},
                            {u"OPTION"_s, {}},
                            {u"id"_s, {}}}),
                      {u"sort"_s}});
    } else {
        views.append({View::TableOne,
                      u"B1"_s,
                      u"预算总表"_s,
                      cols({{u"序号"_s, {}},
                            {u"表编号"_s, {}},
                            {u"工程或费用名称"_s, {}},
                            {u"建筑工程"_s, u"小型建筑工程费"_s},
                            {u"需要安装的设备"_s, {}},
                            {u"不需安装的设备"_s, {}},
                            {u"安装工程"_s, u"建筑安装工程费"_s},
                            {u"其他费用"_s, {}},
                            {u"预备费"_s, {}},
                            {u"总价值_人民币"_s, {}},
                            {u"总价值_外币"_s, {}},
                            {u"auto"_s, u"自动"_s},
                            {u"id"_s, {}}}),
                      {u"sort"_s}});
        views.append({View::TableTwo,
                      u"B2"_s,
                      u"工程费用结算表"_s,
                      cols({{u"序号"_s, {}},
                            {u"费用名称"_s, {}},
                            {u"依据和算法"_s, {}},
                            {u"合计"_s, {}},
                            {u"备注"_s, {}},
                            {u"OPTION"_s, {}},
                            {u"id"_s, {}}}),
                      {u"sort"_s}});
    }
    // Quotas is appended for both editions, so the fallback in viewFor always finds an entry.
    views.append({View::Quotas,
                  u"b3j"_s,
                  u"工程量预算表(甲)"_s,
                  cols({{u"序号"_s, {}},
                        {u"定额编号"_s, {}},
                        {u"项目名称"_s, {}},
                        {u"单位"_s, {}},
                        {u"数量"_s, {}},
                        {u"单位技工"_s, {}},
                        {u"单位普工"_s, {}},
                        {u"结算技工"_s, {}},
                        {u"结算普工"_s, {}},
                        {u"rate"_s, u"系数1"_s},
                        {u"rate1"_s, u"系数2"_s},
                        {u"备注"_s, {}},
                        {u"定额编号1"_s, {}},
                        {u"id"_s, {}}}),
                  {u"subsort"_s, u"sort"_s, u"id"_s}});
    views.append({View::Machines,
                  u"b3y"_s,
                  u"工程量机械表(乙)"_s,
                  machineColumns(u"机械名称"_s),
                  {u"subsort"_s, u"sort"_s, u"id"_s}});
    views.append({View::Instruments,
                  u"b3b"_s,
                  u"工程量仪器表(丙)"_s,
                  machineColumns(u"仪表名称"_s),
                  {u"subsort"_s, u"sort"_s, u"id"_s}});
    views.append(
        {View::MaterialSummary, u"b4"_s, u"主材汇总表"_s, materialColumns(true, false), {u"sort"_s}});
    // The lines of each class, then the total lines (class 小计), whatever the code points of
    // the class names; in B4J the reused materials (sort1 2) last.
    const QString totalsLast = u"TYPE='小计'"_s;
    views.append({View::MainMaterials,
                  u"B4J"_s,
                  u"主要材料表(甲)"_s,
                  materialColumns(false, false),
                  {u"sort1"_s, totalsLast, u"type"_s, u"subsort"_s, u"sort"_s}});
    // Like the B4J order but without sort1, so these tables group by the totals flag first.
    const QStringList sourceOrder{totalsLast, u"type"_s, u"subsort"_s, u"sort"_s};
    views.append({View::OwnerMaterials, u"B4J_JL"_s, u"局领材料表(甲)"_s,
                  materialColumns(false, false), sourceOrder});
    views.append({View::InstalledEquipment, u"B4J_XY"_s, u"需要安装的设备表(甲)"_s,
                  materialColumns(false, false), sourceOrder});
    views.append({View::UninstalledEquipment, u"B4J_BX"_s, u"不需安装的设备表(甲)"_s,
                  materialColumns(false, false), sourceOrder});
    // The imported tables show 外文名称 only in the later edition; the earlier edition keeps 规格程式.
    views.append({View::ImportedMaterials, u"B4Y_ZC"_s, u"引进器材表乙(主材)"_s,
                  materialColumns(false, !first), sourceOrder});
    views.append({View::ImportedInstalledEquipment, u"B4Y"_s, u"引进器材表乙(需要安装)"_s,
                  materialColumns(false, !first), sourceOrder});
    views.append({View::ImportedUninstalledEquipment, u"B4Y_BX"_s, u"引进器材表乙(不需安装)"_s,
                  materialColumns(false, !first), sourceOrder});
    if (first) {
        views.append({View::OtherCosts,
                      u"B5J"_s,
                      u"工程建设其他费用(甲)"_s,
                      cols({{u"序号"_s, {}},
                            {u"费用名称"_s, {}},
                            {u"单位"_s, {}},
                            {u"数量"_s, {}},
                            {u"单价"_s, {}},
                            {u"合计"_s, {}},
                            {u"备注"_s, {}},
                            {u"NEEDED"_s, u"自动"_s},
                            {u"option"_s, {}},
                            {u"id"_s, {}}}),
                      {u"sort"_s}});
    } else {
        // In the later edition the 备注 column is shown as 计算依据及方法 and note takes the caption 备注, so
        // the statement's aliases stay distinct.
        views.append({View::OtherCosts,
                      u"B5J"_s,
                      u"工程建设其他费用(甲)"_s,
                      cols({{u"序号"_s, {}},
                            {u"费用名称"_s, {}},
                            {u"备注"_s, u"计算依据及方法"_s},
                            {u"合计"_s, u"金额"_s},
                            {u"note"_s, u"备注"_s},
                            {u"NEEDED"_s, u"自动"_s},
                            {u"option"_s, {}},
                            {u"id"_s, {}}}),
                      {u"sort"_s}});
    }
    views.append({View::ImportedOtherCosts,
                  u"B5Y"_s,
                  u"引进工程其他费用(乙)"_s,
                  cols({{u"序号"_s, {}},
                        {u"费用名称"_s, {}},
                        {u"单位"_s, {}},
                        {u"数量"_s, {}},
                        {u"单价_外币"_s, {}},
                        {u"单价_折合人民币"_s, {}},
                        {u"合计_外币"_s, {}},
                        {u"合计_折合人民币"_s, {}},
                        {u"备注"_s, {}},
                        {u"NEEDED"_s, u"自动"_s},
                        {u"option"_s, {}},
                        {u"id"_s, {}}}),
                  {u"subsort"_s, u"sort"_s}});
    return views;
}

// Matches the stored column name, not the caption, and ignores case; returns -1 when the column is
// not in the view.
int TableView::indexOf(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An index outside 0 .. size-1 yields an empty string rather than failing.
QString TableView::columnAt(int index) const
{
    return index >= 0 && index < columns.size() ? columns.at(index).column : QString();
}

// Relies on readView's rows keeping the view's column order. An unknown column, or a row shorter
// than the index, gives a null QVariant.
QVariant TableView::value(const QVariantList &row, const QString &column) const
{
    const int i = indexOf(column);
    return i >= 0 ? row.value(i) : QVariant();
}

// A string that names no key leaves key empty, so only the table name can match. Otherwise either
// the key or the table name (ignoring case) selects the first matching view.
std::optional<TableView> findView(const QString &keyOrTable, store::Edition edition)
{
    const std::optional<View> key = viewFromKey(keyOrTable);
    for (const TableView &v : tableViews(edition)) {
        if (v.key == key || v.table.compare(keyOrTable, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

// Falls back to the Quotas view when the edition has no view with that key.
TableView viewFor(View view, store::Edition edition)
{
    const QList<TableView> views = tableViews(edition);
    const auto of = [&](View wanted) {
        return std::find_if(views.cbegin(), views.cend(),
                            [&](const TableView &v) { return v.key == wanted; });
    };
    const auto found = of(view);
    // Dereferencing the Quotas search is valid because tableViews appends Quotas for both
    // editions.
    return found != views.cend() ? *found : *of(View::Quotas);
}

// An unknown key or table name yields the Quotas view, never an error.
TableView viewFor(const QString &keyOrTable, store::Edition edition)
{
    if (std::optional<TableView> found = findView(keyOrTable, edition))
        return *found;
    return viewFor(View::Quotas, edition);
}

// Builds the statement with one placeholder, bound to the project number by readView.
QString viewStatement(const TableView &view)
{
    QStringList select;
    for (const ViewColumn &c : view.columns) {
        // A column is aliased only when its caption differs from its name. For example, rate is
        // selected as rate AS 系数1, while 序号 is selected plainly.
        select << (c.caption == c.column
                       ? store::quoted(c.column)
                       : store::quoted(c.column) + u" AS "_s + store::quoted(c.caption));
    }
    return u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + store::quoted(view.table)
           + u" WHERE 项目编号=? ORDER BY "_s + viewOrder(view);
}

// Returns the database's last failure when the statement does not run; otherwise it returns every
// row of the project, possibly none.
Result<QList<QVariantList>> readView(store::Database &db, const TableView &view,
                                     const QString &project)
{
    QSqlQuery q = db.query(viewStatement(view), {project});
    if (!q.isActive())
        return store::Database::lastFailure();
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        // Reads by position, exactly view.columns.size() values, so the row indexes line up with
        // indexOf.
        for (int i = 0; i < view.columns.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// Joins the view's order entries into the ORDER BY clause; entries that are column names are
// quoted.
QString viewOrder(const TableView &view)
{
    QStringList order;
    // An entry is a column, or an expression written here in the code (never from data).
    for (const QString &o : view.order)
        order << (o.contains(u'=') ? o : store::quoted(o));
    // id is appended as the final tiebreak unless the view already lists it. The Quotas order,
    // subsort, sort, id, therefore gains nothing, while B4J ends in sort, id.
    if (!view.order.contains(u"id"_s))
        order << u"id"_s;
    return order.join(u", "_s);
}

} // namespace telvanta::budget
