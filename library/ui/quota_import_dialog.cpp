/*
 * Imports quota, material and machine rows from a workbook into the library in two stages, preview
 * and then apply. Opening a file fills the three sheet combos from a suggested setup, then the
 * mapping grid from each chosen sheet's default column mapping, then the preview. Any change to a
 * sheet or column combo rebuilds setup() and asks previewQuotaImport for a fresh preview.
 * m_filling silences the combos' own change signals while they are being refilled. 导入 passes the
 * same setup to applyQuotaImport and accepts the dialog with the report.
 */
#include "library/ui/quota_import_dialog.h"

#include "base/prompt.h"
#include "base/shell.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

// noSheet and noColumn share one text but mark different things: the no-sheet entry of a sheet
// combo, and the mapping entry whose data is -1.
const QString noSheet = u"（无）"_s;
const QString noColumn = u"（无）"_s;

// This order sets the order in which the sheet combos are filled and in which the mapping grid's
// row groups appear.
constexpr std::array<ImportSheet, 3> sheetKinds{ImportSheet::Quotas, ImportSheet::Materials,
                                                ImportSheet::Machines};

// Gives each preview row's background from its action; a value outside the four cases gives an
// invalid QColor.
QColor actionColour(RowAction action)
{
    switch (action) {
    case RowAction::Add:
        return QColor(0xd8, 0xf0, 0xd8);
    case RowAction::Update:
        return QColor(0xff, 0xf0, 0xc0);
    case RowAction::Unchanged:
        return QColor(0xf0, 0xf0, 0xf0);
    case RowAction::Refuse:
        return QColor(0xf8, 0xd0, 0xd0);
    }
    return {};
}

QString numberText(const QVariant &v)
{
    // A null value shows as an empty cell; otherwise up to 10 significant digits are shown, so
    // 12.5 shows as "12.5" and 0.000001 as "1e-06".
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 10);
}

} // namespace

QuotaImportDialog::QuotaImportDialog(store::Database &library, Prompt &prompt,
                                     store::ProgramFolder folder, QWidget *parent)
    : QDialog(parent)
    , m_library(library)
    , m_prompt(prompt)
    , m_folder(std::move(folder))
{
    setObjectName(u"QuotaImportDialog"_s);
    setWindowTitle(u"从工作簿导入定额"_s);
    setModal(true);
    resize(1000, 680);

    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"工作簿："_s, this));
    m_file = new QLineEdit(this);
    m_file->setObjectName(u"file"_s);
    m_file->setReadOnly(true);
    fileRow->addWidget(m_file, 1);
    auto *choose = new QPushButton(u"选择文件…"_s, this);
    choose->setObjectName(u"choose"_s);
    connect(choose, &QPushButton::clicked, this, &QuotaImportDialog::chooseFile);
    fileRow->addWidget(choose);
    layout->addLayout(fileRow);

    auto *sheets = new QHBoxLayout;
    const auto addSheetCombo = [&](const QString &caption, const QString &name) {
        sheets->addWidget(new QLabel(caption, this));
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setMinimumWidth(160);
        sheets->addWidget(combo);
        // Changing a sheet rebuilds its mapping rows as well as the preview, because the column
        // choices come from the chosen sheet.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (m_filling)
                return;
            fillMapping();
            refreshPreview();
        });
        return combo;
    };
    m_quotaSheet = addSheetCombo(u"定额工作表："_s, u"quotaSheet"_s);
    m_materialSheet = addSheetCombo(u"材料工作表："_s, u"materialSheet"_s);
    m_machineSheet = addSheetCombo(u"机械仪表工作表："_s, u"machineSheet"_s);
    sheets->addStretch();
    layout->addLayout(sheets);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_mapping = new QTableWidget(0, 3, split);
    m_mapping->setObjectName(u"mapping"_s);
    m_mapping->setHorizontalHeaderLabels({u"工作表"_s, u"字段"_s, u"工作表中的列"_s});
    m_mapping->verticalHeader()->hide();
    m_mapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_preview = new QTableWidget(0, 9, split);
    m_preview->setObjectName(u"preview"_s);
    m_preview->setHorizontalHeaderLabels({u"工作表"_s, u"行"_s, u"定额编号"_s, u"材机编号"_s,
                                          u"名称"_s, u"单位"_s, u"工日/数量"_s, u"处理"_s,
                                          u"原因"_s});
    m_preview->verticalHeader()->hide();
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    split->addWidget(m_mapping);
    split->addWidget(m_preview);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 5);
    layout->addWidget(split, 1);

    m_summary = new QLabel(u"请选择工作簿"_s, this);
    m_summary->setObjectName(u"summary"_s);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(u"导入"_s, QDialogButtonBox::AcceptRole);
    m_import->setObjectName(u"import"_s);
    // Stays disabled until a preview reports at least one row to add or update.
    m_import->setEnabled(false);
    m_cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(u"cancel"_s);
    connect(m_import, &QPushButton::clicked, this, &QuotaImportDialog::runImport);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void QuotaImportDialog::chooseFile()
{
    const QString path = choosefile(m_prompt, QString(), u"1"_s, m_folder.path(u"定额文件"_s),
                                    u"选择工作簿"_s, u"Excel 工作簿|*.xlsx;*.xls|"_s, u"xlsx"_s,
                                    u"xls"_s);
    // An empty path, as when the choice is cancelled, leaves the workbook and the grids as they
    // were.
    if (!path.isEmpty())
        openFile(path);
}

bool QuotaImportDialog::openFile(const QString &path)
{
    const Result<Workbook> book = readImportWorkbook(path);
    // On a read failure reportFailure has shown the reason, and the workbook read before stays in
    // m_book.
    if (!reportFailure(m_prompt, u"读取工作簿"_s, book))
        return false;
    m_book = *book;
    m_file->setText(path);
    // The order matters: the mapping reads the sheet combos' current text, and the preview reads
    // both the combos and the mapping.
    fillSheets();
    fillMapping();
    refreshPreview();
    return true;
}

QComboBox *QuotaImportDialog::sheetCombo(ImportSheet sheet) const
{
    switch (sheet) {
    case ImportSheet::Quotas:
        return m_quotaSheet;
    case ImportSheet::Materials:
        return m_materialSheet;
    case ImportSheet::Machines:
        return m_machineSheet;
    }
    return nullptr;
}

QComboBox *QuotaImportDialog::mappingCombo(ImportSheet sheet, const QString &field) const
{
    for (int r = 0; r < m_mapping->rowCount(); ++r) {
        const QTableWidgetItem *item = m_mapping->item(r, 1);
        // Rows are matched by the sheet kind stored under Qt::UserRole on the field cell together
        // with the field text, because the same field name can appear under several sheets.
        if (item && item->data(Qt::UserRole).toInt() == int(sheet) && item->text() == field)
            return qobject_cast<QComboBox *>(m_mapping->cellWidget(r, 2));
    }
    return nullptr;
}

void QuotaImportDialog::fillSheets()
{
    // clear() and setCurrentIndex emit currentIndexChanged; without the flag each combo would
    // rebuild the mapping and preview several times in the middle of the fill.
    m_filling = true;
    const QuotaImportSetup suggested = suggestedSetup(m_book);
    for (ImportSheet kind : sheetKinds) {
        QComboBox *combo = sheetCombo(kind);
        combo->clear();
        // The quota combo has no （无） entry, so whenever the workbook has sheets, some sheet is
        // chosen for quotas.
        if (kind != ImportSheet::Quotas)
            combo->addItem(noSheet);
        for (const Sheet &s : m_book.sheets)
            combo->addItem(s.name);
        const QString chosen = kind == ImportSheet::Quotas      ? suggested.quotaSheet
                               : kind == ImportSheet::Materials ? suggested.materialSheet
                                                                : suggested.machineSheet;
        // An empty suggestion selects index 0, which is （无） for materials and machines and the
        // first sheet for quotas; a suggested name that is not found (findText gives -1) also
        // falls back to index 0.
        combo->setCurrentIndex(chosen.isEmpty() ? 0 : std::max(0, combo->findText(chosen)));
    }
    m_filling = false;
}

void QuotaImportDialog::fillMapping()
{
    m_filling = true;
    m_mapping->setRowCount(0);
    for (ImportSheet kind : sheetKinds) {
        const QString name = sheetCombo(kind)->currentText();
        const Sheet *sheet = nullptr;
        for (const Sheet &s : m_book.sheets) {
            // There is no break, so the last sheet with the chosen name wins; the noSheet test
            // keeps a sheet that is itself named （无） from being taken when the no-sheet entry is
            // selected.
            if (s.name == name && name != noSheet)
                sheet = &s;
        }
        // Without a sheet the mapping is empty, so every field's combo falls back to （无）.
        const ColumnMapping mapping = sheet ? defaultMapping(*sheet, kind) : ColumnMapping();
        const QStringList required = requiredImportFields(kind);
        for (const QString &field : importFields(kind)) {
            const int r = m_mapping->rowCount();
            m_mapping->insertRow(r);
            m_mapping->setItem(r, 0, new QTableWidgetItem(sheetCaption(kind)));
            auto *fieldItem = new QTableWidgetItem(field);
            fieldItem->setData(Qt::UserRole, int(kind));
            if (required.contains(field))
                fieldItem->setToolTip(u"必需"_s);
            m_mapping->setItem(r, 1, fieldItem);
            auto *combo = new QComboBox(m_mapping);
            combo->addItem(noColumn, -1);
            if (sheet) {
                for (int c = 0; c < sheet->columnCount(); ++c)
                    combo->addItem(columnName(c) + u' ' + sheet->text(0, c), c);
            }
            // The default column index is looked up by data; a field the mapping leaves out (-1),
            // or an index not in the list, selects （无）.
            combo->setCurrentIndex(std::max(0, combo->findData(mapping.value(field, -1))));
            // The combos of a sheet left at （无） are disabled, so their column stays -1.
            combo->setEnabled(sheet != nullptr);
            connect(combo, &QComboBox::currentIndexChanged, this, [this] {
                if (!m_filling)
                    refreshPreview();
            });
            m_mapping->setCellWidget(r, 2, combo);
        }
    }
    m_mapping->resizeColumnsToContents();
    m_filling = false;
}

QuotaImportSetup QuotaImportDialog::setup() const
{
    QuotaImportSetup s;
    const auto chosen = [this](ImportSheet kind) {
        const QString text = sheetCombo(kind)->currentText();
        // （无） becomes an empty sheet name in the setup.
        return text == noSheet ? QString() : text;
    };
    s.quotaSheet = chosen(ImportSheet::Quotas);
    s.materialSheet = chosen(ImportSheet::Materials);
    s.machineSheet = chosen(ImportSheet::Machines);
    for (ImportSheet kind : sheetKinds) {
        ColumnMapping &mapping = kind == ImportSheet::Quotas      ? s.quotaColumns
                                 : kind == ImportSheet::Materials ? s.materialColumns
                                                                  : s.machineColumns;
        for (const QString &field : importFields(kind)) {
            // Every field that has a grid row is entered, and unmapped fields get -1, the data of
            // the （无） entry.
            if (const QComboBox *combo = mappingCombo(kind, field))
                mapping.insert(field, combo->currentData().toInt());
        }
    }
    return s;
}

void QuotaImportDialog::refreshPreview()
{
    m_preview->setRowCount(0);
    // The old preview and the import button are cleared first, so a failed or empty preview leaves
    // nothing to import.
    m_current.reset();
    m_import->setEnabled(false);
    // While no workbook has been read, the summary keeps its last text.
    if (m_book.sheets.isEmpty())
        return;
    const Result<QuotaImportPreview> preview = previewQuotaImport(m_library, m_book, setup());
    if (!preview) {
        // The failure text replaces the summary, and the preview grid stays empty.
        m_summary->setText(preview.error());
        return;
    }
    m_current = *preview;
    for (const ImportRow &row : preview->rows) {
        const int r = m_preview->rowCount();
        m_preview->insertRow(r);
        const QString amount = row.sheet == ImportSheet::Quotas
                                   ? numberText(row.skilled) + u" / "_s + numberText(row.unskilled)
                                   : numberText(row.quantity);
        const QStringList cells{sheetCaption(row.sheet),
                                QString::number(row.line),
                                row.quota,
                                row.number,
                                row.name,
                                row.unit,
                                amount,
                                rowActionName(row.action),
                                row.reason};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setBackground(actionColour(row.action));
            m_preview->setItem(r, c, item);
        }
    }
    m_preview->resizeColumnsToContents();
    // The summary keeps the report's first three lines, joined onto one line with "；".
    m_summary->setText(importReportText(*preview).section(u'\n', 0, 2).replace(u'\n', u"；"_s));
    // Unchanged and refused rows don't count; one addition or update on any of the three sheets is
    // enough to enable 导入.
    const auto changes = [](const ImportCounts &c) { return c.added + c.updated; };
    m_import->setEnabled(
        changes(preview->quotas) + changes(preview->materials) + changes(preview->machines) > 0);
}

void QuotaImportDialog::runImport()
{
    if (m_book.sheets.isEmpty())
        return;
    // The import is built from the current combos rather than from m_current, so it uses the same
    // setup that produced the preview shown.
    const Result<QuotaImportPreview> report = applyQuotaImport(m_library, m_book, setup());
    if (!reportFailure(m_prompt, u"从工作簿导入定额"_s, report)) {
        // After a failure the preview is rebuilt, and 导入 is enabled again only if the new preview
        // still has changes.
        refreshPreview();
        return;
    }
    // Only a successful import sets report(); a cancelled or failed dialog leaves it empty.
    m_report = *report;
    accept();
}

} // namespace telvanta::library
