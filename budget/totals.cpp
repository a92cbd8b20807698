// The totals vector hjz: its slots, their names and loading them from the project file.

#include "budget/totals.h"

#include "store/database.h"

#include <QSqlQuery>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

void Totals::loadhj(store::Database &db, const QString &projectNo)
{
    clear();
    if (!db.isOpen())
        return;

    // Columns of the first row of `table` whose `keyColumn` is `key`, into their slots; a
    // missing row leaves them 0. The names come from this file, never from data.
    const auto load = [&](const QString &table, const QString &keyColumn, const QVariant &key,
                          std::initializer_list<std::pair<QString, Slot>> columns) {
        QStringList select;
        for (const auto &[column, slot] : columns)
            select << db.column(table, column);
        QSqlQuery q = db.query(u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + db.table(table)
                                   + u" WHERE 项目编号=? AND "_s + db.column(table, keyColumn)
                                   + u"=? ORDER BY id LIMIT 1"_s,
                               {projectNo, key});
        if (!q.next())
            return;
        int i = 0;
        for (const auto &[column, slot] : columns)
            set(slot, q.value(i++).toDouble());
    };
    const QString total = u"总计"_s;
    load(u"b3j"_s, u"项目名称"_s, total,
         {{u"结算技工"_s, Slot::SkilledDays}, {u"结算普工"_s, Slot::UnskilledDays}});
    load(u"b3y"_s, u"项目名称"_s, total, {{u"结算合价"_s, Slot::MachineFee}});
    load(u"b3b"_s, u"项目名称"_s, total, {{u"结算合价"_s, Slot::InstrumentFee}});
    load(u"B4J"_s, u"名称"_s, total, {{u"合计"_s, Slot::DomesticMaterials}});
    load(u"B4J_BX"_s, u"名称"_s, total, {{u"合计"_s, Slot::DomesticNoInstall}});
    load(u"B4J_JL"_s, u"名称"_s, total, {{u"合计"_s, Slot::OwnerMaterials}});
    load(u"B4J_XY"_s, u"名称"_s, total, {{u"合计"_s, Slot::DomesticInstall}});
    load(u"B4Y_ZC"_s, u"名称"_s, total, {{u"合计"_s, Slot::ImportedMaterials}});
    load(u"B4Y"_s, u"名称"_s, total, {{u"合计"_s, Slot::ImportedInstall}});
    load(u"B4Y_BX"_s, u"名称"_s, total, {{u"合计"_s, Slot::ImportedNoInstall}});
    load(u"B2"_s, u"sort"_s, 1, {{u"合计"_s, Slot::ConstructionCost}});
    load(u"B5J"_s, u"费用名称"_s, total, {{u"合计"_s, Slot::OtherCosts}});
    load(u"B5Y"_s, u"费用名称"_s, total,
         {{u"合计_折合人民币"_s, Slot::ImportedOtherYuan},
          {u"合计_外币"_s, Slot::ImportedOtherForeign}});
}

QString Totals::name(Slot slot)
{
    static const char16_t *const names[size] = {
        u"技工总工日",     u"普工总工日",     u"机械费合计",       u"国内主材",
        u"不需安装设备",   u"局领主材",       u"需要安装设备",     u"引进主材",
        u"主材费",         u"技工费",         u"普工费",           u"引进不需安装设备",
        u"建筑安装工程费", u"工程建设其它费", u"引进其它费",       u"引进需要安装设备",
        u"调遣人数",       u"单位调遣费定额", u"仪表费合计",       u"天馈线技工日",
        u"天馈线普工日",   u"人工费",         u"引进其它费(外币)",
    };
    return QString::fromUtf16(names[index(slot)]);
}

} // namespace telvanta::budget
