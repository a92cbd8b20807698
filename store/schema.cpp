#include "store/schema.h"

#include <QStringList>

namespace telvanta::store {

using namespace Qt::StringLiterals;

namespace {

Column text(const QString &name, int length = 0, QVariant def = {})
{
    return {name, ColumnType::Text, std::move(def), length};
}
Column integer(const QString &name, QVariant def = {})
{
    return {name, ColumnType::Integer, std::move(def), 0};
}
Column real(const QString &name, QVariant def = {})
{
    return {name, ColumnType::Real, std::move(def), 0};
}
// Yes/no columns are 0/1 integers and never empty, as in the original store.
Column yesno(const QString &name, bool def = false)
{
    return {name, ColumnType::Bool, def ? 1 : 0, 0};
}
Column counter(const QString &name = u"id"_s)
{
    return {name, ColumnType::Counter, {}, 0};
}

// Leading columns of every row table of a single project.
QList<Column> rowHead()
{
    return {counter(), text(u"项目编号"_s), text(u"序号"_s)};
}
// Trailing columns of every row table: order, grouping code (1 = ordinary row), generated flag, remarks.
QList<Column> rowTail()
{
    return {real(u"sort"_s), real(u"subsort"_s, 1), yesno(u"auto"_s), text(u"备注"_s)};
}

Table rowTable(const QString &name, const QList<Column> &middle)
{
    return {name, rowHead() + middle + rowTail()};
}

Table materialTable(const QString &name, bool foreignName)
{
    QList<Column> middle{text(u"材料编号"_s), text(u"名称"_s), text(u"规格程式"_s)};
    if (foreignName)
        middle << text(u"外文名称"_s);
    middle << text(u"单位"_s) << real(u"数量"_s) << real(u"单价"_s) << real(u"合计"_s)
           << text(u"TYPE"_s) << text(u"SOURCE"_s) << real(u"sort1"_s);
    if (name != u"b4"_s)
        middle << real(u"rate"_s);
    return rowTable(name, middle);
}

Table machineTable(const QString &name)
{
    return rowTable(name,
                    {text(u"定额编号"_s), text(u"项目名称"_s), text(u"机械名称"_s),
                     text(u"机械编号"_s, 20), text(u"单位"_s), real(u"数量"_s), real(u"单位数量"_s),
                     real(u"单位单价"_s), real(u"结算数量"_s), real(u"结算合价"_s)});
}

Table tableB1()
{
    return rowTable(u"B1"_s,
                    {text(u"表编号"_s), text(u"工程或费用名称"_s), real(u"建筑工程"_s),
                     real(u"需要安装的设备"_s), real(u"不需安装的设备"_s), real(u"安装工程"_s),
                     real(u"其他费用"_s), real(u"预备费"_s), real(u"总价值_人民币"_s),
                     real(u"总价值_外币"_s), integer(u"RecType"_s)});
}

Table tableB2()
{
    return rowTable(u"B2"_s,
                    {text(u"费用名称"_s), text(u"依据和算法"_s), real(u"技工费"_s),
                     real(u"普工费"_s), real(u"合计"_s), integer(u"OPTION"_s), real(u"base"_s)});
}

// B5J marks generated rows with NEEDED instead of auto; its 备注 and note are both texts.
Table tableB5J()
{
    return {u"B5J"_s,
            {counter(), text(u"项目编号"_s), text(u"序号"_s), text(u"费用名称"_s), text(u"单位"_s),
             real(u"数量"_s), real(u"单价"_s), real(u"合计"_s), text(u"备注"_s), text(u"note"_s),
             yesno(u"NEEDED"_s), integer(u"option"_s), real(u"sort"_s), real(u"subsort"_s, 1),
             real(u"base"_s)}};
}

QList<Table> projectTables()
{
    return {
        {u"gcxx"_s, {text(u"项目编号"_s), text(u"项目名称"_s), text(u"索引"_s), real(u"造价"_s)}},
        {u"xtxx"_s, {text(u"mc"_s), text(u"nr"_s)}},
        {u"xtbl"_s, {text(u"项目编号"_s), text(u"变量"_s), integer(u"编号"_s), text(u"值"_s)}},
        {u"bgset"_s,
         {counter(), text(u"数据表"_s), text(u"表格名称"_s), text(u"报表标题"_s),
          text(u"表格编号"_s), yesno(u"显示"_s, true)}},
        {u"bb"_s,
         {text(u"mc"_s), text(u"path"_s), text(u"note"_s), text(u"syid"_s), text(u"lb"_s),
          text(u"bg"_s)}},
        {u"gcl"_s,
         {real(u"记录号"_s), real(u"行号"_s), text(u"图号"_s), text(u"计算式"_s), real(u"工程量"_s),
          text(u"备注"_s), text(u"公式"_s)}},
        {u"yfset"_s,
         {text(u"项目编号"_s), text(u"费用名称"_s), real(u"费率"_s), text(u"材料类别"_s),
          text(u"来源"_s), real(u"subsort"_s, 1), real(u"数量"_s), yesno(u"是否"_s)}},
        tableB1(),
        tableB2(),
        rowTable(u"b3j"_s,
                 {text(u"定额编号"_s), text(u"定额编号1"_s), text(u"项目名称"_s), text(u"单位"_s),
                  real(u"数量"_s), real(u"单位技工"_s), real(u"单位普工"_s), real(u"结算技工"_s),
                  real(u"结算普工"_s), real(u"rate"_s), real(u"rate1"_s), text(u"章号"_s),
                  real(u"option1"_s), integer(u"mainsort"_s, 0)}),
        machineTable(u"b3y"_s),
        machineTable(u"b3b"_s),
        materialTable(u"b4"_s, false),
        materialTable(u"B4J"_s, false),
        materialTable(u"B4J_JL"_s, false),
        materialTable(u"B4J_XY"_s, false),
        materialTable(u"B4J_BX"_s, false),
        materialTable(u"B4Y_ZC"_s, true),
        materialTable(u"B4Y"_s, true),
        materialTable(u"B4Y_BX"_s, true),
        tableB5J(),
        {u"B5Y"_s,
         {counter(), text(u"项目编号"_s), text(u"序号"_s), text(u"费用名称"_s), text(u"单位"_s),
          real(u"数量"_s), real(u"单价_外币"_s), real(u"单价_折合人民币"_s), real(u"合计_外币"_s),
          real(u"合计_折合人民币"_s), text(u"备注"_s), yesno(u"NEEDED"_s), integer(u"option"_s),
          real(u"sort"_s), real(u"SUBSORT"_s, 1)}},
        {u"hlb"_s,
         {counter(), integer(u"bh"_s), text(u"项目编号"_s, 50), text(u"材料编号"_s, 20),
          text(u"材料名称"_s, 200), text(u"规格程式"_s, 100), text(u"单位"_s, 20),
          real(u"单价"_s, 0), real(u"数量"_s, 0), text(u"类别"_s, 50), text(u"来源"_s, 50),
          yesno(u"输出"_s, true), text(u"备注"_s, 200, u""_s), real(u"系数"_s, 1)}},
    };
}

QList<Table> materialList(const QString &name)
{
    return {
        {name,
         {counter(), text(u"序号"_s), text(u"材料编号"_s), text(u"材料名称"_s), text(u"规格程式"_s),
          text(u"单位"_s), real(u"单价"_s), text(u"type"_s), yesno(u"标志"_s)}}};
}

QList<Table> libraryTables()
{
    QList<Table> list{
        {u"dek"_s,
         {counter(), text(u"编号"_s), text(u"名称"_s), text(u"单位"_s), real(u"技工工日"_s),
          real(u"普工工日"_s), text(u"说明"_s), text(u"索引"_s), real(u"参数"_s), yesno(u"标志"_s)}},
        {u"dezck"_s,
         {counter(), text(u"定额编号"_s), text(u"材料编号"_s), text(u"材料名称"_s),
          text(u"规格程式"_s), text(u"单位"_s), real(u"数量"_s), real(u"单价"_s), text(u"TYPE"_s),
          text(u"备注"_s)}},
        {u"dejxk"_s,
         {counter(), text(u"定额编号"_s), text(u"机械编号"_s), text(u"机械名称"_s), text(u"单位"_s),
          real(u"台班单价"_s), real(u"台班数量"_s)}},
        {u"dehs"_s, {counter(), text(u"定额编号"_s), text(u"换算名称"_s), text(u"换算内容"_s)}},
        {u"desyb"_s,
         {counter(), text(u"内容"_s), integer(u"parent"_s), text(u"章号"_s),
          text(u"起始定额编号"_s), text(u"工作内容"_s)}},
        // Where each quota's figures come from (the provenance note of the text tables); the
        // library browser marks the items whose figures were not seen on a public page.
        {u"dely"_s, {text(u"定额编号"_s), text(u"来源"_s)}},
    };
    list += materialList(u"clk"_s);
    list += materialList(u"clk_yh"_s);
    list += QList<Table>{
        {u"jxk"_s,
         {counter(), text(u"机械编号"_s), text(u"机械名称"_s), text(u"单位"_s), real(u"台班单价"_s),
          text(u"备注"_s), yesno(u"标志"_s)}},
        {u"cjsyb"_s, {counter(), text(u"syid"_s), text(u"mc"_s), text(u"lb"_s)}},
        {u"feilv"_s,
         {counter(), text(u"syid"_s), integer(u"parent"_s), text(u"编号"_s), text(u"费率名称"_s),
          text(u"mainindex"_s), integer(u"subindex"_s), integer(u"subindex1"_s),
          integer(u"subindex2"_s), real(u"费率"_s), text(u"依据和算法"_s), text(u"单位"_s),
          real(u"sc"_s), real(u"sc1"_s), real(u"sc2"_s)}},
        {u"Variants"_s, {text(u"name"_s)}},
        {u"list_dw"_s, {text(u"单位"_s)}},
        {u"list_bz"_s, {text(u"姓名"_s), text(u"资格证号"_s)}},
        {u"list_gs"_s, {text(u"公司名称"_s), integer(u"类别"_s)}},
        {u"yssc"_s,
         {counter(), text(u"mc"_s), text(u"txt"_s), text(u"pic"_s), text(u"cc"_s), text(u"syid"_s)}},
        {u"gs"_s,
         {counter(),
          text(u"类别"_s),
          text(u"名称"_s),
          text(u"gsmc"_s),
          text(u"jsgs"_s),
          text(u"bt1"_s),
          {u"pic"_s, ColumnType::Blob, {}, 0}}},
    };
    return list;
}

QList<Table> settingsTables()
{
    return {
        {u"xtb"_s, {text(u"mc"_s), text(u"set"_s)}},
        {u"filelist"_s,
         {integer(u"id"_s),
          text(u"mc"_s),
          text(u"path"_s),
          {u"timer"_s, ColumnType::DateTime, {}, 0}}},
        {u"filegl"_s, {text(u"mc"_s)}},
    };
}

QList<Table> priceTables()
{
    return {
        {u"jgk"_s, {text(u"cjid"_s), real(u"scdj"_s)}},
        {u"jgsy"_s, {text(u"cjid"_s), text(u"cjid1"_s), real(u"scdj"_s), text(u"note"_s)}},
        {u"xt"_s, {text(u"zy"_s), text(u"yj"_s)}},
    };
}

QList<Table> surveyFeeTables()
{
    return {
        {u"收费基价"_s,
         {counter(), integer(u"电力类型"_s), text(u"等级"_s), real(u"容量"_s), real(u"收费基价"_s)}},
        {u"复杂程度"_s, {counter(), integer(u"电力类型"_s), text(u"复杂程度"_s), text(u"因素"_s)}},
        {u"准备费比例"_s,
         {counter(), integer(u"电力类型"_s), text(u"InfoName"_s), real(u"InfoCost"_s)}},
        {u"附加调整系数表"_s,
         {counter(), integer(u"电力类型"_s), yesno(u"选用"_s), text(u"工作内容"_s), real(u"系数"_s),
          yesno(u"独立计算"_s), text(u"备注"_s)}},
        {u"设计费基价"_s, {counter(), real(u"计费额"_s), real(u"收费基价"_s)}},
    };
}

QList<Table> tableFileTables()
{
    // A table file holds one of these; which one depends on its extension.
    return {tableB1(), tableB2(), tableB5J()};
}

} // namespace

const Column *Table::column(QStringView wanted) const
{
    for (const Column &c : columns) {
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const QList<Table> &tables(FileKind kind)
{
    static const QList<Table> project = projectTables();
    static const QList<Table> library = libraryTables();
    static const QList<Table> settings = settingsTables();
    static const QList<Table> price = priceTables();
    static const QList<Table> tableFile = tableFileTables();
    static const QList<Table> none;
    static const QList<Table> survey = surveyFeeTables();
    switch (kind) {
    case FileKind::Project:
        return project;
    case FileKind::Library:
        return library;
    case FileKind::Settings:
        return settings;
    case FileKind::PriceFile:
        return price;
    case FileKind::TableFile:
        return tableFile;
    case FileKind::TemplateSettings:
        return none;
    case FileKind::SurveyFee:
        return survey;
    }
    return none;
}

const Table *findTable(FileKind kind, QStringView name)
{
    for (const Table &t : tables(kind)) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString quoted(QStringView identifier)
{
    QString s = identifier.toString();
    s.replace(u'"', u"\"\""_s);
    return u'"' + s + u'"';
}

QString createStatement(const Table &table)
{
    QStringList defs;
    for (const Column &c : table.columns) {
        QString def = quoted(c.name) + u' ';
        switch (c.type) {
        case ColumnType::Counter:
            def += u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
            break;
        case ColumnType::Text:
            def += c.length > 0 ? u"VARCHAR(%1)"_s.arg(c.length) : u"TEXT"_s;
            break;
        case ColumnType::Integer:
        case ColumnType::Bool:
            def += u"INTEGER"_s;
            break;
        case ColumnType::Real:
            def += u"REAL"_s;
            break;
        case ColumnType::DateTime:
            def += u"DATETIME"_s;
            break;
        case ColumnType::Blob:
            def += u"BLOB"_s;
            break;
        }
        if (c.type == ColumnType::Bool)
            def += u" NOT NULL"_s;
        if (c.defaultValue.isValid()) {
            if (c.defaultValue.typeId() == QMetaType::QString) {
                QString v = c.defaultValue.toString();
                v.replace(u'\'', u"''"_s);
                def += u" DEFAULT '"_s + v + u'\'';
            } else {
                def += u" DEFAULT "_s + c.defaultValue.toString();
            }
        }
        defs << def;
    }
    return u"CREATE TABLE "_s + quoted(table.name) + u" ("_s + defs.join(u", "_s) + u')';
}

QList<Index> indexes(FileKind kind)
{
    const auto index = [](const QString &table, const QStringList &columns) {
        QStringList quotedColumns;
        for (const QString &c : columns)
            quotedColumns << quoted(c);
        return Index{table, u"CREATE INDEX IF NOT EXISTS "_s
                                + quoted(QString(u"ix_"_s + table + u'_' + columns.join(u'_')))
                                + u" ON "_s + quoted(table) + u" ("_s + quotedColumns.join(u", "_s)
                                + u')'};
    };
    QList<Index> list;
    switch (kind) {
    case FileKind::Project:
        // Every table of a single project's rows by 项目编号; the material tables also by
        // material, the detail rows by their quota row.
        for (const QString &table : projectRowTables()) {
            const Table *t = findTable(kind, table);
            list << index(table, t->hasColumn(u"材料编号") && table != u"hlb"_s
                                     ? QStringList{u"项目编号"_s, u"材料编号"_s}
                                     : QStringList{u"项目编号"_s});
        }
        list << index(u"hlb"_s, {u"bh"_s});
        break;
    case FileKind::Library:
        list << index(u"dezck"_s, {u"定额编号"_s}) << index(u"dejxk"_s, {u"定额编号"_s})
             << index(u"clk"_s, {u"材料编号"_s}) << index(u"jxk"_s, {u"机械编号"_s})
             << index(u"dely"_s, {u"定额编号"_s});
        break;
    default:
        break;
    }
    return list;
}

QStringList projectRowTables()
{
    QStringList names;
    for (const Table &t : tables(FileKind::Project)) {
        if (t.hasColumn(u"项目编号") && t.name != u"gcxx"_s)
            names << t.name;
    }
    return names;
}

} // namespace telvanta::store
