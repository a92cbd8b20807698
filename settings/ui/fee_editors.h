#pragma once

#include "settings/fee_rate_editor.h"
#include "settings/material_price_fees.h"

#include <QDialog>
#include <QHash>

#include <array>

#include <functional>

class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::settings::ui {

// Frmzcjs ("材料价格计算费率设置"): the transport distance and the four fee rates of each material
// class of the single project shown, as one grid (columns 2 to 6 editable). "确定" writes them
// back, reprices the materials and reloads the current view; "取消" closes without a change.
class Frmzcjs : public QDialog
{
    Q_OBJECT

public:
    // `reload` shows the current view again after a confirmation (loadbg); may be empty.
    Frmzcjs(budget::BudgetDocument &doc, std::function<void()> reload, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    void accept() override;

private:
    budget::BudgetDocument &m_doc;
    std::function<void()> m_reload;
    QTableWidget *m_grid = nullptr;
};

// Frmfl ("系统费率设置"): the fee-rate table of the library as a tree; the name, rate and formula
// of the selected row are written as the user types them ("费用名称:", "费率(%):", "依据和算法:").
// Filling the boxes by selecting a node writes nothing. "费用查询:" has no action. "关闭(&E)"
// closes the editor.
class Frmfl : public QDialog
{
    Q_OBJECT

public:
    Frmfl(store::Database &library, Prompt &prompt, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *box(FeeRateEditor::Box b) const { return m_boxes.at(std::size_t(b)); }
    // Selects the node keyed "i" + 编号, as a click on it does.
    bool selectKey(const QString &key);

private:
    void showSelected();

    Prompt &m_prompt;
    FeeRateEditor m_editor;
    QTreeWidget *m_tree = nullptr;
    std::array<QLineEdit *, 3> m_boxes{};
    QHash<QString, QTreeWidgetItem *> m_items; // by node key
};

} // namespace telvanta::settings::ui
