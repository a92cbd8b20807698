#include "budget/view_layout.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// Applies one setting to a list of columns; columns beyond the view's are ignored.
template <typename F>
void each(ViewLayout &l, std::initializer_list<int> columns, F set)
{
    for (int c : columns) {
        if (c >= 0 && c < l.columns.size())
            set(l.columns[c]);
    }
}

void widths(ViewLayout &l, std::initializer_list<std::pair<int, int>> list)
{
    for (const auto &[c, twips] : list)
        each(l, {c}, [twips](ColumnLayout &col) { col.twips = twips; });
}

void formats(ViewLayout &l, std::initializer_list<int> columns, const QString &format)
{
    each(l, columns, [&format](ColumnLayout &c) { c.format = format; });
}

void centered(ViewLayout &l, std::initializer_list<int> columns)
{
    each(l, columns, [](ColumnLayout &c) { c.centered = true; });
}

void fit(ViewLayout &l, std::initializer_list<int> columns)
{
    each(l, columns, [](ColumnLayout &c) { c.fitContents = true; });
}

void highlight(ViewLayout &l, std::initializer_list<int> columns)
{
    each(l, columns, [](ColumnLayout &c) { c.highlighted = true; });
}

void hide(ViewLayout &l, std::initializer_list<int> columns)
{
    each(l, columns, [](ColumnLayout &c) { c.hidden = true; });
}

bool isTableFour(const QString &key)
{
    return key.startsWith(u"but4"_s);
}

} // namespace

ViewLayout viewLayout(const TableView &view, const QString &edition)
{
    const bool first = edition == u"1"_s;
    const QString &key = view.key;
    ViewLayout l;
    l.columns.resize(view.columns.size());
    widths(l, {{0, 600}});
    hide(l, {int(view.columns.size()) - 1}); // id
    if (key == u"but11"_s || key == u"but52"_s)
        l.headerTwips = 400;

    if (key == u"but11"_s) {
        widths(l, {{1, 800}, {2, 2500}});
        fit(l, {2});
        formats(l, {3, 4, 5, 6, 7, 8, 9, 10}, u"0.00"_s);
        highlight(l, {9, 10});
    } else if (key == u"but21"_s) {
        widths(l, {{1, 3000}, {2, 3000}});
        if (first) {
            widths(l, {{3, 1100}, {4, 1100}, {5, 1200}});
            formats(l, {3, 4, 5}, u"0.00"_s);
            highlight(l, {3, 4, 5});
        } else {
            widths(l, {{3, 1500}, {4, 3000}});
            formats(l, {3}, u"0.00"_s);
            highlight(l, {3});
        }
        fit(l, {1});
        l.outlineColumn = int(view.columns.size()) - 2;
    } else if (key == u"but31"_s) {
        widths(l, {{1, 1000}, {2, 3300}});
        fit(l, {2});
        centered(l, {3});
        hide(l, {12});
        formats(l, {4}, u"0.000"_s);
        formats(l, {7, 8}, u"0.00"_s);
        highlight(l, {7, 8});
        l.runningNumbers = true;
        l.bookmarks = true;
        l.tint = RowTint::GeneratedRows;
    } else if (key == u"but32"_s || key == u"but33"_s) {
        widths(l, {{1, 1000}, {2, 3000}, {3, 1500}});
        fit(l, {2, 3});
        centered(l, {4});
        // 结算数量 with the three decimals the amount is computed from (6.545 台班, not 6.54).
        formats(l, {8}, u"0.000"_s);
        formats(l, {9}, u"0.00"_s);
        highlight(l, {8, 9});
        l.runningNumbers = true;
        l.tint = RowTint::LastRow;
    } else if (key == u"but51"_s) {
        widths(l, {{1, 3000}});
        if (first) {
            widths(l, {{6, 2500}, {7, 500}});
            fit(l, {6});
            formats(l, {5}, u"0.00"_s);
            highlight(l, {5});
            l.totalColumn = 5;
        } else {
            widths(l, {{2, 2500}, {3, 1200}, {4, 2500}});
            fit(l, {2});
            formats(l, {3}, u"0.00"_s);
            highlight(l, {2});
            l.totalColumn = 3;
        }
        l.outlineColumn = int(view.columns.size()) - 2;
    } else if (key == u"but52"_s) {
        widths(l, {{1, 3000}, {6, 1200}, {7, 1200}, {8, 2000}});
        fit(l, {1});
        formats(l, {6, 7}, u"0.00"_s);
        highlight(l, {6, 7});
    } else if (isTableFour(key)) {
        widths(l, {{2, 3000}, {3, 1000}, {4, 800}, {8, 1000}, {9, 1000}});
        fit(l, {2, 3});
        centered(l, {4, 8, 9});
        formats(l, {5}, u"0.000"_s);
        formats(l, {6, 7}, u"0.00"_s);
        highlight(l, {5, 7});
        l.runningNumbers = true;
        l.tint = RowTint::ManualRows;
    }
    if (l.outlineColumn >= 0)
        hide(l, {l.outlineColumn});
    return l;
}

} // namespace telvanta::budget
