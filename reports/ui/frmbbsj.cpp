/*
 * Report designer dialog: it keeps a working copy of a report template (m_design), shows its
 * columns as an editable table on the left and a live preview on the right. Every change goes
 * through edit(), which builds a changed copy and pushes a DesignCommand only when the JSON
 * differs; QUndoStack::push runs redo, and redo calls apply, which rebuilds the table and the
 * preview. While the table is rebuilt, m_refreshing is set so that the cell signals fired by the
 * rebuild are not taken as edits. Saving writes the design into the report object, into the
 * project's report list and, if the user agrees, into a template file; the dialog counts as
 * modified while the undo stack is not clean, and closing it asks whether to save.
 */
#include "reports/ui/frmbbsj.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "reports/ui/report_viewer.h"
#include "store/process_state.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QUndoStack>
#include <QToolButton>
#include <QVBoxLayout>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// The order follows the Align values: refreshColumns selects int(c.align), and columnEdited and
// the data-format dialog turn the chosen index back with Align(index).
const QStringList kAlignNames{u"左"_s, u"中"_s, u"右"_s};
// The number formats offered; "" keeps the text as stored.
QStringList formatChoices()
{
    // Index 0 is the empty choice, so callers map a format the list lacks to index 0 through
    // std::max(0, indexOf(...)); the text is then kept as stored.
    return QStringList{QString()} + numberFormats();
}

// The cells of the columns table in header order; ColumnFields is their count (seven) and sizes
// the table.
enum ColumnField { Caption, Field, Width, Alignment, Format, BlankZero, Group, ColumnFields };

// How a column's field reads in the field list.
QString fieldText(const QString &field)
{
    if (field.isEmpty())
        return u"（空列）"_s;
    if (field == u"#"_s)
        return u"#（序号）"_s;
    return field;
}

// A millimetre box with one decimal. The range is set before the value, so QDoubleSpinBox clamps
// the value into it: 2500 with max 2000 shows 2000.
QDoubleSpinBox *spin(QWidget *parent, const QString &name, double value, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(1);
    s->setRange(0, max);
    s->setSuffix(u" mm"_s);
    s->setValue(value);
    return s;
}

// "左|中|右" per line, the header lines of the title dialog.
QString linesText(const QList<TextLine> &lines)
{
    // Example: a line with left "A", center "B" and an empty right becomes "A|B|".
    QStringList out;
    for (const TextLine &l : lines)
        out << l.left + u'|' + l.center + u'|' + l.right;
    return out.join(u'\n');
}

// Parses the dialog text back. Blank lines are dropped, each line is split at '|', missing parts
// become empty and parts after the third are ignored. Line i starts from old line i, so only its
// three texts change and its other settings are kept. For example, "x|y" gives left "x", center
// "y" and right "".
QList<TextLine> linesOf(const QString &text, const QList<TextLine> &old)
{
    QList<TextLine> lines;
    const QStringList rows = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList parts = rows.at(i).split(u'|');
        TextLine l = i < old.size() ? old.at(i) : TextLine{};
        l.left = parts.value(0).trimmed();
        l.center = parts.value(1).trimmed();
        l.right = parts.value(2).trimmed();
        lines << l;
    }
    return lines;
}

// A dialog of the designer: a form and OK / Cancel; OK runs `check`, which keeps the dialog
// open when it gives false.
struct ActionDialog
{
    // The dialog is held by value. The caller adds its rows to form and then calls run once.
    QDialog dialog;
    QFormLayout *form;
    explicit ActionDialog(QWidget *parent, const QString &name, const QString &caption)
        : dialog(parent)
    {
        dialog.setObjectName(name);
        dialog.setWindowTitle(caption);
        form = new QFormLayout(&dialog);
    }
    bool run(const std::function<bool()> &check)
    {
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                             &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
        buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
        // A false from check leaves the dialog open so the user can correct the input; Cancel
        // closes it without calling check.
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, check] {
            if (check())
                dialog.accept();
        });
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // The buttons are added last, so they sit below every row the caller added before run.
        form->addRow(buttons);
        return dialog.exec() == QDialog::Accepted;
    }
};

} // namespace

// One step of the undo list: the design before and after it.
class DesignCommand : public QUndoCommand
{
public:
    // Holds two whole copies of the template, so undo and redo each replace the design as a whole
    // rather than replaying one change.
    DesignCommand(Frmbbsj *designer, ReportTemplate before, ReportTemplate after,
                  const QString &text)
        : QUndoCommand(text)
        , m_designer(designer)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    // QUndoStack::push calls redo at once, so pushing a command is what applies a change to the
    // dialog.
    void undo() override { m_designer->apply(m_before); }
    void redo() override { m_designer->apply(m_after); }

private:
    Frmbbsj *m_designer;
    ReportTemplate m_before;
    ReportTemplate m_after;
};

Frmbbsj::Frmbbsj(budget::BudgetDocument &doc, Report &report, const QString &entry, QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_report(report)
    , m_entry(entry)
    , m_previewReport(new Report(this))
    , m_undo(new QUndoStack(this))
{
    setObjectName(u"frmbbsj"_s);
    setWindowTitle(u"报表设计"_s);
    setModal(true);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The designer works on a copy; the report object changes only when the design is saved.
    m_design = report.reportTemplate();
    // The title as stored: without the single project's prefix the pane gives it.
    m_prefix = u"["_s + report.projectNo() + u"]"_s;
    // Example: project "P1" and stored title "[P1]工程量表" give "工程量表"; saving puts the prefix back.
    // With no project, nothing is stripped.
    if (!report.projectNo().isEmpty() && m_design.title.startsWith(m_prefix))
        m_design.title = m_design.title.mid(m_prefix.size());
    // The preview reads the same rows and parameters as the report object.
    m_previewReport->setDataSource(report.connection(), report.projectNo());
    // Without the parameters, {参数} placeholders in the preview's header and footer would not be
    // filled.
    for (auto it = report.parameters().cbegin(); it != report.parameters().cend(); ++it)
        m_previewReport->setParameter(it.key(), it.value());

    // autoDefault is off so that Enter while editing a table cell does not press one of these
    // buttons.
    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    auto *top = new QHBoxLayout;
    QPushButton *pageSetup = button(u"pageSetup"_s, u"页面设置"_s);
    QPushButton *tableTitle = button(u"tableTitle"_s, u"表格标题"_s);
    QPushButton *dataFormat = button(u"dataFormat"_s, u"数据格式"_s);
    QPushButton *undo = button(u"undo"_s, u"撤销"_s);
    QPushButton *redo = button(u"redo"_s, u"重做"_s);
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcut(QKeySequence::Redo);
    for (QPushButton *b : {pageSetup, tableTitle, dataFormat, undo, redo})
        top->addWidget(b);
    top->addStretch();
    connect(pageSetup, &QPushButton::clicked, this, [this] { runAction(PageSetup); });
    connect(tableTitle, &QPushButton::clicked, this, [this] { runAction(TableTitle); });
    connect(dataFormat, &QPushButton::clicked, this, [this] { runAction(DataFormat); });
    connect(undo, &QPushButton::clicked, m_undo, &QUndoStack::undo);
    connect(redo, &QPushButton::clicked, m_undo, &QUndoStack::redo);
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QPushButton::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QPushButton::setEnabled);
    // Both start disabled because canUndoChanged and canRedoChanged fire only when the state
    // changes, and the stack starts empty.
    undo->setEnabled(false);
    redo->setEnabled(false);

    // The columns editor.
    auto *editor = new QWidget(this);
    auto *editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    // One row per report column; the cells follow ColumnField.
    m_columns = new QTableWidget(0, ColumnFields, editor);
    m_columns->setObjectName(u"columns"_s);
    m_columns->setHorizontalHeaderLabels({u"列标题"_s, u"字段"_s, u"宽度(mm)"_s, u"对齐"_s,
                                          u"数据格式"_s, u"零不显示"_s, u"标题组"_s});
    // Widths that show a heading, a field name and the choices of each list.
    for (const auto &[column, width] :
         {std::pair{Caption, 130}, std::pair{Field, 120}, std::pair{Width, 70},
          std::pair{Alignment, 56}, std::pair{Format, 96}, std::pair{BlankZero, 64},
          std::pair{Group, 100}})
        m_columns->setColumnWidth(column, width);
    m_columns->horizontalHeader()->setStretchLastSection(true);
    m_columns->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Contiguous selection keeps the selected rows as one run, which mergeHeadings needs.
    m_columns->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_columns->setToolTip(u"拖动行号可调整列的顺序；标题组相同的相邻列合并表头单元格"_s);
    // Setting a cell's text or check state also emits cellChanged, which is why columnEdited
    // returns early while m_refreshing is set.
    connect(m_columns, &QTableWidget::cellChanged, this, &Frmbbsj::columnEdited);
    // The columns are reordered by dragging their row numbers: the header is put back at once
    // and the move becomes an edit of the design.
    QHeaderView *rows = m_columns->verticalHeader();
    rows->setSectionsMovable(true);
    connect(rows, &QHeaderView::sectionMoved, this, [this, rows](int, int oldVisual, int newVisual) {
        // A move made during a rebuild is not a user edit.
        if (m_refreshing)
            return;
        {
            // The blocker keeps the move back from emitting sectionMoved again. Moving it back
            // keeps the visual order equal to the logical order, so table row r is always design
            // column r.
            const QSignalBlocker block(rows);
            rows->moveSection(newVisual, oldVisual);
        }
        // The design is what moves; apply then rebuilds the rows in the new order, and the move
        // can be undone.
        moveColumnTo(oldVisual, newVisual);
    });
    auto *columnButtons = new QHBoxLayout;
    QPushButton *add = button(u"addColumn"_s, u"增加列"_s);
    QPushButton *remove = button(u"removeColumn"_s, u"删除列"_s);
    QPushButton *up = button(u"moveUp"_s, u"前移"_s);
    QPushButton *down = button(u"moveDown"_s, u"后移"_s);
    QPushButton *merge = button(u"mergeHeading"_s, u"合并标题"_s);
    QPushButton *split = button(u"splitHeading"_s, u"取消合并"_s);
    merge->setToolTip(u"选中的相邻列共用一个表头单元格"_s);
    for (QPushButton *b : {add, remove, up, down, merge, split})
        columnButtons->addWidget(b);
    columnButtons->addStretch();
    connect(add, &QPushButton::clicked, this, &Frmbbsj::addColumn);
    connect(remove, &QPushButton::clicked, this, &Frmbbsj::removeColumn);
    connect(up, &QPushButton::clicked, this, [this] { moveColumn(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveColumn(1); });
    connect(merge, &QPushButton::clicked, this, &Frmbbsj::mergeHeadings);
    connect(split, &QPushButton::clicked, this, &Frmbbsj::splitHeading);
    editorLayout->addWidget(m_columns, 1);
    editorLayout->addLayout(columnButtons);

    m_viewer = new ReportViewer(this);
    m_viewer->setObjectName(u"preview"_s);
    // The preview keeps only page navigation and zoom.
    m_viewer->clearToolbar();
    for (int code : {ReportViewer::FirstPage, ReportViewer::PreviousPage, ReportViewer::NextPage,
                     ReportViewer::LastPage, ReportViewer::PageCounter, ReportViewer::Separator,
                     ReportViewer::ZoomIn, ReportViewer::ZoomOut, ReportViewer::FitPage})
        m_viewer->addTool(code);
    m_viewer->refreshToolbar();
    // The viewer shows m_previewReport, which refreshPreview feeds the current design.
    m_viewer->attach(m_previewReport);

    auto *panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(editor);
    panes->addWidget(m_viewer);
    panes->setStretchFactor(0, 2);
    panes->setStretchFactor(1, 3);

    auto *bottom = new QHBoxLayout;
    QPushButton *open = button(u"openTemplate"_s, u"打开报表"_s);
    QPushButton *save = button(u"saveToList"_s, u"保存报表"_s);
    QPushButton *saveAs = button(u"saveAs"_s, u"另存报表"_s);
    QPushButton *ok = button(u"ok"_s, u"确定"_s);
    QPushButton *cancel = button(u"cancel"_s, u"取消"_s);
    for (QPushButton *b : {open, save, saveAs})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    connect(open, &QPushButton::clicked, this, &Frmbbsj::openTemplate);
    connect(save, &QPushButton::clicked, this, &Frmbbsj::saveToList);
    connect(saveAs, &QPushButton::clicked, this, &Frmbbsj::saveTemplateAs);
    connect(ok, &QPushButton::clicked, this, &Frmbbsj::finish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panes, 1);
    layout->addLayout(bottom);
    resize(1100, 700);
    // apply is called directly rather than through edit, so the opening design is not an undo
    // step.
    apply(m_design);
    // Marks the opening design as the unmodified state that isModified compares against.
    m_undo->setClean();
}

Frmbbsj::~Frmbbsj() = default;

bool Frmbbsj::isModified() const
{
    // Undoing back to the opening or last saved design makes the dialog count as unmodified again.
    return !m_undo->isClean();
}

int Frmbbsj::currentColumn() const
{
    const int row = m_columns->currentRow();
    // Falls back to 0 when no row is current or the row is out of range. Callers that need a
    // column check for an empty design first; moveColumnTo checks its own bounds.
    return row >= 0 && row < m_design.columns.size() ? row : 0;
}

void Frmbbsj::setCurrentColumn(int column)
{
    m_columns->setCurrentCell(column, Caption);
}

void Frmbbsj::edit(const QString &what, const std::function<void(ReportTemplate &)> &change)
{
    ReportTemplate after = m_design;
    change(after);
    // Comparing the serialized forms means a change that leaves the design as it was, such as
    // choosing the same combo item again, adds no undo step.
    if (after.toJson() == m_design.toJson())
        return;
    // The push runs redo, which applies the new design.
    m_undo->push(new DesignCommand(this, m_design, after, what));
}

void Frmbbsj::setDesign(const ReportTemplate &t)
{
    // Replacing the whole design is one undo step.
    edit(u"打开报表"_s, [&t](ReportTemplate &d) { d = t; });
}

void Frmbbsj::apply(const ReportTemplate &t)
{
    m_design = t;
    // The table goes first, then the preview is rerendered from the same m_design.
    refreshColumns();
    refreshPreview();
}

void Frmbbsj::refreshColumns()
{
    // Rebuilding sets cell texts and check states, which emit cellChanged; the flag makes
    // columnEdited ignore them.
    m_refreshing = true;
    // Remembered so the selection can be put back after the row count changes.
    const int row = m_columns->currentRow();
    const int n = int(m_design.columns.size());
    m_columns->setRowCount(n);
    const QStringList fields = fieldList();
    for (int r = 0; r < n; ++r) {
        const ReportColumn &c = m_design.columns.at(r);
        // Creates a missing item and sets its text only when it differs, so unchanged cells emit
        // nothing.
        auto text = [&](int column, const QString &value) {
            QTableWidgetItem *item = m_columns->item(r, column);
            if (!item)
                m_columns->setItem(r, column, item = new QTableWidgetItem);
            if (item->text() != value)
                item->setText(value);
        };
        text(Caption, c.name());
        // 'g' with six digits drops trailing zeros: 25.0 shows "25" and 12.345678 shows "12.3457".
        text(Width, QString::number(c.width, 'g', 6));
        text(Group, c.group());
        // An existing box is reused when its item count matches and is replaced otherwise, for
        // example when the field list grows.
        auto combo = [&](int column, const QStringList &choices, int index) {
            auto *box = qobject_cast<QComboBox *>(m_columns->cellWidget(r, column));
            if (box && box->count() != choices.size()) {
                m_columns->removeCellWidget(r, column);
                box = nullptr;
            }
            if (!box) {
                box = new QComboBox(m_columns);
                box->addItems(choices);
                m_columns->setCellWidget(r, column, box);
                // The row is searched for when the box is activated, because rows are inserted and
                // moved after the connection is made and a captured row number would then point at
                // the wrong column.
                connect(box, &QComboBox::activated, this, [this, box, column] {
                    for (int i = 0; i < m_columns->rowCount(); ++i)
                        if (m_columns->cellWidget(i, column) == box)
                            columnEdited(i, column);
                });
            }
            box->setCurrentIndex(index);
        };
        // The field list: the table's fields (and gcl's when joined), the derived ones, the
        // running number and an empty column; a field the list lacks is kept at its end.
        QStringList choices = fields;
        // Keeps the column's field selectable even when the current table does not offer it.
        if (!choices.contains(c.field))
            choices << c.field;
        QStringList shown;
        for (const QString &f : choices)
            shown << fieldText(f);
        combo(Field, shown, int(choices.indexOf(c.field)));
        // Each item carries the raw field name, so columnEdited stores "#" rather than the display
        // text "#（序号）".
        if (auto *box = qobject_cast<QComboBox *>(m_columns->cellWidget(r, Field)))
            for (int i = 0; i < choices.size(); ++i)
                box->setItemData(i, choices.at(i));
        combo(Alignment, kAlignNames, int(c.align));
        // A format the list lacks selects index 0, the empty choice.
        combo(Format, formatChoices(), std::max(0, int(formatChoices().indexOf(c.format))));
        QTableWidgetItem *blank = m_columns->item(r, BlankZero);
        if (!blank) {
            blank = new QTableWidgetItem;
            // The cell is checkable but not editable as text; its state is read back in
            // columnEdited.
            blank->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            m_columns->setItem(r, BlankZero, blank);
        }
        blank->setCheckState(c.blankZero ? Qt::Checked : Qt::Unchecked);
    }
    // The old row is clamped to the new count: row 5 after a deletion leaves 3 columns becomes row
    // 2, and no current row (-1) becomes row 0.
    if (n > 0)
        m_columns->setCurrentCell(std::clamp(row, 0, n - 1), Caption);
    m_refreshing = false;
}

void Frmbbsj::refreshPreview()
{
    m_previewReport->setReportTemplate(m_design);
    // Rerenders the preview with the template just set.
    m_viewer->start();
}

void Frmbbsj::columnEdited(int row, int column)
{
    // Skips signals from a rebuild and rows the design does not have.
    if (m_refreshing || row < 0 || row >= m_design.columns.size())
        return;
    const QTableWidgetItem *item = m_columns->item(row, column);
    const QString text = item ? item->text().trimmed() : QString();
    // Gives 0 when the cell has no combo box.
    auto comboIndex = [&] {
        auto *box = qobject_cast<QComboBox *>(m_columns->cellWidget(row, column));
        return box ? box->currentIndex() : 0;
    };
    switch (column) {
    case Caption:
        edit(u"列标题"_s,
             [&](ReportTemplate &t) { t.columns[row].setHeading(t.columns[row].group(), text); });
        break;
    case Group:
        edit(u"标题组"_s,
             [&](ReportTemplate &t) { t.columns[row].setHeading(text, t.columns[row].name()); });
        break;
    case Field: {
        auto *box = qobject_cast<QComboBox *>(m_columns->cellWidget(row, column));
        // Reads the item data (the raw field name), not the displayed text.
        const QString field = box ? box->currentData().toString() : QString();
        edit(u"字段"_s, [&](ReportTemplate &t) { t.columns[row].field = field; });
        break;
    }
    case Width: {
        bool ok = false;
        const double width = text.toDouble(&ok);
        // The width must lie in (0, 500] millimetres: "0", "600" and "abc" are refused, and
        // refreshColumns puts the stored width back into the cell.
        if (!ok || width <= 0 || width > 500) {
            m_doc.prompt().warn(u"列宽须在 0 至 500 毫米之间"_s);
            refreshColumns();
            return;
        }
        edit(u"列宽"_s, [&](ReportTemplate &t) { t.columns[row].width = width; });
        break;
    }
    case Alignment: {
        const int index = comboIndex();
        edit(u"对齐"_s, [&](ReportTemplate &t) { t.columns[row].align = Align(index); });
        break;
    }
    case Format: {
        // value() of index 0 is "", which keeps the text as stored.
        const QString format = formatChoices().value(comboIndex());
        edit(u"数据格式"_s, [&](ReportTemplate &t) { t.columns[row].format = format; });
        break;
    }
    case BlankZero: {
        // A missing item counts as unchecked.
        const bool on = item && item->checkState() == Qt::Checked;
        edit(u"零不显示"_s, [&](ReportTemplate &t) { t.columns[row].blankZero = on; });
        break;
    }
    default:
        break;
    }
}

void Frmbbsj::addColumn()
{
    // The new column goes after the current one, or first in an empty design.
    const int at = m_design.columns.isEmpty() ? 0 : currentColumn() + 1;
    edit(u"增加列"_s, [at](ReportTemplate &t) {
        ReportColumn c;
        c.caption = u"新列"_s;
        t.columns.insert(at, c);
    });
    // Selected after the edit, because the rebuild inside edit restored the previous row.
    setCurrentColumn(at);
}

void Frmbbsj::removeColumn()
{
    // currentColumn would give 0 for an empty design, so nothing is removed then.
    if (m_design.columns.isEmpty())
        return;
    const int at = currentColumn();
    edit(u"删除列"_s, [at](ReportTemplate &t) { t.columns.removeAt(at); });
}

void Frmbbsj::moveColumn(int by)
{
    const int from = currentColumn();
    // Moving the first column up gives -1, and moving the last column down gives the column count;
    // moveColumnTo ignores both.
    moveColumnTo(from, from + by);
}

void Frmbbsj::moveColumnTo(int from, int to)
{
    // Both indexes must be existing columns and differ; any other move is ignored and adds no undo
    // step.
    if (from == to || from < 0 || to < 0 || from >= m_design.columns.size()
        || to >= m_design.columns.size())
        return;
    edit(u"移动列"_s, [from, to](ReportTemplate &t) { t.columns.move(from, to); });
    // The selection follows the moved column.
    setCurrentColumn(to);
}

QStringList Frmbbsj::fieldList() const
{
    // The list always begins with the empty column and the running number. Table fields are added
    // only while the project connection is open and the design names a table.
    QStringList fields{QString(), u"#"_s};
    store::Database &db = m_doc.state().projconn;
    if (db.isOpen() && !m_design.table.isEmpty())
        fields << fieldChoices(db, m_design.table, m_design.joinGcl);
    return fields;
}

void Frmbbsj::mergeHeadings()
{
    // The rows of all selected ranges, sorted and made unique.
    QList<int> rows;
    for (const QTableWidgetSelectionRange &range : m_columns->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            rows << r;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Needs at least two rows forming one run inside the design: rows 2, 3 and 4 pass (4 - 2 + 1 =
    // 3), while rows 2 and 4 fail (3 is not 2).
    if (rows.size() < 2 || rows.last() - rows.first() + 1 != rows.size()
        || rows.last() >= m_design.columns.size()) {
        m_doc.prompt().warn(u"请选中相邻的两列或多列再合并标题"_s);
        return;
    }
    // The merged cell reads the first column's group, else its heading; each column keeps
    // its own heading under it.
    const ReportColumn &first = m_design.columns.at(rows.first());
    // Example: a first column headed "金额" with no group gives the group "金额" to every selected
    // column.
    const QString group = first.group().isEmpty() ? first.name() : first.group();
    edit(u"合并标题"_s, [&](ReportTemplate &t) {
        for (int r : rows)
            t.columns[r].setHeading(group, t.columns[r].name());
    });
}

void Frmbbsj::splitHeading()
{
    if (m_design.columns.isEmpty())
        return;
    const int at = currentColumn();
    const QString group = m_design.columns.at(at).group();
    if (group.isEmpty())
        return;
    // The whole run of neighbours under the same group cell.
    int first = at;
    int last = at;
    // The run grows to the left while the neighbour has the same group.
    while (first > 0 && m_design.columns.at(first - 1).group() == group)
        --first;
    while (last + 1 < m_design.columns.size() && m_design.columns.at(last + 1).group() == group)
        ++last;
    edit(u"取消合并"_s, [&](ReportTemplate &t) {
        for (int r = first; r <= last; ++r)
            t.columns[r].setHeading(QString(), t.columns[r].name());
    });
}

void Frmbbsj::runAction(int code)
{
    Prompt &prompt = m_doc.prompt();
    switch (code) {
    case PageSetup: {
        ActionDialog d(this, u"pageSetupDialog"_s, u"页面设置"_s);
        const ReportTemplate &t = m_design;
        auto *paper = new QComboBox(&d.dialog);
        paper->setObjectName(u"paper"_s);
        paper->addItems({u"A4"_s, u"A3"_s, u"B5"_s, u"自定义"_s});
        // The paper index follows the Paper values, and Paper(index) turns it back when OK is
        // pressed.
        paper->setCurrentIndex(int(t.paper));
        auto *paperWidth = spin(&d.dialog, u"paperWidth"_s, t.customPaper.width(), 2000);
        auto *paperHeight = spin(&d.dialog, u"paperHeight"_s, t.customPaper.height(), 2000);
        auto *orientation = new QComboBox(&d.dialog);
        orientation->setObjectName(u"orientation"_s);
        orientation->addItems({u"纵向"_s, u"横向"_s});
        orientation->setCurrentIndex(t.landscape ? 1 : 0);
        auto *left = spin(&d.dialog, u"marginLeft"_s, t.margins.left(), 1000);
        auto *topMargin = spin(&d.dialog, u"marginTop"_s, t.margins.top(), 1000);
        auto *right = spin(&d.dialog, u"marginRight"_s, t.margins.right(), 1000);
        auto *bottom = spin(&d.dialog, u"marginBottom"_s, t.margins.bottom(), 1000);
        auto *headerHeight = spin(&d.dialog, u"headerHeight"_s, t.headerHeight, 1000);
        auto *footerHeight = spin(&d.dialog, u"footerHeight"_s, t.footerHeight, 1000);
        auto *repeat = new QCheckBox(u"每页重复列标题"_s, &d.dialog);
        repeat->setObjectName(u"repeatHeader"_s);
        repeat->setChecked(t.repeatHeader);
        auto *fit = new QCheckBox(u"按纸宽缩放各列"_s, &d.dialog);
        fit->setObjectName(u"fitToWidth"_s);
        fit->setChecked(t.fitToWidth);
        auto *blank = new QCheckBox(u"空行补满末页"_s, &d.dialog);
        blank->setObjectName(u"fillBlankRows"_s);
        blank->setChecked(t.fillBlankRows);
        auto *background = new QLineEdit(t.background, &d.dialog);
        background->setObjectName(u"background"_s);
        background->setPlaceholderText(u"无"_s);
        auto *choosePicture = new QToolButton(&d.dialog);
        choosePicture->setObjectName(u"chooseBackground"_s);
        choosePicture->setText(u"..."_s);
        choosePicture->setToolTip(u"选择背景图片"_s);
        connect(choosePicture, &QToolButton::clicked, &d.dialog, [this, background, &prompt] {
            // Browsing starts in the report folder when no picture is set, and otherwise in the
            // picture's own folder.
            const QString start = background->text().isEmpty()
                                      ? m_doc.state().folder().path(u"报表文件"_s)
                                      : QFileInfo(background->text()).absolutePath();
            const QString picture = choosefile(prompt, QString(), u"1"_s, start, u"选择背景图片"_s,
                                               u"图片文件|*.png;*.jpg;*.jpeg;*.bmp|"_s, u"png"_s);
            if (!picture.isEmpty())
                background->setText(picture);
        });
        auto *showBackground = new QCheckBox(u"打印背景图片"_s, &d.dialog);
        showBackground->setObjectName(u"showBackground"_s);
        showBackground->setChecked(t.showBackground);
        auto *pictureRow = new QHBoxLayout;
        pictureRow->addWidget(background, 1);
        pictureRow->addWidget(choosePicture);
        d.form->addRow(u"纸张"_s, paper);
        d.form->addRow(u"自定义宽度"_s, paperWidth);
        d.form->addRow(u"自定义高度"_s, paperHeight);
        d.form->addRow(u"方向"_s, orientation);
        d.form->addRow(u"左边距"_s, left);
        d.form->addRow(u"上边距"_s, topMargin);
        d.form->addRow(u"右边距"_s, right);
        d.form->addRow(u"下边距"_s, bottom);
        d.form->addRow(u"页眉高度"_s, headerHeight);
        d.form->addRow(u"页脚高度"_s, footerHeight);
        d.form->addRow(repeat);
        d.form->addRow(fit);
        d.form->addRow(blank);
        d.form->addRow(u"背景图片"_s, pictureRow);
        d.form->addRow(showBackground);
        // Built inside check so that the values validated are exactly the ones applied after OK.
        ReportTemplate chosen;
        const bool accepted = d.run([&] {
            chosen = m_design;
            chosen.paper = Paper(paper->currentIndex());
            chosen.customPaper = QSizeF(paperWidth->value(), paperHeight->value());
            chosen.landscape = orientation->currentIndex() == 1;
            chosen.margins = QMarginsF(left->value(), topMargin->value(), right->value(),
                                       bottom->value());
            chosen.headerHeight = headerHeight->value();
            chosen.footerHeight = footerHeight->value();
            chosen.repeatHeader = repeat->isChecked();
            chosen.fitToWidth = fit->isChecked();
            chosen.fillBlankRows = blank->isChecked();
            chosen.background = background->text().trimmed();
            // Printing the background is switched off when no picture is named.
            chosen.showBackground = showBackground->isChecked() && !chosen.background.isEmpty();
            // A named picture that QImage cannot read keeps the dialog open.
            if (!chosen.background.isEmpty() && QImage(chosen.background).isNull()) {
                prompt.warn(
                    u"背景图片无法读取：%1"_s.arg(QDir::toNativeSeparators(chosen.background)));
                return false;
            }
            // Validation of the whole template; a failure keeps the dialog open with its message.
            if (Result<void> valid = chosen.validate(); !valid) {
                prompt.warn(valid.error());
                return false;
            }
            return true;
        });
        // Cancel leaves the design unchanged.
        if (accepted)
            edit(u"页面设置"_s, [&](ReportTemplate &t) { t = chosen; });
        break;
    }
    case TableTitle: {
        ActionDialog d(this, u"tableTitleDialog"_s, u"表格标题"_s);
        auto *title = new QLineEdit(m_design.title, &d.dialog);
        title->setObjectName(u"title"_s);
        auto *heading = new QLineEdit(m_design.heading, &d.dialog);
        heading->setObjectName(u"heading"_s);
        auto *header = new QPlainTextEdit(linesText(m_design.header), &d.dialog);
        header->setObjectName(u"header"_s);
        header->setToolTip(u"每行一条表头，左|中|右，可引用 {参数}"_s);
        auto *footer = new QPlainTextEdit(linesText(m_design.footer), &d.dialog);
        footer->setObjectName(u"footer"_s);
        footer->setToolTip(u"每行一条表尾，左|中|右，可引用 {参数}"_s);
        d.form->addRow(u"报表名称"_s, title);
        d.form->addRow(u"表格标题"_s, heading);
        d.form->addRow(u"表头（左|中|右）"_s, header);
        d.form->addRow(u"表尾（左|中|右）"_s, footer);
        // There is no check, so OK always closes the dialog.
        if (d.run([] { return true; })) {
            const QString t1 = title->text().trimmed();
            const QString t2 = heading->text().trimmed();
            // linesOf keeps the old lines' other settings, line by line.
            const QList<TextLine> lines = linesOf(header->toPlainText(), m_design.header);
            const QList<TextLine> footLines = linesOf(footer->toPlainText(), m_design.footer);
            edit(u"表格标题"_s, [&](ReportTemplate &t) {
                t.title = t1;
                t.heading = t2;
                t.header = lines;
                t.footer = footLines;
            });
        }
        break;
    }
    case DataFormat: {
        // With no columns there is nothing to format.
        if (m_design.columns.isEmpty())
            return;
        const int at = currentColumn();
        const ReportColumn &c = m_design.columns.at(at);
        ActionDialog d(this, u"dataFormatDialog"_s, u"数据格式"_s);
        auto *format = new QComboBox(&d.dialog);
        format->setObjectName(u"format"_s);
        format->addItems(formatChoices());
        format->setCurrentIndex(std::max(0, int(formatChoices().indexOf(c.format))));
        auto *blankZero = new QCheckBox(u"零值不显示"_s, &d.dialog);
        blankZero->setObjectName(u"blankZero"_s);
        blankZero->setChecked(c.blankZero);
        auto *align = new QComboBox(&d.dialog);
        align->setObjectName(u"align"_s);
        align->addItems(kAlignNames);
        align->setCurrentIndex(int(c.align));
        auto *size = new QDoubleSpinBox(&d.dialog);
        size->setObjectName(u"fontSize"_s);
        size->setRange(0, 48);
        size->setDecimals(1);
        size->setSpecialValueText(u"同报表"_s);
        size->setValue(c.fontSize);
        auto *bold = new QCheckBox(u"粗体"_s, &d.dialog);
        bold->setObjectName(u"bold"_s);
        bold->setChecked(c.bold);
        // Names the column being changed: its caption, or its field when the caption is empty.
        d.form->addRow(u"列"_s, new QLineEdit(c.caption.isEmpty() ? c.field : c.caption));
        d.form->addRow(u"数据格式"_s, format);
        d.form->addRow(blankZero);
        d.form->addRow(u"对齐"_s, align);
        d.form->addRow(u"字号"_s, size);
        d.form->addRow(bold);
        if (d.run([] { return true; })) {
            ReportColumn changed = c;
            // The first item is empty, so choosing it stores "" and the text is kept as stored.
            changed.format = format->currentText();
            changed.blankZero = blankZero->isChecked();
            changed.align = Align(align->currentIndex());
            // 0 shows "同报表" because of the special value text.
            changed.fontSize = size->value();
            changed.bold = bold->isChecked();
            // The whole column is replaced by the changed copy in one undo step.
            edit(u"数据格式"_s, [&](ReportTemplate &t) { t.columns[at] = changed; });
        }
        break;
    }
    default:
        break;
    }
}

void Frmbbsj::openTemplate()
{
    Prompt &prompt = m_doc.prompt();
    const store::ProgramFolder &folder = m_doc.state().folder();
    // A Yes followed by a failed save stops the opening; No goes on and the unsaved changes are
    // replaced.
    if (isModified() && prompt.askYesNo(u"打开新文件是否保存当前文件？"_s) && !saveToList())
        return;
    const QString path = choosefile(prompt, QString(), u"1"_s, folder.path(u"报表文件"_s),
                                    u"打开通信报表"_s, u"通信报表|*.qvbb|"_s, u"qvbb"_s);
    if (path.isEmpty())
        return;
    Result<ReportTemplate> t = ReportTemplate::load(path);
    // A loaded template is checked against the project only while the project connection is open.
    if (t && m_doc.state().projconn.isOpen())
        if (Result<void> checked = checkTemplate(m_doc.state().projconn, *t); !checked) {
            prompt.warn(checked.error());
            return;
        }
    // The load error is reported only when loading itself failed.
    if (!t) {
        prompt.warn(t.error());
        return;
    }
    // Opening a template is a single undo step.
    setDesign(*t);
}

bool Frmbbsj::saveToList()
{
    Prompt &prompt = m_doc.prompt();
    store::Database &db = m_doc.state().projconn;
    const QList<ReportEntry> entries = reportEntries(db);
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                    [this](const ReportEntry &e) { return e.name == m_entry; });
    // Fails without a message when the list no longer has this report's entry.
    if (entry == entries.cend())
        return false;
    if (Result<void> checked = checkTemplate(db, m_design); !checked) {
        prompt.warn(checked.error());
        return false;
    }
    // The design becomes the report object's template.
    ReportTemplate committed = m_design;
    // Example: project "P1" and title "工程量表" give "[P1]工程量表"; a title that already holds '[' is
    // left as it is.
    if (!m_report.projectNo().isEmpty() && !committed.title.contains(u'['))
        committed.title = m_prefix + committed.title;
    m_report.setReportTemplate(committed);
    // An empty target means there is no template file to replace, so only the list is updated.
    const Result<QString> target = templateSaveTarget(m_doc.state().folder(), entry->path);
    if (!target) {
        prompt.warn(target.error());
    } else if (!target->isEmpty() && prompt.askYesNo(u"修改报表模板是否替换原有的报表文件?"_s)) {
        if (Result<void> saved = m_design.save(*target); !saved)
            prompt.warn(saved.error());
    }
    // The report list keeps the design's JSON, and only success marks the design saved.
    if (Result<void> stored = storeTemplate(db, m_entry, m_design.toJson()); !stored) {
        prompt.warn(stored.error());
        return false;
    }
    // Saved, so isModified is false until the next edit.
    m_undo->setClean();
    return true;
}

bool Frmbbsj::saveTemplateAs()
{
    Prompt &prompt = m_doc.prompt();
    // The design is validated before a file is chosen, so an invalid design never reaches the file
    // dialog.
    if (Result<void> valid = m_design.validate(); !valid) {
        prompt.warn(valid.error());
        return false;
    }
    const QString path = choosefile(prompt, m_entry, u"2"_s,
                                    m_doc.state().folder().path(u"报表文件"_s), u"另存通信报表"_s,
                                    u"通信报表|*.qvbb|"_s, u"qvbb"_s);
    if (path.isEmpty())
        return false;
    ReportTemplate committed = m_design;
    if (!m_report.projectNo().isEmpty() && !committed.title.contains(u'['))
        committed.title = m_prefix + committed.title;
    // The report object takes the design, with its project prefix, just as in saveToList.
    m_report.setReportTemplate(committed);
    if (Result<void> saved = m_design.save(path); !saved) {
        prompt.warn(saved.error());
        return false;
    }
    return true;
}

bool Frmbbsj::finish()
{
    if (isModified()) {
        // With no changes, the dialog closes without asking.
        switch (m_doc.prompt().askYesNoCancel(u"退出！是否保存当前报表文件？"_s)) {
        case Prompt::Answer::Cancel:
            return false;
        case Prompt::Answer::Yes:
            // A failed save keeps the dialog open.
            if (!saveToList())
                return false;
            break;
        case Prompt::Answer::No:
            break;
        }
    }
    // Accepting closes the modal dialog.
    accept();
    return true;
}

void Frmbbsj::closeEvent(QCloseEvent *event)
{
    // The close is ignored here; finish closes the dialog through accept() only when the user does
    // not cancel and any save succeeds.
    event->ignore();
    finish();
}

} // namespace telvanta::reports
