#pragma once

#include "budget/cell_edits.h"
#include "budget/table_views.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUndoCommand>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

class BudgetDocument;

// Some rows of one table of the single project: a condition written here in the code (never
// from data) with its bound values.
struct RowsOf
{
    QString table;
    QString condition;
    QVariantList params;
};

// The rows of one single project as they stand: every table of its rows and the quantity lines
// of its quota rows, or only the rows named, with the pending-work flags, copied inside the
// project connection into temporary tables (gone with the snapshot or the connection). Restoring
// it puts each row back with its own id.
class ProjectSnapshot
{
public:
    // The whole single project.
    static std::unique_ptr<ProjectSnapshot> capture(BudgetDocument &doc);
    // Only the rows named.
    static std::unique_ptr<ProjectSnapshot> capture(BudgetDocument &doc, const QList<RowsOf> &rows);
    ~ProjectSnapshot();
    ProjectSnapshot(const ProjectSnapshot &) = delete;
    ProjectSnapshot &operator=(const ProjectSnapshot &) = delete;
    // Replaces the rows the snapshot names (those its conditions select now) with the captured
    // ones and reloads the totals vector; false (the file as it was) when a statement failed.
    bool restore(BudgetDocument &doc) const;
    // The pending-work flags when it was taken: jxstale, clstale, b2stale, b5stale.
    std::array<bool, 4> flags() const { return m_flags; }

private:
    explicit ProjectSnapshot(store::Database &db)
        : m_db(db)
    {
    }
    store::Database &m_db;
    QList<std::pair<RowsOf, QString>> m_tables; // the rows and their copy
    std::array<bool, 4> m_flags{};
};

// Every row of the single project shown: each table of its rows and the quantity lines of its
// quota rows (what a whole-project snapshot keeps).
QList<RowsOf> singleProjectRows(BudgetDocument &doc);

// The rows an edit of the detail grid below table three writes, for quota row `rowId`: its
// material and machine rows (tab 子目主材 or 机械仪表), or its quantity lines with the row itself
// and the rows jsb3 computes (tab 工程量), which follow a quantity.
QList<RowsOf> detailGridRows(const BudgetDocument &doc, int tab, qint64 rowId);

// Shown after an undo step: the view to reload and the row and column to go to.
using EditShown = std::function<void(qint64 id, int column)>;

// A cell edit that can be undone: redo stores the new text through editCell, undo stores the
// text the cell held before, each followed by the column's computation. An edit that stored
// nothing leaves no step behind (the command is obsolete).
class CellEditCommand : public QUndoCommand
{
public:
    CellEditCommand(BudgetDocument &doc, TableView view, qint64 id, int column, QString text,
                    EditShown shown);

    // The name of the step in the user's words: "修改" and the column's caption.
    static QString nameFor(const TableView &view, int column);
    EditResult result() const { return m_result; }
    // Told what was wrong when the value is refused (the step is then dropped).
    void setRefusalHandler(std::function<void(const QString &)> handler)
    {
        m_refused = std::move(handler);
    }

    void redo() override;
    void undo() override;

private:
    BudgetDocument &m_doc;
    TableView m_view;
    qint64 m_id;
    int m_column;
    QString m_text;
    QString m_oldText;
    EditShown m_shown;
    std::function<void(const QString &)> m_refused;
    EditResult m_result = EditResult::Unchanged;
    bool m_done = false;
};

// A row operation (insert, delete, paste, move, sort, a material tool) that can be undone: the
// single project's rows before and after it are kept, so undo and redo put back exactly the
// rows (with their detail rows and quantity lines) and figures it had. An operation that changed
// nothing leaves no step behind. `shown` runs after each undo and each later redo (the first
// redo's caller shows its own result).
//
// An operation that writes only some rows (an edit of the detail grid) names them in `rows`:
// only those are kept and put back. The rest of the single project may have been computed from
// them in the meantime (a view's pending work, 造价计算), so undo and redo then leave every
// pending-work flag set that either side of the step had set, and that work is done again.
class RowsCommand : public QUndoCommand
{
public:
    RowsCommand(BudgetDocument &doc, const QString &name, std::function<bool()> operation,
                std::function<void()> shown, QList<RowsOf> rows = {});

    bool succeeded() const { return m_ok; }

    void redo() override;
    void undo() override;

private:
    std::unique_ptr<ProjectSnapshot> capture() const;
    // Puts back one side of the step; the other side's flags when only some rows are kept.
    void putBack(const ProjectSnapshot &side, const ProjectSnapshot &other);

    BudgetDocument &m_doc;
    std::function<bool()> m_operation;
    std::function<void()> m_shown;
    QList<RowsOf> m_rows; // empty: the whole single project
    std::unique_ptr<ProjectSnapshot> m_before;
    std::unique_ptr<ProjectSnapshot> m_after;
    bool m_done = false;
    bool m_ok = false;
};

} // namespace telvanta::budget
