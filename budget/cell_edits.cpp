// The edits of the table grid: which cell takes what, and the computation after each edit.

#include "budget/cell_edits.h"

#include "base/prompt.h"
#include "base/rounding.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/table_five.h"
#include "budget/table_four.h"
#include "budget/table_one.h"
#include "budget/table_two.h"
#include "budget/table_views.h"
#include "calc/formula_evaluator.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/schema.h"
#include "store/transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <initializer_list>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

const QString cannotStore = u"当前数据无法保存！请检查输入是否有误！"_s;

// Whether `column` (a table column's name) is one of `names`, letter case ignored.
bool isOneOf(const QString &column, std::initializer_list<QStringView> names)
{
    return std::any_of(names.begin(), names.end(), [&](QStringView name) {
        return column.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// The computation after an edit of a column (the table column's name), by view and column (the
// row does not matter).
AfterEdit afterEdit(View key, const QString &column)
{
    if (key == View::TableOne)
        return AfterEdit::TableOne;
    if (key == View::TableTwo)
        return isOneOf(column, {u"依据和算法"}) ? AfterEdit::TableTwo : AfterEdit::Nothing;
    if (key == View::Quotas) {
        if (isOneOf(column, {u"定额编号"}))
            return AfterEdit::Chapter;
        if (isOneOf(column, {u"数量"}))
            return AfterEdit::Quantity;
        if (isOneOf(column, {u"单位技工", u"单位普工", u"rate", u"rate1"}))
            return AfterEdit::LabourDays;
        return AfterEdit::Nothing;
    }
    if (key == View::Machines || key == View::Instruments)
        return isOneOf(column, {u"数量", u"单位数量", u"单位单价"}) ? AfterEdit::MachineLine
                                                                    : AfterEdit::Nothing;
    if (isMaterialView(key))
        return AfterEdit::MaterialLine;
    // Table five: every column after the name (and the unit, which edition "1" shows).
    if (key == View::OtherCosts)
        return isOneOf(column, {u"序号", u"费用名称", u"单位"}) ? AfterEdit::Nothing
                                                                : AfterEdit::TableFive;
    if (key == View::ImportedOtherCosts)
        return isOneOf(column, {u"数量", u"单价_外币", u"单价_折合人民币"})
                   ? AfterEdit::ImportedLine
                   : AfterEdit::Nothing;
    return AfterEdit::Nothing;
}

// Whether the cell is editable by the rules of its view (before the price and check-box rule).
// `stop` is set when the row is closed whatever the column.
bool viewAllows(const TableView &view, const QString &column, const QVariantList &row, bool lastRow,
                bool *stop)
{
    const View key = view.key;
    // Table two's figures: 技工费, 普工费 and 合计 (edition "1"), 合计, 备注 and OPTION (the others).
    if (key == View::TableTwo) {
        const bool labourShown = view.indexOf(u"技工费"_s) >= 0;
        return labourShown ? !isOneOf(column, {u"技工费", u"普工费", u"合计"})
                           : !isOneOf(column, {u"合计", u"备注", u"OPTION"});
    }
    if (key == View::Quotas) {
        // The generated total and adjustment rows have no quota number.
        if (view.value(row, u"定额编号"_s).toString().isEmpty()
            && view.value(row, u"定额编号1"_s).toString().isEmpty())
            return false;
        return !isOneOf(column, {u"结算技工", u"结算普工"});
    }
    if (key == View::Machines || key == View::Instruments)
        return !view.value(row, u"auto"_s).toBool();
    if (key == View::OtherCosts || key == View::ImportedOtherCosts)
        return !lastRow;
    if (isMaterialView(key)) {
        const bool automatic = view.value(row, u"auto"_s).toBool();
        if (automatic && view.value(row, u"名称"_s).toString().isEmpty()) {
            *stop = true;
            return false;
        }
        return !(automatic && isOneOf(column, {u"材料编号", u"数量", u"合计"}));
    }
    return true;
}

bool isNumberColumn(const TableView &view, int column)
{
    const store::Table *table = store::findTable(store::FileKind::Project, view.table);
    const store::Column *c = table ? table->column(view.columns.at(column).column) : nullptr;
    return c
           && (c->type == store::ColumnType::Real || c->type == store::ColumnType::Integer
               || c->type == store::ColumnType::Counter);
}

QString selectList(const TableView &view)
{
    QStringList select;
    for (const ViewColumn &c : view.columns)
        select << store::quoted(c.column);
    return select.join(u", "_s);
}

QVariantList readRow(store::Database &db, const TableView &view, qint64 id, const QString &projectNo)
{
    QSqlQuery q = db.query(u"SELECT "_s + selectList(view) + u" FROM "_s + store::quoted(view.table)
                               + u" WHERE id=? AND 项目编号=?"_s,
                           {id, projectNo});
    QVariantList values;
    if (!q.next())
        return values;
    for (int c = 0; c < view.columns.size(); ++c)
        values.append(q.value(c));
    return values;
}

QString textOf(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return plainDecimal(v.toDouble());
    return v.toString();
}

bool listHas(const QStringList &list, const QString &text)
{
    return list.contains(text);
}

// The per-source table a material of `source` lives in besides b4; "" for none.
QString twinOfSource(const QString &source)
{
    if (source == kImportedUninstalledEquipment)
        return u"B4Y_BX"_s;
    return sourceTable(source);
}

// The source whose materials a per-source table holds.
QString sourceOfTable(const QString &table)
{
    for (const QString &s : sourceList()) {
        if (twinOfSource(s).compare(table, Qt::CaseInsensitive) == 0)
            return s;
    }
    if (table.compare(u"B4Y_BX"_s, Qt::CaseInsensitive) == 0)
        return kImportedUninstalledEquipment;
    return QString();
}

struct Edit
{
    BudgetDocument &doc;
    store::Database &db;
    const TableView &view;
    qint64 id;
    int column;
    QVariantList before; // the row as it was
    QString table() const { return store::quoted(view.table); }
    // Whether the edited column is the table column `name`.
    bool edited(QStringView name) const { return isOneOf(view.columnAt(column), {name}); }
};

void labourDays(store::Database &db, qint64 id)
{
    db.run(u"UPDATE b3j SET 结算技工=coalesce(数量,0)*coalesce(单位技工,0)*"
           "(CASE WHEN coalesce(rate,0)=0 THEN 1 ELSE rate END), "
           "结算普工=coalesce(数量,0)*coalesce(单位普工,0)*"
           "(CASE WHEN coalesce(rate1,0)=0 THEN 1 ELSE rate1 END) WHERE id=?"_s,
           {id});
}

Result<void> machineLine(Edit &e)
{
    QSqlQuery q = e.db.query(u"SELECT coalesce(数量,0), coalesce(单位数量,0), coalesce(单位单价,0), "
                             "coalesce(机械编号,'') FROM "_s
                                 + e.table() + u" WHERE id=?"_s,
                             {e.id});
    if (!q.next())
        return store::missingOrFailed(q, u"这一行已不在表中"_s);
    const double quantity = q.value(0).toDouble();
    const double perUnit = q.value(1).toDouble();
    const double price = q.value(2).toDouble();
    const QString code = q.value(3).toString();
    e.db.run(u"UPDATE "_s + e.table() + u" SET 结算数量=?, 结算合价=? WHERE id=?"_s,
             {perUnit * quantity, roundHalfAway(price * perUnit * quantity, 2), e.id});
    // A price belongs to the machine: every line and detail row of its code takes it. A line
    // without a code shares its price with nobody.
    if (e.edited(u"单位单价") && !code.isEmpty()) {
        e.db.run(u"UPDATE hlb SET 单价=? WHERE 材料编号=? AND 项目编号=?"_s,
                 {price, code, e.doc.curprojno});
        e.db.run(
            u"UPDATE "_s + e.table()
                + u" SET 单位单价=?, 结算合价=coalesce(结算数量,0)*? WHERE 机械编号=? AND 项目编号=?"_s,
            {price, price, code, e.doc.curprojno});
    }
    return e.doc.jsb32();
}

Result<void> materialLine(Edit &e, const QString &newText)
{
    const bool summary = e.view.key == View::MaterialSummary;
    const QVariantList after = readRow(e.db, e.view, e.id, e.doc.curprojno);
    const QString code = e.view.value(after, u"材料编号"_s).toString();
    const QString twin = summary ? twinOfSource(e.view.value(after, u"SOURCE"_s).toString())
                                 : u"b4"_s;
    const QString quotedTwin = twin.isEmpty() ? QString() : e.db.table(twin);
    const QString columnName = e.view.columnAt(e.column);
    if (!quotedTwin.isEmpty() && !code.isEmpty()) {
        e.db.run(u"UPDATE "_s + quotedTwin + u" SET "_s + store::quoted(columnName)
                     + u"=? WHERE 材料编号=? AND 项目编号=?"_s,
                 {after.value(e.column), code, e.doc.curprojno});
    }
    const bool price = e.edited(u"单价");
    const bool quantityOrPrice = price || e.edited(u"数量");
    const bool materialClass = e.edited(u"TYPE");
    if (quantityOrPrice) {
        e.db.run(u"UPDATE "_s + e.table()
                     + u" SET 合计=coalesce(单价,0)*coalesce(数量,0) WHERE id=?"_s,
                 {e.id});
        if (price && !code.isEmpty()) {
            e.db.run(u"UPDATE hlb SET 单价=? WHERE 材料编号=? AND 项目编号=?"_s,
                     {e.view.value(after, u"单价"_s), code, e.doc.curprojno});
        }
        if (!quotedTwin.isEmpty()) {
            e.db.run(
                u"UPDATE "_s + quotedTwin
                    + u" SET 合计=coalesce(单价,0)*coalesce(数量,0) WHERE 材料编号=? AND 项目编号=?"_s,
                {code, e.doc.curprojno});
            TELVANTA_TRY(jsb4(e.doc, summary ? twin : e.view.table, QString(), QString()));
        }
    }
    if (!summary && (quantityOrPrice || materialClass)) {
        TELVANTA_TRY(jsb4(e.doc, e.view.table, e.view.value(after, u"TYPE"_s).toString(),
                          sourceOfTable(e.view.table)));
    }
    if (summary && (materialClass || e.edited(u"SOURCE")))
        return rercj(e.doc, code, textOf(e.before.value(e.column)), newText);
    return {};
}

Result<void> importedLine(Edit &e)
{
    const double rate = e.doc.exrate;
    e.db.run(u"UPDATE B5Y SET 合计_外币=coalesce(数量,0)*coalesce(单价_外币,0), 单价_折合人民币=?*coalesce(单价_外币,0), "
             "合计_折合人民币=?*coalesce(单价_外币,0)*coalesce(数量,0) WHERE id=?"_s,
             {rate, rate, e.id});
    return jsb52(e.doc);
}

Result<void> runAfter(Edit &e, AfterEdit after, const QString &newText, store::Edition edition)
{
    switch (after) {
    case AfterEdit::Nothing:
        return {};
    case AfterEdit::TableOne:
        return jsb1(e.doc);
    case AfterEdit::TableTwo:
        return jsb2(e.doc);
    case AfterEdit::Chapter: {
        const qsizetype dash = newText.indexOf(u'-');
        e.db.run(u"UPDATE b3j SET 章号=? WHERE id=? AND coalesce(章号,'')=''"_s,
                 {dash < 0 ? u"TX1"_s : newText.left(dash), e.id});
        return {};
    }
    case AfterEdit::Quantity:
        return recomputeQuotaRow(e.doc, e.id, true);
    case AfterEdit::LabourDays:
        return recomputeQuotaRow(e.doc, e.id, false);
    case AfterEdit::MachineLine:
        return machineLine(e);
    case AfterEdit::MaterialLine:
        return materialLine(e, newText);
    case AfterEdit::TableFive:
        // In edition "1" an emptied 备注 takes the line's amount away.
        if (edition == store::Edition::Earlier && e.edited(u"备注") && newText.isEmpty())
            e.db.run(u"UPDATE B5J SET 合计=0 WHERE id=?"_s, {e.id});
        return jsb5(e.doc);
    case AfterEdit::ImportedLine:
        return importedLine(e);
    }
    return {};
}

} // namespace

QStringList classList()
{
    return {kOpticalCable, kElectricCable, kSteel, kPlastics, kTimber, kCement, kEquipment};
}

QStringList sourceList()
{
    return {kBoughtMaterials,      kSuppliedMaterials, kReusedMaterials,  kInstalledEquipment,
            kUninstalledEquipment, kImportedMaterials, kImportedEquipment};
}

QStringList machineKindList()
{
    return {kMachineFee, kInstrumentFee};
}

QStringList choices(EditorKind kind, const QStringList &units)
{
    switch (kind) {
    case EditorKind::UnitList:
        return units;
    case EditorKind::ClassList:
        return classList();
    case EditorKind::SourceList:
        return sourceList();
    case EditorKind::MachineKindList:
        return machineKindList();
    default:
        return {};
    }
}

CellRule cellRule(const TableView &view, int column, const QVariantList &row, bool lastRow)
{
    const int idColumn = int(view.columns.size()) - 1;
    if (column < 0 || column >= idColumn)
        return {};
    const View key = view.key;
    const ViewColumn &c = view.columns.at(column);
    const AfterEdit after = afterEdit(key, c.column);
    bool stop = false;
    const bool allowed = viewAllows(view, c.column, row, lastRow, &stop);
    if (stop)
        return {};
    const bool check = c.caption == u"自动"_s;
    if (!allowed && !check && !c.caption.contains(u"单价"_s))
        return {};
    if (check)
        return {EditorKind::Check, after};
    if ((key == View::Quotas || isMaterialView(key)) && isOneOf(c.column, {u"单位"}))
        return {EditorKind::UnitList, after};
    if (isMaterialView(key) && isOneOf(c.column, {u"TYPE"}))
        return {EditorKind::ClassList, after};
    if (key == View::MaterialSummary && isOneOf(c.column, {u"SOURCE"}))
        return {EditorKind::SourceList, after};
    return {isNumberColumn(view, column) ? EditorKind::Number : EditorKind::Text, after};
}

double unitfactor(const QString &unit)
{
    qsizetype digits = 0;
    while (digits < unit.size() && unit.at(digits).isDigit())
        ++digits;
    double factor = digits > 0 ? unit.left(digits).toDouble() : 1;
    if (unit.contains(u"百米"_s))
        factor = 100;
    if (unit.contains(u"千米"_s))
        factor = 1000;
    if (unit.contains(u"百条"_s))
        factor = 100;
    if (unit.contains(u"km"_s))
        factor = 1000;
    return factor;
}

Result<void> recomputeQuotaRow(BudgetDocument &doc, qint64 id, bool quantity)
{
    store::Transaction tx(doc.projconn());
    labourDays(doc.projconn(), id);
    if (quantity) {
        doc.clstale = true;
        doc.jxstale = true;
    }
    TELVANTA_TRY(doc.jsb3());
    return tx.commit();
}

QString cellText(BudgetDocument &doc, const TableView &view, qint64 id, int column)
{
    return textOf(readRow(doc.projconn(), view, id, doc.curprojno).value(column));
}

EditResult editCell(BudgetDocument &doc, const TableView &view, qint64 id, int column,
                    const QString &text, QString *stored, QString *refusal)
{
    store::Database &db = doc.projconn();
    const store::Edition edition = doc.state().libedition;
    const QVariantList before = readRow(db, view, id, doc.curprojno);
    if (before.isEmpty())
        return EditResult::Unchanged;
    const QList<qint64> order = doc.displayOrder(view.table);
    const CellRule rule = cellRule(view, column, before,
                                   !order.isEmpty() && order.constLast() == id);
    if (rule.editor == EditorKind::ReadOnly)
        return EditResult::Refused;

    // What was wrong is said in the status bar; the message box stays the system's.
    const QString caption = view.columns.value(column).caption;
    const QString typed = u"“"_s + text.trimmed() + u"”"_s;
    const auto refuse = [&](const QString &why) {
        if (refusal)
            *refusal = caption + u"："_s + why;
        doc.prompt().inform(cannotStore);
        return EditResult::Refused;
    };
    QVariant value;
    QString shown = text;
    switch (rule.editor) {
    case EditorKind::Check: {
        const QString t = text.trimmed().toLower();
        value = (t == u"1"_s || t == u"true"_s || t == u"-1"_s) ? 1 : 0;
        shown = value.toString();
        break;
    }
    case EditorKind::Number: {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            value = QVariant(QMetaType(QMetaType::Double));
            break;
        }
        std::optional<double> n = calc::readNumber(t);
        if (!n && rule.after == AfterEdit::Quantity) {
            shown = calc::jsbds(t);
            n = shown.isEmpty() ? std::nullopt : calc::readNumber(shown);
        }
        if (!n) {
            return refuse(rule.after == AfterEdit::Quantity
                              ? typed + u"既不是数字，也不是可以计算的算式（例如 12.5 或 2*(3+4)）"_s
                              : typed + u"不是数字（例如 12.5）"_s);
        }
        value = *n;
        shown = plainDecimal(*n);
        break;
    }
    case EditorKind::ClassList:
        if (!listHas(classList(), text))
            return refuse(typed + u"不是材料类别之一（"_s + classList().join(u"、"_s) + u"）"_s);
        value = text;
        break;
    case EditorKind::SourceList:
        if (!listHas(sourceList(), text))
            return refuse(typed + u"不是材料来源之一（"_s + sourceList().join(u"、"_s) + u"）"_s);
        value = text;
        break;
    default:
        value = text;
        break;
    }
    if (stored)
        *stored = shown;
    const QVariant &old = before.value(column);
    const bool same = rule.editor == EditorKind::Number
                          ? (old.isNull() == value.isNull()
                             && (old.isNull() || old.toDouble() == value.toDouble()))
                          : textOf(old) == shown;
    if (same)
        return EditResult::Unchanged;

    // The edit and its computation are one unit: stored together or not at all, the totals
    // and pending-work flags back as they were when it fails.
    const Totals totals = doc.hjz;
    const bool flags[4] = {doc.jxstale, doc.clstale, doc.b2stale, doc.b5stale};
    bool ok = false;
    {
        store::Transaction tx(db);
        db.run(u"UPDATE "_s + store::quoted(view.table) + u" SET "_s
                   + store::quoted(view.columns.at(column).column) + u"=? WHERE id=?"_s,
               {value, id});
        Edit e{doc, db, view, id, column, before};
        ok = !tx.hasFailed() && runAfter(e, rule.after, shown, edition) && tx.commit();
    }
    if (!ok) {
        doc.hjz = totals;
        doc.jxstale = flags[0];
        doc.clstale = flags[1];
        doc.b2stale = flags[2];
        doc.b5stale = flags[3];
        return refuse(typed + u"未能保存，工程文件未改变"_s);
    }
    return EditResult::Stored;
}

} // namespace telvanta::budget
