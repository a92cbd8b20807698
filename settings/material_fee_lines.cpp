// Generation of the material fee lines (yfset) from the fee-rate table and the project settings.

#include "settings/material_fee_lines.h"

#include "budget/budget_document.h"
#include "budget/fee_bands.h"
#include "settings/fee_generation.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

const QString kOwn = u"自购主材"_s;
const QString kOwner = u"局领主材"_s;
const QString kInstall = u"需要安装设备"_s;
const QString kNoInstall = u"不需安装设备"_s;
const QString kTotal = u"小计"_s;

// A fee-rate row the material fees read.
struct FeeRow
{
    QVariant rate;     // 费率
    QString formula;   // 依据和算法
    QString mainindex; // the fee's name
};

std::optional<FeeRow> feeRow(store::Database &lib, const QString &condition, const QVariantList &params)
{
    QSqlQuery q = lib.query(u"SELECT 费率, 依据和算法, mainindex FROM feilv WHERE "_s + condition
                                + u" ORDER BY syid, id LIMIT 1"_s,
                            params);
    if (!q.next())
        return std::nullopt;
    return FeeRow{q.value(0), q.value(1).toString(), q.value(2).toString()};
}

// The transport rows of a class: parent and the column holding the band.
std::pair<int, QString> transportRows(int classNumber)
{
    if (classNumber == 7)
        return {651, u"subindex"_s};
    return {109 + classNumber, u"subindex1"_s};
}

} // namespace

const QList<MaterialClass> &materialClasses()
{
    static const QList<MaterialClass> classes{
        {u"光缆"_s, 6},          {u"电缆"_s, 7},         {u"钢材及其它"_s, 8},
        {u"塑料及塑料制品"_s, 9}, {u"木材及木制品"_s, 10}, {u"水泥及水泥制品"_s, 11},
        {u"设备"_s, 12},
    };
    return classes;
}

int transportBand(double km)
{
    return budget::band(km, {100, 200, 300, 400, 500, 750, 1000, 1250, 1500, 1750, 2000});
}

Result<void> generateMaterialFees(budget::BudgetDocument &doc, const SettingsValues &v)
{
    store::Database &lib = doc.libconn();
    store::Database &db = doc.projconn();
    const QString &p = doc.curprojno;
    store::Transaction tx(db);
    db.run(u"DELETE FROM yfset WHERE 项目编号=?"_s, {p});
    const auto append = [&](const QString &name, const QVariant &source, const QString &cls,
                            int subsort, const QVariant &rate, const QVariant &charged) {
        db.run(u"INSERT INTO yfset (项目编号, 费用名称, 来源, 材料类别, subsort, 费率, 是否) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
               {p, name, source, cls, subsort, rate, charged.isValid() ? charged : QVariant(0)});
    };
    const auto yes = [](bool on) { return QVariant(on ? 1 : 0); };

    // 2. Per class: header, subtotal, transport.
    const QList<MaterialClass> &classes = materialClasses();
    for (int i = 0; i < classes.size(); ++i) {
        const MaterialClass &c = classes.at(i);
        append(c.name, u"0"_s, c.name, 0, {}, {});
        append(c.name + u"(小计)"_s, u"0"_s, c.name, 2, {}, {});
        const QString &distance = v.T.at(std::size_t(c.distance));
        if (distance.isEmpty() || !(v.K[1] || v.K[9]))
            continue;
        const std::optional<double> km = numberIn(distance);
        if (!km)
            continue;
        const int band = transportBand(*km);
        const auto [parent, column] = transportRows(i + 1);
        const auto row = feeRow(lib, u"parent=? AND "_s + lib.column(u"feilv"_s, column) + u"=?"_s,
                                {parent, band});
        if (!row)
            continue;
        QString rate;
        QString name;
        if (band == 99) {
            rate = budget::formulaInN(row->formula, *km);
            name = c.name + u"运杂费"_s + u"(类小计×"_s + rate + u"%)"_s;
        } else {
            rate = rateText(row->rate);
            name = c.name + u"运杂费("_s + row->formula + u')';
        }
        const QVariant r = rate.isEmpty() ? QVariant() : QVariant(rate.toDouble());
        if (c.name == u"设备"_s) {
            append(name, kInstall, c.name, 3, r, yes(v.K[9]));
            append(name, kNoInstall, c.name, 3, r, yes(v.K[9]));
        } else {
            append(name, kOwn, c.name, 3, r, yes(v.K[1]));
        }
        append(u"(局领)"_s + name, kOwner, c.name, 3, r, yes(v.K[5]));
    }

    // 3. Subtotals over the classes.
    append(u"分类小计"_s, kOwn, kTotal, 4, 1, 1);
    append(u"(局领)分类小计"_s, kOwner, kTotal, 4, 1, 1);

    // Fees per source and class (K36, K37, K39), cables left out while they count as equipment.
    const auto perClass = [&](const FeeRow &row, bool own, bool owner) {
        for (const QString &source : {kOwn, kOwner}) {
            for (int i = 0; i < 6; ++i) {
                const QString &cls = classes.at(i).name;
                if (v.K[29] && (cls == u"光缆"_s || cls == u"电缆"_s))
                    continue;
                append(row.mainindex + u'(' + row.formula + u')', source, cls, 3, row.rate,
                       yes(source == kOwn ? own : owner));
            }
        }
    };
    // A fee on each source as a whole.
    const auto whole = [&](const QString &name, const FeeRow &row, bool own, bool owner) {
        append(name, kOwn, kTotal, 5, row.rate, yes(own));
        append(u"(局领)"_s + name, kOwner, kTotal, 5, row.rate, yes(owner));
    };

    // 4. Transport insurance of materials.
    if (const auto row = feeRow(lib, u"id=67"_s, {})) {
        if (v.K[39])
            perClass(*row, v.K[2], v.K[6]);
        else
            whole(u"运输保险费("_s + row->formula + u')', *row, v.K[2], v.K[6]);
    }
    // 5. Transport insurance of equipment.
    if (const auto row = feeRow(lib, u"id=664"_s, {})) {
        const QString name = u"运输保险费("_s + row->formula + u')';
        append(name, kInstall, kTotal, 5, row->rate, yes(v.K[10]));
        append(name, kNoInstall, kTotal, 5, row->rate, yes(v.K[10]));
    }
    // 6. Purchase and storage of materials, by the engineering type.
    if (const auto row = feeRow(lib, u"parent=68 AND 费率名称=?"_s, {v.C[5]})) {
        if (v.K[37])
            perClass(*row, v.K[3], v.K[7]);
        else
            whole(u"采购及保管费("_s + row->formula + u')', *row, v.K[3], v.K[7]);
    }
    // 7. Purchase and storage of equipment.
    if (const auto row = feeRow(lib, u"id=666"_s, {}))
        append(u"采购及保管费("_s + row->formula + u')', kInstall, kTotal, 5, row->rate, yes(v.K[11]));
    if (const auto row = feeRow(lib, u"id=667"_s, {}))
        append(u"采购及保管费("_s + row->formula + u')', kNoInstall, kTotal, 5, row->rate, yes(v.K[11]));
    // 8. Agency fee of materials.
    if (const auto row = feeRow(lib, u"id=250"_s, {})) {
        if (v.K[36])
            perClass(*row, v.K[0], v.K[4]);
        else
            whole(row->mainindex + u'(' + row->formula + u')', *row, v.K[0], v.K[4]);
    }
    // 9. Supply or agency fee of equipment.
    const int equipmentFee = doc.state().libedition == u"1"_s ? (v.O1[0] ? 649 : 650) : 1060;
    if (const auto row = feeRow(lib, u"id=?"_s, {equipmentFee})) {
        const QString name = row->mainindex + u'(' + row->formula + u')';
        append(name, kInstall, kTotal, 5, row->rate, yes(v.K[8]));
        append(name, kNoInstall, kTotal, 5, row->rate, yes(v.K[8]));
    }
    // 10. Closing lines.
    append(u"合计"_s, kOwn, kTotal, 6, 1, 1);
    append(u"(局领)合计"_s, kOwner, kTotal, 6, 1, 1);
    append(u"总计"_s, kOwn, kTotal, 7, 1, 1);
    append(u"总计"_s, kOwner, kTotal, 7, 1, 1);
    return tx.commit();
}

} // namespace telvanta::settings
