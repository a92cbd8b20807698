// Generation of the material fee lines (yfset) from the fee-rate table and the project settings.

#include "settings/material_fee_lines.h"

#include "base/rule_table.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/fee_bands.h"
#include "settings/fee_generation.h"
#include "store/database.h"
#include "store/library_ids.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

using budget::kBoughtMaterials;
using budget::kInstalledEquipment;
using budget::kSubtotal;
using budget::kSuppliedMaterials;
using budget::kUninstalledEquipment;

// A fee-rate row the material fees read.
struct FeeRow
{
    QVariant rate;     // 费率
    QString formula;   // 依据和算法
    QString mainindex; // the fee's name
};

std::optional<FeeRow> feeRow(store::Database &lib, const QString &condition,
                             const QVariantList &params)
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
        return {store::feilv::kEquipmentTransportParent, u"subindex"_s};
    return {store::feilv::kFirstClassTransportParent + classNumber - 1, u"subindex1"_s};
}

} // namespace

const QList<MaterialClass> &materialClasses()
{
    static const QList<MaterialClass> classes{
        {budget::kOpticalCable, kOpticalCableHaulKm},
        {budget::kElectricCable, kElectricCableHaulKm},
        {budget::kSteel, kSteelHaulKm},
        {budget::kPlastics, kPlasticHaulKm},
        {budget::kTimber, kTimberHaulKm},
        {budget::kCement, kCementHaulKm},
        {budget::kEquipment, kEquipmentHaulKm},
    };
    return classes;
}

int transportBand(double km)
{
    return budget::band(km, {100, 200, 300, 400, 500, 750, 1000, 1250, 1500, 1750, 2000});
}

namespace {

QVariant yes(bool on)
{
    return QVariant(on ? 1 : 0);
}

// What the material fees read: the library's fee-rate rows, the settings being confirmed and the
// edition.
struct Inputs
{
    store::Database &lib;
    const SettingsValues &v;
    store::Edition edition;
};

// The material fee lines of the single project as they are appended to yfset, with the shapes
// of line the fees share.
class FeeLines
{
public:
    FeeLines(store::Database &db, const QString &project)
        : m_db(db)
        , m_project(project)
    {
    }

    void append(const QString &name, const QVariant &source, const QString &cls, int subsort,
                const QVariant &rate, const QVariant &charged)
    {
        m_db.run(u"INSERT INTO yfset (项目编号, 费用名称, 来源, 材料类别, subsort, 费率, 是否) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 {m_project, name, source, cls, subsort, rate,
                  charged.isValid() ? charged : QVariant(0)});
    }
    // A line on both kinds of equipment, needing installation and not.
    void onEquipment(const QString &name, const QString &cls, int subsort, const QVariant &rate,
                     bool charged)
    {
        append(name, kInstalledEquipment, cls, subsort, rate, yes(charged));
        append(name, kUninstalledEquipment, cls, subsort, rate, yes(charged));
    }
    // A fee on each source as a whole, the owner's line named "(局领)…".
    void onSources(const QString &name, const FeeRow &row, bool own, bool owner)
    {
        append(name, kBoughtMaterials, kSubtotal, 5, row.rate, yes(own));
        append(u"(局领)"_s + name, kSuppliedMaterials, kSubtotal, 5, row.rate, yes(owner));
    }
    // A fee on each material class of each source; cables are left out while they count as
    // equipment.
    void perClass(const FeeRow &row, bool own, bool owner, bool cablesAsEquipment)
    {
        for (const QString &source : {kBoughtMaterials, kSuppliedMaterials}) {
            for (int i = 0; i < 6; ++i) {
                const QString &cls = materialClasses().at(i).name;
                if (cablesAsEquipment
                    && (cls == budget::kOpticalCable || cls == budget::kElectricCable))
                    continue;
                append(row.mainindex + u'(' + row.formula + u')', source, cls, 3, row.rate,
                       yes(source == kBoughtMaterials ? own : owner));
            }
        }
    }

private:
    store::Database &m_db;
    QString m_project;
};

// The transport lines of a class (K1 or K9, a distance set): at the rate of its distance band, or
// beyond the last band by the formula in n; the class's source (both kinds of equipment for 设备)
// and the owner's.
void transportLines(FeeLines &out, const Inputs &in, const MaterialClass &c, int classNumber)
{
    const SettingsValues &v = in.v;
    const QString &distance = v.T.at(std::size_t(c.distance));
    if (distance.isEmpty() || !(v.boughtTransport() || v.equipmentTransport()))
        return;
    const std::optional<double> km = numberIn(distance);
    if (!km)
        return;
    const int band = transportBand(*km);
    const auto [parent, column] = transportRows(classNumber);
    const auto row = feeRow(in.lib,
                            u"parent=? AND "_s + in.lib.column(u"feilv"_s, column) + u"=?"_s,
                            {parent, band});
    if (!row)
        return;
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
    if (c.name == budget::kEquipment)
        out.onEquipment(name, c.name, 3, r, v.equipmentTransport());
    else
        out.append(name, kBoughtMaterials, c.name, 3, r, yes(v.boughtTransport()));
    out.append(u"(局领)"_s + name, kSuppliedMaterials, c.name, 3, r, yes(v.suppliedTransport()));
}

// Per class its header and subtotal, then its transport lines; then the subtotals over the
// classes by source.
void classLines(FeeLines &out, const Inputs &in)
{
    const QList<MaterialClass> &classes = materialClasses();
    for (int i = 0; i < classes.size(); ++i) {
        const MaterialClass &c = classes.at(i);
        out.append(c.name, u"0"_s, c.name, 0, {}, {});
        out.append(c.name + u"(小计)"_s, u"0"_s, c.name, 2, {}, {});
        transportLines(out, in, c, i + 1);
    }
    out.append(u"分类小计"_s, kBoughtMaterials, kSubtotal, 4, 1, 1);
    out.append(u"(局领)分类小计"_s, kSuppliedMaterials, kSubtotal, 4, 1, 1);
}

// A fee on the materials, from its fee-rate row: per class and source when perClass, else on
// each source as a whole under `name` ("" for the row's mainindex) and its basis.
void materialFee(FeeLines &out, const Inputs &in, const std::optional<FeeRow> &row, bool perClass,
                 bool own, bool owner, const QString &name)
{
    if (!row)
        return;
    if (perClass)
        out.perClass(*row, own, owner, in.v.cablesAsEquipment());
    else
        out.onSources((name.isEmpty() ? row->mainindex : name) + u'(' + row->formula + u')', *row,
                      own, owner);
}

// Transport insurance of materials (row 67; per class with K39).
void materialInsurance(FeeLines &out, const Inputs &in)
{
    const SettingsValues &v = in.v;
    materialFee(out, in, feeRow(in.lib, u"id=?"_s, {store::feilv::kMaterialTransportInsurance}),
                v.insurancePerClass(), v.boughtInsurance(), v.suppliedInsurance(), u"运输保险费"_s);
}

// Transport insurance of equipment (row 664).
void equipmentInsurance(FeeLines &out, const Inputs &in)
{
    if (const auto row = feeRow(in.lib, u"id=?"_s, {store::feilv::kEquipmentTransportInsurance}))
        out.onEquipment(u"运输保险费("_s + row->formula + u')', kSubtotal, 5, row->rate,
                        in.v.equipmentInsurance());
}

// Purchase and storage of materials, by the engineering type (per class with K37).
void materialStorage(FeeLines &out, const Inputs &in)
{
    const SettingsValues &v = in.v;
    materialFee(out, in,
                feeRow(in.lib, u"parent=? AND 费率名称=?"_s,
                       {store::feilv::kMaterialStorageParent, v.engineeringType()}),
                v.storagePerClass(), v.boughtStorage(), v.suppliedStorage(), u"采购及保管费"_s);
}

// Purchase and storage of equipment needing installation (row 666) and not (row 667).
void equipmentStorage(FeeLines &out, const Inputs &in)
{
    const QVariant charged = yes(in.v.equipmentStorage());
    if (const auto row = feeRow(in.lib, u"id=?"_s, {store::feilv::kInstalledEquipmentStorage}))
        out.append(u"采购及保管费("_s + row->formula + u')', kInstalledEquipment, kSubtotal, 5,
                   row->rate, charged);
    if (const auto row = feeRow(in.lib, u"id=?"_s, {store::feilv::kUninstalledEquipmentStorage}))
        out.append(u"采购及保管费("_s + row->formula + u')', kUninstalledEquipment, kSubtotal, 5,
                   row->rate, charged);
}

// The agency fee of materials (row 250; per class with K36).
void materialAgency(FeeLines &out, const Inputs &in)
{
    const SettingsValues &v = in.v;
    materialFee(out, in, feeRow(in.lib, u"id=?"_s, {store::feilv::kMaterialAgencyFee}),
                v.agencyFeePerClass(), v.boughtHandlingFee(), v.suppliedHandlingFee(), QString());
}

// The supply or agency fee of equipment: in edition "1" the supply department's with two
// transfers (O1 0) or without, else the agency's (row 1060).
void equipmentSupply(FeeLines &out, const Inputs &in)
{
    using namespace store::feilv;
    const int id = in.edition == store::Edition::Earlier
                       ? (in.v.twoTransfers() ? kEquipmentSupplyTwoTransfers
                                              : kEquipmentSupplyNoTransfer)
                       : kEquipmentAgencyFee;
    if (const auto row = feeRow(in.lib, u"id=?"_s, {id}))
        out.onEquipment(row->mainindex + u'(' + row->formula + u')', kSubtotal, 5, row->rate,
                        in.v.equipmentHandlingFee());
}

// The groups of material fee lines in the order they are written, each by its name.
struct FeeStep
{
    QString name;
    void (*lines)(FeeLines &out, const Inputs &in);
};

const QList<FeeStep> &feeSteps()
{
    static const QList<FeeStep> steps{
        {u"运杂费"_s, classLines},
        {u"材料运输保险费"_s, materialInsurance},
        {u"设备运输保险费"_s, equipmentInsurance},
        {u"材料采购及保管费"_s, materialStorage},
        {u"设备采购及保管费"_s, equipmentStorage},
        {u"材料采购代理服务费"_s, materialAgency},
        {u"设备供销部门手续费"_s, equipmentSupply},
    };
    return steps;
}

} // namespace

QStringList materialFeeRules()
{
    return ruleKeys(feeSteps(), &FeeStep::name);
}

Result<void> generateMaterialFees(budget::BudgetDocument &doc, const SettingsValues &v)
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    db.run(u"DELETE FROM yfset WHERE 项目编号=?"_s, {doc.curprojno});
    FeeLines out(db, doc.curprojno);
    const Inputs in{doc.libconn(), v, doc.state().libedition};
    for (const FeeStep &step : feeSteps())
        step.lines(out, in);
    out.append(u"合计"_s, kBoughtMaterials, kSubtotal, 6, 1, 1);
    out.append(u"(局领)合计"_s, kSuppliedMaterials, kSubtotal, 6, 1, 1);
    out.append(u"总计"_s, kBoughtMaterials, kSubtotal, 7, 1, 1);
    out.append(u"总计"_s, kSuppliedMaterials, kSubtotal, 7, 1, 1);
    return tx.commit();
}

} // namespace telvanta::settings
