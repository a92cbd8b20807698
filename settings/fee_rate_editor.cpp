// Frmfl: the system fee rate editor's tree and its writes into the library's fee-rate table.

#include "settings/fee_rate_editor.h"

#include "base/prompt.h"
#include "base/rounding.h"
#include "store/database.h"

#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

FeeRateEditor::FeeRateEditor(store::Database &library, Prompt &prompt)
    : m_lib(library)
    , m_prompt(prompt)
{
}

void FeeRateEditor::load()
{
    m_nodes.clear();
    // The last node of each level (syid length / 2 - 1), for the children that follow.
    QList<int> lastOfLevel;
    // Ordering by syid puts each parent row before its children.
    QSqlQuery q = m_lib.query(u"SELECT syid, 费率名称, 编号 FROM feilv ORDER BY syid"_s);
    while (q.next()) {
        const QString syid = q.value(0).toString();
        // The level comes from the syid length: 2 characters give level 0 and 4 give level 1. An
        // odd length, an empty syid, or a length over 24 is skipped.
        const int level = int(syid.size() / 2) - 1;
        if (level < 0 || level > 11 || syid.size() % 2 != 0)
            continue;
        FeeRateNode node{u"i"_s + q.value(2).toString(), q.value(1).toString(), -1};
        if (level > 0) {
            if (level - 1 >= lastOfLevel.size() || lastOfLevel.at(level - 1) < 0)
                continue; // no node one level shorter before it
            node.parent = lastOfLevel.at(level - 1);
        }
        m_nodes.append(node);
        while (lastOfLevel.size() <= level)
            lastOfLevel.append(-1);
        // This node becomes the latest of its level, and deeper levels are cleared so that later
        // rows cannot hang under an earlier branch. For example, with 01, 0101, 02, 0201, the row
        // 0201 attaches to 02, not to 01.
        lastOfLevel[level] = int(m_nodes.size()) - 1;
        // A deeper node no longer follows this one.
        for (int deeper = level + 1; deeper < lastOfLevel.size(); ++deeper)
            lastOfLevel[deeper] = -1;
    }
}

bool FeeRateEditor::select(const QString &key)
{
    // Marks are cleared, so only keys pressed after this selection lead to writes.
    m_marked.fill(false);
    QSqlQuery q = m_lib.query(u"SELECT 费率名称, 费率, 依据和算法 FROM feilv WHERE 编号=?"_s,
                              {key.mid(1)});
    if (!q.next())
        return false;
    m_key = key;
    m_boxes[Name] = q.value(0).toString();
    // A null rate shows an empty box rather than "0".
    m_boxes[Rate] = q.value(1).isNull() ? QString() : plainDecimal(q.value(1).toDouble());
    m_boxes[Formula] = q.value(2).toString();
    return true;
}

void FeeRateEditor::keyPress(Box b)
{
    m_marked.at(std::size_t(b)) = true;
}

Result<void> FeeRateEditor::change(Box b, const QString &text)
{
    // The box keeps the new text even when nothing is written.
    m_boxes.at(std::size_t(b)) = text;
    if (!m_marked.at(std::size_t(b)) || m_key.isEmpty())
        return cancelled(); // nothing typed, or no row selected
    // The mark is cleared before writing, so one key press permits one write even if that write
    // fails.
    m_marked.at(std::size_t(b)) = false;
    const QString number = m_key.mid(1);
    switch (b) {
    case Name: {
        // An empty name is warned about and not written; the box still holds the empty text.
        if (text.isEmpty()) {
            m_prompt.warn(u"对不起！费率名称不能为空！"_s);
            return cancelled(u"对不起！费率名称不能为空！"_s);
        }
        TELVANTA_TRY(m_lib.exec(u"UPDATE feilv SET 费率名称=? WHERE 编号=?"_s, {text, number}));
        // The tree node is renamed only after the UPDATE succeeded, since TELVANTA_TRY returns on
        // failure.
        for (FeeRateNode &node : m_nodes) {
            if (node.key == m_key)
                node.name = text;
        }
        return {};
    }
    case Rate: {
        bool numeric = false;
        const double rate = text.trimmed().toDouble(&numeric);
        // " 7.5" stores 7.5; a non-number such as "abc" stores 0.
        return m_lib.exec(u"UPDATE feilv SET 费率=? WHERE 编号=?"_s, {numeric ? rate : 0.0, number});
    }
    case Formula:
        return m_lib.exec(u"UPDATE feilv SET 依据和算法=? WHERE 编号=?"_s, {text, number});
    }
    return cancelled();
}

} // namespace telvanta::settings
