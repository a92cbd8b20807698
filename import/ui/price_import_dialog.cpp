/*
 * Builds the Excel price import dialog and ties its steps in order. openFile lists the workbook's
 * sheets, and readSheet reads the chosen sheet and refills every mapping combo with (无) plus one
 * entry per column, preselecting the suggested column. refreshPreview then asks previewPriceImport
 * for a per-row report that fills the preview grid and decides whether 导入 is enabled. runImport
 * runs applyPriceImport with the same table and mapping, keeps its report and accepts. m_filling
 * is raised while combos are filled by the code, so their change signals do not start a sheet read
 * or preview for each intermediate state.
 */
#include "import/ui/price_import_dialog.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "library/price_file.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvanta::imports {

using namespace Qt::StringLiterals;

namespace {

// One background per row outcome, applied to every cell of a preview row; a value outside the four
// cases gets white.
QColor outcomeColour(PriceRowOutcome outcome)
{
    switch (outcome) {
    case PriceRowOutcome::Changed:
        return QColor(0xd8, 0xf0, 0xd8);
    case PriceRowOutcome::Unchanged:
        return QColor(Qt::white);
    case PriceRowOutcome::Unmatched:
        return QColor(0xff, 0xe8, 0xc0);
    case PriceRowOutcome::Skipped:
        return QColor(0xf4, 0xd0, 0xd0);
    }
    return QColor(Qt::white);
}

} // namespace

PriceImportDialog::PriceImportDialog(store::Database &library, library::PriceFile &file,
                                     Prompt &prompt, store::ProgramFolder folder, QWidget *parent)
    : QDialog(parent)
    , m_library(library)
    , m_file(file)
    , m_prompt(prompt)
    , m_folder(std::move(folder))
{
    setObjectName(u"PriceImportDialog"_s);
    setWindowTitle(u"导入Excel价格文件"_s);
    setModal(true);
    setFont(QFont(u"宋体"_s, 9));

    auto *fileRow = new QHBoxLayout;
    m_fileBox = new QLineEdit(this);
    m_fileBox->setReadOnly(true);
    auto *choose = new QPushButton(u"选择文件…"_s, this);
    connect(choose, &QPushButton::clicked, this, &PriceImportDialog::chooseFile);
    m_sheet = new QComboBox(this);
    m_sheet->setObjectName(u"sheet"_s);
    // Picking another sheet rereads it, except while openFile refills the list; openFile then
    // reads the sheet itself once after the fill.
    connect(m_sheet, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            readSheet();
    });
    fileRow->addWidget(new QLabel(u"工作簿:"_s, this));
    fileRow->addWidget(m_fileBox, 1);
    fileRow->addWidget(choose);
    fileRow->addWidget(new QLabel(u"工作表:"_s, this));
    fileRow->addWidget(m_sheet);

    const QList<library::HeaderField> fields = priceImportFields();
    m_mapping = new QTableWidget(int(fields.size()), 2, this);
    m_mapping->setObjectName(u"mapping"_s);
    m_mapping->setHorizontalHeaderLabels({u"字段"_s, u"工作表的列"_s});
    m_mapping->verticalHeader()->hide();
    // Each field row shows its name with " *" when required but keeps the bare field name as user
    // data. The combo is named after the field, which is how mappingCombo and mapping find it
    // later.
    for (int r = 0; r < fields.size(); ++r) {
        auto *name = new QTableWidgetItem(fields.at(r).field
                                          + (fields.at(r).required ? u" *"_s : QString()));
        name->setData(Qt::UserRole, fields.at(r).field);
        // Enabled only, neither editable nor selectable, so the field names cannot be changed in
        // the grid.
        name->setFlags(Qt::ItemIsEnabled);
        m_mapping->setItem(r, 0, name);
        auto *combo = new QComboBox(m_mapping);
        combo->setObjectName(fields.at(r).field);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                refreshPreview();
        });
        m_mapping->setCellWidget(r, 1, combo);
    }
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_mapping->setMaximumWidth(280);

    m_preview = new QTableWidget(0, 8, this);
    m_preview->setObjectName(u"preview"_s);
    m_preview->setHorizontalHeaderLabels({u"行"_s, u"材料编号"_s, u"名称"_s, u"规格程式"_s,
                                          u"单位"_s, u"单价"_s, u"结果"_s, u"匹配材料"_s});
    m_preview->verticalHeader()->hide();
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    // Seven widths for eight columns: the last one (匹配材料) takes the remaining room through the
    // stretch setting.
    const QList<int> widths{40, 80, 140, 100, 50, 60, 60};
    for (int c = 0; c < widths.size(); ++c)
        m_preview->setColumnWidth(c, widths.at(c));

    auto *grids = new QHBoxLayout;
    grids->addWidget(m_mapping);
    grids->addWidget(m_preview, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(u"summary"_s);
    auto *buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(u"导入"_s, QDialogButtonBox::AcceptRole);
    // 导入 stays off until a preview succeeds.
    m_import->setEnabled(false);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &PriceImportDialog::runImport);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(grids, 1);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);
    resize(900, 480);
}

QComboBox *PriceImportDialog::mappingCombo(const QString &field) const
{
    // Looks the combo up by object name among the mapping grid's descendants; a field with no
    // combo gives null.
    return m_mapping->findChild<QComboBox *>(field);
}

void PriceImportDialog::chooseFile()
{
    // An empty path means the chooser was cancelled, and the open workbook and sheet stay as they
    // were.
    const QString path = choosefile(m_prompt, QString(), u"1"_s, m_folder.path(u"价格文件"_s),
                                    u"导入Excel价格文件"_s, u"Excel文件|*.xls;*.xlsx|"_s, u"xls"_s,
                                    u"xlsx"_s);
    if (!path.isEmpty())
        openFile(path);
}

bool PriceImportDialog::openFile(const QString &path)
{
    const Result<QStringList> sheets = sourceTables(path);
    // A workbook whose sheets cannot be listed is reported and leaves the previous path, sheet
    // list and table in place.
    if (!reportFailure(m_prompt, u"导入Excel价格文件"_s, sheets))
        return false;
    m_path = path;
    m_fileBox->setText(path);
    // clear and addItems emit currentIndexChanged, and m_filling keeps those from reading a
    // half-filled list. The one readSheet call after it reads the sheet then current, the first
    // when the list is not empty.
    m_filling = true;
    m_sheet->clear();
    m_sheet->addItems(sheets.value());
    m_filling = false;
    readSheet();
    return true;
}

void PriceImportDialog::readSheet()
{
    const Result<SourceTable> table = readSourceTable(m_path, m_sheet->currentText());
    // A failed read is reported and continues with an empty table, so the combos offer only (无)
    // and the preview is built from no rows.
    m_table = table ? table.value() : SourceTable{};
    reportFailure(m_prompt, u"导入Excel价格文件"_s, table);
    const library::ColumnMapping suggested = suggestedPriceMapping(m_table);
    // The first row serves as headers for the combo captions. value gives an empty list or header
    // when it is missing, so a caption is then the bare column name; otherwise column B with
    // header 单价 reads "B 单价".
    const QStringList headers = m_table.rows.value(0);
    m_filling = true;
    for (const library::HeaderField &f : priceImportFields()) {
        QComboBox *combo = mappingCombo(f.field);
        combo->clear();
        combo->addItem(u"(无)"_s, -1);
        for (int c = 0; c < m_table.columns.size(); ++c) {
            const QString header = headers.value(c);
            combo->addItem(m_table.columns.at(c) + (header.isEmpty() ? QString() : u" "_s + header),
                           c);
        }
        // The item data is the column index. A field with no suggestion looks up -1, which selects
        // (无).
        combo->setCurrentIndex(combo->findData(suggested.value(f.field, -1)));
    }
    m_filling = false;
    // The preview is rebuilt once after all combos are set, not once per combo.
    refreshPreview();
}

library::ColumnMapping PriceImportDialog::mapping() const
{
    library::ColumnMapping map;
    for (const library::HeaderField &f : priceImportFields()) {
        const int c = mappingCombo(f.field)->currentData().toInt();
        // A combo left at (无) carries -1, so its field is absent from the mapping rather than
        // mapped to a column.
        if (c >= 0)
            map.insert(f.field, c);
    }
    return map;
}

void PriceImportDialog::refreshPreview()
{
    // The grid is emptied before the preview call, so a failed preview leaves no rows from an
    // earlier mapping. The failure text goes to the summary line, not to a prompt.
    m_preview->setRowCount(0);
    const Result<PriceImportReport> preview = previewPriceImport(m_library, m_file, m_table,
                                                                 mapping());
    m_import->setEnabled(preview.ok());
    if (!preview) {
        m_summary->setText(preview.error());
        return;
    }
    const QList<PriceImportRow> &rows = preview.value().rows;
    m_preview->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const PriceImportRow &row = rows.at(r);
        const QStringList cells{QString::number(row.sheetRow),
                                row.code,
                                row.name,
                                row.model,
                                row.unit,
                                row.priceText,
                                priceRowOutcomeName(row.outcome),
                                row.material};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setBackground(outcomeColour(row.outcome));
            m_preview->setItem(r, c, item);
        }
    }
    // Only the first line of the report text is shown in the summary.
    m_summary->setText(priceImportReportText(preview.value()).section(u'\n', 0, 0));
}

void PriceImportDialog::runImport()
{
    const Result<PriceImportReport> report = applyPriceImport(m_library, m_file, m_table, mapping());
    // On failure the problem is reported, the dialog stays open and report() keeps what it held;
    // on success the report is stored before accept closes the dialog.
    if (!reportFailure(m_prompt, u"导入Excel价格文件"_s, report))
        return;
    m_report = report.value();
    accept();
}

} // namespace telvanta::imports
