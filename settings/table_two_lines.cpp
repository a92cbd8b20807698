// Generation of the table two lines from the fee-rate table and the project settings.

#include "settings/table_two_lines.h"

#include "base/rounding.h"
#include "budget/budget_document.h"
#include "budget/table_two.h"
#include "settings/fee_generation.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

const QString kNumerals = u"一二三四五六七八九十"_s;
const QString kLongLine = u"长途线路工程(直埋光、电缆、架空线路)"_s;
const QString kLineProject = u"通信线路工程"_s;
const QString kInstallation = u"设备安装工程"_s;
const QString kBroadcastInstallation = u"广电网络设备安装工程"_s;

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
struct Line
{
    QString number;  // 序号
    QString name;    // 费用名称
    QString formula; // 依据和算法
    int option = 0;
    int sort = 0;
    int subsort = 0;
};

QString numeral(int n)
{
    return n >= 1 && n <= kNumerals.size() ? kNumerals.mid(n - 1, 1) : QString::number(n);
}

bool containsNonEmpty(const QString &name, const QString &key)
{
    return !key.isEmpty() && name.contains(key);
}

} // namespace

QString distanceLabel(const SettingsValues &v, const QString &libedition)
{
    if (libedition == u"1"_s)
        return v.C[5] + (numberIn(v.T[4]).value_or(0) <= 26 ? u"(26km内)"_s : u"(26km外)"_s);
    return v.C[5] + (v.K[33] ? u"(35km外)"_s : u"(35km内)"_s);
}

Result<void> generateTableTwo(budget::BudgetDocument &doc, SettingsValues &v)
{
    store::Database &db = doc.projconn();
    // From the first read on: a read of the library that fails makes the whole generation fail.
    store::Transaction tx(db);
    store::Database &lib = doc.libconn();
    const QString &edition = doc.state().libedition;
    QList<FeeRow> rows;
    QSqlQuery q = lib.query(u"SELECT id, syid, parent, 费率名称, mainindex, 费率, 依据和算法, 单位, sc, sc1 "
                            "FROM feilv WHERE syid LIKE '010101%' ORDER BY syid, id"_s);
    while (q.next()) {
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5), q.value(6).toString(),
                     q.value(7).toString(), q.value(8).toDouble() != 0, q.value(9).toDouble() != 0});
    }
    if (!q.isActive())
        return store::Database::lastFailure();
    q.finish();
    if (rows.isEmpty())
        return {};

    if (v.T[4].isEmpty())
        v.T[4] = u"0"_s;
    const QString al = distanceLabel(v, edition);
    const QString &c4 = v.C[4];
    const QString &c5 = v.C[5];
    const QString &c6 = v.C[6];
    const QString &c14 = v.C[14];
    const bool k26 = v.K[26];
    const QString typeWord = k26 ? kLongLine : c5;

    // The marks of this run (sc2): the rows that are table two lines besides those with sc.
    QSet<qint64> marked;
    QHash<qint64, QList<qint64>> children;
    QHash<QString, QList<qint64>> byName;
    for (const FeeRow &r : std::as_const(rows)) {
        children[r.parent].append(r.id);
        byName[r.name].append(r.id);
    }
    const auto unmarkNamed = [&](const QString &name) {
        for (const qint64 id : byName.value(name))
            marked.remove(id);
    };

    // Marking pass.
    bool labourMark = false;
    for (const FeeRow &r : std::as_const(rows)) {
        bool pick = false;
        if (r.mainindex == u"临时设施费"_s || r.mainindex == u"现场管理费"_s)
            pick = containsNonEmpty(r.name, c4) || containsNonEmpty(r.name, c5)
                   || containsNonEmpty(r.name, c6);
        if (r.name.contains(al))
            pick = true;
        if (r.mainindex == u"工程车辆使用费"_s && k26 && r.name.contains(kLongLine))
            pick = true;
        if (r.name == u"引进工程"_s) {
            pick = importedProject(v.K[25], edition);
            if (pick)
                unmarkNamed(u"采用国产设备"_s);
        }
        if (r.name == u"采用国产设备"_s)
            unmarkNamed(u"引进工程"_s);
        if (r.mainindex == u"现场管理费"_s) {
            if (r.name == typeWord)
                labourMark = true;
            if (labourMark) {
                if (r.name == u"技工"_s) {
                    marked.insert(r.id);
                } else if (r.name == u"普工"_s) {
                    marked.insert(r.id);
                    if (!k26)
                        labourMark = false;
                } else if (r.name == u"成建制普工"_s) {
                    marked.insert(r.id);
                    labourMark = false;
                }
            }
        }
        if (pick && r.sc1) {
            for (const qint64 child : children.value(r.id))
                marked.insert(child);
        }
    }

    // Generation pass.
    const QString hc = positive(v.T[5]) ? u" (含成建制)"_s : QString();
    QList<Line> lines;
    int counters[4] = {0, 0, 0, 0};
    int deeper = 0;
    int lastSort[4] = {0, 0, 0, 0};
    bool level4 = false;
    int lastLabSort = 0;
    QString lastLabName;
    bool m = false; // a match carried from one choice row to the following ones

    // The formula a choice row gives its fee line (mainindex); later rows overwrite earlier ones.
    const auto choose = [&](const FeeRow &r, const QString &name) {
        const QString &mi = r.mainindex;
        QString f;
        if (mi == u"现场管理费"_s || mi == u"企业管理费"_s || mi == u"财务费"_s
            || mi == u"临时设施费"_s) {
            if (containsNonEmpty(name, c4) || containsNonEmpty(name, c5) || containsNonEmpty(name, c6)
                || name.contains(al))
                f = r.formula;
        }
        const bool subtype = c5 == kInstallation && name == c14 + c5;
        if (mi == u"辅助材料费"_s) {
            // Chosen by the engineering type (and subtype) only; with cables counted as
            // equipment the chosen rate is also charged on them.
            f.clear();
            if (subtype || name == kBroadcastInstallation || name == c5)
                m = true;
            if (m) {
                f = r.formula;
                m = false;
                if (v.K[29])
                    f += u"+光电缆设备费×"_s + format(r.rate.toDouble(), 2) + u'%';
            }
        } else if (mi == u"环境保护费"_s) {
            f.clear();
            if (subtype || name == kBroadcastInstallation || (c5 != kInstallation && name == c5))
                m = true;
            if (m) {
                f = r.formula;
                m = false;
            }
        } else if (mi == u"工程干扰费"_s) {
            f.clear();
            if (subtype || name == kBroadcastInstallation)
                m = true;
            if (c5 == kLineProject && name == c5 && v.K[30])
                m = true;
            if (c5 == u"通信管道工程"_s && v.K[30])
                m = true;
            if (name == u"广电管道线路工程"_s)
                m = true;
            if (m) {
                f = r.formula;
                m = false;
            }
        } else if (mi == u"夜间施工增加费"_s) {
            f.clear();
            if ((c5 == kLineProject && v.K[31]) || (c5 != kLineProject && name == c5))
                m = true;
            if (m) {
                f = r.formula;
                m = false;
            }
        } else if (mi == u"仪器仪表使用费"_s) {
            f.clear();
            if (name == v.C[12])
                f = r.unit == u"元"_s ? v.T[15] + u'×' + rateText(r.rate) : r.formula;
            if (k26) {
                if (!v.T[22].isEmpty()) {
                    const QString cores = v.O3[2] ? u"24芯以下"_s : u"24芯以上"_s;
                    if (name.contains(cores))
                        f = v.T[22] + u'×' + r.formula;
                } else if (name.contains(u"长途电缆线路工程"_s)) {
                    f = v.T[23] + u'×' + r.formula;
                }
            }
        } else if (mi == u"工程车辆使用费"_s) {
            f.clear();
            if (edition != u"1"_s) {
                if (subtype || (c5 != kInstallation && name == c5))
                    m = true;
                if (m) {
                    f = r.formula;
                    m = false;
                }
            }
        } else if (mi == u"工地器材搬运费"_s) {
            const QString kind = v.O3[0] ? u"长途光、电缆(直埋)线路工程"_s : u"长途架空线路工程"_s;
            if (k26 && name.contains(kind))
                f = r.formula;
        } else if (mi == u"工程点交场地清理费"_s) {
            if (k26 && name.contains(kLongLine))
                f = r.formula;
        } else if (mi == u"现场管理费"_s) {
            if (name == typeWord)
                m = true;
            if (m && name == c6) {
                f.clear();
                if (lastLabSort > 0)
                    lines[lastLabSort - 1].formula = r.formula;
                if ((lastLabName == u"普工"_s && !k26) || lastLabName == u"成建制普工"_s)
                    m = false;
            }
        } else if (mi == u"企业管理费"_s) {
            if (name == typeWord)
                m = true;
            if (m && (name == c6 || edition.isEmpty())) {
                f = r.formula;
                m = false;
            }
        } else if (mi == u"财务费"_s) {
            if (name == typeWord)
                m = true;
            if (m && name == c6) {
                f = r.formula;
                m = false;
            }
        } else if (mi == u"冬雨季施工增加费"_s) {
            if (edition != u"1"_s) {
                f.clear();
                if ((c5 == kInstallation && v.K[27]) || name == kBroadcastInstallation
                    || (c5 != kInstallation && name == c5))
                    m = true;
                if (m) {
                    f = r.formula;
                    m = false;
                }
            } else if (v.K[27] && !c5.isEmpty()) {
                f = r.formula;
            }
        } else if (mi == u"临时设施费"_s) {
            if (edition != u"1"_s && name == al) {
                f = r.formula;
                m = false;
            }
        }
        if (!f.isEmpty() && !mi.isEmpty()) {
            for (Line &line : lines) {
                if (line.name == mi)
                    line.formula = f;
            }
        }
    };

    for (const FeeRow &r : std::as_const(rows)) {
        QString name = r.name.trimmed();
        if (name == u"市话线路工程"_s)
            name = kLineProject;
        if (!r.sc && !marked.contains(r.id)) {
            choose(r, name);
            continue;
        }
        if ((name == u"新技术培训费"_s && !v.K[18]) || (name == u"仪器仪表使用费"_s && !v.K[20])
            || (name == u"特殊地区施工增加费"_s && edition != u"2"_s && !v.K[22]))
            continue;
        Line line;
        line.sort = int(lines.size()) + 1;
        switch (r.syid.size()) {
        case 8:
            ++counters[0];
            counters[1] = 0;
            line.number = numeral(counters[0]);
            line.subsort = 1;
            line.option = 1;
            lastSort[0] = line.sort;
            break;
        case 10:
            ++counters[1];
            counters[2] = 0;
            line.number = u'(' + numeral(counters[1]) + u')';
            line.subsort = lastSort[0];
            line.option = 2;
            lastSort[1] = line.sort;
            break;
        case 12:
            ++counters[2];
            counters[3] = 0;
            deeper = 0;
            line.number = QString::number(counters[2]) + u'.';
            line.subsort = lastSort[1];
            line.option = 3;
            lastSort[2] = line.sort;
            break;
        case 14:
            ++counters[3];
            deeper = 0;
            line.number = u" ("_s + QString::number(counters[3]) + u')';
            line.subsort = lastSort[2];
            line.option = 4;
            lastSort[3] = line.sort;
            level4 = true;
            break;
        default:
            line.option = level4 ? 4 : 0;
            if (r.mainindex == u"现场管理费"_s || r.mainindex == u"临时设施费"_s
                || r.mainindex == u"工程车辆使用费"_s) {
                line.subsort = lastSort[3];
            } else {
                ++deeper;
                line.number = u" ("_s + QString::number(deeper) + u')';
                line.subsort = lastSort[2];
            }
            break;
        }
        line.name = r.name;
        line.formula = r.formula;
        if (line.formula.contains(u"普工"_s))
            line.formula += hc;
        if (v.K[19] && r.formula == u"国内主材"_s)
            line.formula += u"+局领主材"_s;
        lines.append(line);
        if (name == u"技工"_s || name == u"普工"_s || name == u"成建制普工"_s) {
            lastLabSort = line.sort;
            lastLabName = name;
        }
    }

    // After the pass.
    const std::optional<double> discount = numberIn(v.T[26]);
    for (Line &line : lines) {
        if (line.name == u"建筑安装工程费"_s && discount) {
            const QString rest = figure(100 - *discount);
            line.formula = v.K[35] ? QString(u"(一+二+三+四-主材费)×"_s + rest + u"%+主材费"_s)
                                   : QString(u"(一+二+三+四)×"_s + rest + u'%');
        }
        if (line.name == u"税金"_s) {
            if (v.K[23])
                line.formula = u"(材料费+机械费)×3.41%"_s;
            if (edition != u"1"_s && v.K[25])
                line.formula = u"(一+二+三-光电缆费)×3.41%"_s;
        }
        if (line.name == u"成建制普工费"_s)
            line.formula = positive(v.T[5]) ? v.T[5] + u"×11.00"_s : QString();
    }

    db.run(u"DELETE FROM B2 WHERE 项目编号=?"_s, {doc.curprojno});
    for (const Line &line : std::as_const(lines)) {
        db.run(u"INSERT INTO B2 (项目编号, 序号, 费用名称, 依据和算法, OPTION, sort, subsort) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
               {doc.curprojno, line.number, line.name, line.formula, line.option, line.sort,
                line.subsort});
    }
    TELVANTA_TRY(budget::sjfyb(doc, budget::ParentLinks::TableTwo));
    return tx.commit();
}

} // namespace telvanta::settings
