/*
 * Builds the rows, cell texts and page parameters of printed budget reports from the project
 * database. A report template becomes a DetailSource. detailValues sends the GCXX table to
 * projectValues, which gives one row per single project plus a summed closing row, and any other
 * table to tableValues. tableValues runs the statement from tableStatement, fills the derived
 * fields and marks each row Body, Heading or Closing. detailContent then turns each value into
 * text with formatCell. The template checks, field lists and reportParameters reuse the same table
 * kinds and derived-field rules, so a change to kindOf or derivedOf reaches all of them.
 */
#include "reports/report_data.h"

#include "base/money_words.h"
#include "base/rounding.h"
#include "budget/totals.h"
#include "budget/variable_names.h"
#include "store/database.h"
#include "store/project_queries.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <tuple>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// The tables whose printed rows follow rules of their own.
enum class TableKind {
    Other,
    TableOne,
    Quota,
    Machine,
    Material,
    ImportedMaterial,
    OtherFees,
    Project
};

// The code is upper-cased first, so "b4yb" and "B4YB" both give ImportedMaterial. B4Y is tested
// before the wider B4 prefix. Reversing the two tests would file imported material tables as
// Material.
TableKind kindOf(const QString &table)
{
    const QString t = table.toUpper();
    if (t == u"B1"_s)
        return TableKind::TableOne;
    if (t == u"B3J"_s)
        return TableKind::Quota;
    if (t == u"B3Y"_s || t == u"B3B"_s)
        return TableKind::Machine;
    if (t.startsWith(u"B4Y"_s))
        return TableKind::ImportedMaterial;
    if (t.startsWith(u"B4"_s))
        return TableKind::Material;
    if (t == u"B5J"_s || t == u"B5Y"_s)
        return TableKind::OtherFees;
    if (t == u"GCXX"_s)
        return TableKind::Project;
    return TableKind::Other;
}

// Tables three and four carry material codes (B4 and B4Y...), so both kinds share the material
// numbering and filtering rules.
bool isMaterial(TableKind k)
{
    return k == TableKind::Material || k == TableKind::ImportedMaterial;
}

// How a field's value is made when it is not the stored column as it stands.
enum class Derived {
    None,
    Running,       // 序号 of tables three and four: the running number
    QuotaUnit,     // 单位 of 表三乙/丙: the quota item's unit
    ForeignPrice,  // 单价_外币 of 表四乙: 单价 / exchange rate
    ForeignAmount, // 合计_外币 of 表四乙: 合计 / exchange rate
    TableNumber,   // 表编号 of table one: the printed number of the table (表二)
    ImportedPart,  // 总价值_外币 of table one: the foreign-currency part
};

// Field names compare without regard to case. The same name is derived in one kind and a stored
// column in another. For example, 单位 is QuotaUnit only for B3Y/B3B and stays the stored column in
// B3J. OtherFees, Project and Other never derive a field.
Derived derivedOf(TableKind kind, const QString &field)
{
    const auto is = [&field](const QString &name) {
        return field.compare(name, Qt::CaseInsensitive) == 0;
    };
    switch (kind) {
    case TableKind::Quota:
        return is(u"序号"_s) ? Derived::Running : Derived::None;
    case TableKind::Machine:
        return is(u"序号"_s)   ? Derived::Running
               : is(u"单位"_s) ? Derived::QuotaUnit
                               : Derived::None;
    case TableKind::Material:
        return is(u"序号"_s) ? Derived::Running : Derived::None;
    case TableKind::ImportedMaterial:
        return is(u"序号"_s)        ? Derived::Running
               : is(u"单价_外币"_s) ? Derived::ForeignPrice
               : is(u"合计_外币"_s) ? Derived::ForeignAmount
                                    : Derived::None;
    case TableKind::TableOne:
        return is(u"表编号"_s)        ? Derived::TableNumber
               : is(u"总价值_外币"_s) ? Derived::ImportedPart
                                      : Derived::None;
    default:
        return Derived::None;
    }
}

// The amount columns of table one that print negative on its deduction rows (subsort 5 or
// RecType 5).
const QStringList &deductedColumns()
{
    // Static, so the list is built once. It is read twice: when table one's statement selects
    // these columns as extras, and when tableValues decides which values to negate.
    static const QStringList columns{u"建筑工程"_s,       u"需要安装的设备"_s, u"安装工程"_s,
                                     u"不需安装的设备"_s, u"其他费用"_s,       u"预备费"_s,
                                     u"总价值_人民币"_s,  u"总价值_外币"_s};
    return columns;
}

// A report field that is no stored column. It is summed from B1 by projectValues and accepted by
// knowsField, allFields and isNumberField for the GCXX table.
const QString kPreparation = u"生产准备及开办费"_s;

// Trimmed and upper-cased, so " b5y" counts as imported like "B5Y".
bool isImportedCode(const QString &code)
{
    const QString c = code.trimmed().toUpper();
    return c.startsWith(u"B4Y"_s) || c.startsWith(u"B5Y"_s);
}

// The foreign-currency part of each line of a single project's table one, by line id: the
// imported lines at 总价值_人民币 / rate, the subtotal lines (RecType 2, 3, 4, 5 in this order)
// the sums of the lines added into them. Empty when the single project has no imported line.
QHash<qint64, double> importedPart(store::Database &db, const QString &projectNo)
{
    struct Line
    {
        qint64 id;
        QString code;
        double yuan;
        QVariant subsort;
        QVariant recType;
    };
    QList<Line> lines;
    bool imported = false;
    // Rows come in the printed order (sort, then id), so the find_if below meets each RecType's
    // first line in print order.
    QSqlQuery q = db.query(u"SELECT id, 表编号, 总价值_人民币, subsort, RecType FROM B1 "
                           "WHERE 项目编号=? ORDER BY sort, id"_s,
                           {projectNo});
    while (q.next()) {
        Line l{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(), q.value(3),
               q.value(4)};
        // Only an imported line with a non-zero yuan amount marks the project as imported.
        // Zero-amount imported lines alone leave the result empty.
        imported = imported || (isImportedCode(l.code) && l.yuan != 0);
        lines << l;
    }
    QHash<qint64, double> part;
    if (!imported)
        return part;
    // exchangeRate never returns zero or a negative value (it falls back to 1.0), so the division
    // below is always by a positive rate.
    const double rate = exchangeRate(db, projectNo);
    for (const Line &l : lines)
        if (isImportedCode(l.code))
            part.insert(l.id, l.yuan / rate);
    // Kinds run from 2 to 5 so that a later subtotal can add the part already stored for an
    // earlier subtotal line whose subsort equals the later kind. For example, an imported line of
    // 1000 yuan at rate 8 gives 125. If its subsort is 2, the RecType 2 line gets 125. If that
    // line's subsort is 3, the RecType 3 line gets 125 too. Lines without a part add 0 through
    // value().
    for (int kind = 2; kind <= 5; ++kind) {
        // Only the first line of each RecType receives the sum. A later line of the same RecType
        // gets no entry.
        const auto total = std::find_if(lines.cbegin(), lines.cend(), [kind](const Line &l) {
            return !l.recType.isNull() && l.recType.toInt() == kind;
        });
        if (total == lines.cend())
            continue;
        double sum = 0;
        for (const Line &l : lines)
            if (!l.subsort.isNull() && l.subsort.toDouble() == kind)
                sum += part.value(l.id);
        part.insert(total->id, sum);
    }
    return part;
}

// Running numbers: which rows count.
bool counts(Numbering numbering, const QVariant &subsort, const QString &code)
{
    // Ordinary counts rows whose subsort is null or exactly 1. Coded counts rows with a non-empty
    // material code, which the caller has already trimmed. All counts every row.
    switch (numbering) {
    case Numbering::Ordinary:
        return subsort.isNull() || subsort.toDouble() == 1;
    case Numbering::Coded:
        return !code.isEmpty();
    case Numbering::All:
        break;
    }
    // Reached for Numbering::All, and for any value the switch does not list.
    return true;
}

// Material tables number by material code; every other table numbers by subsort.
Numbering runningRule(TableKind kind)
{
    return isMaterial(kind) ? Numbering::Coded : Numbering::Ordinary;
}

// A value as the result gives it: numbers as doubles, empty texts and nulls as null.
QVariant cleaned(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        break;
    }
    const QString text = v.toString();
    if (text.isEmpty())
        return QVariant();
    return text;
}

// The statement of a table's rows: the fields, then the extras the rules read (subsort,
// 材料编号, RecType, id, 费用名称 and table one's deducted columns), in this order.
struct Statement
{
    // The compiled SELECT and its bound parameters.
    DetailQuery query;
    // Equals the number of template fields. tableValues reads subsort at extras, 材料编号 at extras+1,
    // RecType at +2, id at +3 and 费用名称 at +4. Table one's deducted columns follow from +5.
    int extras = 0; // index of the first extra
};

// Column i of the statement is always template field i. Fields that are computed later, or that
// are empty or "#", still hold a NULL slot so the positions stay aligned. It returns an Input
// error for a missing table, a missing field or order column, or a gcl join on a table other than
// B3J.
Result<Statement> tableStatement(store::Database &db, const DetailSource &s,
                                 const QString &projectNo)
{
    // The project number binds the WHERE placeholder, which comes before any "=value" placeholders
    // of ORDER BY, so it must stay first in the list.
    QVariantList params{projectNo};
    const QString table = db.table(s.table);
    if (table.isEmpty())
        return Error{u"报表的数据表不存在：%1"_s.arg(s.table), ErrorKind::Input};
    const TableKind kind = kindOf(s.table);
    // A column is the detail table's own, or gcl's when the template joins it.
    auto columnOf = [&](const QString &name) -> QString {
        const QString own = db.column(s.table, name);
        if (!own.isEmpty())
            return table + u'.' + own;
        if (s.joinGcl) {
            const QString joined = db.column(u"gcl"_s, name);
            if (!joined.isEmpty())
                return u"gcl."_s + joined;
        }
        return QString();
    };
    QStringList select;
    for (const QString &field : s.fields) {
        if (field.isEmpty() || field == u"#"_s) {
            select << u"NULL"_s;
            continue;
        }
        switch (derivedOf(kind, field)) {
        case Derived::Running:
        case Derived::ImportedPart:
            select << u"NULL"_s;
            continue;
        case Derived::QuotaUnit:
            // The unit is taken from the first B3J row (lowest id, subsort 1) with the same
            // project and 定额编号. Without such a row, the row's own 单位 is used.
            select << u"coalesce((SELECT q.\"单位\" FROM b3j q WHERE q.\"项目编号\" = "_s + table
                          + u".\"项目编号\" AND q.\"定额编号\" = "_s + table
                          + u".\"定额编号\" AND q.subsort = 1 ORDER BY q.id LIMIT 1), "_s + table
                          + u".\"单位\")"_s;
            continue;
        case Derived::ForeignPrice:
            // The yuan column is selected here. tableValues divides it by the exchange rate after
            // reading.
            select << table + u".\"单价\""_s;
            continue;
        case Derived::ForeignAmount:
            select << table + u".\"合计\""_s;
            continue;
        // The stored code, for example B2, is read here and mapped to its printed number after
        // reading.
        case Derived::TableNumber:
        case Derived::None:
            break;
        }
        const QString column = columnOf(field);
        if (column.isEmpty())
            return Error{u"报表的字段不存在：%1.%2"_s.arg(s.table, field), ErrorKind::Input};
        select << column;
    }
    const int extras = int(select.size());
    const store::Table *schema = store::findTable(db.kind(), s.table);
    // A column the schema lacks is selected as NULL rather than dropped, so the fixed offsets from
    // extras still hold.
    auto extra = [&](const QString &name) {
        select << (schema && schema->hasColumn(name) ? table + u'.' + db.column(s.table, name)
                                                     : u"NULL"_s);
    };
    extra(u"subsort"_s);
    extra(u"材料编号"_s);
    extra(u"RecType"_s);
    extra(u"id"_s);
    extra(u"费用名称"_s);
    if (kind == TableKind::TableOne)
        for (const QString &name : deductedColumns())
            extra(name);
    QStringList order;
    QVariantList orderParams;
    // An order term is "column", "column desc" or "column=value" with an optional direction. For
    // example, "名称=钢材 desc" becomes (table.名称 = ?) DESC with 钢材 bound, so rows are ordered by the
    // result of that comparison.
    for (const QString &term : s.order) {
        QString o = term.trimmed();
        QString direction;
        if (o.endsWith(u" desc"_s, Qt::CaseInsensitive)) {
            direction = u" DESC"_s;
            // chopped(5) removes the " desc" suffix just matched; chopped(4) below removes " asc".
            // The direction text is kept only for DESC, since ascending is the default.
            o = o.chopped(5).trimmed();
        } else if (o.endsWith(u" asc"_s, Qt::CaseInsensitive)) {
            o = o.chopped(4).trimmed();
        }
        const qsizetype eq = o.indexOf(u'=');
        const QString column = columnOf(eq < 0 ? o : o.left(eq));
        if (column.isEmpty())
            return Error{u"报表的排序字段不存在：%1"_s.arg(term), ErrorKind::Input};
        if (eq < 0) {
            order << column + direction;
        } else {
            order << u"("_s + column + u" = ?)"_s + direction;
            orderParams << o.mid(eq + 1);
        }
    }
    QString statement = u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + table;
    // With the join, only subsort 1 rows of B3J that have a gcl row whose 记录号 equals their id are
    // read.
    if (s.joinGcl && kind == TableKind::Quota)
        statement += u" JOIN gcl ON gcl.\"记录号\" = "_s + table + u".id WHERE "_s + table
                     + u".\"项目编号\"=? AND "_s + table + u".subsort=1"_s;
    else if (s.joinGcl)
        return Error{u"只有表三甲可以连接工程量计算表"_s, ErrorKind::Input};
    else
        statement += u" WHERE "_s + table + u".\"项目编号\"=?"_s;
    // The printed material tables leave out the materials of quantity 0 and the class lines of
    // amount 0 (an empty amount is a heading and stays).
    if (isMaterial(kind))
        statement += u" AND NOT ((subsort=1 AND coalesce(\"数量\", '')=0)"
                     " OR (subsort>1 AND coalesce(\"合计\", '')=0))"_s;
    // id is always the last key, so rows that tie on the template's terms keep a fixed order.
    order << table + u".id"_s;
    statement += u" ORDER BY "_s + order.join(u", "_s);
    return Statement{DetailQuery{statement, params + orderParams}, extras};
}

// The printed number of each table code (B2 → 表二).
QHash<QString, QString> tableNumbers(store::Database &db)
{
    // Keys are trimmed and upper-cased to match the lookup in tableValues, so " b2" finds the
    // bgset row stored as B2.
    QHash<QString, QString> numbers;
    QSqlQuery q = db.query(u"SELECT 数据表, 表格编号 FROM bgset"_s);
    while (q.next())
        numbers.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toString());
    return numbers;
}

// It returns one value list per row, with one entry per template field, and a RowKind for each row
// in the same order.
Result<DetailValues> tableValues(store::Database &db, const DetailSource &s,
                                 const QString &projectNo)
{
    const Result<Statement> statement = tableStatement(db, s, projectNo);
    if (!statement)
        return statement.failure();
    QSqlQuery q = db.query(statement->query.statement, statement->query.params);
    if (!q.isActive())
        return Error{u"无法读取报表数据：%1"_s.arg(s.table)};
    const TableKind kind = kindOf(s.table);
    const int n = int(s.fields.size());
    const int x = statement->extras;
    QList<Derived> derived;
    for (const QString &f : s.fields)
        derived << derivedOf(kind, f);
    const bool tableOne = kind == TableKind::TableOne;
    // The bgset numbers, the imported parts and the exchange rate are each read only when some
    // field needs them. When no foreign field is present, rate stays 1.
    const QHash<QString, QString> numbers = derived.contains(Derived::TableNumber)
                                                ? tableNumbers(db)
                                                : QHash<QString, QString>();
    const QHash<qint64, double> part = derived.contains(Derived::ImportedPart)
                                           ? importedPart(db, projectNo)
                                           : QHash<qint64, double>();
    const double rate = derived.contains(Derived::ForeignPrice)
                                || derived.contains(Derived::ForeignAmount)
                            ? exchangeRate(db, projectNo)
                            : 1;
    DetailValues result;
    // Each counter grows by one per counting row, so a row that does not count gets an empty
    // number and does not move the counter.
    int number = 0;      // the template's running number ("#")
    int tableNumber = 0; // 序号 of tables three and four
    bool closing = false;
    while (q.next()) {
        const QVariant subsort = q.value(x);
        const QString code = q.value(x + 1).toString().trimmed();
        const QVariant recType = q.value(x + 2);
        const qint64 id = q.value(x + 3).toLongLong();
        const QString feeName = q.value(x + 4).toString().trimmed();
        const bool counted = counts(s.numbering, subsort, code);
        if (counted)
            ++number;
        // The template's numbering and the table's own rule can differ. In a B4 table with
        // Ordinary numbering, "#" counts rows with null or 1 subsort, while 序号 counts rows
        // carrying a material code.
        const bool numbered = counts(runningRule(kind), subsort, code);
        if (numbered)
            ++tableNumber;
        // A table-one row is a deduction when its subsort or its RecType is 5. A null RecType
        // reads as 0 and does not match.
        const bool deduction = tableOne && (subsort.toDouble() == 5 || recType.toInt() == 5);
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QString &field = s.fields.at(i);
            QVariant v = cleaned(q.value(i));
            switch (derived.at(i)) {
            case Derived::Running:
                v = numbered ? QVariant(QString::number(tableNumber)) : QVariant();
                break;
            case Derived::ForeignPrice:
            case Derived::ForeignAmount:
                // Only non-null amounts are divided. For example, 800 yuan at rate 8 prints 100.
                if (v.isValid())
                    v = v.toDouble() / rate;
                break;
            case Derived::TableNumber:
                // A code that bgset does not list keeps its stored text.
                if (v.isValid())
                    v = numbers.value(v.toString().trimmed().toUpper(), v.toString());
                break;
            case Derived::ImportedPart:
                // Only lines that importedPart returned get a value, so a project without imported
                // lines shows the column empty.
                v = part.contains(id) ? QVariant(part.value(id)) : QVariant();
                break;
            case Derived::QuotaUnit:
            case Derived::None:
                break;
            }
            // This runs after the derived step, so a "#" field always shows the template's running
            // number.
            if (field == u"#"_s)
                v = counted ? QVariant(QString::number(number)) : QVariant();
            // Only positive numbers in deducted columns are flipped. For example, 其他费用 1200 on a
            // subsort 5 row prints -1200, while a value already negative or zero stays as it is.
            if (deduction && v.typeId() == QMetaType::Double && v.toDouble() > 0
                && deductedColumns().contains(field, Qt::CaseInsensitive))
                v = -v.toDouble();
            values << v;
        }
        // Closing lines: the adjustment lines of table three, the totals of table four, table
        // one from its 总计 line on, the 总计 of table five.
        RowKind rowKind = RowKind::Body;
        switch (kind) {
        case TableKind::Quota:
        case TableKind::Machine:
            if (!subsort.isNull() && subsort.toDouble() > 1)
                rowKind = RowKind::Closing;
            break;
        case TableKind::Material:
        case TableKind::ImportedMaterial:
            // In material tables, subsort 0 rows are class headings and subsort 4 and up are total
            // lines. Subsorts 1 to 3 stay Body.
            if (!subsort.isNull() && subsort.toDouble() == 0)
                rowKind = RowKind::Heading;
            else if (!subsort.isNull() && subsort.toDouble() >= 4)
                rowKind = RowKind::Closing;
            break;
        case TableKind::TableOne:
            // The flag stays set once the first RecType 4 line is met, so that line and every
            // later row of table one are Closing.
            closing = closing || recType.toInt() == 4;
            if (closing)
                rowKind = RowKind::Closing;
            break;
        case TableKind::OtherFees:
            // 费用名称 was trimmed when read, so " 总计 " also matches.
            if (feeName == u"总计"_s)
                rowKind = RowKind::Closing;
            break;
        default:
            break;
        }
        result.rows << values;
        result.kinds << rowKind;
    }
    return result;
}

// The construction project: a row per single project with the figures of its 总计 line.
Result<DetailValues> projectValues(store::Database &db, const DetailSource &s)
{
    // Fields come from the gcxx and B1 schemas, so both must be known even before any query runs.
    const store::Table *gcxx = store::findTable(db.kind(), u"gcxx"_s);
    const store::Table *b1 = store::findTable(db.kind(), u"B1"_s);
    if (!gcxx || !b1)
        return Error{u"报表的数据表不存在：%1"_s.arg(s.table), ErrorKind::Input};
    QStringList select;
    // A field is summed into the closing row when it is 生产准备及开办费, 总价值_外币, or a Real column. Text
    // and integer columns stay empty in that row.
    QList<bool> sums; // the closing row adds the field up
    int nameField = -1;
    for (const QString &field : s.fields) {
        sums << false;
        if (field.isEmpty() || field == u"#"_s
            || field.compare(u"序号"_s, Qt::CaseInsensitive) == 0) {
            select << u"NULL"_s;
        } else if (field == kPreparation) {
            // Each project's 生产准备及开办费 is the sum of 其他费用 over its B1 lines with subsort 5.
            select << u"(SELECT sum(p.\"其他费用\") FROM B1 p WHERE p.\"项目编号\" = g.\"项目编号\" "
                      "AND p.subsort = 5)"_s;
            sums.last() = true;
        } else if (field.compare(u"总价值_外币"_s, Qt::CaseInsensitive) == 0) {
            select << u"NULL"_s; // the imported part, per single project below
            sums.last() = true;
        } else if (const store::Column *c = gcxx->column(field)) {
            select << u"g."_s + store::quoted(c->name);
            sums.last() = c->type == store::ColumnType::Real;
            // The position of 项目名称 is kept so that prefixes can be stripped from it and the
            // closing row can be labelled 总计.
            if (c->name == u"项目名称"_s)
                nameField = int(sums.size()) - 1;
        } else if (const store::Column *c = b1->column(field)) {
            select << u"b."_s + store::quoted(c->name);
            sums.last() = c->type == store::ColumnType::Real;
        } else {
            return Error{u"报表的字段不存在：%1.%2"_s.arg(s.table, field), ErrorKind::Input};
        }
    }
    for (const QString &term : s.order) {
        const QString o = term.trimmed().split(u' ').first();
        // Only the first word of each order term is checked, and it must be a gcxx column, or the
        // template is rejected.
        if (!gcxx->hasColumn(o))
            return Error{u"报表的排序字段不存在：%1"_s.arg(term), ErrorKind::Input};
    }
    // length(索引) = 6 selects the single projects. The LEFT JOIN picks each project's lowest-id
    // RecType 4 line of B1, so a project without one still gets a row with null B1 fields. 项目编号 is
    // selected after the template fields, at index n.
    const QString statement = u"SELECT "_s + select.join(u", "_s)
                              + u", g.\"项目编号\" FROM gcxx g LEFT JOIN B1 b ON b.id = (SELECT min(x.id) "
                                "FROM B1 x WHERE x.\"项目编号\" = g.\"项目编号\" AND x.RecType = 4) "
                                "WHERE length(g.\"索引\") = 6 ORDER BY g.\"索引\", g.rowid"_s;
    QSqlQuery q = db.query(statement);
    if (!q.isActive())
        return Error{u"无法读取报表数据：%1"_s.arg(s.table)};
    const int n = int(s.fields.size());
    DetailValues result;
    // It holds n invalid values. Fields that are not summed stay invalid and print empty in the
    // closing row.
    QVariantList total(n);
    int number = 0;
    while (q.next()) {
        const QString projectNo = q.value(n).toString();
        // Every project row counts, so "#" and 序号 run 1, 2, 3 over the rows.
        ++number;
        QVariantList values;
        for (int i = 0; i < n; ++i) {
            const QString &field = s.fields.at(i);
            QVariant v = cleaned(q.value(i));
            if (field == u"#"_s || field.compare(u"序号"_s, Qt::CaseInsensitive) == 0) {
                v = QString::number(number);
            } else if (field.compare(u"总价值_外币"_s, Qt::CaseInsensitive) == 0) {
                // The foreign part of the 总计 line: the largest subtotal kind it is (4).
                const QHash<qint64, double> part = importedPart(db, projectNo);
                // This is the same lowest-id RecType 4 line the statement joined. With no such
                // line, min() is null, toLongLong() gives 0, and the field stays empty unless some
                // line has id 0.
                const QVariant id = db.scalar(
                    u"SELECT min(id) FROM B1 WHERE 项目编号=? AND RecType=4"_s, {projectNo});
                v = part.contains(id.toLongLong()) ? QVariant(part.value(id.toLongLong()))
                                                   : QVariant();
            } else if (i == nameField && v.isValid()) {
                // For example, with project number A01, "[A01]机房" prints as "机房". Names without
                // that exact prefix are kept whole.
                const QString prefix = u"["_s + projectNo + u"]"_s;
                QString name = v.toString();
                if (name.startsWith(prefix))
                    name = name.mid(prefix.size());
                v = name;
            }
            // For example, project values of 100 and 250.5 give 350.5 in the closing row. Empty
            // cells add nothing.
            if (sums.at(i) && v.isValid())
                total[i] = total.at(i).toDouble() + v.toDouble();
            values << v;
        }
        result.rows << values;
        result.kinds << RowKind::Body;
    }
    // Without a 项目名称 field, the closing row has no label.
    if (nameField >= 0)
        total[nameField] = u"总计"_s;
    result.rows << total;
    result.kinds << RowKind::Closing;
    return result;
}

} // namespace

// It gives -1 when the format is not numeric, and otherwise the count of characters after the
// first dot. "0.00" gives 2, "#,##0.000" gives 3, and "0" or "#,##0" gives 0.
int decimalsOf(const QString &format)
{
    if (!format.startsWith(u'0') && !format.startsWith(u"#"_s))
        return -1;
    const qsizetype dot = format.indexOf(u'.');
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

namespace {

// "1234567.50" → "1,234,567.50".
QString groupThousands(const QString &number)
{
    // Commas are inserted from the right end of the integer part. Each insertion sits to the left
    // of the earlier ones, so positions computed on the unchanged text stay correct. "1234567.50"
    // takes commas at 4, then 1.
    const qsizetype dot = number.indexOf(u'.');
    const qsizetype end = dot < 0 ? number.size() : dot;
    // The minus sign is skipped, so "-123456" becomes "-123,456" and not "-,123,456". The loop
    // condition at > start keeps a comma from landing before the first digit, as in "123456" →
    // "123,456".
    const qsizetype start = number.startsWith(u'-') ? 1 : 0;
    QString result = number;
    for (qsizetype at = end - 3; at > start; at -= 3)
        result.insert(at, u',');
    return result;
}

} // namespace

// Only formats starting with "0" or "#,##0" format numbers. Any other format, or an empty one,
// prints the value's trimmed text. Text that parses as a number, such as "12.5", is formatted like
// a double. A text that does not parse is printed as it stands, even under a number format.
QString formatCell(const QVariant &value, const ReportColumn &column)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const bool grouped = column.format.startsWith(u"#,##0"_s);
    if (column.format.isEmpty() || (!column.format.startsWith(u'0') && !grouped))
        return value.toString().trimmed();
    bool numeric = false;
    const double number = value.toString().trimmed().toDouble(&numeric);
    if (!numeric)
        return value.toString().trimmed();
    // It applies only to a value that parsed as a number, so a text cell is never blanked by this
    // rule.
    if (column.blankZero && number == 0)
        return QString();
    const QString text = format(number, decimalsOf(column.format));
    return grouped ? groupThousands(text) : text;
}

// Fields are taken in column order, so value i of every result row belongs to template column i.
DetailSource DetailSource::of(const ReportTemplate &t)
{
    DetailSource s;
    s.table = t.table;
    s.order = t.order;
    s.joinGcl = t.joinGcl;
    s.numbering = t.numbering;
    for (const ReportColumn &c : t.columns)
        s.fields << c.field;
    return s;
}

Result<DetailValues> detailValues(store::Database &db, const DetailSource &source,
                                  const QString &projectNo)
{
    // GCXX is not read as a detail table: its rows are built per single project and need no
    // project number.
    if (kindOf(source.table) == TableKind::Project)
        return projectValues(db, source);
    return tableValues(db, source, projectNo);
}

// For GCXX, 生产准备及开办费 and any gcxx or B1 column are known. For other tables, the kind's derived
// fields and the table's own columns are known, plus gcl columns when the template joins gcl. An
// unknown table gives false.
bool knowsField(store::Database &db, const QString &table, const QString &field, bool joinGcl)
{
    const TableKind kind = kindOf(table);
    if (kind == TableKind::Project) {
        const store::Table *gcxx = store::findTable(db.kind(), u"gcxx"_s);
        const store::Table *b1 = store::findTable(db.kind(), u"B1"_s);
        return field == kPreparation || (gcxx && gcxx->hasColumn(field))
               || (b1 && b1->hasColumn(field));
    }
    const store::Table *t = store::findTable(db.kind(), table);
    if (!t)
        return false;
    if (derivedOf(kind, field) != Derived::None || t->hasColumn(field))
        return true;
    const store::Table *gcl = store::findTable(db.kind(), u"gcl"_s);
    return joinGcl && gcl && gcl->hasColumn(field);
}

Result<void> checkTemplate(store::Database &db, const ReportTemplate &t)
{
    // The template's own validation runs first, and its error is returned unchanged.
    TELVANTA_TRY(t.validate());
    if (t.table.isEmpty()) {
        // A template without a data table is accepted unless it has a grid, which needs rows to
        // fill.
        if (t.hasGrid())
            return Error{u"报表格式不正确：query.table 没有数据表"_s, ErrorKind::Input};
        return {};
    }
    const bool project = kindOf(t.table) == TableKind::Project;
    if (!project && !store::findTable(db.kind(), t.table))
        return Error{u"报表格式不正确：query.table 不认识的数据表“%1”"_s.arg(t.table),
                     ErrorKind::Input};
    // Column positions in the error text are 1-based, matching columns[%1] as a person counts
    // them.
    for (qsizetype i = 0; i < t.columns.size(); ++i) {
        const QString &field = t.columns.at(i).field;
        if (field.isEmpty() || field == u"#"_s)
            continue;
        if (!knowsField(db, t.table, field, t.joinGcl))
            return Error{u"报表格式不正确：columns[%1].field 数据表 %2 没有字段“%3”"_s.arg(i + 1)
                             .arg(t.table, field),
                         ErrorKind::Input};
    }
    for (const QString &o : t.order) {
        QString field = o.trimmed();
        // The terms are stripped the way tableStatement parses them (direction suffix, then
        // "=value"), so a template that passes here does not fail there for an unknown order
        // column.
        for (const QString &suffix : {u" desc"_s, u" asc"_s})
            if (field.endsWith(suffix, Qt::CaseInsensitive))
                field.chop(suffix.size());
        if (const qsizetype eq = field.indexOf(u'='); eq >= 0)
            field = field.left(eq);
        if (!knowsField(db, t.table, field.trimmed(), t.joinGcl))
            return Error{u"报表格式不正确：query.order 数据表 %1 没有字段“%2”"_s.arg(t.table, o),
                         ErrorKind::Input};
    }
    return {};
}

QStringList allFields(store::Database &db, const QString &table)
{
    QStringList fields;
    const bool project = kindOf(table) == TableKind::Project;
    // For GCXX, the gcxx schema lists the fields. Counter columns are never offered.
    const store::Table *t = store::findTable(db.kind(), project ? u"gcxx"_s : table);
    if (!t)
        return fields;
    for (const store::Column &c : t->columns)
        if (c.type != store::ColumnType::Counter)
            fields << c.name;
    // Only Real B1 columns are added, leaving out sort and subsort. 生产准备及开办费 is added last.
    if (project) {
        if (const store::Table *b1 = store::findTable(db.kind(), u"B1"_s))
            for (const store::Column &c : b1->columns)
                if (c.type == store::ColumnType::Real && c.name != u"sort"_s
                    && c.name != u"subsort"_s)
                    fields << c.name;
        fields << kPreparation;
    } else if (kindOf(table) == TableKind::ImportedMaterial) {
        fields << u"单价_外币"_s << u"合计_外币"_s;
    }
    return fields;
}

// Derived names are added only where derivedOf accepts them for this kind, and only once each. gcl
// columns follow only when the template joins gcl.
QStringList fieldChoices(store::Database &db, const QString &table, bool joinGcl)
{
    QStringList fields = allFields(db, table);
    const TableKind kind = kindOf(table);
    for (const QString &name :
         {u"序号"_s, u"单位"_s, u"单价_外币"_s, u"合计_外币"_s, u"表编号"_s, u"总价值_外币"_s})
        if (derivedOf(kind, name) != Derived::None && !fields.contains(name))
            fields << name;
    if (joinGcl)
        if (const store::Table *gcl = store::findTable(db.kind(), u"gcl"_s))
            for (const store::Column &c : gcl->columns)
                if (c.type != store::ColumnType::Counter && !fields.contains(c.name))
                    fields << c.name;
    return fields;
}

bool isNumberField(store::Database &db, const QString &table, const QString &field)
{
    const TableKind kind = kindOf(table);
    // 生产准备及开办费 counts as a number only for GCXX. In other tables it falls through to the schema
    // lookup.
    if (field == kPreparation && kind == TableKind::Project)
        return true;
    // Derived amounts are numbers. Running numbers, quota units and table numbers are texts, even
    // though 序号 is built from digits.
    switch (derivedOf(kind, field)) {
    case Derived::ForeignPrice:
    case Derived::ForeignAmount:
    case Derived::ImportedPart:
        return true;
    case Derived::Running:
    case Derived::QuotaUnit:
    case Derived::TableNumber:
        return false;
    case Derived::None:
        break;
    }
    const store::Table *t = store::findTable(db.kind(),
                                             kind == TableKind::Project ? u"gcxx"_s : table);
    const store::Column *c = t ? t->column(field) : nullptr;
    // For GCXX, a name missing from gcxx is looked up in B1, following the same order as
    // projectValues.
    if (!c && kind == TableKind::Project)
        if (const store::Table *b1 = store::findTable(db.kind(), u"B1"_s))
            c = b1->column(field);
    return c && (c->type == store::ColumnType::Real || c->type == store::ColumnType::Integer);
}

Result<DetailQuery> detailStatement(store::Database &db, const ReportTemplate &t,
                                    const QString &projectNo)
{
    const DetailSource source = DetailSource::of(t);
    // GCXX rows come from projectValues, so a fixed descriptive text stands in for its SELECT.
    if (kindOf(t.table) == TableKind::Project)
        return DetailQuery{u"SELECT … FROM gcxx (单项工程及其总计)"_s, {}};
    const Result<Statement> s = tableStatement(db, source, projectNo);
    if (!s)
        return s.failure();
    return s->query;
}

Result<DetailContent> detailContent(store::Database &db, const ReportTemplate &t,
                                    const QString &projectNo)
{
    // The values follow the template's column order, so cell i is formatted with column i's
    // format.
    Result<DetailValues> values = detailValues(db, DetailSource::of(t), projectNo);
    if (!values)
        return values.failure();
    DetailContent content;
    const int n = int(t.columns.size());
    content.texts.reserve(values->rows.size());
    for (const QVariantList &row : values->rows) {
        QStringList cells;
        cells.reserve(n);
        for (int i = 0; i < n; ++i)
            cells << formatCell(row.value(i), t.columns.at(i));
        content.texts << cells;
    }
    // The rows are moved only after every text has been formatted from them.
    content.values = std::move(values.value().rows);
    content.kinds = std::move(values.value().kinds);
    return content;
}

Result<QList<QStringList>> detailRows(store::Database &db, const ReportTemplate &t,
                                      const QString &projectNo)
{
    Result<DetailContent> content = detailContent(db, t, projectNo);
    if (!content)
        return content.failure();
    return std::move(content.value().texts);
}

QStringList singleProjects(store::Database &db)
{
    QStringList numbers;
    // length(索引) = 6 picks the same single projects, in the same order, as the GCXX report rows.
    QSqlQuery q = db.query(u"SELECT 项目编号 FROM gcxx WHERE length(索引)=6 ORDER BY 索引, rowid"_s);
    while (q.next())
        numbers << q.value(0).toString();
    return numbers;
}

std::pair<QString, QString> tableTitle(store::Database &db, const QString &table,
                                       const QString &kind)
{
    if (table.isEmpty())
        return {};
    // The table code matches regardless of case. Only the first bgset row is used.
    QSqlQuery q = db.query(u"SELECT 报表标题, 表格编号 FROM bgset WHERE upper(数据表)=upper(?)"_s,
                           {table});
    if (q.next()) {
        QString title = q.value(0).toString();
        if (!kind.isEmpty()) {
            // Only the first 预算, or if there is none the first 决算, is replaced. For example,
            // "单项工程预算表" with kind 结算 becomes "单项工程结算表".
            if (title.contains(u"预算"_s))
                title.replace(title.indexOf(u"预算"_s), 2, kind);
            else if (title.contains(u"决算"_s))
                title.replace(title.indexOf(u"决算"_s), 2, kind);
        }
        return {title, q.value(1).toString()};
    }
    // Without a bgset row, GCXX still gets a title built from the kind, or 预算 when no kind is
    // given.
    if (kindOf(table) == TableKind::Project)
        return {u"建设项目总"_s + (kind.isEmpty() ? u"预算"_s : kind) + u"表（汇总表）"_s,
                u"汇总表"_s};
    return {};
}

QString constructionProject(store::Database &db)
{
    // It gives an empty text when no gcxx row has a two-character 索引.
    return db.scalar(u"SELECT 项目编号 FROM gcxx WHERE length(索引)=2 ORDER BY 索引, rowid"_s)
        .toString();
}

double exchangeRate(store::Database &db, const QString &projectNo)
{
    bool ok = false;
    // The rate is variable T number 21 of the project, stored as text. " 7.2 " parses as 7.2.
    const double rate = db.scalar(u"SELECT 值 FROM xtbl WHERE 项目编号=? AND 变量='T' AND 编号=21"_s,
                                  {projectNo})
                            .toString()
                            .trimmed()
                            .toDouble(&ok);
    // A missing, unreadable, zero or negative rate gives 1.0, so callers divide without checking.
    return ok && rate > 0 ? rate : 1.0;
}

QHash<QString, QString> reportParameters(store::Database &db, store::Database *library,
                                         const QString &projectNo, const QString &table,
                                         const QString &unitName)
{
    QHash<QString, QString> p;
    // A variable's value; nothing when the single project has no such row.
    auto lookup = [&](const QString &letter, int number) {
        // An empty optional means the project has no row for that variable, which is distinct from
        // a row holding an empty text.
        return store::projectVariable(db, projectNo, letter, number);
    };
    auto variable = [&](const QString &letter, int number) {
        return lookup(letter, number).value_or(QString());
    };
    // A variable followed by its unit; "" when there is no row.
    auto withUnit = [&](const QString &letter, int number, const QString &unit) {
        const std::optional<QString> v = lookup(letter, number);
        // For example, "120" gives "120公里". With no row at all, the result is empty rather than
        // just the unit.
        return v ? *v + unit : QString();
    };
    auto amount = [](double v) { return format(v, 2); };
    p[u"文件类型"_s] = variable(u"C"_s, kDocumentKind);
    p[u"项目编号"_s] = variable(u"T"_s, kProjectNumber);
    // isValid() tells "no RecType 4 line" apart from a line whose amount is null. In the first
    // case, neither 总造价 entry is set.
    const QVariant total = db.scalar(
        u"SELECT 总价值_人民币 FROM B1 WHERE 项目编号=? AND RecType=4 ORDER BY id LIMIT 1"_s,
        {projectNo});
    if (total.isValid()) {
        p[u"总造价"_s] = total.isNull() ? QString() : amount(total.toDouble());
        p[u"总造价大写"_s] = dxje(total.toDouble());
    }
    p[u"建设项目名称"_s] = variable(u"T"_s, kConstructionProjectName);
    p[u"单项工程名称"_s] = p[u"工程名称"_s] = variable(u"T"_s, kSingleProjectName);
    p[u"编制日期"_s] = variable(u"T"_s, kCompiledOn);
    p[u"建设单位"_s] = variable(u"C"_s, kClient);
    // A given unit name replaces both the contractor and the compiling unit.
    p[u"施工单位"_s] = unitName.isEmpty() ? variable(u"C"_s, kContractor) : unitName;
    p[u"编制单位"_s] = unitName.isEmpty() ? variable(u"C"_s, kCompilingUnit) : unitName;
    p[u"编制人"_s] = variable(u"C"_s, kCompiledBy);
    p[u"审核人"_s] = variable(u"C"_s, kReviewedBy);
    auto certificate = [&](const QString &name) {
        // Certificates come from list_bz in the library database, matched by name. Without a name,
        // or without an open library, the certificate is empty.
        if (name.isEmpty() || !library || !library->isOpen())
            return QString();
        return library->scalar(u"SELECT 资格证号 FROM list_bz WHERE 姓名=?"_s, {name}).toString();
    };
    p[u"编制证号"_s] = certificate(p[u"编制人"_s]);
    p[u"审核证号"_s] = certificate(p[u"审核人"_s]);
    // This copies 编制单位 after the unitName override, so both entries show the same unit.
    p[u"注册单位"_s] = p[u"编制单位"_s];
    p[u"工程负责人"_s] = variable(u"C"_s, kProjectManager);
    p[u"项目承包方式"_s] = variable(u"C"_s, kContractMode);
    p[u"施工企业资质"_s] = variable(u"C"_s, kContractorGrade);
    p[u"工程类别"_s] = variable(u"C"_s, kProjectClass);
    p[u"工程类型"_s] = variable(u"C"_s, kEngineeringType);
    p[u"施工地区调整"_s] = variable(u"C"_s, kRegion);
    p[u"海拔高度"_s] = variable(u"C"_s, kAltitude);
    p[u"施工调遣里程"_s] = withUnit(u"T"_s, kDispatchDistanceKm, u"公里"_s);
    p[u"成建制普工"_s] = withUnit(u"T"_s, kOrganisedWorkerDays, u"工日"_s);
    p[u"外币名称"_s] = variable(u"C"_s, kCurrency);
    p[u"总页"_s] = u"0"_s;

    // The printed title of the table, with the document kind (概算, 结算, 决算) for 预算.
    std::tie(p[u"表格标题"_s], p[u"表格编号"_s]) = tableTitle(db, table, p[u"文件类型"_s]);

    // The whole construction project's cost: its first row, else the sum of the tree.
    QString projectTotal;
    // The row with 索引 '01' is used when its cost is non-zero. Otherwise the sum of every gcxx row
    // is used. When that sum is null but the root query returned a value, 0 is printed.
    const QVariant root = db.scalar(u"SELECT 造价 FROM gcxx WHERE 索引='01'"_s);
    if (root.isValid() && !root.isNull() && root.toDouble() != 0)
        projectTotal = amount(root.toDouble());
    else if (const QVariant sum = db.scalar(u"SELECT sum(造价) FROM gcxx"_s); !sum.isNull())
        projectTotal = amount(sum.toDouble());
    else if (root.isValid())
        projectTotal = u"0"_s;
    p[u"项目总造价"_s] = projectTotal;
    // The uppercase amount is filled only when some total was found.
    if (!projectTotal.isEmpty())
        p[u"项目总造价大写"_s] = dxje(projectTotal.toDouble());
    // The first row in 索引 order gives the construction project's number and name.
    QSqlQuery first = db.query(u"SELECT 项目编号, 项目名称 FROM gcxx ORDER BY 索引"_s);
    if (first.next()) {
        p[u"建设编号"_s] = first.value(0).toString();
        p[u"建设名称"_s] = first.value(1).toString();
    }

    budget::Totals hjz;
    // The totals are loaded for this single project before any slot is read.
    hjz.loadhj(db, projectNo);
    using budget::Slot;
    const double skilled = hjz.get(Slot::SkilledDays);
    const double unskilled = hjz.get(Slot::UnskilledDays);
    p[u"结算技工"_s] = amount(skilled);
    p[u"结算普工"_s] = amount(unskilled);
    // Total workdays are skilled plus unskilled. For example, 12.5 and 30 give 42.5, formatted
    // with two decimals like every amount here.
    p[u"总工日"_s] = amount(skilled + unskilled);
    p[u"机械费"_s] = amount(hjz.get(Slot::MachineFee));
    p[u"主材费"_s] = amount(hjz.get(Slot::DomesticMaterials));
    p[u"不要安装主材"_s] = amount(hjz.get(Slot::DomesticNoInstall));
    p[u"局领主材"_s] = amount(hjz.get(Slot::OwnerMaterials));
    p[u"需要安装主材"_s] = amount(hjz.get(Slot::DomesticInstall));
    p[u"引进主材"_s] = amount(hjz.get(Slot::ImportedMaterials));
    p[u"引进需要安装主材"_s] = amount(hjz.get(Slot::ImportedInstall));
    p[u"引进不要安装主材"_s] = amount(hjz.get(Slot::ImportedNoInstall));
    p[u"建筑安装工程费"_s] = amount(hjz.get(Slot::ConstructionCost));
    p[u"工程其他费"_s] = amount(hjz.get(Slot::OtherCosts));
    p[u"引进其他费(人民币)"_s] = amount(hjz.get(Slot::ImportedOtherYuan));
    p[u"引进其他费(外币)"_s] = amount(hjz.get(Slot::ImportedOtherForeign));
    return p;
}

} // namespace telvanta::reports
