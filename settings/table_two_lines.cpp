// Generation of the table two lines from the fee-rate table and the project settings.

#include "settings/table_two_lines.h"

#include "base/rounding.h"
#include "base/rule_table.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/fee_bands.h"
#include "budget/fixed_rates.h"
#include "budget/table_two.h"
#include "settings/fee_generation.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <optional>
#include <utility>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

const QString kNumerals = u"一二三四五六七八九十"_s;
const QString kLongLine = u"长途线路工程(直埋光、电缆、架空线路)"_s;
const QString kSiteManagement = u"现场管理费"_s;
const QString kTemporaryFacilities = u"临时设施费"_s;
const QString kVehicles = u"工程车辆使用费"_s;
const QString kSkilled = u"技工"_s;
const QString kUnskilled = u"普工"_s;
const QString kOrganised = u"成建制普工"_s;

// A row of the fee-rate table as the generation reads it.
struct FeeRow
{
    qint64 id = 0;
    QString syid;
    qint64 parent = 0;
    QString name;      // 费率名称 as stored
    QString mainindex; // the fee line a choice row serves
    QVariant rate;     // 费率
    QString formula;   // 依据和算法
    QString unit;      // 单位
    bool sc = false;   // always a table two line
    bool sc1 = false;  // choosing it makes its children table two lines
};

// A table two line before it is written.
using Line = TableTwoLine;

// What the choice of lines and formulas reads: the settings being confirmed, the edition and the
// words derived from them.
struct Choice
{
    Choice(const SettingsValues &values, store::Edition libedition)
        : v(values)
        , edition(libedition)
        , al(distanceLabel(values, libedition))
        , typeWord(values.longDistanceLine() ? kLongLine : values.engineeringType())
    {
    }

    const SettingsValues &v;
    const store::Edition edition;
    const QString al;       // the distance label
    const QString typeWord; // the engineering type as the headings name it: the long line with K26

    const QString &type() const { return v.engineeringType(); }
    bool longLine() const { return v.longDistanceLine(); }
    // The row names the subtype of an installation project (C14 followed by C5, such as
    // 无线通信设备安装工程).
    bool namesSubtype(const QString &name) const
    {
        return type() == budget::kInstallationProject && name == v.installationType() + type();
    }
    // The row's name holds the contractor's grade C4, the engineering type C5 or the project's
    // class C6 (each only when set).
    bool namesTheProject(const QString &name) const
    {
        const auto holds = [&](const QString &key) { return !key.isEmpty() && name.contains(key); };
        return holds(v.contractorGrade()) || holds(type()) || holds(v.projectClass());
    }
};

QString numeral(int n)
{
    return n >= 1 && n <= kNumerals.size() ? kNumerals.mid(n - 1, 1) : QString::number(n);
}

// The rows of the fee-rate table whose syid begins with "010101", in outline order.
Result<QList<FeeRow>> readFeeRows(store::Database &lib)
{
    QList<FeeRow> rows;
    QSqlQuery q = lib.query(
        u"SELECT id, syid, parent, 费率名称, mainindex, 费率, 依据和算法, 单位, sc, sc1 "
        "FROM feilv WHERE syid LIKE '010101%' ORDER BY syid, id"_s);
    while (q.next()) {
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5),
                     q.value(6).toString(), q.value(7).toString(), q.value(8).toDouble() != 0,
                     q.value(9).toDouble() != 0});
    }
    if (!q.isActive())
        return store::Database::lastFailure();
    return rows;
}

// --- the marking pass ---

// The marks of a run (sc2): the rows that are table two lines besides those with sc, kept as a set
// of row ids of the run; the library is never written.
class Marks
{
public:
    explicit Marks(const QList<FeeRow> &rows)
    {
        for (const FeeRow &r : rows) {
            m_children[r.parent].append(r.id);
            m_byName[r.name].append(r.id);
        }
    }
    void mark(qint64 id) { m_marked.insert(id); }
    void markChildren(qint64 id)
    {
        for (const qint64 child : m_children.value(id))
            m_marked.insert(child);
    }
    void unmarkNamed(const QString &name)
    {
        for (const qint64 id : m_byName.value(name))
            m_marked.remove(id);
    }
    const QSet<qint64> &marked() const { return m_marked; }

private:
    QSet<qint64> m_marked;
    QHash<qint64, QList<qint64>> m_children;
    QHash<QString, QList<qint64>> m_byName;
};

// Whether the settings choose the row, so that its children become lines when it has sc1: a row of
// 临时设施费 or 现场管理费 named by the project, a row named by the distance label, the long-line row
// of 工程车辆使用费 with K26, 引进工程 for an imported project. Choosing 引进工程 takes the marks of
// 采用国产设备 away, and 采用国产设备 those of 引进工程.
bool chosen(const FeeRow &r, const Choice &c, Marks &marks)
{
    bool pick = false;
    if (r.mainindex == kTemporaryFacilities || r.mainindex == kSiteManagement)
        pick = c.namesTheProject(r.name);
    if (r.name.contains(c.al))
        pick = true;
    if (r.mainindex == kVehicles && c.longLine() && r.name.contains(kLongLine))
        pick = true;
    if (r.name == u"引进工程"_s) {
        pick = importedProject(c.v.importedOrTaxLessCables(), c.edition);
        if (pick)
            marks.unmarkNamed(u"采用国产设备"_s);
    }
    if (r.name == u"采用国产设备"_s)
        marks.unmarkNamed(u"引进工程"_s);
    return pick;
}

// The labour rows of 现场管理费 under the heading of the chosen engineering type are lines: 技工,
// then 普工 (the last one, unless the line is a long-distance one, K26), or 成建制普工 (always the
// last one).
void markLabour(const FeeRow &r, const Choice &c, bool &amongChosenLabour, Marks &marks)
{
    if (r.name == c.typeWord)
        amongChosenLabour = true;
    if (!amongChosenLabour)
        return;
    if (r.name == kSkilled) {
        marks.mark(r.id);
    } else if (r.name == kUnskilled) {
        marks.mark(r.id);
        if (!c.longLine())
            amongChosenLabour = false;
    } else if (r.name == kOrganised) {
        marks.mark(r.id);
        amongChosenLabour = false;
    }
}

QSet<qint64> markLines(const QList<FeeRow> &rows, const Choice &c)
{
    Marks marks(rows);
    // Among the labour rows of 现场管理费 that follow the heading of the chosen engineering type;
    // carried from row to row until the last labour row of that heading.
    bool amongChosenLabour = false;
    for (const FeeRow &r : rows) {
        const bool pick = chosen(r, c, marks);
        if (r.mainindex == kSiteManagement)
            markLabour(r, c, amongChosenLabour, marks);
        if (pick && r.sc1)
            marks.markChildren(r.id);
    }
    return marks.marked();
}

// --- the numbering of lines ---

// The outline numbers of the lines in the order they are made: 一, (一), 1., (1) by the length of
// the row's syid, each line's subsort being the sort of the last line one level up. Rows of any
// other length hang under the last level three line, numbered (1), (2) …, or for 现场管理费,
// 临时设施费 and 工程车辆使用费 unnumbered under the last level four line.
class Numbering
{
public:
    void number(Line &line, const FeeRow &r)
    {
        switch (r.syid.size()) {
        case 8:
            line.number = numeral(next(0));
            line.subsort = 1;
            break;
        case 10:
            line.number = u'(' + numeral(next(1)) + u')';
            line.subsort = m_lastSort[0];
            break;
        case 12:
            line.number = QString::number(next(2)) + u'.';
            line.subsort = m_lastSort[1];
            m_deeper = 0;
            break;
        case 14:
            line.number = u" ("_s + QString::number(next(3)) + u')';
            line.subsort = m_lastSort[2];
            m_deeper = 0;
            m_level4 = true;
            break;
        default:
            numberDeeper(line, r);
            return;
        }
        const int level = int(r.syid.size() - 8) / 2;
        line.option = level + 1;
        m_lastSort[level] = line.sort;
    }

private:
    // Counts a line of level (from 0) and starts the count of the level below it again.
    int next(int level)
    {
        if (level < 3)
            m_counters[level + 1] = 0;
        return ++m_counters[level];
    }
    void numberDeeper(Line &line, const FeeRow &r)
    {
        line.option = m_level4 ? 4 : 0;
        if (r.mainindex == kSiteManagement || r.mainindex == kTemporaryFacilities
            || r.mainindex == kVehicles) {
            line.subsort = m_lastSort[3];
            return;
        }
        line.number = u" ("_s + QString::number(++m_deeper) + u')';
        line.subsort = m_lastSort[2];
    }

    int m_counters[4] = {0, 0, 0, 0};
    int m_lastSort[4] = {0, 0, 0, 0};
    int m_deeper = 0;
    bool m_level4 = false;
};

// --- the formula choice ---

// The state of the generation pass: the lines made so far, the last labour line and the mark a
// choice row leaves for the following ones.
struct Pass
{
    explicit Pass(const Choice &choice)
        : c(choice)
    {
    }

    // Sets the mark when the row names the chosen type (or matches as the rule says).
    void enterChosenHeading(bool names)
    {
        if (names)
            underChosenHeading = true;
    }
    // Takes the mark: true (and the mark cleared) when it was set.
    bool takeChosenHeading() { return std::exchange(underChosenHeading, false); }

    const Choice &c;
    QList<Line> lines;
    int lastLabourSort = 0; // sort of the last 技工, 普工 or 成建制普工 line
    QString lastLabourName;
    // Under the heading of the chosen engineering type: set by a choice row that names the type
    // the settings choose (its heading), cleared by the row that takes its formula. It is one
    // mark for the whole pass, carried from row to row: a heading none of whose rows takes a
    // formula leaves it set, and the next choice row that looks at it, of whichever fee line,
    // takes its own formula.
    bool underChosenHeading = false;
};

// The formula a row gives when it is named by the project (C4, C5, C6) or the distance label;
// the rows of 现场管理费, 企业管理费, 财务费 and 临时设施费 read it first.
QString namedFormula(const FeeRow &r, const QString &name, const Choice &c)
{
    return c.namesTheProject(name) || name.contains(c.al) ? r.formula : QString();
}

// The row's formula when it takes the mark of the chosen heading, else none.
QString formulaIfChosen(const FeeRow &r, Pass &p)
{
    return p.takeChosenHeading() ? r.formula : QString();
}

// 辅助材料费: the row of the engineering type, of the installation subtype or of
// 广电网络设备安装工程; with cables counted as equipment (K29) its rate is charged on them too.
QString auxiliaryMaterials(const FeeRow &r, const QString &name, Pass &p)
{
    p.enterChosenHeading(p.c.namesSubtype(name) || name == budget::kBroadcastInstallationProject
                         || name == p.c.type());
    if (!p.takeChosenHeading())
        return {};
    QString f = r.formula;
    if (p.c.v.cablesAsEquipment())
        f += u"+光电缆设备费×"_s + format(r.rate.toDouble(), 2) + u'%';
    return f;
}

// 环境保护费: the row of the installation subtype, of 广电网络设备安装工程, or of any type other than
// 设备安装工程.
QString environmentalProtection(const FeeRow &r, const QString &name, Pass &p)
{
    const Choice &c = p.c;
    p.enterChosenHeading(c.namesSubtype(name) || name == budget::kBroadcastInstallationProject
                         || (c.type() != budget::kInstallationProject && name == c.type()));
    return formulaIfChosen(r, p);
}

// 工程干扰费: the row of the installation subtype or of 广电网络设备安装工程, of a line project in a
// disturbed area (K30), every row of a pipe project in a disturbed area, the row of
// 广电管道线路工程.
QString disturbance(const FeeRow &r, const QString &name, Pass &p)
{
    const Choice &c = p.c;
    const bool disturbed = c.v.disturbedArea();
    p.enterChosenHeading(c.namesSubtype(name) || name == budget::kBroadcastInstallationProject
                         || (c.type() == budget::kLineProject && name == c.type() && disturbed)
                         || (c.type() == budget::kPipeProject && disturbed)
                         || name == budget::kBroadcastLineProject);
    return formulaIfChosen(r, p);
}

// 夜间施工增加费: every row of a line project working at night (K31), else the row of the type.
QString nightWork(const FeeRow &r, const QString &name, Pass &p)
{
    const Choice &c = p.c;
    p.enterChosenHeading((c.type() == budget::kLineProject && c.v.nightWork())
                         || (c.type() != budget::kLineProject && name == c.type()));
    return formulaIfChosen(r, p);
}

// 仪器仪表使用费: the row of the instrument item C12 (an amount per unit: T15 × 费率); for a long
// line (K26) the row of its cable cores, T22 × its formula, or without T22 the long cable row,
// T23 × its formula.
QString instruments(const FeeRow &r, const QString &name, Pass &p)
{
    const SettingsValues &v = p.c.v;
    QString f;
    if (name == v.instrumentItem())
        f = r.unit == u"元"_s ? v.instrumentCount() + u'×' + rateText(r.rate) : r.formula;
    if (!p.c.longLine())
        return f;
    if (!v.fibreCores().isEmpty()) {
        const QString cores = v.upTo24Cores() ? u"24芯以下"_s : u"24芯以上"_s;
        if (name.contains(cores))
            f = v.fibreCores() + u'×' + r.formula;
    } else if (name.contains(u"长途电缆线路工程"_s)) {
        f = v.cableRepeaters() + u'×' + r.formula;
    }
    return f;
}

// 工程车辆使用费: outside edition "1", the row of the installation subtype or of any type other than
// 设备安装工程.
QString vehicles(const FeeRow &r, const QString &name, Pass &p)
{
    const Choice &c = p.c;
    if (c.edition == store::Edition::Earlier)
        return {};
    p.enterChosenHeading(c.namesSubtype(name)
                         || (c.type() != budget::kInstallationProject && name == c.type()));
    return formulaIfChosen(r, p);
}

// 工地器材搬运费: for a long line (K26) the row of its kind, buried (O3 0) or overhead.
QString siteHaulage(const FeeRow &r, const QString &name, Pass &p)
{
    const QString kind = p.c.v.buriedLongLine() ? u"长途光、电缆(直埋)线路工程"_s
                                                : u"长途架空线路工程"_s;
    return p.c.longLine() && name.contains(kind) ? r.formula : QString();
}

// 工程点交场地清理费: for a long line (K26) the long-line row.
QString handoverCleanup(const FeeRow &r, const QString &name, Pass &p)
{
    return p.c.longLine() && name.contains(kLongLine) ? r.formula : QString();
}

// 现场管理费: the row named by the project; under the heading of the chosen type, the row of the
// project's class C6 gives its formula to the labour line above it instead (the heading ends
// after 普工, unless the line is a long-distance one, or after 成建制普工).
QString siteManagement(const FeeRow &r, const QString &name, Pass &p)
{
    QString f = namedFormula(r, name, p.c);
    p.enterChosenHeading(name == p.c.typeWord);
    if (!p.underChosenHeading || name != p.c.v.projectClass())
        return f;
    if (p.lastLabourSort > 0)
        p.lines[p.lastLabourSort - 1].formula = r.formula;
    if ((p.lastLabourName == kUnskilled && !p.c.longLine()) || p.lastLabourName == kOrganised)
        p.underChosenHeading = false;
    return {};
}

// 企业管理费: the row named by the project; under the heading of the chosen type, the row of the
// project's class C6 (in edition "" the heading's own row).
QString enterpriseManagement(const FeeRow &r, const QString &name, Pass &p)
{
    QString f = namedFormula(r, name, p.c);
    p.enterChosenHeading(name == p.c.typeWord);
    if (p.underChosenHeading
        && (name == p.c.v.projectClass() || p.c.edition == store::Edition::Current))
        f = formulaIfChosen(r, p);
    return f;
}

// 财务费: the row named by the project; under the heading of the chosen type, the row of the
// project's class C6.
QString finance(const FeeRow &r, const QString &name, Pass &p)
{
    QString f = namedFormula(r, name, p.c);
    p.enterChosenHeading(name == p.c.typeWord);
    if (p.underChosenHeading && name == p.c.v.projectClass())
        f = formulaIfChosen(r, p);
    return f;
}

// 冬雨季施工增加费: outside edition "1", every row of an installation project with outdoor antenna
// work (K27), the row of 广电网络设备安装工程 or of any type other than 设备安装工程; in edition "1"
// every row when K27 is checked and the type is set.
QString winterRain(const FeeRow &r, const QString &name, Pass &p)
{
    const Choice &c = p.c;
    const bool outdoor = c.v.outdoorAntennaFeeder();
    if (c.edition == store::Edition::Earlier)
        return outdoor && !c.type().isEmpty() ? r.formula : QString();
    p.enterChosenHeading((c.type() == budget::kInstallationProject && outdoor)
                         || name == budget::kBroadcastInstallationProject
                         || (c.type() != budget::kInstallationProject && name == c.type()));
    return formulaIfChosen(r, p);
}

// 临时设施费: the row named by the project or the distance label; outside edition "1" the row
// named exactly by the distance label also ends a chosen heading.
QString temporaryFacilities(const FeeRow &r, const QString &name, Pass &p)
{
    QString f = namedFormula(r, name, p.c);
    if (p.c.edition != store::Edition::Earlier && name == p.c.al) {
        f = r.formula;
        p.underChosenHeading = false;
    }
    return f;
}

// A rule of the formula choice: the fee line (mainindex) its rows serve and the formula a row
// gives that line ("" for none).
struct ChoiceRule
{
    QString feeLine;
    QString (*formula)(const FeeRow &row, const QString &name, Pass &pass);
};

const QList<ChoiceRule> &choiceRules()
{
    static const QList<ChoiceRule> rules{
        {u"辅助材料费"_s, auxiliaryMaterials},
        {u"环境保护费"_s, environmentalProtection},
        {u"工程干扰费"_s, disturbance},
        {u"夜间施工增加费"_s, nightWork},
        {u"仪器仪表使用费"_s, instruments},
        {kVehicles, vehicles},
        {u"工地器材搬运费"_s, siteHaulage},
        {u"工程点交场地清理费"_s, handoverCleanup},
        {kSiteManagement, siteManagement},
        {u"企业管理费"_s, enterpriseManagement},
        {u"财务费"_s, finance},
        {u"冬雨季施工增加费"_s, winterRain},
        {kTemporaryFacilities, temporaryFacilities},
    };
    return rules;
}

// A choice row gives its fee line (every line named by its mainindex) the formula its rule
// chooses; a later row of the same fee line overwrites an earlier one.
void chooseFormula(const FeeRow &r, const QString &name, Pass &p)
{
    const ChoiceRule *rule = ruleFor(choiceRules(), r.mainindex, &ChoiceRule::feeLine);
    if (!rule)
        return;
    const QString f = rule->formula(r, name, p);
    if (f.isEmpty())
        return;
    for (Line &line : p.lines) {
        if (line.name == r.mainindex)
            line.formula = f;
    }
}

// --- the generation pass ---

// The name the pass compares: trimmed, 市话线路工程 counting as 通信线路工程.
QString comparedName(const FeeRow &r)
{
    const QString name = r.name.trimmed();
    return name == u"市话线路工程"_s ? budget::kLineProject : name;
}

// Lines the settings leave out: 新技术培训费 without K18, 仪器仪表使用费 without K20,
// 特殊地区施工增加费 without K22 (outside edition "2").
bool leftOut(const QString &name, const Choice &c)
{
    return (name == u"新技术培训费"_s && !c.v.chargeTechTraining())
           || (name == u"仪器仪表使用费"_s && !c.v.chargeInstruments())
           || (name == u"特殊地区施工增加费"_s && c.edition != store::Edition::Broadcast
               && !c.v.chargeSpecialRegion());
}

// A line's own formula: the row's, " (含成建制)" added to one that counts 普工 when there are
// organised general workers (T5), "+局领主材" to 国内主材 when the owner's materials are charged
// (K19).
QString lineFormula(const FeeRow &r, const Choice &c)
{
    QString f = r.formula;
    if (f.contains(kUnskilled) && positive(c.v.organisedWorkerDays()))
        f += u" (含成建制)"_s;
    if (c.v.chargeSuppliedMaterials() && r.formula == u"国内主材"_s)
        f += u"+局领主材"_s;
    return f;
}

QList<Line> generateLines(const QList<FeeRow> &rows, const QSet<qint64> &marked, const Choice &c)
{
    Pass pass(c);
    Numbering numbering;
    for (const FeeRow &r : rows) {
        const QString name = comparedName(r);
        if (!r.sc && !marked.contains(r.id)) {
            chooseFormula(r, name, pass);
            continue;
        }
        if (leftOut(name, c))
            continue;
        Line line;
        line.sort = int(pass.lines.size()) + 1;
        numbering.number(line, r);
        line.name = r.name;
        line.formula = lineFormula(r, c);
        pass.lines.append(line);
        if (name == kSkilled || name == kUnskilled || name == kOrganised) {
            pass.lastLabourSort = line.sort;
            pass.lastLabourName = name;
        }
    }
    return pass.lines;
}

// --- the adjustments after the pass ---

// 建筑安装工程费 less the discount T26, with K35 on all but the main materials.
std::optional<QString> discounted(const Choice &c)
{
    const std::optional<double> discount = numberIn(c.v.tableTwoDiscountPercent());
    if (!discount)
        return std::nullopt;
    const QString rest = figure(100 - *discount);
    return c.v.mainMaterialsUndiscounted()
               ? QString(u"(一+二+三+四-主材费)×"_s + rest + u"%+主材费"_s)
               : QString(u"(一+二+三+四)×"_s + rest + u'%');
}

// 税金 on materials and machines when K23 is checked.
std::optional<QString> taxOnMaterialsAndMachines(const Choice &c)
{
    return c.v.taxOnMaterialsAndMachines()
               ? std::optional<QString>(u"(材料费+机械费)×"_s + budget::kTaxPercent + u'%')
               : std::nullopt;
}

// 税金 without the cables, outside edition "1", when K25 is checked (after the one above, so it
// wins).
std::optional<QString> taxLessCables(const Choice &c)
{
    return c.edition != store::Edition::Earlier && c.v.importedOrTaxLessCables()
               ? std::optional<QString>(u"(一+二+三-光电缆费)×"_s + budget::kTaxPercent + u'%')
               : std::nullopt;
}

// 成建制普工费 from the organised general workers' days T5, else no formula.
std::optional<QString> organisedLabour(const Choice &c)
{
    return positive(c.v.organisedWorkerDays())
               ? c.v.organisedWorkerDays() + u'×' + budget::kOrganisedWorkerDayFee
               : QString();
}

// An adjustment after the pass: the line it gives a formula, and the formula (none: the line
// keeps its own).
struct Adjustment
{
    QString rule;
    QString line;
    std::optional<QString> (*formula)(const Choice &c);
};

const QList<Adjustment> &adjustments()
{
    static const QList<Adjustment> rules{
        {u"建筑安装工程费折扣"_s, u"建筑安装工程费"_s, discounted},
        {u"税金(材料费+机械费)"_s, u"税金"_s, taxOnMaterialsAndMachines},
        {u"税金(扣除光电缆费)"_s, u"税金"_s, taxLessCables},
        {u"成建制普工费"_s, u"成建制普工费"_s, organisedLabour},
    };
    return rules;
}

void adjust(QList<Line> &lines, const Choice &c)
{
    for (const Adjustment &adjustment : adjustments()) {
        const std::optional<QString> formula = adjustment.formula(c);
        if (!formula)
            continue;
        for (Line &line : lines) {
            if (line.name == adjustment.line)
                line.formula = *formula;
        }
    }
}

// The lines the settings give from the fee-rate rows (T4 "0" when empty).
QList<Line> linesOf(const QList<FeeRow> &rows, store::Edition libedition, SettingsValues &v)
{
    if (v.dispatchDistanceKm().isEmpty())
        v.dispatchDistanceKm() = u"0"_s;
    const Choice choice(v, libedition);
    QList<Line> lines = generateLines(rows, markLines(rows, choice), choice);
    adjust(lines, choice);
    return lines;
}

// --- the writing ---

void writeLines(store::Database &db, const QString &project, const QList<Line> &lines)
{
    db.run(u"DELETE FROM B2 WHERE 项目编号=?"_s, {project});
    for (const Line &line : lines) {
        db.run(u"INSERT INTO B2 (项目编号, 序号, 费用名称, 依据和算法, OPTION, sort, subsort) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
               {project, line.number, line.name, line.formula, line.option, line.sort,
                line.subsort});
    }
}

} // namespace

QString distanceLabel(const SettingsValues &v, store::Edition libedition)
{
    // The distance beyond which a dispatch is charged: in edition "1" the distance T4 decides, in
    // the others the box K33.
    const double freeKm = budget::dispatchThreshold(libedition);
    const bool beyond = libedition == store::Edition::Earlier
                            ? numberIn(v.dispatchDistanceKm()).value_or(0) > freeKm
                            : v.dispatchBeyond35Km();
    return v.engineeringType() + u'(' + QString::number(freeKm)
           + (beyond ? u"km外)"_s : u"km内)"_s);
}

QStringList tableTwoChoiceRules()
{
    return ruleKeys(choiceRules(), &ChoiceRule::feeLine);
}

QStringList tableTwoAdjustments()
{
    return ruleKeys(adjustments(), &Adjustment::rule);
}

Result<QList<TableTwoLine>> tableTwoLines(store::Database &library, store::Edition libedition,
                                          SettingsValues &values)
{
    const Result<QList<FeeRow>> rows = readFeeRows(library);
    if (!rows)
        return rows.failure();
    if (rows->isEmpty())
        return QList<TableTwoLine>();
    return linesOf(*rows, libedition, values);
}

Result<void> generateTableTwo(budget::BudgetDocument &doc, SettingsValues &v)
{
    store::Database &db = doc.projconn();
    // From the first read on: a read of the library that fails makes the whole generation fail.
    store::Transaction tx(db);
    const Result<QList<FeeRow>> rows = readFeeRows(doc.libconn());
    if (!rows)
        return rows.failure();
    if (rows->isEmpty())
        return {};
    writeLines(db, doc.curprojno, linesOf(*rows, doc.state().libedition, v));
    TELVANTA_TRY(budget::sjfyb(doc, budget::ParentLinks::TableTwo));
    return tx.commit();
}

} // namespace telvanta::settings
