// The named vocabulary of the budget window: the views and their button keys, the editions and
// their texts, and the table columns the grid rules name in every edition's layout.

#include "budget/table_views.h"
#include "budget/view_keys.h"
#include "store/edition.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;
using namespace telvanta;
using budget::View;
using budget::ViewGroup;

// Every view has its own key, which names it again, begins with its group's key and is the
// object name of its button; the first view of a group belongs to it.
TEST(Vocabulary, ViewKeysNameEveryViewOnce)
{
    QSet<QString> keys;
    for (const View view : budget::kViews) {
        const QString key = budget::viewKey(view);
        EXPECT_TRUE(key.startsWith(u"but"_s)) << key.toStdString();
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys.insert(key);
        EXPECT_EQ(budget::viewFromKey(key), view) << key.toStdString();
        EXPECT_TRUE(key.startsWith(budget::groupKey(budget::groupOf(view)))) << key.toStdString();
    }
    for (const ViewGroup group : budget::kViewGroups) {
        EXPECT_EQ(budget::groupFromKey(budget::groupKey(group)), group);
        EXPECT_EQ(budget::groupOf(budget::firstViewOf(group)), group);
        EXPECT_EQ(budget::viewKey(budget::firstViewOf(group)), budget::groupKey(group) + u"1"_s);
    }
    for (const QString &other : {u"but"_s, u"but8"_s, u"but13"_s, u"BUT11"_s, u""_s}) {
        EXPECT_FALSE(budget::viewFromKey(other)) << other.toStdString();
        EXPECT_FALSE(budget::groupFromKey(other)) << other.toStdString();
    }
    EXPECT_EQ(budget::viewKey(View::Quotas), u"but31"_s);
    EXPECT_EQ(budget::viewKey(View::MaterialSummary), u"but41"_s);
    EXPECT_EQ(budget::groupKey(ViewGroup::Reports), u"but6"_s);
}

// The editions and the texts the program has always named them by.
TEST(Vocabulary, EditionTexts)
{
    const std::pair<store::Edition, QString> cases[] = {
        {store::Edition::Current, u""_s},
        {store::Edition::Earlier, u"1"_s},
        {store::Edition::Broadcast, u"2"_s},
    };
    for (const auto &[edition, text] : cases) {
        EXPECT_EQ(store::editionText(edition), text);
        EXPECT_EQ(store::editionFromText(text), edition);
    }
    EXPECT_FALSE(store::editionFromText(u"3"_s));
    EXPECT_FALSE(store::editionFromText(u" "_s));
}

// A table view is found by its view, its key or its table; the views shown by no table fall back
// to 表三甲 as before.
TEST(Vocabulary, ViewsAreFoundByViewKeyOrTable)
{
    for (const store::Edition edition : {store::Edition::Current, store::Edition::Earlier}) {
        for (const budget::TableView &view : budget::tableViews(edition)) {
            EXPECT_EQ(budget::viewFor(view.key, edition).table, view.table);
            EXPECT_EQ(budget::viewFor(budget::viewKey(view.key), edition).key, view.key);
            EXPECT_EQ(budget::viewFor(view.table.toLower(), edition).key, view.key);
        }
        EXPECT_EQ(budget::viewFor(View::Reports, edition).key, View::Quotas);
        EXPECT_FALSE(budget::findView(u"but61"_s, edition));
    }
}

// The grid rules name their columns; every name they use is a column of the views they apply to,
// in every edition's layout (a misspelt or missing name would silently change a rule).
TEST(Vocabulary, GridRulesNameColumnsTheViewsShow)
{
    const std::pair<View, QStringList> named[] = {
        {View::TableTwo, {u"依据和算法"_s, u"合计"_s, u"备注"_s, u"OPTION"_s}},
        {View::Quotas,
         {u"定额编号"_s, u"项目名称"_s, u"单位"_s, u"数量"_s, u"单位技工"_s, u"单位普工"_s,
          u"结算技工"_s, u"结算普工"_s, u"rate"_s, u"rate1"_s, u"定额编号1"_s}},
        {View::Machines, {u"机械名称"_s, u"数量"_s, u"单位数量"_s, u"单位单价"_s, u"auto"_s}},
        {View::Instruments, {u"机械名称"_s, u"数量"_s, u"单位数量"_s, u"单位单价"_s, u"auto"_s}},
        {View::MaterialSummary,
         {u"材料编号"_s, u"名称"_s, u"单位"_s, u"数量"_s, u"单价"_s, u"合计"_s, u"TYPE"_s,
          u"SOURCE"_s, u"auto"_s}},
        {View::OtherCosts, {u"费用名称"_s, u"备注"_s, u"合计"_s}},
        {View::ImportedOtherCosts, {u"费用名称"_s, u"数量"_s, u"单价_外币"_s, u"单价_折合人民币"_s}},
        {View::TableOne, {u"auto"_s}},
    };
    for (const store::Edition edition : {store::Edition::Current, store::Edition::Earlier}) {
        for (const auto &[key, columns] : named) {
            const budget::TableView view = budget::viewFor(key, edition);
            for (const QString &column : columns)
                EXPECT_GE(view.indexOf(column), 0)
                    << budget::viewKey(key).toStdString() << " " << column.toStdString();
        }
        for (const budget::TableView &view : budget::tableViews(edition)) {
            if (!budget::isMaterialView(view.key))
                continue;
            for (const QString &column : {u"材料编号"_s, u"名称"_s, u"单位"_s, u"数量"_s, u"单价"_s,
                                          u"合计"_s, u"TYPE"_s, u"auto"_s})
                EXPECT_GE(view.indexOf(column), 0)
                    << budget::viewKey(view.key).toStdString() << " " << column.toStdString();
        }
        // 技工费 tells the layouts of table two apart: edition "1" shows the labour split.
        EXPECT_EQ(budget::viewFor(View::TableTwo, edition).indexOf(u"技工费"_s) >= 0,
                  edition == store::Edition::Earlier);
    }
    const budget::TableView quotas = budget::viewFor(View::Quotas, store::Edition::Current);
    EXPECT_EQ(quotas.indexOf(u"RATE1"_s), quotas.indexOf(u"rate1"_s));
    EXPECT_EQ(quotas.indexOf(u"no such column"_s), -1);
    EXPECT_EQ(quotas.columnAt(-1), u""_s);
    EXPECT_FALSE(quotas.value({1, 2}, u"no such column"_s).isValid());
}
