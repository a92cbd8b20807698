/*
 * Builds and drives the graphic formula dialog: a tree of the library's formulas by category on
 * the left, and on the right the formula's picture, its text, a three-row, fifteen-column variable
 * grid, the count and the result. Choosing a formula node calls xsgs, which reads the formula from
 * the library and fills the widgets through showTable and showPicture. compute reads the grid back
 * through tableFromGrid and hands it to GraphicCalculator. m_filling marks changes the code makes
 * itself, and nodeChanged ignores tree changes made while it is set. m_definition decides which
 * cells are editable and whether columns with empty captions show, and storeShown writes the shown
 * formula back to the library when that mode ends. m_line and m_written carry a quantity line from
 * editLine through compute and back to the caller.
 */
#include "calculators/ui/forgs.h"

#include "base/prompt.h"
#include "calc/formula_evaluator.h"
#include "calculators/formula_table.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::calculators {

using namespace Qt::StringLiterals;

namespace {

// A variable column is 1000 twips wide, the caption column a little narrower.
constexpr int variableWidth = 67;
constexpr int captionWidth = 48;

} // namespace

Forgs::Forgs(store::Database &library, Prompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_library(library)
    , m_prompt(prompt)
{
    setObjectName(u"Forgs"_s);
    setWindowTitle(u"图形公式计算"_s);
    setFont(QFont(u"宋体"_s, 9));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"tree"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(200);

    m_name = new QLineEdit(this);
    m_name->setObjectName(u"formulaName"_s);
    m_name->setToolTip(u"公式名称"_s);
    m_name->setReadOnly(true);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);

    m_picture = new QLabel(this);
    m_picture->setObjectName(u"picture"_s);
    m_picture->setFixedSize(420, 240);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setStyleSheet(u"QLabel { background: white; }"_s);
    // This filter lets a double click on the picture choose a new image while the definition mode
    // is on; see eventFilter.
    m_picture->installEventFilter(this);

    m_formula = new QLineEdit(this);
    m_formula->setObjectName(u"formulaText"_s);

    // The grid has VariableTable's shape, so grid cell (r, c) maps straight to table cell (r, c)
    // in showTable and tableFromGrid.
    m_grid = new QTableWidget(VariableTable::Rows, VariableTable::Columns, this);
    m_grid->setObjectName(u"msgs"_s);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, captionWidth);
    for (int c = 1; c < VariableTable::Columns; ++c)
        m_grid->setColumnWidth(c, variableWidth);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The height fits exactly three rows, the frame and a horizontal scroll bar, so all three rows
    // show without vertical scrolling.
    m_grid->setFixedHeight(3 * m_grid->verticalHeader()->defaultSectionSize()
                           + 2 * m_grid->frameWidth()
                           + m_grid->horizontalScrollBar()->sizeHint().height());
    // Mouse double clicks arrive at the viewport, not at the table widget, so the filter is
    // installed on the viewport.
    m_grid->viewport()->installEventFilter(this);
    m_grid->setToolTip(u"双击变量表进入或退出公式定义"_s);

    m_computation = new QLineEdit(this);
    m_computation->setObjectName(u"computation"_s);
    m_computation->setReadOnly(true);
    m_count = new QLineEdit(u"1"_s, this);
    m_count->setObjectName(u"count"_s);
    m_count->setMaximumWidth(80);
    m_result = new QLineEdit(this);
    m_result->setObjectName(u"result"_s);
    m_result->setReadOnly(true);
    m_result->setMaximumWidth(140);
    m_compute = new QPushButton(u"计算"_s, this);
    m_compute->setObjectName(u"compute"_s);
    m_compute->setDefault(true);
    m_mode = new QLabel(this);
    m_mode->setObjectName(u"mode"_s);
    m_mode->setStyleSheet(u"QLabel { color: #a00000; }"_s);

    auto *right = new QGridLayout;
    right->addWidget(m_name, 0, 0, 1, 6);
    right->addWidget(m_picture, 1, 0, 1, 6, Qt::AlignHCenter);
    right->addWidget(new QLabel(u"计算公式："_s, this), 2, 0);
    right->addWidget(m_formula, 2, 1, 1, 5);
    right->addWidget(m_grid, 3, 0, 1, 6);
    right->addWidget(new QLabel(u"计算过程："_s, this), 4, 0);
    right->addWidget(m_computation, 4, 1, 1, 5);
    right->addWidget(new QLabel(u"数量："_s, this), 5, 0);
    right->addWidget(m_count, 5, 1);
    right->addWidget(new QLabel(u"结果："_s, this), 5, 2, Qt::AlignRight);
    right->addWidget(m_result, 5, 3);
    right->addWidget(m_compute, 5, 5);
    right->addWidget(m_mode, 6, 0, 1, 6);
    right->setColumnStretch(4, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(right, 1);
    resize(760, 520);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodeChanged(current); });
    connect(m_compute, &QPushButton::clicked, this, &Forgs::compute);
    // This must come after the currentItemChanged connection: loadFormulas selects the first
    // formula once m_filling is cleared, and that selection shows it through nodeChanged.
    loadFormulas();
}

void Forgs::loadFormulas()
{
    // On a read failure the message is reported and the tree is left as it was.
    const Result<QList<FormulaCategory>> tree = formulaTree(m_library);
    if (!reportFailure(m_prompt, u"读取图形公式"_s, tree))
        return;
    // Clearing and inserting items can move the current item; with m_filling set, nodeChanged
    // ignores those moves.
    m_filling = true;
    m_tree->clear();
    for (const FormulaCategory &category : *tree) {
        auto *top = new QTreeWidgetItem(m_tree, {category.name});
        for (const QString &name : category.formulas)
            new QTreeWidgetItem(top, {name});
    }
    m_tree->expandAll();
    m_filling = false;
    // Only a child node, which is a formula and not a category, is selected. If the first category
    // is empty, nothing is shown.
    if (m_tree->topLevelItemCount() > 0 && m_tree->topLevelItem(0)->childCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0)->child(0));
}

void Forgs::nodeChanged(QTreeWidgetItem *current)
{
    // Category nodes have no parent and are ignored.
    if (m_filling || !current || !current->parent())
        return;
    // An edited definition is stored under the formula still shown (m_shown) before xsgs replaces
    // the widgets with the new formula.
    if (m_definition)
        storeShown();
    xsgs(current->text(0));
}

void Forgs::selectNode(const QString &name)
{
    QTreeWidgetItem *current = m_tree->currentItem();
    // Returning early when the node is already current avoids re-setting the current item.
    if (current && current->parent() && current->text(0) == name)
        return;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_tree->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            if (top->child(j)->text(0) == name) {
                // With m_filling set, this selection does not reach nodeChanged, so xsgs is not
                // entered again for the same formula.
                m_filling = true;
                m_tree->setCurrentItem(top->child(j));
                m_filling = false;
                return;
            }
        }
    }
}

void Forgs::xsgs(const QString &name)
{
    const Result<std::optional<GraphicFormula>> read = readFormula(m_library, name);
    if (!reportFailure(m_prompt, u"读取图形公式"_s, read))
        return;
    m_computation->clear();
    m_result->clear();
    // A name the library does not have clears everything and shows an empty table with only the
    // value caption. m_shown is left empty, so storeShown will not write.
    if (!read->has_value()) {
        m_shown.clear();
        m_name->clear();
        m_formula->clear();
        m_pictureData.clear();
        VariableTable empty;
        empty.setValueCaption();
        showTable(empty);
        showPicture();
        return;
    }
    const GraphicFormula &formula = **read;
    m_shown = formula.name;
    // Keeps the tree in step when xsgs is called directly, as fillFromLine does.
    selectNode(formula.name);
    m_name->setText(formula.name);
    m_formula->setText(formula.formula);
    m_pictureData = formula.picture;
    showTable(formula.variables);
    showPicture();
}

void Forgs::showTable(const VariableTable &table)
{
    m_filling = true;
    for (int r = 0; r < VariableTable::Rows; ++r) {
        for (int c = 0; c < VariableTable::Columns; ++c) {
            // Every cell gets a fresh item, so after showTable m_grid->item never returns null.
            // fillFromLine and setValue write to the value row's items without checking them.
            auto *item = new QTableWidgetItem(table.cell(r, c));
            if (c > 0)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_filling = false;
    applyColumnVisibility();
    // The cursor starts on the first variable's value, where typing begins.
    m_grid->setCurrentCell(VariableTable::ValueRow, 1);
}

VariableTable Forgs::tableFromGrid() const
{
    VariableTable table;
    for (int r = 0; r < VariableTable::Rows; ++r) {
        for (int c = 0; c < VariableTable::Columns; ++c) {
            if (const QTableWidgetItem *item = m_grid->item(r, c))
                table.setCell(r, c, item->text());
        }
    }
    table.setValueCaption();
    return table;
}

void Forgs::applyColumnVisibility()
{
    // Captions are read back from the grid itself, so captions typed in the definition mode decide
    // which columns show once the mode ends.
    const VariableTable table = tableFromGrid();
    for (int c = 1; c < VariableTable::Columns; ++c)
        m_grid->setColumnHidden(c, !m_definition && !table.isShown(c));
    // The captions and names are the definition's; outside it only the values are typed.
    for (int r = 0; r < VariableTable::Rows; ++r) {
        for (int c = 0; c < VariableTable::Columns; ++c) {
            QTableWidgetItem *item = m_grid->item(r, c);
            if (!item)
                continue;
            // Column 0 (captions) is never editable. The value row is always editable, and the
            // caption and name rows only in the definition mode.
            const bool editable = c > 0 && (r == VariableTable::ValueRow || m_definition);
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                                    : item->flags() & ~Qt::ItemIsEditable);
            item->setBackground(c == 0 ? QBrush(QColor(0xf0, 0xf0, 0xf0)) : QBrush());
        }
    }
}

void Forgs::showPicture()
{
    QPixmap pixmap;
    // Picture data that fails to load is shown the same way as no picture.
    if (!m_pictureData.isEmpty() && pixmap.loadFromData(m_pictureData)) {
        // Scaled to the label's size less a 4-pixel margin, keeping its proportions.
        m_picture->setPixmap(pixmap.scaled(m_picture->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation));
    } else {
        m_picture->setPixmap(QPixmap());
        // The hint appears only in the definition mode, where a double click on the picture
        // chooses one.
        m_picture->setText(m_definition ? u"双击选择公式图象"_s : QString());
    }
}

void Forgs::showFromCommandBar()
{
    // With no line, compute only shows the result; it neither writes a line nor closes the dialog.
    m_line.reset();
    m_written.reset();
    setModal(false);
    show();
    raise();
    activateWindow();
}

void Forgs::fillFromLine(const budget::QuantityLine &line)
{
    m_line = line;
    m_written.reset();
    // A line whose formula has no record leaves the formula shown unchanged, but m_line is still
    // set, so compute will write into this line.
    const std::optional<QuantityRecord> record = QuantityRecord::parse(line.formula);
    if (!record)
        return;
    xsgs(record->name);
    m_filling = true;
    for (int c = 1; c < VariableTable::Columns; ++c) {
        const QTableWidgetItem *nameItem = m_grid->item(VariableTable::NameRow, c);
        const QString name = nameItem ? nameItem->text().trimmed() : QString();
        if (name.isEmpty())
            continue;
        // Values are matched by variable name, not by column, so moved columns still get their
        // values; a variable the record lacks gets an empty value.
        m_grid->item(VariableTable::ValueRow, c)->setText(record->valueOf(name).value_or(QString()));
    }
    m_filling = false;
    // A count that does not read as a number falls back to "1".
    m_count->setText(calc::readNumber(record->count) ? record->count.trimmed() : u"1"_s);
    m_computation->setText(line.expression);
    // A null quantity leaves the result box blank rather than showing 0.
    m_result->setText(line.quantity.isNull() ? QString() : line.quantity.toString());
}

std::optional<budget::QuantityLine> Forgs::editLine(const budget::QuantityLine &line)
{
    // The dialog may already be shown non-modally from the command bar; it is hidden so that exec
    // can show it again as modal.
    const bool wasVisible = isVisible();
    if (wasVisible)
        hide();
    fillFromLine(line);
    setModal(true);
    // exec blocks until compute accepts or the window is closed; m_written then holds the answer,
    // which stays empty when the window was closed.
    exec();
    setModal(false);
    // Cleared so a later command-bar use of 计算 cannot write into this line.
    m_line.reset();
    return m_written;
}

bool Forgs::setValue(const QString &name, const QString &value)
{
    for (int c = 1; c < VariableTable::Columns; ++c) {
        const QTableWidgetItem *item = m_grid->item(VariableTable::NameRow, c);
        // The name is trimmed and compared without regard to case; the first matching column wins.
        if (item && item->text().trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            m_grid->item(VariableTable::ValueRow, c)->setText(value);
            return true;
        }
    }
    return false;
}

void Forgs::compute()
{
    const QString formula = m_formula->text().trimmed();
    // The calculator runs even for a blank formula, but its answer is shown only when there is a
    // formula.
    const GraphicComputation c = m_calculator.compute(m_name->text().trimmed(), formula,
                                                      namedVariables(tableFromGrid()),
                                                      m_count->text());
    if (formula.isEmpty())
        return;
    m_computation->setText(c.text);
    m_result->setText(resultText(c.result));
    // Opened from the command bar there is no line: the result is shown and the dialog stays open.
    if (!m_line)
        return;
    budget::QuantityLine written = *m_line;
    written.expression = c.text;
    written.quantity = c.result;
    written.note = c.record.name;
    // The record goes into the line's formula so a later fillFromLine can read the values and
    // count back.
    written.formula = c.record.toText();
    m_written = written;
    // accept ends the exec in editLine with m_written set.
    accept();
}

void Forgs::setDefinitionMode(bool on)
{
    if (on == m_definition)
        return;
    // Storing happens before m_definition changes; a failed store is reported but the mode still
    // ends.
    if (!on)
        storeShown();
    m_definition = on;
    m_mode->setText(
        on ? u"公式定义：可修改计算公式、变量名称与说明，双击图象更换图形；双击变量表结束定义"_s
           : QString());
    // Both the editable cells and the picture hint depend on the mode, so both are refreshed here.
    applyColumnVisibility();
    showPicture();
}

bool Forgs::setPictureFile(const QString &path)
{
    const Result<QByteArray> picture = pictureFromFile(path);
    // When the file cannot be read, the old picture data stays.
    if (!picture) {
        m_prompt.warn(picture.error());
        return false;
    }
    m_pictureData = *picture;
    showPicture();
    return true;
}

void Forgs::choosePicture()
{
    FileDialogRequest request;
    request.mode = u"1"_s;
    request.title = u"打开公式图象"_s;
    request.filter = u"图象|*.png;*.PNG;*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.ico;*.ICO;*.gif|"_s;
    const QString path = m_prompt.chooseFile(request);
    // An empty path, from a cancelled choice, changes nothing.
    if (!path.isEmpty())
        setPictureFile(path);
}

bool Forgs::storeShown()
{
    // With no formula shown there is nothing to store, and false is returned.
    if (m_shown.isEmpty())
        return false;
    return reportFailure(m_prompt, u"保存公式"_s,
                         storeFormula(m_library, m_shown, m_formula->text(), tableFromGrid(),
                                      m_pictureData));
}

bool Forgs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_grid->viewport()) {
            setDefinitionMode(!m_definition);
            // Returning true consumes the double click, so the grid does not also open the cell
            // for editing.
            return true;
        }
        // Outside the definition mode a double click on the picture goes on to the default
        // handling.
        if (watched == m_picture && m_definition) {
            choosePicture();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Forgs::hideEvent(QHideEvent *event)
{
    // A definition is never lost by closing the window: it is stored as leaving the mode does.
    if (m_definition)
        setDefinitionMode(false);
    QDialog::hideEvent(event);
}

} // namespace telvanta::calculators
