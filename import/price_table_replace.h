#pragma once

// Material replacement from an outside price table (选择价格表, miEdrjg): the materials of the
// table-four view shown are walked one at a time; for each, the entries of the price table
// `价格表` that match exactly (by material number or name) and those whose name is similar are
// offered, and taking an entry writes its name, size and type (规格程式), unit and price into every
// material table of the single project and into the detail rows.

#include "base/result.h"

#include <QList>
#include <QString>

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::imports {

// One entry of a price table.
struct PriceEntry
{
    QString cjid; // material number, matched exactly against the project's
    QString bh;   // the entry's own code
    QString mc;   // name
    QString xhgg; // size and type (规格程式)
    QString dw;   // unit
    QString dj;   // price as the table holds it (a number or text holding one)
    QString note;
};

// The price as stored on replacement: the trimmed text as a number, 0 when it is not one.
double entryPrice(const PriceEntry &entry);

// The entries of table `价格表` of a Jet database (or of a workbook sheet of that name whose first
// row names the columns cjid, bh, mc, xhgg, dw, dj, note), in the table's order.
class PriceTable
{
public:
    // Refused, with a message naming the file, when it cannot be read or has no table 价格表.
    static Result<PriceTable> open(const QString &path);
    explicit PriceTable(QList<PriceEntry> entries = {})
        : m_entries(std::move(entries))
    {
    }

    const QList<PriceEntry> &entries() const { return m_entries; }

    // The entries whose cjid is `code` or whose name is `name` (完全匹配材料).
    QList<PriceEntry> exact(const QString &code, const QString &name) const;
    // The entries whose name holds any piece of `name` (namePieces), leaving out those whose
    // name is one of `exactList`'s (模糊匹配材料). Texts are matched as they are: "%", "_" and
    // quotes are ordinary characters.
    QList<PriceEntry> similar(const QString &name, const QList<PriceEntry> &exactList) const;
    // 查询: entries whose bh holds `code`, whose name holds `name` or whose xhgg holds `model`, an
    // empty box standing for "无"; those named in `exactList` left out.
    QList<PriceEntry> search(const QString &code, const QString &name, const QString &model,
                             const QList<PriceEntry> &exactList) const;

private:
    QList<PriceEntry> m_entries;
};

// The pieces a name is searched by: the whole name when it has at most 3 characters, else its
// characters two by two from the start (a last single character dropped): 镀锌钢绞线 → 镀锌, 钢绞.
QStringList namePieces(const QString &name);

// A material row of the table-four view as the walk shows it.
struct WalkMaterial
{
    QString code, name, model, unit, price;
    // The "替换前材料:" text: 材料编号|名称|规格程式|单位|单价.
    QString text() const;
};

// The walk through the rows of the table-four view `table` of the single project shown (its
// grid rows 1 … n, in the view's order); row 0 is before the first material.
class MaterialWalk
{
public:
    enum class Step {
        Moved,      // on a material row
        NoMaterial, // on a row without a material number (a class title or total line)
        NoPrevious, // "没有上一个材料!"; back before the first row
        Ended,      // "选择已结束!"; the next step starts again at the first row
    };

    MaterialWalk(budget::BudgetDocument &doc, const QString &table);

    Step next() { return move(1); }
    Step previous() { return move(-1); }
    int row() const { return m_row; }
    // The current material; its code stays that of the last material row reached.
    const WalkMaterial &material() const { return m_material; }
    bool hasMaterial() const { return !m_material.code.isEmpty(); }

    static QString noPreviousMessage() { return QStringLiteral("没有上一个材料!"); }
    static QString endedMessage() { return QStringLiteral("选择已结束!"); }

private:
    Step move(int by);

    QList<WalkMaterial> m_rows;
    int m_row = 0;
    WalkMaterial m_material;
};

// Writes the entry's name, size and type, unit and price into material `code` of the single
// project shown: b4, B4J, B4J_JL, B4J_XY and B4J_BX (with their 合计) and hlb; one transaction.
Result<void> replaceMaterial(budget::BudgetDocument &doc, const QString &code,
                             const PriceEntry &entry);

// The end of a walk with `count` replacements: the four domestic per-source tables recomputed
// (none when count is 0).
Result<void> finishReplacement(budget::BudgetDocument &doc, int count);

// "更新价格完成！本次共更新[n]项价格!"
QString replacedMessage(int count);

} // namespace telvanta::imports
