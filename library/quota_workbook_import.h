#pragma once

#include "base/result.h"
#include "base/workbook.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The quotas of an edition kept as a workbook, imported into the quota library as quotas of the
// user (标志 not set): a sheet of quotas (编号, 名称, 单位, 技工工日, 普工工日 and the chapter),
// optionally a sheet of their materials (dezck) and one of their machines and instruments
// (dejxk). A preview says for each row what the import does with it; the import itself is one
// unit on the library: everything is stored, or (a statement failed) nothing is.
//
// The chapter of a quota is its 索引, which is the 起始定额编号 of a desyb row: the chapter cell
// may hold that key, the chapter's 章号 or its name (内容); it is looked up in that order.
// A material must be in the library's list (clk) or the user's (clk_yh), a machine in jxk: quota
// entry takes an item's name, unit and price from there, so a row naming another number is
// refused ("材料库中没有该材料", "机械库中没有该机械") rather than stored and then silently left
// out of every budget. The item's name, 规格程式, unit, price and class are copied from the
// list as addjg does; the sheet's own name columns only help the reader.

enum class ImportSheet { Quotas, Materials, Machines };
// The name a sheet kind goes by in messages and the dialog: 定额, 材料, 机械仪表.
QString sheetCaption(ImportSheet sheet);

// The fields a sheet feeds, in order; their names are the library's column names.
QStringList importFields(ImportSheet sheet);
// The fields a sheet cannot do without.
QStringList requiredImportFields(ImportSheet sheet);

// Which column of a sheet (from 0) feeds which field; a field that is missing has no column.
using ColumnMapping = QHash<QString, int>;

// A field of an imported sheet with the header texts that name it besides its own name.
struct HeaderField
{
    QString field;
    QStringList synonyms;
    bool required = false;
};
// The column (from 0) of each field named by the header texts `headers`: first the field's own
// name, then its synonyms; spaces (also full-width) ignored, full-width brackets read as
// brackets, case ignored, each column feeding one field at most.
ColumnMapping mapColumnsByHeader(const QStringList &headers, const QList<HeaderField> &fields);

// The columns found by the header texts of the sheet's first row: the field's name or a common
// synonym (定额编号 for 编号, 台班数量 for 数量 …), spaces ignored.
ColumnMapping defaultMapping(const Sheet &sheet, ImportSheet kind);

// What the import reads: the sheet of each kind by name ("" for none; the quota sheet is
// required) and the caller's mapping of each, which replaces the default mapping field by field
// (a column of -1 takes a field out).
struct QuotaImportSetup
{
    QString quotaSheet;
    QString materialSheet;
    QString machineSheet;
    ColumnMapping quotaColumns;
    ColumnMapping materialColumns;
    ColumnMapping machineColumns;
};

// The sheets a workbook suggests: the quota sheet is the first one named with 定额 and without
// 材料/机械, else the first sheet; the material sheet one named with 材料, the machine sheet one
// named with 机械 or 仪表.
QuotaImportSetup suggestedSetup(const Workbook &book);

enum class RowAction { Add, Update, Unchanged, Refuse };
// 新增, 更新, 无变化, 拒绝.
QString rowActionName(RowAction action);

// One row of a sheet as the import reads it and what it does with it.
struct ImportRow
{
    ImportSheet sheet = ImportSheet::Quotas;
    int line = 0;   // the row of the sheet, from 1 as a spreadsheet counts
    QString quota;  // the quota's number (编号, or 定额编号 of an item)
    QString number; // an item's 材料编号 or 机械编号
    QString name;
    QString unit;
    QString sizeAndType; // 规格程式 of a material
    QString chapter;     // the chapter cell as written
    QString key;         // the chapter's 起始定额编号 (the quota's 索引)
    QVariant skilled;    // numbers, or NULL for an empty cell
    QVariant unskilled;
    QVariant quantity;
    RowAction action = RowAction::Refuse;
    QString reason; // why a row is refused
};

struct ImportCounts
{
    int added = 0;
    int updated = 0;
    int unchanged = 0;
    int refused = 0;
};

struct QuotaImportPreview
{
    QList<ImportRow> rows; // the quota sheet's rows, then the materials', then the machines'
    ImportCounts quotas;
    ImportCounts materials;
    ImportCounts machines;
    // The mapping each sheet was read with.
    ColumnMapping quotaColumns;
    ColumnMapping materialColumns;
    ColumnMapping machineColumns;

    QList<ImportRow> refused() const;
};

// Reads the rows and decides each one against the library as it stands. A sheet that is not in
// the workbook, or lacks a required column, is refused (an input error naming it); nothing is
// read from the library's tables but through bound values.
Result<QuotaImportPreview> previewQuotaImport(store::Database &library, const Workbook &book,
                                              const QuotaImportSetup &setup);

// Decides again (the library may have changed since a preview) and stores what the preview
// says, as one unit: a failure rolls everything back and is given with its message. The
// preview of what was stored comes back as the report.
Result<QuotaImportPreview> applyQuotaImport(store::Database &library, const Workbook &book,
                                            const QuotaImportSetup &setup);

// A workbook file read for the import; a file that is no workbook is an input error.
Result<Workbook> readImportWorkbook(const QString &path);

// The report as text: the counts of each sheet and every refused row with its reason.
QString importReportText(const QuotaImportPreview &report);

} // namespace telvanta::library
