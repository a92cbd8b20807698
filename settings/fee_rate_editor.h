#pragma once

#include "base/result.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::settings {

// One node of the fee-rate tree of Frmfl: a row of feilv in syid order.
struct FeeRateNode
{
    QString key;     // "i" followed by the row's 编号
    QString name;    // 费率名称
    int parent = -1; // index of the parent node in the list; -1 for a top node
};

// Frmfl ("系统费率设置"): the system fee rate editor's data. It changes the name, rate and formula
// of any row of the library's fee-rate table, addressed by 编号; every later generation of fee
// lines uses the changed rows.
class FeeRateEditor
{
public:
    // The three boxes: "费用名称:", "费率(%):", "依据和算法:".
    enum Box { Name = 0, Rate = 1, Formula = 2 };

    FeeRateEditor(store::Database &library, Prompt &prompt);

    // Loading: one node per row in syid order; a row with a 2-character syid is a top node, a
    // longer one (4 … 24 characters) the child of the last node one level shorter.
    void load();
    const QList<FeeRateNode> &nodes() const { return m_nodes; }

    // A node selected: its row's 费率名称, 费率 and 依据和算法 fill the boxes (empty where the row
    // has none). Nothing is written.
    bool select(const QString &key);
    QString selectedKey() const { return m_key; }
    QString box(Box b) const { return m_boxes.at(std::size_t(b)); }

    // A key pressed in a box: the box's next change is written.
    void keyPress(Box b);
    // The text of a box changed. Written (and the box unmarked) only when a key was pressed in it:
    // an empty name is refused with "对不起！费率名称不能为空！"; a rate that is not a number is
    // stored as 0; the tree node shows a new name. Cancelled when nothing was written.
    Result<void> change(Box b, const QString &text);
    // A person typing into a box: a key press, then the change.
    Result<void> type(Box b, const QString &text)
    {
        keyPress(b);
        return change(b, text);
    }

private:
    store::Database &m_lib;
    Prompt &m_prompt;
    QList<FeeRateNode> m_nodes;
    QString m_key;
    std::array<QString, 3> m_boxes;
    std::array<bool, 3> m_marked{};
};

} // namespace telvanta::settings
