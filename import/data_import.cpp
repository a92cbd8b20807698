#include "import/data_import.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/edit_undo.h"
#include "budget/table_four.h"
#include "budget/variable_names.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QUndoStack>

#include <optional>

namespace telvanta::imports {

using namespace Qt::StringLiterals;

namespace {

const QString kNone = u"无"_s;
const QString kCode = u"编码"_s;
const QString kWorkName = u"工程名称"_s;
const QString kUnit = u"单位"_s;
const QString kQuantity = u"数量"_s;
const QString kUnitSkilled = u"单位技工"_s;
const QString kUnitUnskilled = u"单位普工"_s;
const QString kTotalSkilled = u"合计技工"_s;
const QString kTotalUnskilled = u"合计普工"_s;
const QString kRemark = u"备注"_s;
const QString kMaterialName = u"材料名称"_s;
const QString kModel = u"规格程式"_s;
const QString kPrice = u"单价"_s;
const QString kMaterialClass = u"材料类型"_s;

const QString kOwnPurchase = u"自购主材"_s;
const QString kDefaultClass = u"钢材及其它"_s;

// Table four and its per-source tables of domestic materials, which a clearing import empties.
const QStringList kMaterialTables{u"b4"_s, u"B4J"_s, u"B4J_BX"_s, u"B4J_JL"_s, u"B4J_XY"_s};

// A cell as a number: nothing when it is empty or not a number.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A source row's cell of `field`, trimmed; "" when the field has no column.
struct RowCells
{
    const QHash<QString, int> &columns;
    const QStringList &cells;

    QString operator()(const QString &field) const
    {
        const int c = columns.value(field, -1);
        return c >= 0 && c < cells.size() ? cells.at(c).trimmed() : QString();
    }
};

// A quota of the library as the import takes it.
struct LibraryQuota
{
    bool found = false;
    QString name, unit;
    double skilled = 0, unskilled = 0;
};

// The library's quotas by number, each read once with a bound number.
class QuotaLookup
{
public:
    explicit QuotaLookup(store::Database &lib)
        : m_lib(lib)
    {
    }
    const LibraryQuota &operator()(const QString &code)
    {
        auto it = m_known.constFind(code);
        if (it != m_known.constEnd())
            return *it;
        LibraryQuota quota;
        const QList<QVariantList>
            rows = m_lib.rows(u"SELECT 编号, 名称, 单位, 技工工日, 普工工日 FROM dek WHERE 编号=?"_s,
                              {code});
        if (!rows.isEmpty()) {
            const QVariantList &r = rows.first();
            quota = {true, r.at(1).toString(), r.at(2).toString(), r.at(3).toDouble(),
                     r.at(4).toDouble()};
        }
        return *m_known.insert(code, quota);
    }

private:
    store::Database &m_lib;
    QHash<QString, LibraryQuota> m_known;
};

QList<int> rowsToImport(const SourceTable &table, const ImportRequest &request)
{
    if (!request.rows.isEmpty())
        return request.rows;
    QList<int> all;
    all.reserve(table.rows.size());
    for (int i = 0; i < table.rows.size(); ++i)
        all << i;
    return all;
}

// --- 表三甲 ---

// Why a quota row is skipped ("" when it is imported).
QString quotaSkipReason(const RowCells &cell, QuotaLookup &quotas, bool numberedOnly)
{
    const QString full = cell(kCode);
    const QString base = baseQuotaNumber(full);
    if (base.isEmpty())
        return u"没有编码"_s;
    // The heading of the sheet (or a heading repeated on a later page) names the column.
    if (full == kCode || full == u"定额编号"_s)
        return u"表头行"_s;
    if (numberedOnly && !quotas(base).found)
        return u"定额库中没有编号 "_s + base;
    return {};
}

QString quotaNote(const RowCells &cell)
{
    if (cell(kQuantity).isEmpty())
        return u"数量为空，按0导入"_s;
    if (!number(cell(kQuantity)))
        return u"数量不是数字，按0导入"_s;
    return {};
}

Result<ImportOutcome> importQuotaItems(budget::BudgetDocument &doc, const SourceTable &table,
                                       const ImportRequest &request, Progress &progress)
{
    store::Database &db = doc.projconn();
    const QHash<QString, int> columns = mappedColumns(request.target, request.mapping);
    QuotaLookup quotas(doc.libconn());
    const QString project = doc.curprojno;

    if (request.clear)
        db.run(u"DELETE FROM hlb WHERE 项目编号=? AND bh IN (SELECT id FROM b3j WHERE 项目编号=? "
               "AND coalesce(mainsort, 0)<=0)"_s,
               {project, project});
    if (request.clear)
        db.run(u"DELETE FROM gcl WHERE 记录号 IN (SELECT id FROM b3j WHERE 项目编号=? "
               "AND coalesce(mainsort, 0)<=0)"_s,
               {project});
    if (request.clear)
        db.run(u"DELETE FROM b3j WHERE 项目编号=? AND coalesce(mainsort, 0)<=0"_s, {project});

    // The new rows go after the last quota row, in import order.
    double sort = db.scalar(u"SELECT coalesce(max(sort), 0) FROM b3j WHERE 项目编号=? AND subsort=1"_s,
                            {project}, 0)
                      .toDouble();
    const QString insert = u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 单位, 数量, 单位技工, "
                           "单位普工, 定额编号1, sort, 结算技工, 结算普工, 章号) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"_s;
    const QList<int> rows = rowsToImport(table, request);
    progress.setRange(0, int(rows.size()));
    ImportOutcome outcome;
    for (int k = 0; k < rows.size(); ++k) {
        if (k % 64 == 0) {
            progress.setValue(k);
            if (progress.isCanceled())
                return Error{u"导入已取消"_s, ErrorKind::Cancelled};
        }
        const int r = rows.at(k);
        if (r < 0 || r >= table.rows.size())
            continue;
        const RowCells cell{columns, table.rows.at(r)};
        if (const QString why = quotaSkipReason(cell, quotas, request.numberedOnly);
            !why.isEmpty()) {
            outcome.marks.append({r, false, why});
            ++outcome.skipped;
            continue;
        }
        const QString full = cell(kCode);
        const QString base = baseQuotaNumber(full);
        const LibraryQuota &quota = quotas(base);
        QString name = cell(kWorkName);
        QString unit = cell(kUnit);
        QString skilledText = cell(kUnitSkilled);
        QString unskilledText = cell(kUnitUnskilled);
        if (quota.found) {
            if (name.isEmpty())
                name = quota.name;
            if (unit.isEmpty())
                unit = quota.unit;
            if (skilledText.isEmpty())
                skilledText = QString::number(quota.skilled, 'g', 17);
            if (unskilledText.isEmpty())
                unskilledText = QString::number(quota.unskilled, 'g', 17);
        }
        const double qty = number(cell(kQuantity)).value_or(0);
        const double skilled = number(skilledText).value_or(0);
        const double unskilled = number(unskilledText).value_or(0);
        const double totalSkilled = number(cell(kTotalSkilled)).value_or(qty * skilled);
        const double totalUnskilled = number(cell(kTotalUnskilled)).value_or(qty * unskilled);
        const qsizetype dash = base.indexOf(u'-');
        sort += 1;
        const std::optional<qint64> id = db.insert(insert, {project, full, name, unit, qty, skilled,
                                                            unskilled, base, sort, totalSkilled,
                                                            totalUnskilled,
                                                            dash >= 0 ? QVariant(base.left(dash))
                                                                      : QVariant()});
        if (!id)
            return store::Database::lastFailure();
        if (!full.contains(u"拆"_s))
            TELVANTA_TRY(doc.addrcj(0, project, *id, base, 1, 1));
        outcome.marks.append({r, true, quotaNote(cell)});
        ++outcome.imported;
    }
    progress.setValue(int(rows.size()));
    TELVANTA_TRY(doc.jsb3());
    TELVANTA_TRY(doc.newbh(u"b3j"_s, 0, 0));
    return outcome;
}

// --- 表四主材 ---

// The material codes of the single project's table four, and the highest BC number among them.
struct MaterialCodes
{
    QSet<QString> taken;
    int highestBc = 0;

    void take(const QString &code)
    {
        taken.insert(code);
        static const QRegularExpression bc(u"^BC(\\d+)$"_s);
        if (const QRegularExpressionMatch m = bc.match(code); m.hasMatch())
            highestBc = std::max(highestBc, m.captured(1).toInt());
    }
    // The next free BC number after the highest one: BC001, BC002, … BC010 …
    QString nextBc()
    {
        QString code;
        do {
            ++highestBc;
            code = u"BC"_s + QString::number(highestBc).rightJustified(3, u'0');
        } while (taken.contains(code));
        take(code);
        return code;
    }
};

MaterialCodes materialCodes(store::Database &db, const QString &project, bool cleared)
{
    MaterialCodes codes;
    if (cleared)
        return codes;
    QSqlQuery q = db.query(u"SELECT DISTINCT 材料编号 FROM b4 WHERE 项目编号=? AND 材料编号<>''"_s,
                           {project});
    while (q.next())
        codes.take(q.value(0).toString());
    return codes;
}

// Why a material row is skipped ("" when it is imported); a new code is taken for the row.
QString materialSkipReason(const RowCells &cell, MaterialCodes &codes, QString *code)
{
    const QString name = cell(kMaterialName);
    const QString unit = cell(kUnit);
    if (name.isEmpty())
        return u"没有材料名称"_s;
    if (unit.isEmpty())
        return u"没有单位"_s;
    if ((name == u"名称"_s || name == kMaterialName) && unit == kUnit)
        return u"表头行"_s;
    *code = cell(kCode);
    if (code->isEmpty()) {
        *code = codes.nextBc();
        return {};
    }
    // Table four keeps one row per material number: a second row would be counted twice.
    if (codes.taken.contains(*code))
        return u"材料编号 "_s + *code + u" 已在表四中"_s;
    codes.take(*code);
    return {};
}

Result<ImportOutcome> importMaterials(budget::BudgetDocument &doc, const SourceTable &table,
                                      const ImportRequest &request, Progress &progress)
{
    store::Database &db = doc.projconn();
    const QHash<QString, int> columns = mappedColumns(request.target, request.mapping);
    const QString project = doc.curprojno;
    if (request.clear) {
        for (const QString &t : kMaterialTables)
            db.run(u"DELETE FROM "_s + db.table(t) + u" WHERE 项目编号=?"_s, {project});
    }
    MaterialCodes codes = materialCodes(db, project, request.clear);
    double sort = db.scalar(u"SELECT coalesce(max(sort), 0) FROM b4 WHERE 项目编号=?"_s, {project},
                            0)
                      .toDouble();
    const QString insert = u"INSERT INTO b4 (项目编号, sort, 材料编号, 名称, 单位, 单价, 数量, 备注, "
                           "规格程式, 合计, TYPE, SOURCE, auto) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0)"_s;
    const QList<int> rows = rowsToImport(table, request);
    progress.setRange(0, int(rows.size()));
    ImportOutcome outcome;
    for (int k = 0; k < rows.size(); ++k) {
        progress.setValue(k);
        if (progress.isCanceled())
            return Error{u"导入已取消"_s, ErrorKind::Cancelled};
        const int r = rows.at(k);
        if (r < 0 || r >= table.rows.size())
            continue;
        const RowCells cell{columns, table.rows.at(r)};
        QString code;
        if (const QString why = materialSkipReason(cell, codes, &code); !why.isEmpty()) {
            outcome.marks.append({r, false, why});
            ++outcome.skipped;
            continue;
        }
        const double qty = number(cell(kQuantity)).value_or(0);
        const double price = number(cell(kPrice)).value_or(0);
        QString cls = cell(kMaterialClass);
        if (cls.isEmpty())
            cls = kDefaultClass;
        sort += 1;
        if (!db.insert(insert, {project, sort, code, cell(kMaterialName), cell(kUnit), price, qty,
                                cell(kRemark), cell(kModel), qty * price, cls, kOwnPurchase}))
            return store::Database::lastFailure();
        TELVANTA_TRY(budget::rercj(doc, code, kOwnPurchase, kOwnPurchase));
        QString note;
        if (!number(cell(kQuantity)))
            note = u"数量不是数字，按0导入"_s;
        outcome.marks.append({r, true, note});
        ++outcome.imported;
    }
    progress.setValue(int(rows.size()));
    // Table four now holds materials entered by hand: gathering leaves them as they are.
    if (db.scalar(u"SELECT count(*) FROM xtbl WHERE 项目编号=? AND 变量='K' AND 编号=?"_s,
                  {project, kMaterialsByHand}, 0)
            .toInt()
        > 0)
        db.run(u"UPDATE xtbl SET 值='1' WHERE 项目编号=? AND 变量='K' AND 编号=?"_s,
               {project, kMaterialsByHand});
    else
        db.run(u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES (?, 'K', ?, '1')"_s,
               {project, kMaterialsByHand});
    TELVANTA_TRY(doc.newbh(u"b3j"_s, 0, 0));
    return outcome;
}

QString layoutKey(ImportTarget target, const SourceTable &table)
{
    QStringList parts = table.columns;
    if (!table.rows.isEmpty())
        parts += table.rows.first();
    const QByteArray hash = QCryptographicHash::hash(parts.join(u'\x1f').toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex();
    return (target == ImportTarget::QuotaItems ? u"导入映射b3j:"_s : u"导入映射b4:"_s)
           + QString::fromLatin1(hash);
}

} // namespace

QStringList targetFields(ImportTarget target)
{
    return targetFieldList(target).split(u'|');
}

QString targetFieldList(ImportTarget target)
{
    return target == ImportTarget::QuotaItems
               ? u"无|编码|工程名称|单位|数量|单位技工|单位普工|合计技工|合计普工|备注"_s
               : u"无|编码|材料名称|规格程式|单位|数量|单价|材料类型|备注"_s;
}

QHash<QString, int> mappedColumns(ImportTarget target, const QStringList &mapping)
{
    const QStringList fields = targetFields(target);
    QHash<QString, int> columns;
    for (int c = 0; c < mapping.size(); ++c) {
        const QString field = mapping.at(c).trimmed();
        if (field != kNone && fields.contains(field))
            columns.insert(field, c); // a later (righter) column replaces an earlier one
    }
    return columns;
}

QString clearQuestion()
{
    return u"导入前将清除原有数据是否继续？"_s;
}

Result<void> checkMapping(ImportTarget target, const QStringList &mapping)
{
    const QHash<QString, int> columns = mappedColumns(target, mapping);
    if (target == ImportTarget::QuotaItems) {
        if (!columns.contains(kCode))
            return Error{u"请选择相关编码!"_s, ErrorKind::Input};
        return {};
    }
    if (!columns.contains(kMaterialName))
        return Error{u"请选择相关名称列!"_s, ErrorKind::Input};
    if (!columns.contains(kUnit))
        return Error{u"请选择相关单位列!"_s, ErrorKind::Input};
    return {};
}

Result<QList<RowMark>> preview(budget::BudgetDocument &doc, const SourceTable &table,
                               const ImportRequest &request)
{
    TELVANTA_TRY(checkMapping(request.target, request.mapping));
    const QHash<QString, int> columns = mappedColumns(request.target, request.mapping);
    QList<RowMark> marks;
    if (request.target == ImportTarget::QuotaItems) {
        QuotaLookup quotas(doc.libconn());
        for (const int r : rowsToImport(table, request)) {
            if (r < 0 || r >= table.rows.size())
                continue;
            const RowCells cell{columns, table.rows.at(r)};
            const QString why = quotaSkipReason(cell, quotas, request.numberedOnly);
            marks.append({r, why.isEmpty(), why.isEmpty() ? quotaNote(cell) : why});
        }
        return marks;
    }
    MaterialCodes codes = materialCodes(doc.projconn(), doc.curprojno, request.clear);
    for (const int r : rowsToImport(table, request)) {
        if (r < 0 || r >= table.rows.size())
            continue;
        const RowCells cell{columns, table.rows.at(r)};
        QString code;
        const QString why = materialSkipReason(cell, codes, &code);
        marks.append({r, why.isEmpty(), why.isEmpty() ? u"材料编号 "_s + code : why});
    }
    return marks;
}

Result<ImportOutcome> importRows(budget::BudgetDocument &doc, const SourceTable &table,
                                 const ImportRequest &request, Progress &progress)
{
    TELVANTA_TRY(checkMapping(request.target, request.mapping));
    store::Transaction tx(doc.projconn());
    const bool quotaItems = request.target == ImportTarget::QuotaItems;
    Result<ImportOutcome> outcome = quotaItems ? importQuotaItems(doc, table, request, progress)
                                               : importMaterials(doc, table, request, progress);
    if (!outcome) {
        tx.rollback();
        return outcome;
    }
    TELVANTA_TRY(tx.commit());
    if (quotaItems) {
        doc.b2stale = true;
    } else {
        doc.b2stale = true;
        doc.b5stale = true;
    }
    return outcome;
}

Result<ImportOutcome> importUndoable(QUndoStack &undo, budget::BudgetDocument &doc,
                                     const SourceTable &table, const ImportRequest &request,
                                     Progress &progress, std::function<void()> shown)
{
    TELVANTA_TRY(checkMapping(request.target, request.mapping));
    std::optional<Result<ImportOutcome>> outcome;
    auto *command = new budget::RowsCommand(
        doc, u"导入外部数据"_s,
        [&] {
            outcome = importRows(doc, table, request, progress);
            return outcome->ok();
        },
        std::move(shown));
    undo.push(command);
    if (!outcome)
        return Error{u"导入未能执行"_s};
    return *outcome;
}

QStringList rememberedMapping(store::Database &sysconn, ImportTarget target,
                              const SourceTable &table)
{
    if (!sysconn.isOpen())
        return {};
    const QString text = sysconn
                             .scalar(u"SELECT \"set\" FROM xtb WHERE mc=?"_s,
                                     {layoutKey(target, table)})
                             .toString();
    if (text.isEmpty())
        return {};
    return text.split(u'|');
}

void rememberMapping(store::Database &sysconn, ImportTarget target, const SourceTable &table,
                     const QStringList &mapping)
{
    if (!sysconn.isOpen())
        return;
    const QString key = layoutKey(target, table);
    store::Transaction tx(sysconn);
    sysconn.run(u"DELETE FROM xtb WHERE mc=?"_s, {key});
    sysconn.run(u"INSERT INTO xtb (mc, \"set\") VALUES (?, ?)"_s, {key, mapping.join(u'|')});
    std::ignore = tx.commit();
}

QString baseQuotaNumber(const QString &number)
{
    QString base = number.trimmed();
    for (const QChar cut : {u'拆', u'换', u'*', u'扩'}) {
        const qsizetype at = base.indexOf(cut);
        if (at >= 0)
            base = base.left(at);
    }
    return base.trimmed();
}

} // namespace telvanta::imports
