/*
 * Computes a view's column layout. It starts from one default ColumnLayout per view column and
 * applies settings by column name, which vary with the view and the library edition. Columns turns
 * each name into an index through the TableView and skips names the view lacks, so a later call
 * for the same column replaces an earlier setting. viewLayout sets the shared defaults first, then
 * the widths, formats, centring, highlights and tint of each view, and last hides the outline
 * column.
 */
#include "budget/view_layout.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The layout of a view's columns, which are named by their table columns (names the view does
// not show are passed over, so one list serves the layouts of both editions).
class Columns
{
public:
    Columns(ViewLayout &layout, const TableView &view)
        : m_layout(layout)
        , m_view(view)
    {
    }

    // Each pair sets one column's width in twips; a second call for the same name replaces the
    // width.
    void widths(std::initializer_list<std::pair<QStringView, int>> list)
    {
        for (const auto &[name, twips] : list)
            each({name}, [twips = twips](ColumnLayout &c) { c.twips = twips; });
    }
    void formats(std::initializer_list<QStringView> names, const QString &format)
    {
        each(names, [&format](ColumnLayout &c) { c.format = format; });
    }
    void centered(std::initializer_list<QStringView> names)
    {
        each(names, [](ColumnLayout &c) { c.centered = true; });
    }
    void fit(std::initializer_list<QStringView> names)
    {
        each(names, [](ColumnLayout &c) { c.fitContents = true; });
    }
    void highlight(std::initializer_list<QStringView> names)
    {
        each(names, [](ColumnLayout &c) { c.highlighted = true; });
    }
    void hide(std::initializer_list<QStringView> names)
    {
        each(names, [](ColumnLayout &c) { c.hidden = true; });
    }
    // The TableView's index for the name; each and the outline and total columns treat a negative
    // result as no such column.
    int indexOf(QStringView name) const { return m_view.indexOf(name.toString()); }

private:
    template<typename F>
    void each(std::initializer_list<QStringView> names, F set)
    {
        for (QStringView name : names) {
            const int c = indexOf(name);
            if (c >= 0 && c < m_layout.columns.size())
                set(m_layout.columns[c]);
        }
    }

    ViewLayout &m_layout;
    const TableView &m_view;
};

} // namespace

ViewLayout viewLayout(const TableView &view, store::Edition edition)
{
    // The Earlier edition takes the first branch in TableTwo and OtherCosts; any other edition
    // uses the later column set.
    const bool first = edition == store::Edition::Earlier;
    const View key = view.key;
    ViewLayout l;
    // Sized from view.columns, so an index from the TableView addresses the same column in the
    // layout.
    l.columns.resize(view.columns.size());
    Columns c(l, view);
    c.widths({{u"序号", 600}});
    c.hide({u"id"});
    // Both views get a 400-twip header, where the default is 300, and captions on two lines.
    if (key == View::TableOne || key == View::ImportedOtherCosts) {
        l.headerTwips = 400;
        l.twoLineCaptions = true;
    }

    if (key == View::TableOne) {
        // Narrow figure columns under two-line captions (they widen for longer figures), so the
        // whole table fits a 1366-pixel screen beside the project tree.
        const QList<QStringView> figures{u"建筑工程",       u"需要安装的设备", u"安装工程",
                                         u"不需安装的设备", u"其他费用",       u"预备费",
                                         u"总价值_人民币",  u"总价值_外币"};
        for (QStringView figure : figures)
            c.widths({{figure, 1050}});
        // At twipsToPixels's division by 15, 2500 twips are 166 pixels; fit then lets the name
        // column widen to its contents.
        c.widths({{u"表编号", 800}, {u"工程或费用名称", 2500}, {u"auto", 600}});
        c.fit({u"工程或费用名称"});
        c.formats({u"建筑工程", u"需要安装的设备", u"安装工程", u"不需安装的设备", u"其他费用",
                   u"预备费", u"总价值_人民币", u"总价值_外币"},
                  u"0.00"_s);
        c.highlight({u"总价值_人民币", u"总价值_外币"});
    } else if (key == View::TableTwo) {
        c.widths({{u"费用名称", 3000}, {u"依据和算法", 3000}});
        // The Earlier edition has separate 技工费 and 普工费 columns beside 合计; the other edition has
        // only 合计 and 备注. Each branch names just the columns it expects.
        if (first) {
            c.widths({{u"技工费", 1100}, {u"普工费", 1100}, {u"合计", 1200}});
            c.formats({u"技工费", u"普工费", u"合计"}, u"0.00"_s);
            c.highlight({u"技工费", u"普工费", u"合计"});
        } else {
            c.widths({{u"合计", 1500}, {u"备注", 3000}});
            c.formats({u"合计"}, u"0.00"_s);
            c.highlight({u"合计"});
        }
        c.fit({u"费用名称"});
        // The outline column's index is -1 when the view has no OPTION column; the column itself
        // is hidden at the end of viewLayout.
        l.outlineColumn = c.indexOf(u"OPTION");
    } else if (key == View::Quotas) {
        c.widths({{u"定额编号", 1000}, {u"项目名称", 3300}});
        c.fit({u"项目名称"});
        c.centered({u"单位"});
        c.hide({u"定额编号1"});
        c.formats({u"数量"}, u"0.000"_s);
        c.formats({u"结算技工", u"结算普工"}, u"0.00"_s);
        c.highlight({u"结算技工", u"结算普工"});
        l.runningNumbers = true;
        l.bookmarks = true;
        l.tint = RowTint::GeneratedRows;
    } else if (key == View::Machines || key == View::Instruments) {
        c.widths({{u"定额编号", 1000}, {u"项目名称", 3000}, {u"机械名称", 1500}});
        c.fit({u"项目名称", u"机械名称"});
        c.centered({u"单位"});
        // 结算数量 with the three decimals the amount is computed from (6.545 台班, not 6.54).
        c.formats({u"结算数量"}, u"0.000"_s);
        c.formats({u"结算合价"}, u"0.00"_s);
        c.highlight({u"结算数量", u"结算合价"});
        l.runningNumbers = true;
        l.tint = RowTint::LastRow;
    } else if (key == View::OtherCosts) {
        c.widths({{u"费用名称", 3000}});
        if (first) {
            // 500 twips give NEEDED a narrow column of 33 pixels.
            c.widths({{u"备注", 2500}, {u"NEEDED", 500}});
            c.fit({u"备注"});
            c.formats({u"合计"}, u"0.00"_s);
            c.highlight({u"合计"});
        } else {
            // 备注 is shown as 计算依据及方法, 合计 as 金额, note as 备注.
            c.widths({{u"备注", 2500}, {u"合计", 1200}, {u"note", 2500}});
            c.fit({u"备注"});
            c.formats({u"合计"}, u"0.00"_s);
            c.highlight({u"备注"});
        }
        // Set after the edition branch, so both editions share it; it is -1 when the view has no
        // 合计.
        l.totalColumn = c.indexOf(u"合计");
        l.outlineColumn = c.indexOf(u"option");
    } else if (key == View::ImportedOtherCosts) {
        c.widths({{u"费用名称", 3000},
                  {u"合计_外币", 1200},
                  {u"合计_折合人民币", 1200},
                  {u"备注", 2000}});
        c.fit({u"费用名称"});
        c.formats({u"合计_外币", u"合计_折合人民币"}, u"0.00"_s);
        c.highlight({u"合计_外币", u"合计_折合人民币"});
    } else if (isMaterialView(key)) {
        // The per-source tables show their 备注 where the summary shows the source.
        const QStringView sourceOrRemark = key == View::MaterialSummary ? u"SOURCE" : u"备注";
        c.widths({{u"名称", 3000},
                  {u"规格程式", 1000},
                  {u"外文名称", 1000},
                  {u"单位", 800},
                  {u"TYPE", 1000},
                  {sourceOrRemark, 1000}});
        c.fit({u"名称", u"规格程式", u"外文名称"});
        // The same chosen name is centred, so the summary centres SOURCE and the per-source tables
        // centre 备注.
        c.centered({u"单位", u"TYPE", sourceOrRemark});
        c.formats({u"数量"}, u"0.000"_s);
        c.formats({u"单价", u"合计"}, u"0.00"_s);
        c.highlight({u"数量", u"合计"});
        l.runningNumbers = true;
        l.tint = RowTint::ManualRows;
    }
    // Runs after every branch. Only TableTwo and OtherCosts set an outline column, and a view
    // without that column keeps -1 and skips this.
    if (l.outlineColumn >= 0)
        l.columns[l.outlineColumn].hidden = true;
    return l;
}

} // namespace telvanta::budget
