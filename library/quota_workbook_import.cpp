#include "library/quota_workbook_import.h"

#include "base/logging.h"
#include "base/workbook_reader.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

using FieldSpec = HeaderField;

QList<FieldSpec> fieldSpecs(ImportSheet sheet)
{
    switch (sheet) {
    case ImportSheet::Quotas:
        return {{u"编号"_s, {u"定额编号"_s, u"子目编号"_s}, true},
                {u"名称"_s, {u"定额名称"_s, u"子目名称"_s, u"项目名称"_s}, true},
                {u"单位"_s, {u"定额单位"_s}, false},
                {u"技工工日"_s, {u"技工"_s, u"技工(工日)"_s}, false},
                {u"普工工日"_s, {u"普工"_s, u"普工(工日)"_s}, false},
                {u"章节"_s,
                 {u"章"_s, u"章节名称"_s, u"章号"_s, u"起始定额编号"_s, u"索引"_s, u"所属章节"_s},
                 true}};
    case ImportSheet::Materials:
        return {{u"定额编号"_s, {u"编号"_s, u"子目编号"_s}, true},
                {u"材料编号"_s, {u"主材编号"_s}, true},
                {u"材料名称"_s, {u"名称"_s, u"主材名称"_s}, false},
                {u"规格程式"_s, {u"规格"_s, u"规格型号"_s}, false},
                {u"单位"_s, {}, false},
                {u"数量"_s, {u"材料数量"_s, u"消耗量"_s}, true}};
    case ImportSheet::Machines:
        return {{u"定额编号"_s, {u"编号"_s, u"子目编号"_s}, true},
                {u"机械编号"_s, {u"仪表编号"_s, u"机械仪表编号"_s}, true},
                {u"机械名称"_s, {u"名称"_s, u"仪表名称"_s, u"机械仪表名称"_s}, false},
                {u"单位"_s, {}, false},
                {u"数量"_s, {u"台班数量"_s, u"台班"_s}, true}};
    }
    return {};
}

QString plainHeader(QString text)
{
    text.remove(u' ');
    text.remove(u'\u3000');
    text.replace(u'（', u'(');
    text.replace(u'）', u')');
    return text.trimmed();
}

const Sheet *findSheet(const Workbook &book, const QString &name)
{
    for (const Sheet &s : book.sheets) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// The mapping the sheet is read with: the default one, then the caller's fields on top.
ColumnMapping effectiveMapping(const Sheet &sheet, ImportSheet kind, const ColumnMapping &own)
{
    ColumnMapping mapping = defaultMapping(sheet, kind);
    for (auto it = own.begin(); it != own.end(); ++it) {
        if (it.value() < 0)
            mapping.remove(it.key());
        else
            mapping.insert(it.key(), it.value());
    }
    return mapping;
}

// A cell of a number field: the number, NULL for an empty cell; nothing for another text.
std::optional<QVariant> numberCell(const Sheet &sheet, int row, int column)
{
    if (column < 0)
        return QVariant();
    const Cell &cell = sheet.cell(row, column);
    if (cell.isEmpty())
        return QVariant();
    if (cell.value.typeId() == QMetaType::Double)
        return std::isfinite(cell.value.toDouble()) ? std::optional<QVariant>(cell.value)
                                                    : std::nullopt;
    bool ok = false;
    const double value = cell.value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return QVariant(value);
}

bool sameNumber(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
}

// The library as the decisions need it, read once.
struct LibraryState
{
    struct Quota
    {
        QString name;
        QString unit;
        QVariant skilled;
        QVariant unskilled;
        QString key;
    };
    QSet<QString> systemQuotas;
    QHash<QString, Quota> userQuotas;            // the first user row of each number
    QHash<QString, QString> chapterKeys;         // 起始定额编号 → itself
    QHash<QString, QString> chapterNumbers;      // 章号 → 起始定额编号
    QHash<QString, QString> chapterNames;        // 内容 → 起始定额编号
    QHash<QString, QVariant> materialQuantities; // quota + '\n' + 材料编号 → 数量
    QHash<QString, QVariant> machineQuantities;  // quota + '\n' + 机械编号 → 台班数量

    explicit LibraryState(store::Database &library)
    {
        QSqlQuery q = library.query(
            u"SELECT 编号, 名称, 单位, 技工工日, 普工工日, 索引, COALESCE(标志, 0) FROM dek "
            "ORDER BY id"_s);
        while (q.next()) {
            const QString number = q.value(0).toString();
            if (q.value(6).toInt() != 0)
                systemQuotas.insert(number);
            else if (!userQuotas.contains(number))
                userQuotas.insert(number, {q.value(1).toString(), q.value(2).toString(), q.value(3),
                                           q.value(4), q.value(5).toString()});
        }
        q = library.query(u"SELECT 起始定额编号, 章号, 内容 FROM desyb ORDER BY id"_s);
        while (q.next()) {
            const QString key = q.value(0).toString().trimmed();
            if (key.isEmpty())
                continue;
            chapterKeys.insert(key, key);
            const QString number = q.value(1).toString().trimmed();
            if (!number.isEmpty() && !chapterNumbers.contains(number))
                chapterNumbers.insert(number, key);
            const QString name = q.value(2).toString().trimmed();
            if (!name.isEmpty() && !chapterNames.contains(name))
                chapterNames.insert(name, key);
        }
    }

    QString chapterKey(const QString &cell) const
    {
        if (chapterKeys.contains(cell))
            return cell;
        if (chapterNumbers.contains(cell))
            return chapterNumbers.value(cell);
        return chapterNames.value(cell);
    }
};

QString cellText(const Sheet &sheet, int row, const ColumnMapping &mapping, const QString &field)
{
    const int column = mapping.value(field, -1);
    return column < 0 ? QString() : sheet.text(row, column).trimmed();
}

bool rowIsEmpty(const Sheet &sheet, int row)
{
    for (const Cell &cell : sheet.row(row)) {
        if (!cell.isEmpty()
            && !(cell.value.typeId() == QMetaType::QString
                 && cell.value.toString().trimmed().isEmpty()))
            return false;
    }
    return true;
}

Result<const Sheet *> requiredSheet(const Workbook &book, const QString &name, ImportSheet kind,
                                    const ColumnMapping &own, ColumnMapping &mapping)
{
    const Sheet *sheet = findSheet(book, name);
    if (!sheet)
        return Error{u"工作簿中没有工作表[%1]"_s.arg(name), ErrorKind::Input};
    mapping = effectiveMapping(*sheet, kind, own);
    QStringList missing;
    for (const QString &field : requiredImportFields(kind)) {
        if (!mapping.contains(field))
            missing << field;
    }
    if (!missing.isEmpty())
        return Error{u"%1工作表[%2]中没有[%3]列"_s.arg(sheetCaption(kind), name,
                                                       missing.join(u"]、["_s)),
                     ErrorKind::Input};
    return sheet;
}

void count(ImportCounts &counts, RowAction action)
{
    switch (action) {
    case RowAction::Add:
        ++counts.added;
        break;
    case RowAction::Update:
        ++counts.updated;
        break;
    case RowAction::Unchanged:
        ++counts.unchanged;
        break;
    case RowAction::Refuse:
        ++counts.refused;
        break;
    }
}

// The rows of the material or machine sheet, decided; `accepted` holds the numbers of the quota
// sheet's rows that are not refused, `sheetQuotas` every number the quota sheet names.
void readItems(store::Database &library, const Sheet &sheet, ImportSheet kind,
               const ColumnMapping &mapping, const LibraryState &state,
               const QSet<QString> &sheetQuotas, const QSet<QString> &accepted,
               QList<ImportRow> &rows)
{
    const bool material = kind == ImportSheet::Materials;
    const QString numberField = material ? u"材料编号"_s : u"机械编号"_s;
    const QString nameField = material ? u"材料名称"_s : u"机械名称"_s;
    const QHash<QString, QVariant> &stored = material ? state.materialQuantities
                                                      : state.machineQuantities;
    QHash<QString, int> seen;
    QList<ImportRow> items;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        if (rowIsEmpty(sheet, r))
            continue;
        ImportRow row;
        row.sheet = kind;
        row.line = r + 1;
        row.quota = cellText(sheet, r, mapping, u"定额编号"_s);
        row.number = cellText(sheet, r, mapping, numberField);
        row.name = cellText(sheet, r, mapping, nameField);
        row.unit = cellText(sheet, r, mapping, u"单位"_s);
        row.sizeAndType = material ? cellText(sheet, r, mapping, u"规格程式"_s) : QString();
        const std::optional<QVariant> quantity = numberCell(sheet, r, mapping.value(u"数量"_s, -1));
        if (quantity)
            row.quantity = *quantity;
        if (row.quota.isEmpty())
            row.reason = u"定额编号为空"_s;
        else if (row.number.isEmpty())
            row.reason = numberField + u"为空"_s;
        else if (!quantity || quantity->isNull())
            row.reason = u"数量不是数字"_s;
        else if (sheetQuotas.contains(row.quota) && !accepted.contains(row.quota))
            row.reason = u"所属定额被拒绝"_s;
        else if (!sheetQuotas.contains(row.quota) && state.systemQuotas.contains(row.quota)
                 && !state.userQuotas.contains(row.quota))
            row.reason = u"系统定额不能修改"_s;
        else if (!sheetQuotas.contains(row.quota) && !state.userQuotas.contains(row.quota))
            row.reason = u"定额不在工作表中也不在定额库中"_s;
        else if (material
                 && library.scalar(u"SELECT (SELECT count(*) FROM clk WHERE 材料编号=?) + "
                                   "(SELECT count(*) FROM clk_yh WHERE 材料编号=?)"_s,
                                   {row.number, row.number}, 0)
                            .toInt()
                        == 0)
            row.reason = u"材料库中没有该材料"_s;
        else if (!material
                 && library.scalar(u"SELECT count(*) FROM jxk WHERE 机械编号=?"_s, {row.number}, 0)
                            .toInt()
                        == 0)
            row.reason = u"机械库中没有该机械"_s;
        if (row.reason.isEmpty()) {
            const QString key = row.quota + u'\n' + row.number;
            if (!stored.contains(key))
                row.action = RowAction::Add;
            else
                row.action = sameNumber(stored.value(key), row.quantity) ? RowAction::Unchanged
                                                                         : RowAction::Update;
        }
        seen[row.quota + u'\n' + row.number] += 1;
        items << row;
    }
    // A pair the sheet names twice is refused in each of its rows: which one holds is unknown.
    for (ImportRow &row : items) {
        if (row.quota.isEmpty() || row.number.isEmpty())
            continue;
        if (seen.value(row.quota + u'\n' + row.number) > 1) {
            row.action = RowAction::Refuse;
            row.reason = u"工作表中重复"_s;
        }
    }
    rows += items;
}

// The items of the user's quotas (only those can change), each kind in one query.
void readStoredItems(store::Database &library, LibraryState &state)
{
    QSqlQuery q = library.query(u"SELECT 定额编号, 材料编号, 数量 FROM dezck WHERE 定额编号 IN "
                                "(SELECT 编号 FROM dek WHERE COALESCE(标志, 0)=0)"_s);
    while (q.next())
        state.materialQuantities.insert(q.value(0).toString() + u'\n' + q.value(1).toString(),
                                        q.value(2));
    q = library.query(u"SELECT 定额编号, 机械编号, 台班数量 FROM dejxk WHERE 定额编号 IN "
                      "(SELECT 编号 FROM dek WHERE COALESCE(标志, 0)=0)"_s);
    while (q.next())
        state.machineQuantities.insert(q.value(0).toString() + u'\n' + q.value(1).toString(),
                                       q.value(2));
}

} // namespace

QString sheetCaption(ImportSheet sheet)
{
    switch (sheet) {
    case ImportSheet::Quotas:
        return u"定额"_s;
    case ImportSheet::Materials:
        return u"材料"_s;
    case ImportSheet::Machines:
        return u"机械仪表"_s;
    }
    return {};
}

QStringList importFields(ImportSheet sheet)
{
    QStringList fields;
    for (const FieldSpec &f : fieldSpecs(sheet))
        fields << f.field;
    return fields;
}

QStringList requiredImportFields(ImportSheet sheet)
{
    QStringList fields;
    for (const FieldSpec &f : fieldSpecs(sheet)) {
        if (f.required)
            fields << f.field;
    }
    return fields;
}

ColumnMapping mapColumnsByHeader(const QStringList &headers, const QList<HeaderField> &fields)
{
    ColumnMapping mapping;
    // The field's own name first, then its synonyms: 编号 is the quota's number on the quota
    // sheet even when a 定额编号 column is there too.
    for (int pass = 0; pass < 2; ++pass) {
        for (const HeaderField &spec : fields) {
            if (mapping.contains(spec.field))
                continue;
            const QStringList names = pass == 0 ? QStringList{spec.field} : spec.synonyms;
            for (int c = 0; c < headers.size() && !mapping.contains(spec.field); ++c) {
                const QString header = plainHeader(headers.at(c));
                if (header.isEmpty() || mapping.values().contains(c))
                    continue;
                for (const QString &name : names) {
                    if (header.compare(name, Qt::CaseInsensitive) == 0) {
                        mapping.insert(spec.field, c);
                        break;
                    }
                }
            }
        }
    }
    return mapping;
}

ColumnMapping defaultMapping(const Sheet &sheet, ImportSheet kind)
{
    QStringList headers;
    for (int c = 0; c < sheet.columnCount(); ++c)
        headers << sheet.text(0, c);
    return mapColumnsByHeader(headers, fieldSpecs(kind));
}

QuotaImportSetup suggestedSetup(const Workbook &book)
{
    QuotaImportSetup setup;
    for (const Sheet &s : book.sheets) {
        const bool material = s.name.contains(u"材料"_s);
        const bool machine = s.name.contains(u"机械"_s) || s.name.contains(u"仪表"_s);
        if (material && setup.materialSheet.isEmpty())
            setup.materialSheet = s.name;
        else if (machine && setup.machineSheet.isEmpty())
            setup.machineSheet = s.name;
        else if (!material && !machine && setup.quotaSheet.isEmpty() && s.name.contains(u"定额"_s))
            setup.quotaSheet = s.name;
    }
    if (setup.quotaSheet.isEmpty() && !book.sheets.isEmpty())
        setup.quotaSheet = book.sheets.first().name;
    return setup;
}

QString rowActionName(RowAction action)
{
    switch (action) {
    case RowAction::Add:
        return u"新增"_s;
    case RowAction::Update:
        return u"更新"_s;
    case RowAction::Unchanged:
        return u"无变化"_s;
    case RowAction::Refuse:
        return u"拒绝"_s;
    }
    return {};
}

QList<ImportRow> QuotaImportPreview::refused() const
{
    QList<ImportRow> list;
    for (const ImportRow &row : rows) {
        if (row.action == RowAction::Refuse)
            list << row;
    }
    return list;
}

Result<QuotaImportPreview> previewQuotaImport(store::Database &library, const Workbook &book,
                                              const QuotaImportSetup &setup)
{
    QuotaImportPreview preview;
    if (setup.quotaSheet.isEmpty())
        return Error{u"没有选择定额工作表"_s, ErrorKind::Input};
    const Result<const Sheet *> quotaSheet = requiredSheet(book, setup.quotaSheet,
                                                           ImportSheet::Quotas, setup.quotaColumns,
                                                           preview.quotaColumns);
    if (!quotaSheet)
        return quotaSheet.failure();
    const Sheet *materialSheet = nullptr;
    const Sheet *machineSheet = nullptr;
    if (!setup.materialSheet.isEmpty()) {
        const Result<const Sheet *> s = requiredSheet(book, setup.materialSheet,
                                                      ImportSheet::Materials, setup.materialColumns,
                                                      preview.materialColumns);
        if (!s)
            return s.failure();
        materialSheet = *s;
    }
    if (!setup.machineSheet.isEmpty()) {
        const Result<const Sheet *> s = requiredSheet(book, setup.machineSheet,
                                                      ImportSheet::Machines, setup.machineColumns,
                                                      preview.machineColumns);
        if (!s)
            return s.failure();
        machineSheet = *s;
    }

    LibraryState state(library);
    const Sheet &sheet = **quotaSheet;
    const ColumnMapping &m = preview.quotaColumns;
    QHash<QString, int> seen;
    QList<ImportRow> quotas;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        if (rowIsEmpty(sheet, r))
            continue;
        ImportRow row;
        row.line = r + 1;
        row.quota = cellText(sheet, r, m, u"编号"_s);
        row.name = cellText(sheet, r, m, u"名称"_s);
        row.unit = cellText(sheet, r, m, u"单位"_s);
        row.chapter = cellText(sheet, r, m, u"章节"_s);
        const std::optional<QVariant> skilled = numberCell(sheet, r, m.value(u"技工工日"_s, -1));
        const std::optional<QVariant> unskilled = numberCell(sheet, r, m.value(u"普工工日"_s, -1));
        if (skilled)
            row.skilled = *skilled;
        if (unskilled)
            row.unskilled = *unskilled;
        row.key = state.chapterKey(row.chapter);
        if (row.quota.isEmpty())
            row.reason = u"编号为空"_s;
        else if (row.name.isEmpty())
            row.reason = u"名称为空"_s;
        else if (state.systemQuotas.contains(row.quota))
            row.reason = u"系统定额不能修改"_s;
        else if (!skilled)
            row.reason = u"技工工日不是数字"_s;
        else if (!unskilled)
            row.reason = u"普工工日不是数字"_s;
        else if (row.key.isEmpty())
            row.reason = u"没有该章节"_s;
        if (row.reason.isEmpty()) {
            const auto stored = state.userQuotas.constFind(row.quota);
            if (stored == state.userQuotas.cend())
                row.action = RowAction::Add;
            else if (stored->name == row.name && stored->unit == row.unit
                     && sameNumber(stored->skilled, row.skilled)
                     && sameNumber(stored->unskilled, row.unskilled) && stored->key == row.key)
                row.action = RowAction::Unchanged;
            else
                row.action = RowAction::Update;
        }
        if (!row.quota.isEmpty())
            seen[row.quota] += 1;
        quotas << row;
    }
    QSet<QString> sheetQuotas;
    QSet<QString> accepted;
    for (ImportRow &row : quotas) {
        if (!row.quota.isEmpty() && seen.value(row.quota) > 1) {
            row.action = RowAction::Refuse;
            row.reason = u"工作表中编号重复"_s;
        }
        if (!row.quota.isEmpty())
            sheetQuotas.insert(row.quota);
        if (row.action != RowAction::Refuse)
            accepted.insert(row.quota);
    }
    preview.rows = quotas;

    readStoredItems(library, state);
    if (materialSheet)
        readItems(library, *materialSheet, ImportSheet::Materials, preview.materialColumns, state,
                  sheetQuotas, accepted, preview.rows);
    if (machineSheet)
        readItems(library, *machineSheet, ImportSheet::Machines, preview.machineColumns, state,
                  sheetQuotas, accepted, preview.rows);
    for (const ImportRow &row : preview.rows) {
        switch (row.sheet) {
        case ImportSheet::Quotas:
            count(preview.quotas, row.action);
            break;
        case ImportSheet::Materials:
            count(preview.materials, row.action);
            break;
        case ImportSheet::Machines:
            count(preview.machines, row.action);
            break;
        }
    }
    return preview;
}

Result<QuotaImportPreview> applyQuotaImport(store::Database &library, const Workbook &book,
                                            const QuotaImportSetup &setup)
{
    store::Transaction tx(library);
    Result<QuotaImportPreview> preview = previewQuotaImport(library, book, setup);
    if (!preview)
        return preview;
    for (const ImportRow &row : preview->rows) {
        if (row.action != RowAction::Add && row.action != RowAction::Update)
            continue;
        switch (row.sheet) {
        case ImportSheet::Quotas:
            if (row.action == RowAction::Add)
                library.run(u"INSERT INTO dek (编号, 名称, 单位, 技工工日, 普工工日, 索引, 标志) "
                            "VALUES (?, ?, ?, ?, ?, ?, 0)"_s,
                            {row.quota, row.name, row.unit, row.skilled, row.unskilled, row.key});
            else
                library.run(u"UPDATE dek SET 名称=?, 单位=?, 技工工日=?, 普工工日=?, 索引=? "
                            "WHERE 编号=? AND COALESCE(标志, 0)=0"_s,
                            {row.name, row.unit, row.skilled, row.unskilled, row.key, row.quota});
            break;
        case ImportSheet::Materials:
            if (row.action == RowAction::Add) {
                // The library's list first, then the user's, as quota entry reads them.
                library.run(
                    u"INSERT INTO dezck (定额编号, 材料编号, 材料名称, 规格程式, 单位, 单价, TYPE, 数量) "
                    "SELECT ?, 材料编号, 材料名称, 规格程式, 单位, 单价, type, ? FROM "
                    "(SELECT 0 AS o, id, 材料编号, 材料名称, 规格程式, 单位, 单价, type FROM clk "
                    "WHERE 材料编号=? UNION ALL SELECT 1, id, 材料编号, 材料名称, 规格程式, 单位, "
                    "单价, type FROM clk_yh WHERE 材料编号=?) ORDER BY o, id LIMIT 1"_s,
                    {row.quota, row.quantity, row.number, row.number});
            } else {
                library.run(u"UPDATE dezck SET 数量=? WHERE 定额编号=? AND 材料编号=?"_s,
                            {row.quantity, row.quota, row.number});
            }
            break;
        case ImportSheet::Machines:
            if (row.action == RowAction::Add) {
                library.run(u"INSERT INTO dejxk (定额编号, 机械编号, 机械名称, 单位, 台班单价, 台班数量) "
                            "SELECT ?, 机械编号, 机械名称, 单位, 台班单价, ? FROM jxk "
                            "WHERE 机械编号=? ORDER BY id LIMIT 1"_s,
                            {row.quota, row.quantity, row.number});
            } else {
                library.run(u"UPDATE dejxk SET 台班数量=? WHERE 定额编号=? AND 机械编号=?"_s,
                            {row.quantity, row.quota, row.number});
            }
            break;
        }
    }
    if (const Result<void> stored = tx.commit(); !stored) {
        qCWarning(lcLibrary) << "the workbook import was rolled back:" << stored.error();
        return Error{u"导入失败，定额库未作任何修改：%1"_s.arg(stored.error()), ErrorKind::Storage};
    }
    return preview;
}

Result<Workbook> readImportWorkbook(const QString &path)
{
    Result<Workbook> book = readWorkbook(path);
    if (!book)
        return Error{book.error(), ErrorKind::Input};
    return book;
}

QString importReportText(const QuotaImportPreview &report)
{
    const auto line = [](const QString &caption, const ImportCounts &c) {
        return u"%1：新增 %2，更新 %3，无变化 %4，拒绝 %5"_s.arg(caption)
            .arg(c.added)
            .arg(c.updated)
            .arg(c.unchanged)
            .arg(c.refused);
    };
    QStringList lines{line(u"定额"_s, report.quotas), line(u"材料"_s, report.materials),
                      line(u"机械仪表"_s, report.machines)};
    const QList<ImportRow> refused = report.refused();
    if (!refused.isEmpty()) {
        lines << u"拒绝的行："_s;
        for (const ImportRow &row : refused) {
            const QString what = row.sheet == ImportSheet::Quotas
                                     ? row.quota
                                     : row.quota + u" / "_s + row.number;
            lines << u"  %1工作表第%2行 %3：%4"_s.arg(sheetCaption(row.sheet))
                         .arg(row.line)
                         .arg(what, row.reason);
        }
    }
    return lines.join(u'\n');
}

} // namespace telvanta::library
