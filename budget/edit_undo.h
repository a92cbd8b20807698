#pragma once

#include "budget/cell_edits.h"
#include "budget/table_views.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUndoCommand>
#include <QVariantList>

#include <functional>
#include <memory>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

class BudgetDocument;

// The rows of one single project as they stand: every table of its rows, the quantity lines of
// its quota rows and the pending-work flags, copied inside the project connection into temporary
// tables (gone with the snapshot or the connection). Restoring it puts each row back with its
// own id.
class ProjectSnapshot
{
public:
    static std::unique_ptr<ProjectSnapshot> capture(BudgetDocument &doc);
    ~ProjectSnapshot();
    ProjectSnapshot(const ProjectSnapshot &) = delete;
    ProjectSnapshot &operator=(const ProjectSnapshot &) = delete;
    // Replaces the single project's rows with the captured ones and reloads the totals vector;
    // false (the file as it was) when a statement failed.
    bool restore(BudgetDocument &doc) const;

private:
    explicit ProjectSnapshot(store::Database &db)
        : m_db(db)
    {
    }
    store::Database &m_db;
    QString m_projectNo;
    QList<std::pair<QString, QString>> m_tables; // the table and its copy
    bool m_flags[4] = {};
};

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
    EditResult m_result = EditResult::Unchanged;
    bool m_done = false;
};

// A row operation (insert, delete, paste, move, sort, a material tool) that can be undone: the
// single project's rows before and after it are kept, so undo and redo put back exactly the
// rows (with their detail rows and quantity lines) and figures it had. An operation that changed
// nothing leaves no step behind. `shown` runs after each undo and each later redo (the first
// redo's caller shows its own result).
class RowsCommand : public QUndoCommand
{
public:
    RowsCommand(BudgetDocument &doc, const QString &name, std::function<bool()> operation,
                std::function<void()> shown);

    bool succeeded() const { return m_ok; }

    void redo() override;
    void undo() override;

private:
    BudgetDocument &m_doc;
    std::function<bool()> m_operation;
    std::function<void()> m_shown;
    std::unique_ptr<ProjectSnapshot> m_before;
    std::unique_ptr<ProjectSnapshot> m_after;
    bool m_done = false;
    bool m_ok = false;
};

} // namespace telvanta::budget
