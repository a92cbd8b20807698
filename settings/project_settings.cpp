// The model of the settings dialog: values, lists, edition rules, change flags and the reactions
// of the controls to each other.

#include "settings/project_settings.h"

#include "base/logging.h"
#include "store/database.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

const QString kLineProject = u"通信线路工程"_s;
const QString kInstallation = u"设备安装工程"_s;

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

// The captions of the check boxes K0 … K40 as designed (edition "" changes four of them).
const std::array<QString, kCheckCount> &designedCheckCaptions()
{
    static const std::array<QString, kCheckCount> captions{
        u"供销部门手续费"_s, u"材料运杂费"_s, u"材料保险费"_s, u"采购及保管费"_s,
        u"供销部门手续费"_s, u"材料运杂费"_s, u"材料保险费"_s, u"采购及保管费"_s,
        u"供销部门手续费"_s, u"材料运杂费"_s, u"材料保险费"_s, u"采购及保管费"_s,
        u"计取预备费"_s, u"计取施工项目承包费"_s, u"计取表三甲(需要安装设备)"_s,
        u"计取表三甲(不需要安装设备)"_s, u"计取表三乙(需要安装设备)"_s,
        u"计取表三乙(不需要安装设备)"_s, u"计取新技术培训费"_s, u"计取局领材料费"_s,
        u"计取仪器仪表使用费"_s, u"调整小工日"_s, u"计取特殊地区施工增加费"_s,
        u"计取税金(材料费+机械费)"_s, u"计取监理费"_s, u"设备安装工程为引进工程"_s,
        u"长途线路工程"_s, u"室外天线、馈线部分"_s, u"成立筹建机构"_s,
        u"将光电缆计入需安装设备中"_s,
        u"干扰地区(城区、高速公路隔离带、铁路路基边缘等施工地带)"_s,
        u"夜间施工:通信线路工程(城区部分)"_s, u"计取建设利息"_s,
        u"施工现场与企业的距离超过35Km以外"_s, u"不自动根据定额生成主材(自己录入主材)"_s,
        u"主材不打折"_s, u"分别计取采购代理服务费"_s, u"分别计取采购及保管费"_s,
        u"自动根据定额重新生成主材"_s, u"分别计取材料保险费"_s, u"将光电缆设置为局领主材"_s};
    return captions;
}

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

int groupSize(OptionGroup group)
{
    return group == OptionGroup::O3 ? 4 : 2;
}

} // namespace

ProjectSettings::ProjectSettings(store::Database &library, store::Edition libedition)
    : m_library(library)
    , m_edition(libedition)
{
    SettingsValues &v = m_values;
    v.C[3] = u"包工包料"_s;
    v.C[4] = u"三级施工企业"_s;
    v.C[5] = kLineProject;
    v.C[6] = u"三类工程"_s;
    v.C[7] = u"市区丘陵"_s;
    v.C[13] = u"预算"_s;
    for (int i = 6; i <= 12; ++i)
        v.T[std::size_t(i)] = u"0"_s;
    v.T[17] = u"24"_s;
    v.T[18] = u"16.8"_s;
    v.T[19] = u"16.8"_s;
    v.T[20] = u"1"_s;
    v.T[21] = u"1"_s;
    v.K[14] = v.K[15] = v.K[21] = v.K[29] = true;
    v.O1[1] = true;
    v.O2[0] = true;
    v.O3[0] = true;
    v.O3[2] = true;

    m_lists[3] = {u"包工包料"_s, u"包工不包料"_s};
    m_lists[4] = {u"一级施工企业"_s, u"二级施工企业"_s, u"三级施工企业"_s, u"四级施工企业"_s};
    m_lists[5] = m_edition == store::Edition::Broadcast ? QStringList{u"广电管道线路工程"_s, u"广电网络设备安装工程"_s}
                                     : QStringList{kLineProject, kInstallation, u"通信管道工程"_s};
    m_lists[6] = {u"一类工程"_s, u"二类工程"_s, u"三类工程"_s, u"四类工程"_s};
    m_lists[7] = {u"市区丘陵"_s, u"高原地区"_s, u"原始森林地区(室外)及沼泽地区"_s,
                  u"非固定沙漠地带(室外)"_s};
    m_lists[8] = {u"海拔2000米以上"_s, u"海拔3000米以上"_s, u"海拔4000米以上"_s};
    m_lists[12] = designedInstrumentItems();
    m_lists[13] = {u"概算"_s, u"预算"_s, u"结算"_s, u"决算"_s};
    m_lists[14] = {u"无线通信"_s, u"移动通信基站"_s, u"有线通信"_s, u"通信电源"_s};
    m_lists[15] = {u"美元"_s, u"欧元"_s, u"韩元"_s, u"日元"_s,
                   u"加元"_s, u"澳元"_s, u"英镑"_s, u"港元"_s};

    if (m_edition == store::Edition::Current) {
        v.T[17] = u"48"_s;
        v.T[18] = u"19"_s;
        v.K[25] = true;
        v.K[29] = false;
    }
}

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
    return (index >= 3 && index <= 8) || index == 12;
}

bool ProjectSettings::isVisible(const QString &control) const
{
    // The custom labour prices' frame is never shown.
    static const QSet<QString> never{u"T17"_s, u"T18"_s, u"T19"_s};
    static const QSet<QString> longDistance{u"K26"_s, u"T22"_s, u"T23"_s, u"O3.0"_s,
                                            u"O3.1"_s, u"O3.2"_s, u"O3.3"_s};
    if (never.contains(control))
        return false;
    QSet<QString> hidden;
    if (m_edition == store::Edition::Current) {
        hidden = {u"C4"_s, u"C6"_s, u"C12"_s, u"T5"_s, u"T15"_s, u"K18"_s, u"K20"_s,
                  u"O1.0"_s, u"O1.1"_s};
        hidden.unite(longDistance);
    } else if (m_edition == store::Edition::Earlier) {
        hidden = {u"C14"_s, u"K30"_s, u"K31"_s, u"K33"_s};
    } else {
        hidden = {u"C4"_s, u"C6"_s, u"C12"_s, u"C14"_s, u"T5"_s, u"T15"_s, u"K18"_s, u"K20"_s,
                  u"K22"_s, u"K25"_s, u"K27"_s, u"K30"_s, u"K31"_s, u"K33"_s};
        hidden.unite(longDistance);
    }
    return !hidden.contains(control);
}

bool ProjectSettings::isEnabled(const QString &control) const
{
    static const QSet<QString> longDistance{u"T22"_s, u"T23"_s, u"O3.0"_s,
                                            u"O3.1"_s, u"O3.2"_s, u"O3.3"_s};
    return !longDistance.contains(control) || m_values.K[26];
}

QString ProjectSettings::checkCaption(int index) const
{
    if (m_edition == store::Edition::Current) {
        if (index == 0 || index == 4 || index == 8)
            return u"采购代理服务费"_s;
        if (index == 25)
            return u"计算表二税金时扣除光缆电缆费用"_s;
    }
    return designedCheckCaptions().at(std::size_t(index));
}

QString ProjectSettings::typeClassLabel() const
{
    return m_edition == store::Edition::Current ? u"设备安装类型"_s : u"工程类别:"_s;
}

void ProjectSettings::mark(std::initializer_list<int> flags)
{
    if (!m_loaded)
        return;
    for (const int f : flags)
        m_dirty.at(std::size_t(f)) = true;
}

bool ProjectSettings::chooseCombo(int index, const QString &text)
{
    if (index < 0 || index >= kComboCount)
        return false;
    if (listOnly(index) && !m_lists.at(std::size_t(index)).contains(text))
        return false;
    m_values.C.at(std::size_t(index)) = text;
    switch (index) {
    case 3:
        mark({TableOneFlag});
        break;
    case 4:
    case 6:
    case 12:
    case 14:
        mark({TableTwoFlag});
        break;
    case 5:
        typeChanged();
        break;
    case 7:
    case 8:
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
    m_values.C[14].clear();
    const bool was = m_values.K[20];
    setChecked(20, false);
    setChecked(20, true);
    setChecked(20, was);
}

void ProjectSettings::refillInstrumentList()
{
    QStringList items;
    if (m_library.isOpen()) {
        const QString type = m_values.C[5];
        QSqlQuery q = type == kInstallation
                          ? m_library.query(u"SELECT 费率名称 FROM feilv WHERE parent=130 ORDER BY id"_s)
                          : m_library.query(u"SELECT 费率名称 FROM feilv WHERE id=?"_s,
                                            {type == kLineProject ? 131 : 132});
        while (q.next())
            items << q.value(0).toString();
    }
    m_lists[12] = items;
    m_values.C[12].clear();
}

void ProjectSettings::setText(int index, const QString &text)
{
    if (index < 0 || index >= kTextCount || m_values.T.at(std::size_t(index)) == text)
        return;
    m_values.T.at(std::size_t(index)) = text;
    switch (index) {
    case 4:
        mark({TableFiveFlag, TableTwoFlag});
        break;
    case 5:
        // Organised general workers: the 成建制 lines of table two and the dispatch of table five.
        mark({TableTwoFlag, TableFiveFlag});
        break;
    case 15:
    case 17:
    case 18:
    case 19:
    case 22: // fibre cores and cable repeater sections choose the instrument fee
    case 23:
    case 26:
        mark({TableTwoFlag});
        break;
    case 13:
        mark({LabourAdjustFlag});
        break;
    case 14: // new staff: 生产准备费 of table one and of table five
    case 25: // production preparation allowance: the same two lines
        mark({TableOneFlag, TableFiveFlag});
        break;
    case 27:
        mark({TableOneFlag});
        break;
    case 16:
        mark({TableFiveFlag});
        break;
    case 20:
    case 21:
        mark({ExchangeRateFlag});
        break;
    case 24:
    case 28:
        mark({MachineAdjustFlag});
        break;
    default:
        if (index >= 6 && index <= 12)
            mark({MaterialFeeFlag});
        break;
    }
}

void ProjectSettings::setChecked(int index, bool on)
{
    if (index < 0 || index >= kCheckCount || m_values.K.at(std::size_t(index)) == on)
        return;
    m_values.K.at(std::size_t(index)) = on;
    switch (index) {
    case 12: case 13: case 14: case 15: case 16: case 17: case 32:
        mark({TableOneFlag});
        break;
    case 18: case 19: case 20: case 22: case 23: case 26: case 27: case 30: case 31: case 33:
    case 35:
        mark({TableTwoFlag});
        break;
    case 25: // 引进工程 is also a line of table one
        mark({TableTwoFlag, TableOneFlag});
        break;
    case 21:
        mark({LabourAdjustFlag});
        break;
    case 24: case 28:
        mark({TableFiveFlag});
        break;
    case 29: // cables as equipment: the material fee lines and 辅助材料费 of table two
        mark({MaterialFeeFlag, TableTwoFlag});
        break;
    case 38: case 40: // read when the materials are gathered again
        mark({MaterialFeeFlag});
        break;
    default:
        if (index <= 11 || index == 34 || index == 36 || index == 37 || index == 39)
            mark({MaterialFeeFlag});
        break;
    }
    if (index == 20 && on)
        refillInstrumentList();
}

void ProjectSettings::clickOption(OptionGroup group, int index)
{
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
    if (on)
        clickOption(og, index);
    else if (option(og, index))
        clickOption(og, index ^ 1);
    return true;
}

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
    for (int i = 0; i < ExchangeRateFlag; ++i)
        m_dirty.at(std::size_t(i)) = false;
}

void ProjectSettings::finishLoading()
{
    m_loaded = true;
    if (m_values.K[29])
        m_dirty[TableTwoFlag] = true;
}

bool ProjectSettings::anyRegeneration() const
{
    for (int i = 0; i < ExchangeRateFlag; ++i) {
        if (m_dirty.at(std::size_t(i)))
            return true;
    }
    return false;
}

QString displayName(const SettingsValues &values)
{
    return u'[' + values.T[0].trimmed() + u']' + values.T[2];
}

QString compilationDate()
{
    const QDate today = QDate::currentDate();
    return QString::number(today.year()) + u'年' + QString::number(today.month()) + u'月'
           + QString::number(today.day()) + u'日';
}

} // namespace telvanta::settings
