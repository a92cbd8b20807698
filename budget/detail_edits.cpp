// The detail grid of a quota row: its material and machine rows and its quantity lines.

#include "budget/detail_edits.h"

#include "base/prompt.h"
#include "base/rounding.h"
#include "budget/budget_document.h"
#include "budget/material_class.h"
#include "calc/expression_parser.h"
#include "calc/formula_evaluator.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The one message every refusal in this file shows to the user through the document's prompt.
const QString cannotStore = u"当前数据无法保存！请检查输入是否有误！"_s;

// Tells the user and gives Refused, so a caller can return its result directly at any point of an
// edit.
EditResult refuse(BudgetDocument &doc)
{
    doc.prompt().inform(cannotStore);
    return EditResult::Refused;
}

// The row's quantity from its lines (step 7 of gs), stored when it differs, then the row's
// labour days and table three.
Result<void> quantityFromLines(BudgetDocument &doc, qint64 rowId, bool always)
{
    store::Database &db = doc.projconn();
    QSqlQuery q = db.query(u"SELECT coalesce(单位,''), 数量 FROM b3j WHERE id=?"_s, {rowId});
    if (!q.next())
        return store::missingOrFailed(q, u"这一行已不在表中"_s);
    // The sum of the lines is divided by this factor: for unit 百米 the factor is 100, so lines
    // summing 250 give a quantity of 2.5.
    const double factor = unitfactor(q.value(0).toString());
    const QVariant stored = q.value(1);
    // Releases the statement before the same connection runs the next queries.
    q.finish();
    const double sum = db.scalar(u"SELECT coalesce(sum(工程量),0) FROM gcl WHERE 记录号=?"_s,
                                 {rowId}, 0)
                           .toDouble();
    // A factor of 0 gives a quantity of 0 rather than a division by zero.
    const double quantity = factor != 0 ? sum / factor : 0;
    // The quantity is written only when forced, when none is stored, or when it differs from the
    // stored one; the row is recomputed with `quantity` true in every case, so its machines and
    // materials are marked stale even when the quantity did not change.
    if (always || stored.isNull() || stored.toDouble() != quantity)
        db.run(u"UPDATE b3j SET 数量=? WHERE id=?"_s, {quantity, rowId});
    return recomputeQuotaRow(doc, rowId, true);
}

// The calculator's value of a 计算式: two decimals; nothing when it does not evaluate.
std::optional<double> lineValue(const QString &expression)
{
    // An empty expression counts as 0, not as a failure, so clearing a 计算式 zeroes its line instead
    // of being refused.
    if (expression.trimmed().isEmpty())
        return 0.0;
    calc::clsExpressionParser parser;
    const double v = parser.ParseExpression(expression);
    // A parser error gives nothing, which every caller except the paste turns into a refusal.
    if (parser.LastError())
        return std::nullopt;
    // Rounded to two decimals, half away from zero: 10/3 stores 3.33.
    return roundHalfAway(v, 2);
}

// The quantity lines of a quota row, as the tab "子目工程量" shows them and the lines are edited.
const QString quantityLinesStatement
    = u"SELECT 行号, 图号, 计算式, 工程量, 备注, 公式 FROM gcl WHERE 记录号=? ORDER BY 行号"_s;

// Mirrors the SELECT order of quantityLinesStatement, so a grid column index names the stored
// column; storeQuantityCell indexes it only with 1, 2, 4 and 5.
const QStringList lineColumns{u"行号"_s, u"图号"_s, u"计算式"_s, u"工程量"_s, u"备注"_s, u"公式"_s};

} // namespace

// Materials and machines are both hlb rows, told apart by 输出 (0 or 1). The machine tab only
// renames columns with AS for its headers; their positions match detailColumns(MachineTab).
Result<ListRows> detailRows(store::Database &project, int tab, qint64 rowId)
{
    switch (tab) {
    case MaterialTab:
        return readListRows(project,
                            u"SELECT id, 材料编号, 材料名称, 规格程式, 单位, 单价, 数量, 系数, 类别, 来源 "
                            "FROM hlb WHERE bh=? AND 输出=0 ORDER BY id"_s,
                            {rowId});
    case MachineTab:
        return readListRows(
            project,
            u"SELECT id, 材料编号 AS 机械编号, 材料名称 AS 机械名称, 单位, 单价 AS 台班单价, "
            "数量 AS 台班数量, 系数, 类别 FROM hlb WHERE bh=? AND 输出=1 ORDER BY id"_s,
            {rowId});
    case LinesTab:
        return readListRows(project, quantityLinesStatement, {rowId});
    default:
        // An unknown tab number is an input error, not an empty list.
        return Error{u"no detail tab "_s + QString::number(tab), ErrorKind::Input};
    }
}

QStringList detailColumns(int tab)
{
    // These positions must match the SELECT order in detailRows, because editDetail maps a grid
    // column to an hlb column through this list. The lines tab gets an empty list and has its own
    // rule in detailEditor.
    if (tab == MaterialTab)
        return {u"id"_s,   u"材料编号"_s, u"材料名称"_s, u"规格程式"_s, u"单位"_s,
                u"单价"_s, u"数量"_s,     u"系数"_s,     u"类别"_s,     u"来源"_s};
    if (tab == MachineTab)
        return {u"id"_s,   u"材料编号"_s, u"材料名称"_s, u"单位"_s,
                u"单价"_s, u"数量"_s,     u"系数"_s,     u"类别"_s};
    return {};
}

EditorKind detailEditor(int tab, int column)
{
    if (tab == LinesTab)
        return column == 1 || column == 2 || column == 4 ? EditorKind::Text : EditorKind::ReadOnly;
    // An out-of-range column gives an empty name and so ReadOnly.
    const QString name = detailColumns(tab).value(column);
    if (name.isEmpty() || name == u"id"_s)
        return EditorKind::ReadOnly;
    // The machine tab stores 台班单价 and 台班数量 as 单价 and 数量, so both tabs get number editors for them.
    if (name == u"单价"_s || name == u"数量"_s || name == u"系数"_s)
        return EditorKind::Number;
    if (name == u"单位"_s)
        return EditorKind::UnitList;
    if (name == u"类别"_s)
        return tab == MaterialTab ? EditorKind::ClassList : EditorKind::MachineKindList;
    if (name == u"来源"_s)
        return EditorKind::SourceList;
    return EditorKind::Text;
}

QString newcjid(BudgetDocument &doc, qint64 id, const QString &code, const QString &name,
                double price)
{
    store::Database &db = doc.projconn();
    // The base code is the text before the first "-": "C-002" has base "C", and a code without a
    // dash is its own base.
    const qsizetype dash = code.indexOf(u'-');
    const QString base = dash < 0 ? code : code.left(dash);
    // `id<>?` leaves the edited row out, so its own old code never counts. A match gives back the
    // bare base code.
    if (db.scalar(u"SELECT count(*) FROM hlb WHERE 项目编号=? AND id<>? AND 材料编号=? AND 材料名称=? "
                  "AND 单价=?"_s,
                  {doc.curprojno, id, base, name, price}, 0)
            .toInt()
        > 0)
        return base;
    // The codes that begin with the base, compared as text (no pattern characters).
    const QString last = db.scalar(u"SELECT 材料编号 FROM hlb WHERE 项目编号=? AND id<>? AND "
                                   "substr(材料编号,1,?)=? ORDER BY 材料编号 DESC LIMIT 1"_s,
                                   {doc.curprojno, id, base.size(), base})
                             .toString();
    const qsizetype lastDash = last.indexOf(u'-');
    // A code without a dash gives -001; a suffix that is not a number reads as 0 and also gives 1.
    // Highest "C-007" gives "C-008".
    const int next = lastDash < 0 ? 1 : last.mid(lastDash + 1).toInt() + 1;
    // Zero-padded to three digits: 8 becomes "008"; from 1000 on the number just grows longer.
    return base + u"-"_s + u"%1"_s.arg(next, 3, 10, QChar(u'0'));
}

EditResult editDetail(BudgetDocument &doc, int tab, qint64 detailId, int column, const QString &text)
{
    const QStringList columns = detailColumns(tab);
    const EditorKind editor = detailEditor(tab, column);
    // Read-only and out-of-range columns are refused without a message.
    if (editor == EditorKind::ReadOnly)
        return EditResult::Refused;
    store::Database &db = doc.projconn();
    // Reads the code, name and price together with the edited column's current value, limited to
    // the current project. The column name comes from detailColumns and is quoted.
    QSqlQuery q = db.query(u"SELECT 材料编号, 材料名称, 单价, "_s + store::quoted(columns.at(column))
                               + u" FROM hlb WHERE id=? AND 项目编号=?"_s,
                           {detailId, doc.curprojno});
    if (!q.next())
        return EditResult::Unchanged;
    QString code = q.value(0).toString();
    QString name = q.value(1).toString();
    double price = q.value(2).toDouble();
    const QVariant old = q.value(3);
    q.finish();
    QVariant value = text;
    if (editor == EditorKind::Number) {
        const std::optional<double> n = calc::readNumber(text);
        if (!n)
            return refuse(doc);
        value = *n;
        // An equal number changes nothing; a null stored value is always overwritten.
        if (!old.isNull() && old.toDouble() == *n)
            return EditResult::Unchanged;
    } else {
        if (old.toString() == text)
            return EditResult::Unchanged;
        // Class, source and machine kind must be entries of their lists; units are not checked, so
        // any unit text is stored.
        if ((editor == EditorKind::ClassList && !classList().contains(text))
            || (editor == EditorKind::SourceList && !sourceList().contains(text))
            || (editor == EditorKind::MachineKindList && !machineKindList().contains(text)))
            return refuse(doc);
    }
    // The value and any new code are written in one unit of work; a failed commit refuses.
    store::Transaction tx(db);
    db.run(u"UPDATE hlb SET "_s + store::quoted(columns.at(column)) + u"=? WHERE id=?"_s,
           {value, detailId});
    // A new name or price can give the row a shared or a new code. The locals take the new value
    // first, so newcjid compares against it.
    if (columns.at(column) == u"材料名称"_s || columns.at(column) == u"单价"_s) {
        if (columns.at(column) == u"材料名称"_s)
            name = text;
        else
            price = value.toDouble();
        code = newcjid(doc, detailId, code, name, price);
        db.run(u"UPDATE hlb SET 材料编号=? WHERE id=?"_s, {code, detailId});
    }
    if (!tx.commit())
        return refuse(doc);
    // Only the stale flags are set; nothing is recomputed here.
    if (tab == MaterialTab)
        doc.clstale = true;
    else
        doc.jxstale = true;
    return EditResult::Stored;
}

qint64 addjg(BudgetDocument &doc, qint64 rowId, bool material, qint64 replaceId, const QString &code)
{
    store::Database &lib = doc.libconn();
    QVariantList fields; // 材料名称, 规格程式, 单位, 单价, 类别, 来源
    if (material) {
        // clk is searched before clk_yh and the first hit wins; among duplicate codes the lowest
        // id is taken.
        for (const QString &list : {u"clk"_s, u"clk_yh"_s}) {
            QSqlQuery q = lib.query(u"SELECT 材料名称, 规格程式, 单位, 单价, type FROM "_s + list
                                        + u" WHERE 材料编号=? ORDER BY id LIMIT 1"_s,
                                    {code});
            if (q.next()) {
                const MaterialClass cls = materialClass(q.value(4).toString());
                fields = {q.value(0), q.value(1), q.value(2), q.value(3), cls.type, cls.source};
                break;
            }
        }
    } else {
        QSqlQuery q = lib.query(u"SELECT 机械名称, 单位, 台班单价, 备注 FROM jxk WHERE 机械编号=? "
                                "ORDER BY id LIMIT 1"_s,
                                {code});
        if (q.next())
            fields = {q.value(0), QString(), q.value(1), q.value(2), q.value(3), QString()};
    }
    // A code found in neither list writes nothing and gives 0.
    if (fields.isEmpty())
        return 0;
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    // replaceId is used only when it is a detail row of this quota row in this project; otherwise
    // a new row is added. A replaced row keeps its 系数 and 数量, because the update does not touch
    // them.
    qint64 id = replaceId > 0
                    ? db.scalar(u"SELECT id FROM hlb WHERE id=? AND bh=? AND 项目编号=?"_s,
                                {replaceId, rowId, doc.curprojno})
                          .toLongLong()
                    : 0;
    if (id == 0) {
        id = db.insert(u"INSERT INTO hlb (项目编号, bh, 系数, 数量) VALUES (?, ?, 1, 0)"_s,
                       {doc.curprojno, rowId})
                 .value_or(0);
    }
    db.run(u"UPDATE hlb SET 输出=?, 材料编号=?, 材料名称=?, 规格程式=?, 单位=?, 单价=?, 类别=?, 来源=? "
           "WHERE id=?"_s,
           {material ? 0 : 1, code, fields.at(0), fields.at(1), fields.at(2), fields.at(3),
            fields.at(4), fields.at(5), id});
    // A failed insert leaves id 0, so 0 is returned.
    if (id == 0 || !tx.commit())
        return 0;
    if (material)
        doc.clstale = true;
    else
        doc.jxstale = true;
    return id;
}

QList<QuantityLine> quantityLines(BudgetDocument &doc, qint64 rowId)
{
    QList<QuantityLine> lines;
    QSqlQuery q = doc.projconn().query(quantityLinesStatement, {rowId});
    while (q.next()) {
        // The quantity stays a QVariant, so a null 工程量 is kept apart from 0.
        lines.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3),
                      q.value(4).toString(), q.value(5).toString()});
    }
    return lines;
}

int insertQuantityLine(BudgetDocument &doc, qint64 rowId, int current)
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    db.run(u"UPDATE gcl SET 行号=行号+1 WHERE 记录号=? AND 行号>?"_s, {rowId, current});
    db.run(u"INSERT INTO gcl (记录号, 行号) VALUES (?, ?)"_s, {rowId, current + 1});
    if (!quantityFromLines(doc, rowId, false) || !tx.commit())
        return 0;
    return current + 1;
}

Result<void> deleteQuantityLines(BudgetDocument &doc, qint64 rowId, int first, int last)
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    // min and max let the range be given either way round.
    db.run(u"DELETE FROM gcl WHERE 记录号=? AND 行号>=? AND 行号<=?"_s,
           {rowId, std::min(first, last), std::max(first, last)});
    int number = 0;
    for (const QuantityLine &line : quantityLines(doc, rowId)) {
        ++number;
        if (line.number != number)
            db.run(u"UPDATE gcl SET 行号=? WHERE 记录号=? AND 行号=?"_s,
                   {number, rowId, line.number});
    }
    // Forced, so the quantity is stored even when it did not change.
    TELVANTA_TRY(quantityFromLines(doc, rowId, true));
    return tx.commit();
}

EditResult storeQuantityCell(BudgetDocument &doc, qint64 rowId, int line, int column,
                             const QString &text)
{
    // 行号 (0), 工程量 (3) and columns past 5 are refused without a message.
    if (column < 1 || column > 5 || column == 3)
        return EditResult::Refused;
    store::Database &db = doc.projconn();
    std::optional<double> quantity;
    // The expression is evaluated before any write, so a bad one stores nothing.
    if (column == 2) {
        quantity = lineValue(text);
        if (!quantity)
            return refuse(doc);
    }
    store::Transaction tx(db);
    // The text is stored as typed in every column, 计算式 included; 工程量 then gets the evaluated
    // value.
    db.run(u"UPDATE gcl SET "_s + store::quoted(lineColumns.at(column))
               + u"=? WHERE 记录号=? AND 行号=?"_s,
           {text, rowId, line});
    if (quantity) {
        db.run(u"UPDATE gcl SET 工程量=? WHERE 记录号=? AND 行号=?"_s, {*quantity, rowId, line});
        if (!quantityFromLines(doc, rowId, false))
            return refuse(doc);
    }
    if (!tx.commit())
        return refuse(doc);
    return EditResult::Stored;
}

EditResult storeQuantityFormula(BudgetDocument &doc, qint64 rowId, int line,
                                const QuantityLine &computed)
{
    const std::optional<double> quantity = lineValue(computed.expression);
    if (!quantity)
        return refuse(doc);
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    // All four columns are written by one update, after the expression has evaluated.
    db.run(u"UPDATE gcl SET 计算式=?, 工程量=?, 备注=?, 公式=? WHERE 记录号=? AND 行号=?"_s,
           {computed.expression, *quantity, computed.note, computed.formula, rowId, line});
    if (!quantityFromLines(doc, rowId, false))
        return refuse(doc);
    if (!tx.commit())
        return refuse(doc);
    return EditResult::Stored;
}

QString copyQuantityLines(BudgetDocument &doc, qint64 rowId, int first, int last)
{
    QStringList rows;
    for (const QuantityLine &l : quantityLines(doc, rowId)) {
        if (l.number < std::min(first, last) || l.number > std::max(first, last))
            continue;
        // 行号 is not copied, so a paste numbers the lines where they land; a null 工程量 copies as
        // empty text.
        rows << QStringList{l.drawing, l.expression, l.quantity.toString(), l.note, l.formula}.join(
            u'\t');
    }
    return u"copy:"_s + rows.join(u'\n');
}

Result<void> pasteQuantityLines(BudgetDocument &doc, qint64 rowId, int current, const QString &text)
{
    // Text without the prefix gives no rows and cancels; blank rows are dropped.
    const QStringList rows = text.startsWith(u"copy:"_s)
                                 ? text.mid(5).split(u'\n', Qt::SkipEmptyParts)
                                 : QStringList();
    if (rows.isEmpty())
        return cancelled(); // no lines were copied
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    const QList<QuantityLine> lines = quantityLines(doc, rowId);
    // current is clamped to 0 … the number of lines.
    int line = std::clamp(current, 0, int(lines.size()));
    const bool currentUsed = line < 1 || !lines.at(line - 1).expression.isEmpty();
    for (int k = 0; k < rows.size(); ++k) {
        if (k > 0 || currentUsed) {
            db.run(u"UPDATE gcl SET 行号=行号+1 WHERE 记录号=? AND 行号>?"_s, {rowId, line});
            db.run(u"INSERT INTO gcl (记录号, 行号) VALUES (?, ?)"_s, {rowId, line + 1});
            ++line;
        }
        const QStringList cells = rows.at(k).split(u'\t');
        // An expression that does not evaluate is stored with 工程量 0 rather than refused; missing
        // cells read as empty text.
        const std::optional<double> quantity = lineValue(cells.value(1));
        db.run(u"UPDATE gcl SET 图号=?, 计算式=?, 工程量=?, 备注=?, 公式=? WHERE 记录号=? AND 行号=?"_s,
               {cells.value(0), cells.value(1), quantity.value_or(0), cells.value(3),
                cells.value(4), rowId, line});
    }
    TELVANTA_TRY(quantityFromLines(doc, rowId, false));
    return tx.commit();
}

} // namespace telvanta::budget
