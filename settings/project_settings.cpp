// The model of the settings dialog: values, lists, edition rules, change flags and the reactions
// of the controls to each other.

#include "settings/project_settings.h"

#include "base/logging.h"
#include "budget/domain_terms.h"
#include "store/database.h"
#include "store/library_ids.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

using budget::kInstallationProject;
using budget::kLineProject;

// The instrument fee items as the dialog is designed with them (replaced from the fee-rate
// table whenever K20 becomes checked).
QStringList designedInstrumentItems()
{
    return {u"不计取费用"_s,
            u"数字微波通信设备安装工程－终端站、枢纽站（站）"_s,
            u"数字微波通信设备安装工程－分路站、转接站（站）"_s,
            u"数字微波通信设备安装工程－中继站（站）"_s,
            u"光通信设备安装工程（包括SDH、PDH）－终端站、枢纽站（站）"_s,
            u"光通信设备安装工程（包括SDH、PDH）－分路站、转接站（站）"_s,
            u"光通信设备安装工程（包括SDH、PDH）－中继站（站）"_s,
            u"卫星通信地球站工程－天线直径6m以下（站）"_s,
            u"卫星通信地球站工程－天线直径8m以下（站）"_s,
            u"卫星通信地球站工程－天线直径13m以下（站）"_s,
            u"卫星通信地球站工程－天线直径20m以下（站）"_s,
            u"卫星通信地球站工程－天线直径30m以下（站）"_s,
            u"移动通信工程－基站（站）"_s,
            u"程控、市话交换设备安装工程－市话局（门（线））"_s,
            u"程控、市话交换设备安装工程－长话局（路端）"_s};
}

// Trims, lowercases and accepts "1", "-1" and "true" as on, "0" and "false" as off. Any other text
// sets *ok to false and returns false. `ok` must not be null.
bool truth(const QString &value, bool *ok)
{
    const QString v = value.trimmed().toLower();
    *ok = true;
    if (v == u"1"_s || v == u"true"_s || v == u"-1"_s)
        return true;
    if (v == u"0"_s || v == u"false"_s)
        return false;
    *ok = false;
    return false;
}

// O3 has four buttons, and O1 and O2 have two each. Callers use this to bound option indices.
int groupSize(OptionGroup group)
{
    return group == OptionGroup::O3 ? 4 : 2;
}

} // namespace

// Shared defaults are set first. The lists depend on the edition, and the Current edition then
// overrides two labour prices and the two cable check boxes.
ProjectSettings::ProjectSettings(store::Database &library, store::Edition libedition)
    : m_library(library)
    , m_edition(libedition)
{
    SettingsValues &v = m_values;
    v.contractMode() = budget::kLabourAndMaterials;
    v.contractorGrade() = u"三级施工企业"_s;
    v.engineeringType() = kLineProject;
    v.projectClass() = u"三类工程"_s;
    v.region() = budget::kPlainRegion;
    v.documentKind() = u"预算"_s;
    for (QString *haul :
         {&v.opticalCableHaulKm(), &v.electricCableHaulKm(), &v.steelHaulKm(), &v.plasticHaulKm(),
          &v.timberHaulKm(), &v.cementHaulKm(), &v.equipmentHaulKm()})
        *haul = u"0"_s;
    v.skilledDayPrice() = u"24"_s;
    v.organisedDayPrice() = u"16.8"_s;
    v.unskilledDayPrice() = u"16.8"_s;
    v.foreignAmount() = u"1"_s;
    v.yuanAmount() = u"1"_s;
    // One chained assignment sets all four check boxes to true.
    v.chargeDomesticInstalledEquipment() = v.chargeDomesticUninstalledEquipment()
        = v.adjustSmallJobDays() = v.cablesAsEquipment() = true;
    v.noTransfer() = true;
    v.newBuild() = true;
    v.buriedLongLine() = true;
    v.upTo24Cores() = true;

    m_lists[kContractMode] = {budget::kLabourAndMaterials, budget::kLabourOnly};
    m_lists[kContractorGrade] = {u"一级施工企业"_s, u"二级施工企业"_s, u"三级施工企业"_s,
                                 u"四级施工企业"_s};
    // The Broadcast edition offers two engineering types, and every other edition offers three.
    m_lists[kEngineeringType] = m_edition == store::Edition::Broadcast
                                    ? QStringList{budget::kBroadcastLineProject,
                                                  budget::kBroadcastInstallationProject}
                                    : QStringList{kLineProject, kInstallationProject,
                                                  budget::kPipeProject};
    m_lists[kProjectClass] = {u"一类工程"_s, u"二类工程"_s, u"三类工程"_s, u"四类工程"_s};
    m_lists[kRegion] = {budget::kPlainRegion, budget::kPlateauRegion,
                        u"原始森林地区(室外)及沼泽地区"_s, u"非固定沙漠地带(室外)"_s};
    m_lists[kAltitude] = {u"海拔2000米以上"_s, u"海拔3000米以上"_s, u"海拔4000米以上"_s};
    m_lists[kInstrumentItem] = designedInstrumentItems();
    m_lists[kDocumentKind] = {u"概算"_s, u"预算"_s, u"结算"_s, u"决算"_s};
    m_lists[kInstallationType] = {u"无线通信"_s, u"移动通信基站"_s, u"有线通信"_s, u"通信电源"_s};
    m_lists[kCurrency] = {u"美元"_s, u"欧元"_s, u"韩元"_s, u"日元"_s,
                          u"加元"_s, u"澳元"_s, u"英镑"_s, u"港元"_s};

    // This runs after the shared defaults, so its values replace them for this edition only.
    if (m_edition == store::Edition::Current) {
        v.skilledDayPrice() = u"48"_s;
        v.organisedDayPrice() = u"19"_s;
        v.importedOrTaxLessCables() = true;
        v.cablesAsEquipment() = false;
    }
}

// std::array::at throws std::out_of_range for an index outside the group's size.
bool ProjectSettings::option(OptionGroup group, int index) const
{
    switch (group) {
    case OptionGroup::O1:
        return m_values.O1.at(std::size_t(index));
    case OptionGroup::O2:
        return m_values.O2.at(std::size_t(index));
    case OptionGroup::O3:
        return m_values.O3.at(std::size_t(index));
    }
    return false;
}

bool ProjectSettings::listOnly(int index)
{
    // This relies on the combo constants from kContractMode to kAltitude being consecutive.
    return (index >= kContractMode && index <= kAltitude) || index == kInstrumentItem;
}

bool ProjectSettings::isVisible(const QString &control) const
{
    // The custom labour prices' frame is never shown.
    static const QSet<QString> never{u"T17"_s, u"T18"_s, u"T19"_s};
    static const QSet<QString> longDistance{u"K26"_s,  u"T22"_s,  u"T23"_s, u"O3.0"_s,
                                            u"O3.1"_s, u"O3.2"_s, u"O3.3"_s};
    // The never-shown controls are tested first, so they stay hidden in every edition.
    if (never.contains(control))
        return false;
    // Any edition other than Current and Earlier falls to the last branch.
    QSet<QString> hidden;
    if (m_edition == store::Edition::Current) {
        hidden = {u"C4"_s,  u"C6"_s,  u"C12"_s,  u"T5"_s,  u"T15"_s,
                  u"K18"_s, u"K20"_s, u"O1.0"_s, u"O1.1"_s};
        hidden.unite(longDistance);
    } else if (m_edition == store::Edition::Earlier) {
        hidden = {u"C14"_s, u"K30"_s, u"K31"_s, u"K33"_s};
    } else {
        hidden = {u"C4"_s,  u"C6"_s,  u"C12"_s, u"C14"_s, u"T5"_s,  u"T15"_s, u"K18"_s,
                  u"K20"_s, u"K22"_s, u"K25"_s, u"K27"_s, u"K30"_s, u"K31"_s, u"K33"_s};
        hidden.unite(longDistance);
    }
    return !hidden.contains(control);
}

bool ProjectSettings::isEnabled(const QString &control) const
{
    static const QSet<QString> longDistance{u"T22"_s,  u"T23"_s,  u"O3.0"_s,
                                            u"O3.1"_s, u"O3.2"_s, u"O3.3"_s};
    // Only the long-distance controls depend on K26. K26 itself is not in the set and stays
    // enabled.
    return !longDistance.contains(control) || m_values.longDistanceLine();
}

QString ProjectSettings::checkCaption(int index) const
{
    // The Current edition relabels the three handling-fee boxes and the cables box. Every other
    // case uses variableCaption of "K<index>".
    if (m_edition == store::Edition::Current) {
        if (index == kBoughtHandlingFee || index == kSuppliedHandlingFee
            || index == kEquipmentHandlingFee)
            return u"采购代理服务费"_s;
        if (index == kImportedOrTaxLessCables)
            return u"计算表二税金时扣除光缆电缆费用"_s;
    }
    return variableCaption(u"K"_s + QString::number(index));
}

QString ProjectSettings::typeClassLabel() const
{
    return m_edition == store::Edition::Current ? u"设备安装类型"_s : u"工程类别:"_s;
}

void ProjectSettings::mark(std::initializer_list<int> flags)
{
    // Flags are ignored until finishLoading, so values written while the dialog fills itself do
    // not request regeneration.
    if (!m_loaded)
        return;
    for (const int f : flags)
        m_dirty.at(std::size_t(f)) = true;
}

// Unlike setText, there is no equality check. Choosing the same text again still writes it and
// marks its flags. Boxes that are not list-only accept any text.
bool ProjectSettings::chooseCombo(int index, const QString &text)
{
    if (index < 0 || index >= kComboCount)
        return false;
    if (listOnly(index) && !m_lists.at(std::size_t(index)).contains(text))
        return false;
    m_values.C.at(std::size_t(index)) = text;
    switch (index) {
    case kContractMode:
        mark({TableOneFlag});
        break;
    case kContractorGrade:
    case kProjectClass:
    case kInstrumentItem:
    case kInstallationType:
        mark({TableTwoFlag});
        break;
    case kEngineeringType:
        typeChanged();
        break;
    case kRegion:
    case kAltitude:
        mark({LabourAdjustFlag, MachineAdjustFlag});
        break;
    default:
        break;
    }
    return true;
}

void ProjectSettings::typeChanged()
{
    // Everything that reads the engineering type is regenerated: table one (施工项目承包费, 预备费),
    // table two, the small-job line of 表三甲, the purchase and storage fee of the materials and
    // table five (quality supervision, people dispatched, management fee).
    mark({TableOneFlag, TableTwoFlag, LabourAdjustFlag, MaterialFeeFlag, TableFiveFlag});
    // C14 is emptied directly, without its own flag handling. Its regeneration is already covered
    // by the flags marked above.
    m_values.installationType().clear();
    // Turning K20 off and then on forces a real unchecked-to-checked transition, so
    // refillInstrumentList runs for the new type. The last call restores the previous state.
    // Example: was false → the list is refilled and C12 emptied, and K20 ends unchecked.
    const bool was = m_values.chargeInstruments();
    setChecked(kChargeInstruments, false);
    setChecked(kChargeInstruments, true);
    setChecked(kChargeInstruments, was);
}

void ProjectSettings::refillInstrumentList()
{
    QStringList items;
    // When the library is closed, the list becomes empty.
    if (m_library.isOpen()) {
        const QString type = m_values.engineeringType();
        // An installation project takes every child row of one parent, ordered by id. The line
        // type and all others take the single row with their id.
        QSqlQuery q = type == kInstallationProject
                          ? m_library
                                .query(u"SELECT 费率名称 FROM feilv WHERE parent=? ORDER BY id"_s,
                                       {store::feilv::kInstallationInstrumentsParent})
                          : m_library.query(u"SELECT 费率名称 FROM feilv WHERE id=?"_s,
                                            {type == kLineProject
                                                 ? store::feilv::kLineInstruments
                                                 : store::feilv::kOtherInstruments});
        while (q.next())
            items << q.value(0).toString();
    }
    m_lists[kInstrumentItem] = items;
    // C12 is emptied because its old value may not be in the new list.
    m_values.instrumentItem().clear();
}

void ProjectSettings::setText(int index, const QString &text)
{
    // Out-of-range indices and unchanged texts return before writing, so a no-op marks no flag.
    if (index < 0 || index >= kTextCount || m_values.T.at(std::size_t(index)) == text)
        return;
    m_values.T.at(std::size_t(index)) = text;
    switch (index) {
    case kDispatchDistanceKm:
        mark({TableFiveFlag, TableTwoFlag});
        break;
    case kOrganisedWorkerDays:
        // Organised general workers: the 成建制 lines of table two and the dispatch of table five.
        mark({TableTwoFlag, TableFiveFlag});
        break;
    case kInstrumentCount:
    case kSkilledDayPrice:
    case kOrganisedDayPrice:
    case kUnskilledDayPrice:
    case kFibreCores: // fibre cores and cable repeater sections choose the instrument fee
    case kCableRepeaters:
    case kTableTwoDiscountPercent:
        mark({TableTwoFlag});
        break;
    case kLabourDiscountPercent:
        mark({LabourAdjustFlag});
        break;
    case kNewStaff:             // new staff: 生产准备费 of table one and of table five
    case kPreparationAllowance: // production preparation allowance: the same two lines
        mark({TableOneFlag, TableFiveFlag});
        break;
    case kTableOneDiscountPercent:
        mark({TableOneFlag});
        break;
    case kMachineDispatchTonnage:
        mark({TableFiveFlag});
        break;
    case kForeignAmount:
    case kYuanAmount:
        mark({ExchangeRateFlag});
        break;
    case kMachineDiscountPercent:
    case kInstrumentDiscountPercent:
        mark({MachineAdjustFlag});
        break;
    default:
        // This relies on the haul-distance constants being consecutive.
        if (index >= kOpticalCableHaulKm && index <= kEquipmentHaulKm) // the haul distances
            mark({MaterialFeeFlag});
        break;
    }
}

void ProjectSettings::setChecked(int index, bool on)
{
    // As in setText, an unchanged state returns early, so the flags and the refill below run only
    // on a real change.
    if (index < 0 || index >= kCheckCount || m_values.K.at(std::size_t(index)) == on)
        return;
    m_values.K.at(std::size_t(index)) = on;
    switch (index) {
    case kChargeContingency:
    case kChargeContractFee:
    case kChargeDomesticInstalledEquipment:
    case kChargeDomesticUninstalledEquipment:
    case kChargeImportedInstalledEquipment:
    case kChargeImportedUninstalledEquipment:
    case kChargeConstructionInterest:
        mark({TableOneFlag});
        break;
    case kChargeTechTraining:
    case kChargeSuppliedMaterials:
    case kChargeInstruments:
    case kChargeSpecialRegion:
    case kTaxOnMaterialsAndMachines:
    case kLongDistanceLine:
    case kOutdoorAntennaFeeder:
    case kDisturbedArea:
    case kNightWork:
    case kDispatchBeyond35Km:
    case kMainMaterialsUndiscounted:
        mark({TableTwoFlag});
        break;
    case kImportedOrTaxLessCables: // 引进工程 is also a line of table one
        mark({TableTwoFlag, TableOneFlag});
        break;
    case kAdjustSmallJobDays:
        mark({LabourAdjustFlag});
        break;
    case kChargeSupervision:
    case kPreparatoryOffice:
        mark({TableFiveFlag});
        break;
    case kCablesAsEquipment: // cables as equipment: the material fee lines and 辅助材料费 of table two
        mark({MaterialFeeFlag, TableTwoFlag});
        break;
    case kRegenerateMaterials:
    case kCablesSupplied: // read when the materials are gathered again
        mark({MaterialFeeFlag});
        break;
    default:
        // The twelve fees of the materials and equipment, and how the material fees are made.
        if (index <= kEquipmentStorage || index == kMaterialsByHand || index == kAgencyFeePerClass
            || index == kStoragePerClass || index == kInsurancePerClass)
            mark({MaterialFeeFlag});
        break;
    }
    // The refill follows the flag marking and happens only when K20 goes from unchecked to
    // checked.
    if (index == kChargeInstruments && on)
        refillInstrumentList();
}

void ProjectSettings::clickOption(OptionGroup group, int index)
{
    // The flags are marked even when the button was already selected.
    if (index < 0 || index >= groupSize(group))
        return;
    loadOption(group, index, true);
    switch (group) {
    case OptionGroup::O1:
        mark({MaterialFeeFlag});
        break;
    case OptionGroup::O2:
        mark({LabourAdjustFlag});
        break;
    case OptionGroup::O3:
        mark({TableTwoFlag});
        break;
    }
}

void ProjectSettings::loadCombo(int index, const QString &text)
{
    if (index < 0 || index >= kComboCount)
        return;
    if (!chooseCombo(index, text))
        qCDebug(lcSettings) << "C" << index << "keeps its value: not in its list:" << text;
}

void ProjectSettings::loadOption(OptionGroup group, int index, bool on)
{
    if (index < 0 || index >= groupSize(group))
        return;
    bool *buttons = group == OptionGroup::O1   ? m_values.O1.data()
                    : group == OptionGroup::O2 ? m_values.O2.data()
                                               : m_values.O3.data();
    buttons[index] = on;
    if (on)
        buttons[index ^ 1] = false; // the partner of the pair
}

// "统一设置" is handled first because it does not fit the pattern. The pattern accepts "C5", "O2.1"
// and "O2 1".
bool ProjectSettings::set(const QString &name, const QString &value, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (name == u"统一设置"_s) {
        bool ok = false;
        const bool on = truth(value, &ok);
        if (!ok)
            return fail(u"not a check box state: "_s + value);
        m_values.unify = on;
        return true;
    }
    static const QRegularExpression pattern(u"^(C|T|K|O1|O2|O3)[. ]?(\\d+)$"_s);
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return fail(u"no such setting: "_s + name);
    const QString group = m.captured(1);
    const int index = m.captured(2).toInt();
    if (group == u"C"_s) {
        if (index >= kComboCount)
            return fail(u"no such setting: "_s + name);
        if (!chooseCombo(index, value))
            return fail(name + u" takes one of: "_s + list(index).join(u", "_s));
        return true;
    }
    if (group == u"T"_s) {
        if (index >= kTextCount)
            return fail(u"no such setting: "_s + name);
        setText(index, value);
        return true;
    }
    // Check boxes and options share this parsing. The value is checked before the index, so a bad
    // value with an unknown index reports the value.
    bool ok = false;
    const bool on = truth(value, &ok);
    if (!ok)
        return fail(u"not a state (0, 1, true or false): "_s + value);
    if (group == u"K"_s) {
        if (index >= kCheckCount)
            return fail(u"no such setting: "_s + name);
        setChecked(index, on);
        return true;
    }
    const OptionGroup og = group == u"O1"_s   ? OptionGroup::O1
                           : group == u"O2"_s ? OptionGroup::O2
                                              : OptionGroup::O3;
    if (index >= groupSize(og))
        return fail(u"no such setting: "_s + name);
    // True selects the button. False deselects it only when it is currently selected, by clicking
    // its partner. False on an unselected button changes nothing.
    if (on)
        clickOption(og, index);
    else if (option(og, index))
        clickOption(og, index ^ 1);
    return true;
}

// Options are named with a "." separator. `unify` is not included, because it is not stored.
QList<std::pair<QString, QString>> ProjectSettings::variables() const
{
    QList<std::pair<QString, QString>> out;
    for (int i = 0; i < kComboCount; ++i)
        out.append({u"C"_s + QString::number(i), m_values.C.at(std::size_t(i))});
    for (int i = 0; i < kTextCount; ++i)
        out.append({u"T"_s + QString::number(i), m_values.T.at(std::size_t(i))});
    for (int i = 0; i < kCheckCount; ++i)
        out.append({u"K"_s + QString::number(i), m_values.K.at(std::size_t(i)) ? u"1"_s : u"0"_s});
    const auto options = [&](const QString &group, const bool *buttons, int count) {
        for (int i = 0; i < count; ++i)
            out.append({group + u'.' + QString::number(i), buttons[i] ? u"true"_s : u"false"_s});
    };
    options(u"O1"_s, m_values.O1.data(), 2);
    options(u"O2"_s, m_values.O2.data(), 2);
    options(u"O3"_s, m_values.O3.data(), 4);
    return out;
}

void ProjectSettings::beginLoading()
{
    m_loaded = false;
    // ExchangeRateFlag and every index above it are excluded, so an exchange-rate change survives
    // reloading. Only flags 0 to 5 are cleared.
    for (int i = 0; i < ExchangeRateFlag; ++i)
        m_dirty.at(std::size_t(i)) = false;
}

void ProjectSettings::finishLoading()
{
    m_loaded = true;
    // This writes m_dirty directly, setting the flag on every load while K29 is checked.
    if (m_values.cablesAsEquipment())
        m_dirty[TableTwoFlag] = true;
}

bool ProjectSettings::anyRegeneration() const
{
    // The loop stops before ExchangeRateFlag, so an exchange-rate change alone does not count.
    for (int i = 0; i < ExchangeRateFlag; ++i) {
        if (m_dirty.at(std::size_t(i)))
            return true;
    }
    return false;
}

QString displayName(const SettingsValues &values)
{
    // Only T0 is trimmed, while T2 keeps its spaces. Example: T0 " A1 " and T2 "Main" give
    // "[A1]Main".
    return u'[' + values.projectNumber().trimmed() + u']' + values.singleProjectName();
}

QString compilationDate()
{
    // The local date from QDate::currentDate. QString::number adds no padding, so a single-digit
    // month or day prints as one digit.
    const QDate today = QDate::currentDate();
    return QString::number(today.year()) + u'年' + QString::number(today.month()) + u'月'
           + QString::number(today.day()) + u'日';
}

} // namespace telvanta::settings
