/*
 * Modal dialog that previews and runs an import of one sheet or table into the budget document, as
 * table-three quota items or as table-four main materials. Opening a file lists its sources, and
 * choosing one loads it into the grid. Row 0 of the grid holds a yellow combo per column for
 * choosing the target field, and column 0 shows each row's mark from preview(). Changing the
 * target, the options, the selection or any mapping reruns the preview. OK checks the mapping,
 * asks whether to clear, and runs m_importer with the dialog as the progress sink. A successful
 * run remembers the mapping and closes the dialog.
 */
#include "import/ui/frmex.h"

#include "budget/budget_document.h"
#include "store/database.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvanta::imports {

using namespace Qt::StringLiterals;

namespace {

const QColor kMappingColour(0xFF, 0xFF, 0x00);    // the mapping row, as &HFFFF
const QColor kImportedColour(0xE2, 0xF0, 0xD9);   // a row the import takes
const QColor kSkippedColour(0xF8, 0xD7, 0xD7);    // a row it leaves
const int kMarkColumnWidth = 34;                  // 500 twips
const QString kImportCaption = u"导入外部数据"_s; // the file dialog's title

} // namespace

Frmex::Frmex(budget::BudgetDocument &doc, Prompt &prompt, store::Database *sysconn, QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_prompt(prompt)
    , m_sysconn(sysconn)
{
    setObjectName(u"Frmex"_s);
    setWindowTitle(u"导入Excel、dbf、mdb数据->表格"_s);
    setFont(QFont(u"宋体"_s, 9));
    setModal(true);
    // m_importer defaults to importRows on this dialog's document; runImport calls only
    // m_importer, never importRows directly.
    m_importer = [this](const SourceTable &t, const ImportRequest &r, Progress &p) {
        return importRows(m_doc, t, r, p);
    };

    auto *heading = new QLabel(u"把外部文件中根据格式导入到文件中,以提高我们的工作效率"_s, this);
    heading->setObjectName(u"Label1"_s);
    QFont big = heading->font();
    big.setPointSize(11);
    big.setBold(true);
    heading->setFont(big);

    m_open = new QPushButton(u"打开"_s, this);
    m_open->setObjectName(u"Command1"_s);
    m_open->setToolTip(u"打开数据文件"_s);
    m_path = new QLineEdit(this);
    m_path->setObjectName(u"Text1"_s);
    m_path->setReadOnly(true);
    m_sources = new QComboBox(this);
    m_sources->setObjectName(u"Combo1"_s);
    m_sources->setEditable(true);
    // The combo starts with sheet1 as its text but has no items. showTable reads item data, so
    // this text alone selects nothing.
    m_sources->setEditText(u"sheet1"_s);
    m_sources->setMinimumContentsLength(16);

    m_toQuotas = new QRadioButton(u"导入到表三甲"_s, this);
    m_toQuotas->setObjectName(u"Option1"_s);
    m_toMaterials = new QRadioButton(u"导入到表四主材表"_s, this);
    m_toMaterials->setObjectName(u"Option2"_s);
    m_toQuotas->setChecked(true);
    auto *targets = new QButtonGroup(this);
    targets->addButton(m_toQuotas);
    targets->addButton(m_toMaterials);
    m_selectedOnly = new QCheckBox(u"只导入选中行"_s, this);
    m_selectedOnly->setObjectName(u"Check1"_s);
    m_numberedOnly = new QCheckBox(u"只导入有编号的项目"_s, this);
    m_numberedOnly->setObjectName(u"Check2"_s);
    m_numberedOnly->setChecked(true);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(u"fg"_s);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_summary = new QLabel(this);
    m_summary->setObjectName(u"summary"_s);
    m_ok = new QPushButton(u"OK"_s, this);
    m_ok->setObjectName(u"OKButton"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u"Cancel"_s, this);
    m_cancel->setObjectName(u"CancelButton"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(m_open);
    top->addWidget(m_path, 1);
    top->addWidget(new QLabel(u"数据源"_s, this));
    top->addWidget(m_sources);
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_toQuotas);
    choices->addWidget(m_toMaterials);
    choices->addSpacing(24);
    choices->addWidget(m_selectedOnly);
    choices->addWidget(m_numberedOnly);
    choices->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_progress, 1);
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addLayout(choices);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(860, 520);

    connect(m_open, &QPushButton::clicked, this, [this] { chooseSource(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so showTable setting the
    // index itself does not re-enter.
    connect(m_sources, &QComboBox::activated, this, &Frmex::showTable);
    // Only m_toQuotas is connected; since both buttons share one group, switching either way
    // toggles it.
    connect(m_toQuotas, &QRadioButton::toggled, this, [this] { fillMappingRow(); });
    connect(m_selectedOnly, &QCheckBox::toggled, this, [this] { refreshPreview(); });
    connect(m_numberedOnly, &QCheckBox::toggled, this, [this] { refreshPreview(); });
    // With 只导入选中行 off, the selection does not change what is imported, so no preview is rerun.
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_selectedOnly->isChecked())
            refreshPreview();
    });
    connect(m_ok, &QPushButton::clicked, this, &Frmex::runImport);
    connect(m_cancel, &QPushButton::clicked, this, &Frmex::cancelPressed);
}

bool Frmex::chooseSource()
{
    FileDialogRequest request;
    request.mode = u"1"_s;
    request.title = kImportCaption;
    request.filter = u"算量文件或数据文件|*.xls;*.xlsx;*.db;*.mdb;*.dbf|"_s;
    const QString path = m_prompt.chooseFile(request);
    // An empty path leaves the current file, sources and grid as they are.
    if (path.isEmpty())
        return false;
    return openSource(path);
}

bool Frmex::openSource(const QString &path)
{
    // Nothing in the dialog changes until the file is listed and has at least one table. A failure
    // keeps the previous file and grid.
    const Result<QStringList> names = sourceTables(path);
    if (!names) {
        m_prompt.warn(names.error());
        return false;
    }
    if (names->isEmpty()) {
        m_prompt.warn(QFileInfo(path).fileName() + u" 中没有可导入的表"_s);
        return false;
    }
    m_file = path;
    m_path->setText(QDir::toNativeSeparators(path));
    m_sources->clear();
    for (const QString &name : *names)
        m_sources->addItem(name.contains(u'$') ? u'[' + name + u']' : name, name);
    showTable(0);
    return true;
}

void Frmex::showTable(int index)
{
    if (m_file.isEmpty() || index < 0 || index >= m_sources->count())
        return;
    const Result<SourceTable> read = readSourceTable(m_file, m_sources->itemData(index).toString());
    if (!read) {
        // The grid stays as it was.
        m_prompt.warn(read.error());
        return;
    }
    // The current index and table change only after the read succeeds. m_outcome is reset so no
    // earlier outcome stays with the new table.
    m_sources->setCurrentIndex(index);
    m_table = *read;
    m_outcome.reset();
    m_grid->clear();
    // The grid has one extra row and one extra column: grid cell (r+1, c+1) shows table cell
    // [r][c]. Row 0 is the mapping row and column 0 holds the marks.
    m_grid->setColumnCount(int(m_table.columns.size()) + 1);
    m_grid->setRowCount(int(m_table.rows.size()) + 1);
    m_grid->setHorizontalHeaderLabels(QStringList{QString()} + m_table.columns);
    m_grid->setColumnWidth(0, kMarkColumnWidth);
    for (int r = 0; r < m_table.rows.size(); ++r) {
        const QStringList &cells = m_table.rows.at(r);
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r + 1, c + 1, new QTableWidgetItem(cells.at(c)));
    }
    m_grid->verticalHeader()->hide();
    fillMappingRow();
    // A layout seen before takes its mapping again.
    if (m_sysconn) {
        const QStringList remembered = rememberedMapping(*m_sysconn, target(), m_table);
        for (int c = 0; c < remembered.size() && c < m_table.columns.size(); ++c)
            setMapping(c, remembered.at(c));
    }
    m_grid->resizeColumnsToContents();
    // resizeColumnsToContents also resizes column 0, so its fixed width is set again.
    m_grid->setColumnWidth(0, kMarkColumnWidth);
    refreshPreview();
}

ImportTarget Frmex::target() const
{
    return m_toQuotas->isChecked() ? ImportTarget::QuotaItems : ImportTarget::Materials;
}

void Frmex::fillMappingRow()
{
    if (m_grid->rowCount() == 0)
        return;
    auto *setting = new QTableWidgetItem(u"设置"_s);
    setting->setBackground(kMappingColour);
    m_grid->setItem(0, 0, setting);
    const QStringList fields = targetFields(target());
    for (int c = 1; c < m_grid->columnCount(); ++c) {
        auto *cell = new QTableWidgetItem;
        cell->setBackground(kMappingColour);
        m_grid->setItem(0, c, cell);
        auto *combo = qobject_cast<QComboBox *>(m_grid->cellWidget(0, c));
        // A field chosen before is kept when the new field list also has it. Otherwise indexOf
        // gives -1, and max turns that into index 0, the first field.
        const QString before = combo ? combo->currentText() : QString();
        if (!combo) {
            combo = new QComboBox(m_grid);
            combo->setObjectName(u"mapping"_s + QString::number(c));
            combo->setStyleSheet(u"QComboBox { background: #ffff00; }"_s);
            m_grid->setCellWidget(0, c, combo);
            connect(combo, &QComboBox::currentTextChanged, this, [this] { refreshPreview(); });
        }
        // Signals are blocked while each list is refilled so no combo reruns the preview; one
        // refresh runs at the end.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(fields);
        combo->setCurrentIndex(std::max(0, int(fields.indexOf(before))));
    }
    refreshPreview();
}

QComboBox *Frmex::mappingCombo(int column) const
{
    // Table column c lives in grid column c + 1, behind the mark column.
    return qobject_cast<QComboBox *>(m_grid->cellWidget(0, column + 1));
}

QString Frmex::mappingOf(int column) const
{
    const QComboBox *combo = mappingCombo(column);
    return combo ? combo->currentText() : QString();
}

void Frmex::setMapping(int column, const QString &field)
{
    QComboBox *combo = mappingCombo(column);
    if (!combo)
        return;
    const int at = combo->findText(field);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

QStringList Frmex::mapping() const
{
    QStringList fields;
    for (int c = 0; c < m_table.columns.size(); ++c)
        fields << mappingOf(c);
    return fields;
}

ImportRequest Frmex::request() const
{
    ImportRequest r;
    r.target = target();
    r.mapping = mapping();
    r.numberedOnly = m_numberedOnly->isChecked();
    // Grid row r is table row r − 1. Example: current row 5 with grid rows 2–3 selected gives
    // first 2 and last 5, so table rows 1–4 are taken. The max with 1 keeps the mapping row out.
    if (m_selectedOnly->isChecked()) {
        // From the current row to the last row of the selection.
        int first = m_grid->currentRow();
        int last = first;
        for (const QTableWidgetSelectionRange &range : m_grid->selectedRanges()) {
            first = first < 0 ? range.topRow() : std::min(first, range.topRow());
            last = std::max(last, range.bottomRow());
        }
        for (int row = std::max(first, 1); row <= last; ++row)
            r.rows << row - 1;
        if (r.rows.isEmpty())
            r.rows << -1; // nothing selected: nothing to import
    }
    return r;
}

void Frmex::refreshPreview()
{
    // Does nothing while an import runs, or before a table with rows is loaded.
    if (m_table.rows.isEmpty() || m_running)
        return;
    // Every mark is first replaced by a blank item, so a row missing from preview()'s result shows
    // no stale mark.
    for (int r = 1; r < m_grid->rowCount(); ++r) {
        auto *mark = new QTableWidgetItem;
        mark->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 0, mark);
    }
    const ImportRequest req = request();
    const Result<QList<RowMark>> marks = preview(m_doc, m_table, req);
    if (!marks) {
        m_summary->setText(marks.error());
        return;
    }
    int imported = 0;
    for (const RowMark &m : *marks) {
        // RowMark rows are table rows, so the mark sits one grid row lower. A row without a mark
        // item is passed over.
        QTableWidgetItem *mark = m_grid->item(m.row + 1, 0);
        if (!mark)
            continue;
        mark->setText(m.imported ? u"✓"_s : u"✗"_s);
        mark->setBackground(m.imported ? kImportedColour : kSkippedColour);
        mark->setToolTip(m.imported ? (m.reason.isEmpty() ? u"导入"_s : u"导入：" + m.reason)
                                    : u"跳过：" + m.reason);
        imported += m.imported ? 1 : 0;
    }
    // The skipped count is every returned mark that is not imported; rows preview() does not
    // return are counted in neither figure.
    m_summary->setText(u"将导入 %1 行，跳过 %2 行"_s.arg(imported).arg(marks->size() - imported));
}

void Frmex::runImport()
{
    if (m_table.rows.isEmpty() || m_running)
        return;
    const ImportRequest base = request();
    // The mapping is checked before the clear question, so a bad mapping is reported without
    // asking anything.
    if (const Result<void> ok = checkMapping(base.target, base.mapping); !ok) {
        m_prompt.warn(ok.error());
        return;
    }
    ImportRequest req = base;
    // The answer only sets req.clear; answering no still runs the import.
    req.clear = m_prompt.askYesNo(clearQuestion());
    // While m_running is set, refreshPreview and runImport return at once, and reject only records
    // a cancel request.
    m_running = true;
    m_cancelRequested = false;
    m_ok->setEnabled(false);
    m_cancel->setText(u"取消"_s);
    const Result<ImportOutcome> done = m_importer(m_table, req, *this);
    m_running = false;
    m_ok->setEnabled(true);
    m_cancel->setText(u"Cancel"_s);
    // On failure the dialog stays open with its progress reset. A cancelled run gets its own
    // summary instead of a failure report.
    if (!done) {
        if (done.errorKind() == ErrorKind::Cancelled)
            m_summary->setText(u"导入已取消，工程未改变"_s);
        else
            reportFailure(m_prompt, u"导入"_s, done);
        m_progress->setValue(0);
        return;
    }
    m_outcome = *done;
    // The mapping is remembered, with its target and table, only after a successful import; then
    // accept closes the dialog.
    if (m_sysconn)
        rememberMapping(*m_sysconn, req.target, m_table, req.mapping);
    m_summary->setText(u"已导入 %1 行，跳过 %2 行"_s.arg(done->imported).arg(done->skipped));
    accept();
}

void Frmex::cancelPressed()
{
    reject();
}

void Frmex::reject()
{
    // Escape, closing the window and the Cancel button all come here. During an import the dialog
    // stays open and the request is only recorded.
    if (m_running) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void Frmex::setRange(int minimum, int maximum)
{
    // An empty range is widened by one, so setRange(0, 0) becomes 0..1 and the minimum never
    // equals the maximum.
    m_progress->setRange(minimum, std::max(maximum, minimum + 1));
    m_progress->setValue(minimum);
}

void Frmex::setValue(int value)
{
    m_progress->setValue(value);
    // 取消 is seen between rows.
    QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

} // namespace telvanta::imports
