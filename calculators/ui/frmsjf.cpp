/*
 * Builds the survey and design fee dialog as two tabs over one DesignFeeCalculator, m_calc, which
 * holds every value shown. Each line edit, combo box or table edit writes into m_calc through a
 * setter, then refresh rebuilds every widget from m_calc. m_refreshing is set during refresh so
 * that the signals its own changes raise are ignored. With a budget document, the calculator is
 * restored from the project's saved state when the dialog opens and written back to the document
 * on the first close, after the user confirms. Without a document it starts from computed defaults
 * and writes nothing. Formula amounts are evaluated through the document's jsgs.
 */
#include "calculators/ui/frmsjf.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "calculators/design_fee_project.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvanta::calculators {

using namespace Qt::StringLiterals;

namespace {

// With no document the calculator gets an empty std::function.
std::function<double(const QString &)> designAmount(budget::BudgetDocument *doc)
{
    if (!doc)
        return {};
    // The lambda keeps the raw pointer, so the document has to outlive m_calc.
    return [doc](const QString &formula) { return doc->jsgs(formula); };
}

QTableWidgetItem *textItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    // Only the editable flag is cleared; the cell can still be selected.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidgetItem *checkItem(bool checked)
{
    auto *item = new QTableWidgetItem;
    // Check cells are toggled by clicking, not by typing; a toggle raises itemChanged just as a
    // text edit does.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void setText(QLineEdit *edit, const QString &text)
{
    // Identical text is skipped, so a field that already shows the model's value keeps its cursor
    // position and undo history when refresh runs.
    if (edit->text() != text)
        edit->setText(text);
}

// Background for the base-table rows listed in the calculator's usedBaseRows.
const QColor usedRow(0xff, 0xf2, 0xb3);

} // namespace

Frmsjf::Frmsjf(FeeData data, budget::BudgetDocument *doc, Prompt &prompt, Hooks hooks,
               QWidget *parent)
    : QDialog(parent)
    , m_calc(std::move(data), designAmount(doc))
    , m_doc(doc)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks))
{
    setObjectName(u"Frmsjf"_s);
    setWindowTitle(u"勘察及设计费计算"_s);
    setFont(QFont(u"宋体"_s, 9));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"pages"_s);
    m_pages->addTab(buildSurveyPage(), u"勘察费计算"_s);
    m_pages->addTab(buildDesignPage(), u"设计费计算"_s);
    auto *close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"close"_s);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    resize(760, 600);

    // Only a failed read falls back to computeDefaults; a read that succeeds keeps whatever
    // restoreState put into m_calc.
    if (m_doc) {
        const Result<bool> restored = restoreState(m_doc->projconn(), m_calc);
        if (!reportFailure(m_prompt, u"读取勘察设计费"_s, restored))
            m_calc.computeDefaults();
    } else {
        m_calc.computeDefaults();
    }
    // Every widget is filled from m_calc, so this must come after the calculator has its values.
    refresh();
}

QLineEdit *Frmsjf::field(const QString &name, const std::function<void(const QString &)> &changed,
                         bool readOnly)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    // Read-only fields get no handler, so `changed` may be empty for them.
    if (!readOnly) {
        // The text shown is the model's; an edit that changed it recomputes from this field on.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, changed] {
            // refresh marks every line edit unmodified, so only a user's typing sets isModified.
            // Leaving a field without typing does nothing, and editingFinished raised during
            // refresh is skipped.
            if (m_refreshing || !edit->isModified())
                return;
            // Cleared before the change is applied, so a second editingFinished (Return, then loss
            // of focus) does not apply the same edit twice.
            edit->setModified(false);
            changed(edit->text());
            // refresh writes back the model's text, which may differ from what was typed.
            refresh();
        });
    }
    return edit;
}

QWidget *Frmsjf::buildSurveyPage()
{
    auto *page = new QWidget(this);
    m_type = new QComboBox(page);
    m_type->setObjectName(u"serviceType"_s);
    // The service type list is filled once; the complexity and stage lists are filled by refresh
    // from the calculator.
    m_type->addItems(DesignFeeCalculator::serviceTypes());
    m_complexity = new QComboBox(page);
    m_complexity->setObjectName(u"complexity"_s);
    m_unit = new QLabel(page);
    m_quantity = field(u"quantity"_s, [this](const QString &t) { m_calc.setQuantity(t); });
    m_baseFormula = field(u"baseFormula"_s, [this](const QString &t) { m_calc.setBaseFormula(t); });
    m_basePrice = field(u"basePrice"_s, [this](const QString &t) { m_calc.setBasePrice(t); });

    m_adjustments = new QTableWidget(0, 5, page);
    m_adjustments->setObjectName(u"adjustments"_s);
    m_adjustments->setHorizontalHeaderLabels(
        {u"选用"_s, u"工作内容"_s, u"系数"_s, u"单独计算"_s, u"备注"_s});
    m_adjustments->verticalHeader()->hide();
    m_adjustments->setColumnWidth(0, 40);
    m_adjustments->setColumnWidth(1, 230);
    m_adjustments->setColumnWidth(2, 50);
    m_adjustments->setColumnWidth(3, 64);
    m_adjustments->horizontalHeader()->setStretchLastSection(true);
    m_adjustedFormula = field(u"adjustedFormula"_s,
                              [this](const QString &t) { m_calc.setAdjustedFormula(t); });
    m_adjustedPrice = field(u"adjustedPrice"_s, {}, true);

    m_stage = new QComboBox(page);
    m_stage->setObjectName(u"stage"_s);
    m_ratio = new QLabel(page);
    m_ratio->setObjectName(u"ratio"_s);
    m_surveyFormula = field(u"surveyFormula"_s,
                            [this](const QString &t) { m_calc.setSurveyFormula(t); });
    m_multiplier = field(u"multiplier"_s, [this](const QString &t) { m_calc.setMultiplier(t); });
    m_multiplier->setMaximumWidth(60);
    m_surveyFee = field(u"surveyFee"_s, {}, true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"专业类型:"_s, page), 0, 0);
    grid->addWidget(m_type, 0, 1, 1, 3);
    grid->addWidget(new QLabel(u"工程类型:"_s, page), 1, 0);
    grid->addWidget(m_complexity, 1, 1);
    grid->addWidget(new QLabel(u"勘察工程量:"_s, page), 1, 2, Qt::AlignRight);
    auto *quantity = new QHBoxLayout;
    quantity->addWidget(m_quantity);
    quantity->addWidget(m_unit);
    grid->addLayout(quantity, 1, 3);
    grid->addWidget(new QLabel(u"收费基价计算式:"_s, page), 2, 0);
    grid->addWidget(m_baseFormula, 2, 1);
    grid->addWidget(new QLabel(u"收费基价(元):"_s, page), 2, 2, Qt::AlignRight);
    grid->addWidget(m_basePrice, 2, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);

    auto *adjustments = new QGroupBox(u"附加调整系数"_s, page);
    auto *adjustmentLayout = new QGridLayout(adjustments);
    adjustmentLayout->addWidget(m_adjustments, 0, 0, 1, 4);
    adjustmentLayout->addWidget(new QLabel(u"收费基价计算式:"_s, adjustments), 1, 0);
    adjustmentLayout->addWidget(m_adjustedFormula, 1, 1);
    adjustmentLayout->addWidget(new QLabel(u"收费基价(元):"_s, adjustments), 1, 2);
    adjustmentLayout->addWidget(m_adjustedPrice, 1, 3);
    adjustmentLayout->setColumnStretch(1, 2);
    adjustmentLayout->setColumnStretch(3, 1);

    auto *stage = new QGroupBox(u"工程勘察准备比例"_s, page);
    auto *stageLayout = new QHBoxLayout(stage);
    stageLayout->addWidget(new QLabel(u"勘察阶段:"_s, stage));
    stageLayout->addWidget(m_stage, 1);
    stageLayout->addWidget(m_ratio);
    stageLayout->addStretch(1);

    auto *fee = new QHBoxLayout;
    fee->addWidget(new QLabel(u"收费基价计算式:"_s, page));
    fee->addWidget(m_surveyFormula, 2);
    fee->addWidget(new QLabel(u"×"_s, page));
    fee->addWidget(m_multiplier);
    fee->addWidget(new QLabel(u"勘察费合计(元):"_s, page));
    fee->addWidget(m_surveyFee, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(adjustments, 1);
    layout->addWidget(stage);
    layout->addLayout(fee);

    // Each combo handler skips the changes that refresh's clear, addItems and setCurrentText
    // raise.
    connect(m_type, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_refreshing)
            return;
        m_calc.setServiceType(text);
        refresh();
    });
    connect(m_complexity, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_refreshing)
            return;
        m_calc.setComplexity(text);
        refresh();
    });
    connect(m_stage, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_refreshing)
            return;
        m_calc.setStage(text);
        // A stage change also calls computeSurveyFee before the refresh.
        m_calc.computeSurveyFee();
        refresh();
    });
    // itemChanged also fires while refresh sets items; adjustmentEdited checks m_refreshing.
    connect(m_adjustments, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { adjustmentEdited(item->row(), item->column()); });
    return page;
}

QWidget *Frmsjf::buildDesignPage()
{
    auto *page = new QWidget(this);
    m_amountFormula = field(u"amountFormula"_s,
                            [this](const QString &t) { m_calc.setAmountFormula(t); });
    m_amount = field(u"amount"_s, {}, true);
    m_baseTable = new QTableWidget(0, 2, page);
    m_baseTable->setObjectName(u"baseTable"_s);
    m_baseTable->setHorizontalHeaderLabels({u"计费额(元)"_s, u"收费基数(元)"_s});
    m_baseTable->verticalHeader()->hide();
    // The base table is reference data and cannot be edited.
    m_baseTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_baseTable->setColumnWidth(0, 120);
    m_baseTable->setColumnWidth(1, 110);
    m_baseTable->setMinimumWidth(250);
    m_designBaseFormula = field(u"designBaseFormula"_s,
                                [this](const QString &t) { m_calc.setDesignBaseFormula(t); });
    m_designBase = field(u"designBase"_s, {}, true);
    m_design = new QTableWidget(0, 4, page);
    m_design->setObjectName(u"designTable"_s);
    m_design->setHorizontalHeaderLabels({u"序号"_s, u"项目名称"_s, u"计算基数"_s, u"金额(元)"_s});
    m_design->verticalHeader()->hide();
    m_design->setColumnWidth(0, 40);
    m_design->setColumnWidth(1, 140);
    m_design->setColumnWidth(2, 170);
    m_design->horizontalHeader()->setStretchLastSection(true);
    m_designFee = field(u"designFee"_s, {}, true);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(u"工程设计额(元):"_s, page), 0, 0);
    top->addWidget(m_amountFormula, 0, 1);
    top->addWidget(m_amount, 0, 2);
    top->setColumnStretch(1, 2);
    top->setColumnStretch(2, 1);

    auto *right = new QVBoxLayout;
    auto *base = new QGridLayout;
    base->addWidget(new QLabel(u"工程设计收费基数(元):"_s, page), 0, 0);
    base->addWidget(m_designBaseFormula, 0, 1);
    base->addWidget(new QLabel(u"收费基数(元):"_s, page), 1, 0);
    base->addWidget(m_designBase, 1, 1);
    right->addLayout(base);
    right->addWidget(m_design, 1);
    auto *fee = new QHBoxLayout;
    fee->addStretch(1);
    fee->addWidget(new QLabel(u"设计费(元):"_s, page));
    fee->addWidget(m_designFee);
    right->addLayout(fee);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_baseTable);
    middle->addLayout(right, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    connect(m_design, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { designEdited(item->row(), item->column()); });
    return page;
}

void Frmsjf::refresh()
{
    m_refreshing = true;
    const DesignFeeCalculator &c = m_calc;
    m_type->setCurrentText(c.serviceType);
    // These lists come from the calculator and are rebuilt on every refresh. Clearing them raises
    // currentTextChanged, which the handlers ignore while m_refreshing is set.
    m_complexity->clear();
    m_complexity->addItems(c.complexityNames());
    m_complexity->setCurrentText(c.complexity);
    m_unit->setText(c.unit);
    m_stage->clear();
    m_stage->addItems(c.stageNames());
    m_stage->setCurrentText(c.stage);
    m_ratio->setText(numberText(c.ratio) + u'%');
    setText(m_quantity, c.quantity);
    setText(m_baseFormula, c.baseFormula);
    setText(m_basePrice, c.basePrice);
    // Every row gets fresh items; QTableWidget::setItem deletes the item it replaces.
    m_adjustments->setRowCount(int(c.adjustments.size()));
    for (int i = 0; i < c.adjustments.size(); ++i) {
        const DesignFeeCalculator::Adjustment &a = c.adjustments.at(i);
        m_adjustments->setItem(i, 0, checkItem(a.selected));
        m_adjustments->setItem(i, 1, textItem(a.work, false));
        m_adjustments->setItem(i, 2, textItem(a.coefficient, true));
        m_adjustments->setItem(i, 3, checkItem(a.separate));
        m_adjustments->setItem(i, 4, textItem(a.note, false));
    }
    setText(m_adjustedFormula, c.adjustedFormula);
    setText(m_adjustedPrice, c.adjustedPrice);
    setText(m_surveyFormula, c.surveyFormula);
    setText(m_multiplier, c.multiplier);
    setText(m_surveyFee, c.surveyFee);

    setText(m_amountFormula, c.amountFormula);
    setText(m_amount, c.amount);
    const QList<FeeData::BaseRow> &rows = c.data().designBase;
    m_baseTable->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < 2; ++column) {
            auto *item = textItem(numberText(column == 0 ? rows.at(i).amount : rows.at(i).price),
                                  false);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Rows listed in usedBaseRows are highlighted, and the table scrolls to the first of
            // them.
            if (c.usedBaseRows.contains(i))
                item->setBackground(usedRow);
            m_baseTable->setItem(i, column, item);
        }
    }
    if (!c.usedBaseRows.isEmpty())
        m_baseTable->scrollToItem(m_baseTable->item(c.usedBaseRows.first(), 0));
    setText(m_designBaseFormula, c.designBaseFormula);
    setText(m_designBase, c.designBase);
    m_design->setRowCount(int(c.designRows.size()));
    for (int i = 0; i < c.designRows.size(); ++i) {
        const DesignFeeCalculator::DesignRow &row = c.designRows.at(i);
        m_design->setItem(i, 0, textItem(row.number, false));
        m_design->setItem(i, 1, textItem(row.name, false));
        m_design->setItem(i, 2, textItem(row.basis, true));
        auto *amount = textItem(row.amount, true);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_design->setItem(i, 3, amount);
    }
    setText(m_designFee, c.designFee);
    // Marks every line edit unmodified, so the editingFinished handler in field reacts only to
    // typing after this refresh.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->setModified(false);
    m_refreshing = false;
}

void Frmsjf::adjustmentEdited(int row, int column)
{
    // Skips itemChanged raised by refresh itself and rows outside the calculator's list.
    if (m_refreshing || row < 0 || row >= m_calc.adjustments.size())
        return;
    // Works on a copy: only the edited column changes, then setAdjustment replaces the whole row.
    DesignFeeCalculator::Adjustment a = m_calc.adjustments.at(row);
    const QTableWidgetItem *item = m_adjustments->item(row, column);
    if (column == 0)
        a.selected = item->checkState() == Qt::Checked;
    else if (column == 2)
        a.coefficient = item->text();
    else if (column == 3)
        a.separate = item->checkState() == Qt::Checked;
    else
        return;
    // The other columns are read-only and have already returned above.
    m_calc.setAdjustment(row, a);
    // The grid is rebuilt once the edit that changed it has finished.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void Frmsjf::designEdited(int row, int column)
{
    // Only the basis and amount columns are editable, so only they are passed on.
    if (m_refreshing || (column != 2 && column != 3))
        return;
    // The row comes from an item of m_design, which refresh sized to designRows.
    m_calc.setDesignCell(row, column, m_design->item(row, column)->text());
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void Frmsjf::done(int result)
{
    // m_finished is never reset, so finish runs at most once per dialog object, on its first
    // close, whether by the close button, Esc or the window frame.
    if (!m_finished) {
        m_finished = true;
        finish();
    }
    QDialog::done(result);
}

void Frmsjf::finish()
{
    // Without a document there is nothing to write, and nothing is asked.
    if (!m_doc)
        return;
    if (!m_prompt.askYesNo(u"是否生成勘察设计费!"_s))
        return;
    // written starts with a value (false) so the report below has one to check.
    Result<bool> written = false;
    // The lambda returns success for the undo hook and keeps the full Result in written for the
    // report below.
    const auto write = [this, &written] {
        written = writeDesignFee(*m_doc, m_calc);
        return written.ok();
    };
    // With an undo hook the write runs inside it under the given caption; otherwise it runs
    // directly.
    if (m_hooks.undoable)
        m_hooks.undoable(u"生成勘察设计费"_s, write);
    else
        write();
    if (!reportFailure(m_prompt, u"生成勘察设计费"_s, written))
        return;
    // True means the fee was written. False means the current table five has no line named
    // feeLineName(), and the user is told so.
    m_written = *written;
    if (!*written)
        m_prompt.inform(u"当前单项工程的表五中没有“"_s + feeLineName()
                        + u"”一行，勘察设计费未写入表五。"_s);
    // reload runs whether or not the line was found, but not after a declined question or a failed
    // write.
    if (m_hooks.reload)
        m_hooks.reload();
}

} // namespace telvanta::calculators
