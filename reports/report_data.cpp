#include "reports/report_data.h"

#include "base/money_words.h"
#include "base/rounding.h"
#include "budget/totals.h"
#include "budget/variable_names.h"
#include "store/database.h"
#include "store/project_queries.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

bool isMaterialTable(const QString &table)
{
    return table.startsWith(u"B4"_s, Qt::CaseInsensitive);
}

bool isTableOne(const QString &table)
{
    return table.compare(u"B1"_s, Qt::CaseInsensitive) == 0;
}

// The amount columns of table one that print negative on its deduction rows (subsort 5 or
// RecType 5).
const QStringList &deductedColumns()
{
    static const QStringList columns{u"建筑工程"_s, u"需要安装的设备"_s, u"安装工程"_s,
                                     u"不需安装的设备"_s, u"其他费用"_s, u"预备费"_s,
                                     u"总价值_人民币"_s, u"总价值_外币"_s};
    return columns;
}

int decimalsOf(const QString &format)
{
    const qsizetype dot = format.indexOf(u'.');
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

} // namespace

QString formatCell(const QVariant &value, const ReportColumn &column)
{
    if (value.isNull())
        return QString();
    if (column.format.isEmpty() || !column.format.startsWith(u'0'))
        return value.toString().trimmed();
    bool numeric = false;
    const double number = value.toString().trimmed().toDouble(&numeric);
    if (!numeric)
        return value.toString().trimmed();
    if (column.blankZero && number == 0)
        return QString();
    return format(number, decimalsOf(column.format));
}

Result<DetailQuery> detailStatement(store::Database &db, const ReportTemplate &t,
                                    const QString &projectNo)
{
    QVariantList params{projectNo};
    const QString table = db.table(t.table);
    if (table.isEmpty())
        return Error{u"报表的数据表不存在：%1"_s.arg(t.table)};
    // A column is the detail table's own, or gcl's when the template joins it.
    auto columnOf = [&](const QString &name) -> QString {
        const QString own = db.column(t.table, name);
        if (!own.isEmpty())
            return table + u'.' + own;
        if (t.joinGcl) {
            const QString joined = db.column(u"gcl"_s, name);
            if (!joined.isEmpty())
                return u"gcl."_s + joined;
        }
        return QString();
    };
    QStringList select;
    for (const ReportColumn &c : t.columns) {
        if (c.field.isEmpty() || c.field == u"#"_s) {
            select << u"NULL"_s;
            continue;
        }
        const QString column = columnOf(c.field);
        if (column.isEmpty())
            return Error{u"报表的字段不存在：%1.%2"_s.arg(t.table, c.field)};
        select << column;
    }
    // What the printing rules read besides the printed columns.
    const store::Table *schema = store::findTable(db.kind(), t.table);
    auto extra = [&](const QString &name) {
        select << (schema && schema->hasColumn(name) ? table + u'.' + db.column(t.table, name)
                                                     : u"NULL"_s);
    };
    extra(u"subsort"_s);
    extra(u"材料编号"_s);
    extra(u"RecType"_s);
    if (isTableOne(t.table))
        for (const QString &name : deductedColumns())
            extra(name);
    QStringList order;
    QVariantList orderParams;
    for (const QString &o : t.order) {
        const qsizetype eq = o.indexOf(u'=');
        const QString column = columnOf(eq < 0 ? o : o.left(eq));
        if (column.isEmpty())
            return Error{u"报表的排序字段不存在：%1"_s.arg(o)};
        if (eq < 0) {
            order << column;
        } else {
            order << u"("_s + column + u" = ?)"_s;
            orderParams << o.mid(eq + 1);
        }
    }
    QString statement = u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + table;
    if (t.joinGcl && t.table.compare(u"b3j"_s, Qt::CaseInsensitive) == 0)
        statement += u" JOIN gcl ON gcl.\"记录号\" = "_s + table + u".id WHERE "_s + table
                     + u".\"项目编号\"=? AND "_s + table + u".subsort=1"_s;
    else if (t.joinGcl)
        return Error{u"只有表三甲可以连接工程量计算表"_s};
    else if (t.table.compare(u"gcxx"_s, Qt::CaseInsensitive) == 0)
        params.clear(); // the project tree is the whole file's
    else
        statement += u" WHERE "_s + table + u".\"项目编号\"=?"_s;
    // The printed material tables leave out the materials of quantity 0 and the class lines of
    // amount 0 (an empty amount is a heading and stays).
    if (isMaterialTable(t.table))
        statement += u" AND NOT ((subsort=1 AND coalesce(\"数量\", '')=0)"
                     " OR (subsort>1 AND coalesce(\"合计\", '')=0))"_s;
    order << table + u".id"_s;
    statement += u" ORDER BY "_s + order.join(u", "_s);
    return DetailQuery{statement, params + orderParams};
}

Result<QList<QStringList>> detailRows(store::Database &db, const ReportTemplate &t,
                                      const QString &projectNo)
{
    const Result<DetailQuery> statement = detailStatement(db, t, projectNo);
    if (!statement)
        return Error{statement.error()};
    QSqlQuery q = db.query(statement->statement, statement->params);
    if (!q.isActive())
        return Error{u"无法读取报表数据：%1"_s.arg(t.table)};
    const int n = int(t.columns.size());
    // A column of format "table" holds table codes (B2, B4J_XY), printed as their numbers (表二).
    QHash<QString, QString> tableNumbers;
    QSqlQuery numbers = db.query(u"SELECT 数据表, 表格编号 FROM bgset"_s);
    while (numbers.next())
        tableNumbers.insert(numbers.value(0).toString().toUpper(), numbers.value(1).toString());
    const bool tableOne = isTableOne(t.table);
    QList<QStringList> rows;
    int number = 0;
    while (q.next()) {
        const QVariant subsort = q.value(n);
        const QString code = q.value(n + 1).toString().trimmed();
        const int recType = q.value(n + 2).toInt();
        bool counted = true;
        if (t.numbering == Numbering::Ordinary)
            counted = subsort.isNull() || subsort.toDouble() == 1;
        else if (t.numbering == Numbering::Coded)
            counted = !code.isEmpty();
        if (counted)
            ++number;
        const bool deduction = tableOne && (subsort.toDouble() == 5 || recType == 5);
        QStringList cells;
        cells.reserve(n);
        for (int i = 0; i < n; ++i) {
            const ReportColumn &c = t.columns.at(i);
            if (c.field == u"#"_s) {
                cells << (counted ? QString::number(number) : QString());
                continue;
            }
            QVariant value = q.value(i);
            if (deduction && deductedColumns().contains(c.field, Qt::CaseInsensitive)
                && value.toDouble() > 0)
                value = -value.toDouble();
            if (c.format == u"table"_s) {
                const QString code = value.toString().trimmed();
                cells << tableNumbers.value(code.toUpper(), code);
                continue;
            }
            cells << formatCell(value, c);
        }
        rows << cells;
    }
    return rows;
}

QHash<QString, QString> reportParameters(store::Database &db, store::Database *library,
                                         const QString &projectNo, const QString &table,
                                         const QString &unitName)
{
    QHash<QString, QString> p;
    // A variable's value; nothing when the single project has no such row.
    auto lookup = [&](const QString &letter, int number) {
        return store::projectVariable(db, projectNo, letter, number);
    };
    auto variable = [&](const QString &letter, int number) {
        return lookup(letter, number).value_or(QString());
    };
    // A variable followed by its unit; "" when there is no row.
    auto withUnit = [&](const QString &letter, int number, const QString &unit) {
        const std::optional<QString> v = lookup(letter, number);
        return v ? *v + unit : QString();
    };
    auto amount = [](double v) { return format(v, 2); };
    p[u"文件类型"_s] = variable(u"C"_s, kDocumentKind);
    p[u"项目编号"_s] = variable(u"T"_s, kProjectNumber);
    const QVariant total = db.scalar(
        u"SELECT 总价值_人民币 FROM B1 WHERE 项目编号=? AND RecType=4 ORDER BY id LIMIT 1"_s, {projectNo});
    if (total.isValid()) {
        p[u"总造价"_s] = total.isNull() ? QString() : amount(total.toDouble());
        p[u"总造价大写"_s] = dxje(total.toDouble());
    }
    p[u"建设项目名称"_s] = variable(u"T"_s, kConstructionProjectName);
    p[u"单项工程名称"_s] = p[u"工程名称"_s] = variable(u"T"_s, kSingleProjectName);
    p[u"编制日期"_s] = variable(u"T"_s, kCompiledOn);
    p[u"建设单位"_s] = variable(u"C"_s, kClient);
    p[u"施工单位"_s] = unitName.isEmpty() ? variable(u"C"_s, kContractor) : unitName;
    p[u"编制单位"_s] = unitName.isEmpty() ? variable(u"C"_s, kCompilingUnit) : unitName;
    p[u"编制人"_s] = variable(u"C"_s, kCompiledBy);
    p[u"审核人"_s] = variable(u"C"_s, kReviewedBy);
    auto certificate = [&](const QString &name) {
        if (name.isEmpty() || !library || !library->isOpen())
            return QString();
        return library->scalar(u"SELECT 资格证号 FROM list_bz WHERE 姓名=?"_s, {name}).toString();
    };
    p[u"编制证号"_s] = certificate(p[u"编制人"_s]);
    p[u"审核证号"_s] = certificate(p[u"审核人"_s]);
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
    QSqlQuery q = db.query(u"SELECT 报表标题, 表格编号 FROM bgset WHERE upper(数据表)=upper(?)"_s, {table});
    if (!table.isEmpty() && q.next()) {
        QString title = q.value(0).toString();
        const QString kind = p[u"文件类型"_s];
        if (!kind.isEmpty()) {
            if (title.contains(u"预算"_s))
                title.replace(title.indexOf(u"预算"_s), 2, kind);
            else if (title.contains(u"决算"_s))
                title.replace(title.indexOf(u"决算"_s), 2, kind);
        }
        p[u"表格标题"_s] = title;
        p[u"表格编号"_s] = q.value(1).toString();
    } else {
        p[u"表格标题"_s] = QString();
        p[u"表格编号"_s] = QString();
    }

    // The whole construction project's cost: its first row, else the sum of the tree.
    QString projectTotal;
    const QVariant root = db.scalar(u"SELECT 造价 FROM gcxx WHERE 索引='01'"_s);
    if (root.isValid() && !root.isNull() && root.toDouble() != 0)
        projectTotal = amount(root.toDouble());
    else if (const QVariant sum = db.scalar(u"SELECT sum(造价) FROM gcxx"_s); !sum.isNull())
        projectTotal = amount(sum.toDouble());
    else if (root.isValid())
        projectTotal = u"0"_s;
    p[u"项目总造价"_s] = projectTotal;
    if (!projectTotal.isEmpty())
        p[u"项目总造价大写"_s] = dxje(projectTotal.toDouble());
    QSqlQuery first = db.query(u"SELECT 项目编号, 项目名称 FROM gcxx ORDER BY 索引"_s);
    if (first.next()) {
        p[u"建设编号"_s] = first.value(0).toString();
        p[u"建设名称"_s] = first.value(1).toString();
    }

    budget::Totals hjz;
    hjz.loadhj(db, projectNo);
    using budget::Slot;
    const double skilled = hjz.get(Slot::SkilledDays);
    const double unskilled = hjz.get(Slot::UnskilledDays);
    p[u"结算技工"_s] = amount(skilled);
    p[u"结算普工"_s] = amount(unskilled);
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
