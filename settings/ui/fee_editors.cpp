/*
 * Shows two settings windows. Frmzcjs fills a fixed seven-by-six grid from loadMaterialPriceFees,
 * and on confirmation reads every cell back into the same fields through kColumns before passing
 * them to confirmMaterialPriceFees. Frmfl builds a tree from the nodes a FeeRateEditor loads.
 * Selecting a node makes the editor select its key and fills three boxes. Each keystroke in a box
 * is written through the editor at once, and a name edit also renames the node in the tree.
 */
#include "settings/ui/fee_editors.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "settings/ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace telvanta::settings::ui {

using namespace Qt::StringLiterals;

namespace {

// The grid's columns 1 to 6 as fields of a row.
QString MaterialPriceFeeRow::*const kColumns[] = {&MaterialPriceFeeRow::cls,
                                                  &MaterialPriceFeeRow::distance,
                                                  &MaterialPriceFeeRow::transport,
                                                  &MaterialPriceFeeRow::storage,
                                                  &MaterialPriceFeeRow::insurance,
                                                  &MaterialPriceFeeRow::agency};

} // namespace

Frmzcjs::Frmzcjs(budget::BudgetDocument &doc, std::function<void()> reload, QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_reload(std::move(reload))
{
    setObjectName(u"Frmzcjs"_s);
    setWindowTitle(u"材料价格计算费率设置"_s);
    setFont(QFont(u"宋体"_s, 9));

    // The loops below read rows 0 to 6 with at(), so the grid from loadMaterialPriceFees must hold
    // seven rows.
    m_grid = new QTableWidget(7, 6, this);
    m_grid->setObjectName(u"grid"_s);
    m_grid->setHorizontalHeaderLabels({u"类别名称"_s, u"运距(km)"_s, u"运杂费(%)"_s,
                                       u"采购及保管费(%)"_s, u"运输保险费(%)"_s,
                                       u"采购代理服务费(%)"_s});
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    const MaterialPriceFeeGrid rows = loadMaterialPriceFees(doc);
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(rows.at(std::size_t(r)).*kColumns[c]);
            // With only ItemIsEnabled, a class-name cell can be neither selected nor edited, so
            // column 0 always shows the loaded name.
            if (c == 0)
                item->setFlags(Qt::ItemIsEnabled);
            else
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Starts on the first editable cell, since column 0 cannot be selected.
    m_grid->setCurrentCell(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(okCancelButtons(this));
    // Sizes the grid to show every cell without scroll bars: the header plus all column widths
    // plus 8. For example, a 20-pixel header and six 60-pixel columns give 388.
    int width = m_grid->verticalHeader()->width() + 8;
    for (int c = 0; c < 6; ++c)
        width += m_grid->columnWidth(c);
    int height = m_grid->horizontalHeader()->height() + 8;
    for (int r = 0; r < 7; ++r)
        height += m_grid->rowHeight(r);
    m_grid->setMinimumSize(width, height);
}

// Each cell was created in the constructor, so item(r, c) is never null here. Column c goes back
// to the same field it was loaded from.
void Frmzcjs::accept()
{
    MaterialPriceFeeGrid rows;
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 6; ++c)
            rows.at(std::size_t(r)).*kColumns[c] = m_grid->item(r, c)->text().trimmed();
    }
    // On failure the dialog stays open with what was typed, and the view is not reloaded.
    if (Result<void> stored = confirmMaterialPriceFees(m_doc, rows); !stored) {
        m_doc.prompt().warn(u"保存失败："_s + stored.error());
        return;
    }
    if (m_reload)
        m_reload();
    QDialog::accept();
}

// The editor's nodes must list each parent before its children, because a child's item is found by
// its parent's position among the items already created. A negative parent makes a top-level item.
Frmfl::Frmfl(store::Database &library, Prompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_editor(library, prompt)
{
    setObjectName(u"Frmfl"_s);
    setWindowTitle(u"系统费率设置"_s);
    setFont(QFont(u"宋体"_s, 9));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"tree"_s);
    m_tree->setHeaderHidden(true);
    m_editor.load();
    const QList<FeeRateNode> &nodes = m_editor.nodes();
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    for (const FeeRateNode &node : nodes) {
        QTreeWidgetItem *item = node.parent < 0 ? new QTreeWidgetItem(m_tree)
                                                : new QTreeWidgetItem(items.at(node.parent));
        item->setText(0, node.name);
        item->setData(0, Qt::UserRole, node.key);
        items << item;
        m_items.insert(node.key, item);
    }
    // Opens the top two levels of the tree.
    m_tree->expandToDepth(1); // the fee groups open, their lines closed
    // The boxes are refilled only when the editor accepts the key. A rejected selection leaves the
    // previous node's texts in the boxes.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && m_editor.select(item->data(0, Qt::UserRole).toString()))
            showSelected();
    });

    auto *search = new QLineEdit(this);
    search->setObjectName(u"费用查询"_s);
    const QString captions[] = {u"费用名称:"_s, u"费率(%):"_s, u"依据和算法:"_s};
    auto *form = new QFormLayout;
    auto *searchLabel = new QLabel(u"费用查询:"_s, this);
    searchLabel->setBuddy(search);
    form->addRow(searchLabel, search);
    // Box b is FeeRateEditor::Box(b), so the captions must follow the enum's order. The boxes stay
    // disabled until a node is shown, and each object name is its caption without the colon.
    for (int b = 0; b < 3; ++b) {
        auto *box = new QLineEdit(this);
        box->setObjectName(captions[b].chopped(1));
        box->setEnabled(false);
        m_boxes.at(std::size_t(b)) = box;
        auto *label = new QLabel(captions[b], this);
        label->setBuddy(box);
        form->addRow(label, box);
        const auto which = FeeRateEditor::Box(b);
        // textEdited fires only on user typing, so filling the boxes with setText writes nothing.
        // When a write fails, the tree keeps the old name.
        connect(box, &QLineEdit::textEdited, this, [this, which](const QString &text) {
            const Result<void> written = m_editor.type(which, text);
            if (!reportFailure(m_prompt, u"保存费率"_s, written))
                return;
            if (which == FeeRateEditor::Name) {
                if (QTreeWidgetItem *item = m_items.value(m_editor.selectedKey()))
                    item->setText(0, text);
            }
        });
    }
    m_boxes[FeeRateEditor::Formula]->setMinimumWidth(320);

    auto *close = new QPushButton(u"关闭(&E)"_s, this);
    close->setObjectName(u"关闭"_s);
    // Keeps Enter pressed in a box from pressing the close button.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);

    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    right->addLayout(closeRow);
    auto *body = new QHBoxLayout;
    body->addWidget(m_tree, 1);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"根据工程要求,设置系统费率...."_s, this));
    layout->addLayout(body);
    resize(900, 560);
}

// Setting the current item emits currentItemChanged, which makes the editor select the key. The
// result is true only if the editor then reports that key as selected.
bool Frmfl::selectKey(const QString &key)
{
    QTreeWidgetItem *item = m_items.value(key);
    if (!item)
        return false;
    m_tree->setCurrentItem(item);
    return m_editor.selectedKey() == key;
}

void Frmfl::showSelected()
{
    for (int b = 0; b < 3; ++b) {
        QLineEdit *box = m_boxes.at(std::size_t(b));
        box->setEnabled(true);
        box->setText(m_editor.box(FeeRateEditor::Box(b)));
    }
}

} // namespace telvanta::settings::ui
