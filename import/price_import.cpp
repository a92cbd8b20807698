/*
 * Turns a sheet of prices into a decision for each row about a price file's market prices, and
 * then writes those prices. previewPriceImport loads the file's current rows once, indexes them by
 * code and by a name/model/unit key, and walks the sheet rows after the first, classifying each
 * row. applyPriceImport runs that preview again and hands the price of every matched row to
 * setMarketPrices in one call. priceImportReportText renders the report. The field names below are
 * shared by the header suggestions, the mapping parser and the row reader, so renaming one affects
 * all three.
 */
#include "import/price_import.h"

#include "library/price_file.h"
#include "store/database.h"

#include <QHash>

#include <cmath>

namespace telvanta::imports {

using namespace Qt::StringLiterals;

namespace {

const QString codeField = u"材料编号"_s;
const QString nameField = u"名称"_s;
const QString modelField = u"规格程式"_s;
const QString unitField = u"单位"_s;
const QString priceField = u"单价"_s;

// simplified() trims the text and collapses inner whitespace runs into one space, so " 钢  管 " and
// "钢 管" compare equal.
QString plain(const QString &text)
{
    return text.simplified();
}

QString matchKey(const QString &name, const QString &model, const QString &unit)
{
    // The separator keeps the parts apart: without it ("ab", "c", "") and ("a", "bc", "") would
    // both give "abc".
    return plain(name) + u'\x1f' + plain(model) + u'\x1f' + plain(unit);
}

} // namespace

QList<library::HeaderField> priceImportFields()
{
    // Each entry holds a field, the other header texts that suggest it, and a flag that is set
    // only for 单价; parsePriceMapping takes its field list from here in this order.
    return {{codeField, {u"编号"_s, u"材料代码"_s, u"代码"_s}, false},
            {nameField, {u"材料名称"_s, u"名称及规格"_s}, false},
            {modelField, {u"规格"_s, u"规格型号"_s, u"型号规格"_s}, false},
            {unitField, {u"计量单位"_s}, false},
            {priceField,
             {u"市场单价"_s, u"信息价"_s, u"价格"_s, u"单价(元)"_s, u"含税单价"_s},
             true}};
}

library::ColumnMapping suggestedPriceMapping(const SourceTable &table)
{
    // Headers come from the first row, which previewPriceImport skips. value(0) gives an empty
    // list for a sheet with no rows.
    return library::mapColumnsByHeader(table.rows.value(0), priceImportFields());
}

Result<library::ColumnMapping> parsePriceMapping(const QString &text, const SourceTable &table)
{
    QStringList fields;
    for (const library::HeaderField &f : priceImportFields())
        fields << f.field;
    return parseColumnMap(text, fields, table);
}

QString priceRowOutcomeName(PriceRowOutcome outcome)
{
    switch (outcome) {
    case PriceRowOutcome::Changed:
        return u"更新"_s;
    case PriceRowOutcome::Unchanged:
        return u"无变化"_s;
    case PriceRowOutcome::Unmatched:
        return u"未匹配"_s;
    case PriceRowOutcome::Skipped:
        return u"跳过"_s;
    }
    // Reached only for a value outside the four enumerators, giving an empty name.
    return {};
}

int PriceImportReport::count(PriceRowOutcome outcome) const
{
    return int(std::count_if(rows.begin(), rows.end(),
                             [outcome](const PriceImportRow &r) { return r.outcome == outcome; }));
}

Result<PriceImportReport> previewPriceImport(store::Database &library, library::PriceFile &file,
                                             const SourceTable &table,
                                             const library::ColumnMapping &mapping)
{
    if (!mapping.contains(priceField))
        return Error{u"没有指定单价所在的列，无法导入价格"_s, ErrorKind::Input};
    for (auto it = mapping.begin(); it != mapping.end(); ++it) {
        // Columns are checked against the header count, not each row's length; a short row reads
        // as empty cells through row.value(c). The message is 1-based, so index 5 reports "第6列".
        if (it.value() < 0 || it.value() >= table.columns.size())
            return Error{u"工作表没有第"_s + QString::number(it.value() + 1) + u"列"_s,
                         ErrorKind::Input};
    }
    Result<QList<library::PriceRow>> materials = file.prices(library, true);
    if (!materials)
        return materials.failure();
    // The hashes hold pointers to the rows in materials' list, so that list must stay in place
    // while the sheet is walked. A repeated code keeps its last row. A name key shared by two
    // materials gets both, which later stops the name match.
    QHash<QString, const library::PriceRow *> byCode;
    QHash<QString, QList<const library::PriceRow *>> byName;
    for (const library::PriceRow &m : materials.value()) {
        byCode.insert(m.code, &m);
        byName[matchKey(m.name, m.model, m.unit)].append(&m);
    }
    // What the file will hold as the rows are read (a later row of a material wins).
    QHash<QString, double> holds;
    for (const library::PriceRow &m : materials.value())
        holds.insert(m.code, m.marketPrice);

    PriceImportReport report;
    const auto cell = [&](const QStringList &row, const QString &field) {
        const int c = mapping.value(field, -1);
        // Empty for an unmapped field (-1) and for a row shorter than the column.
        return c < 0 ? QString() : plain(row.value(c));
    };
    // Row 0 is the header; sheetRow = r + 1, so the first data row is reported as sheet row 2.
    for (int r = 1; r < table.rows.size(); ++r) {
        const QStringList &cells = table.rows.at(r);
        PriceImportRow row;
        row.sheetRow = r + 1;
        row.code = cell(cells, codeField);
        row.name = cell(cells, nameField);
        row.model = cell(cells, modelField);
        row.unit = cell(cells, unitField);
        row.priceText = cell(cells, priceField);
        // Model and unit alone do not keep a row; such rows are dropped without being counted.
        if (row.code.isEmpty() && row.name.isEmpty() && row.priceText.isEmpty())
            continue; // an empty row
        const Result<double> price = library::parseMarketPrice(row.priceText);
        if (!price) {
            row.outcome = PriceRowOutcome::Skipped;
            report.rows.append(row);
            continue;
        }
        row.price = price.value();
        const library::PriceRow *found = byCode.value(row.code);
        // The name key is tried only when the code finds nothing, and only a key held by exactly
        // one material counts as a match.
        if (!found && !row.name.isEmpty()) {
            const QList<const library::PriceRow *> named = byName.value(
                matchKey(row.name, row.model, row.unit));
            if (named.size() == 1)
                found = named.first();
        }
        if (!found) {
            row.outcome = PriceRowOutcome::Unmatched;
            report.rows.append(row);
            continue;
        }
        row.material = found->code;
        // Absolute tolerance: 12.5 against 12.5000000001 differs by 1e-10 and counts as Unchanged.
        row.outcome = std::fabs(holds.value(found->code) - row.price) < 1e-9
                          ? PriceRowOutcome::Unchanged
                          : PriceRowOutcome::Changed;
        holds.insert(found->code, row.price);
        report.rows.append(row);
    }
    return report;
}

Result<PriceImportReport> applyPriceImport(store::Database &library, library::PriceFile &file,
                                           const SourceTable &table,
                                           const library::ColumnMapping &mapping)
{
    // The decisions are made again against the file as it stands now, not as it stood at an
    // earlier preview.
    Result<PriceImportReport> report = previewPriceImport(library, file, table, mapping);
    if (!report)
        return report;
    // Keyed by material code, so when two rows match one material the later row's price is sent.
    // Both Changed and Unchanged rows are included.
    QHash<QString, double> prices;
    for (const PriceImportRow &row : report.value().rows) {
        if (row.outcome == PriceRowOutcome::Changed || row.outcome == PriceRowOutcome::Unchanged)
            prices.insert(row.material, row.price);
    }
    TELVANTA_TRY(file.setMarketPrices(prices));
    return report;
}

QString priceImportReportText(const PriceImportReport &report)
{
    QString text = u"匹配 "_s
                   + QString::number(report.count(PriceRowOutcome::Changed)
                                     + report.count(PriceRowOutcome::Unchanged))
                   + u" 行(更新 "_s + QString::number(report.count(PriceRowOutcome::Changed))
                   + u" 行), 未匹配 "_s + QString::number(report.count(PriceRowOutcome::Unmatched))
                   + u" 行, 跳过 "_s + QString::number(report.count(PriceRowOutcome::Skipped))
                   + u" 行\n"_s;
    for (const PriceImportRow &row : report.rows) {
        text += priceRowOutcomeName(row.outcome) + u"\t第"_s + QString::number(row.sheetRow)
                + u"行\t"_s + row.code + u'\t' + row.name;
        // 'g' with 12 significant digits prints 3.5 as "3.5". Unmatched rows show only their code
        // and name.
        if (row.outcome == PriceRowOutcome::Changed || row.outcome == PriceRowOutcome::Unchanged)
            text += u'\t' + row.material + u'\t' + QString::number(row.price, 'g', 12);
        else if (row.outcome == PriceRowOutcome::Skipped)
            text += u"\t单价: "_s + row.priceText;
        text += u'\n';
    }
    return text;
}

} // namespace telvanta::imports
