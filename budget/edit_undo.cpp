// Undo and redo of the budget window's edits.

#include "budget/edit_undo.h"

#include "budget/budget_document.h"
#include "budget/detail_edits.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/transaction.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The quantity lines belong to the quota rows of the single project.
const QString linesOfProject = u"记录号 IN (SELECT id FROM b3j WHERE 项目编号=?)"_s;

} // namespace

// Covers each project row table the file has, plus gcl. gcl has no 项目编号, so its lines are found
// through the project's quota rows. gcl is appended last, which restore relies on.
QList<RowsOf> singleProjectRows(BudgetDocument &doc)
{
    store::Database &db = doc.projconn();
    QList<RowsOf> rows;
    QStringList tables = store::projectRowTables();
    tables << u"gcl"_s;
    for (const QString &table : std::as_const(tables)) {
        if (db.hasTable(table))
            rows.append(
                {table, table == u"gcl"_s ? linesOfProject : u"项目编号=?"_s, {doc.curprojno}});
    }
    return rows;
}

std::unique_ptr<ProjectSnapshot> ProjectSnapshot::capture(BudgetDocument &doc)
{
    return capture(doc, singleProjectRows(doc));
}

std::unique_ptr<ProjectSnapshot> ProjectSnapshot::capture(BudgetDocument &doc,
                                                          const QList<RowsOf> &rows)
{
    // The serial keeps temp table names distinct across the snapshots alive at once, such as the
    // before and after copies of each command.
    static int serial = 0;
    ++serial;
    store::Database &db = doc.projconn();
    std::unique_ptr<ProjectSnapshot> s(new ProjectSnapshot(db));
    // The order is jxstale, clstale, b2stale, b5stale; restore and putBack index the flags in this
    // order.
    s->m_flags = {doc.jxstale, doc.clstale, doc.b2stale, doc.b5stale};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const RowsOf &r = rows.at(i);
        const QString copy = u"undo%1_%2"_s.arg(serial).arg(i);
        // A table whose copy fails is left out of m_tables, so restore neither deletes nor refills
        // it.
        if (db.exec(u"CREATE TEMP TABLE "_s + store::quoted(copy) + u" AS SELECT * FROM "_s
                        + store::quoted(r.table) + u" WHERE "_s + r.condition,
                    r.params))
            s->m_tables.append({r, copy});
    }
    return s;
}

ProjectSnapshot::~ProjectSnapshot()
{
    // When the connection is closed, the copies are not dropped.
    if (!m_db.isOpen())
        return;
    for (const auto &[rows, copy] : m_tables)
        std::ignore = m_db.exec(u"DROP TABLE IF EXISTS temp."_s + store::quoted(copy));
}

bool ProjectSnapshot::restore(BudgetDocument &doc) const
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    // The quantity lines go first: they are found through the quota rows.
    for (auto it = m_tables.crbegin(); it != m_tables.crend(); ++it)
        db.run(u"DELETE FROM "_s + store::quoted(it->first.table) + u" WHERE "_s
                   + it->first.condition,
               it->first.params);
    for (const auto &[rows, copy] : m_tables)
        db.run(u"INSERT INTO "_s + store::quoted(rows.table) + u" SELECT * FROM temp."_s
               + store::quoted(copy));
    // A failed commit keeps the current rows and flags and gives false.
    if (!tx.commit())
        return false;
    doc.jxstale = m_flags[0];
    doc.clstale = m_flags[1];
    doc.b2stale = m_flags[2];
    doc.b5stale = m_flags[3];
    doc.loadhj();
    return true;
}

QList<RowsOf> detailGridRows(const BudgetDocument &doc, int tab, qint64 rowId)
{
    // For the lines tab, the snapshot holds the row's lines, the quota row itself and the
    // project's rows with a nonzero mainsort. Other tabs hold only the quota row's hlb detail
    // rows.
    if (tab == LinesTab) {
        return {{u"gcl"_s, u"记录号=?"_s, {rowId}},
                {u"b3j"_s,
                 u"项目编号=? AND (id=? OR coalesce(mainsort,0)<>0)"_s,
                 {doc.curprojno, rowId}}};
    }
    return {{u"hlb"_s, u"bh=?"_s, {rowId}}};
}

CellEditCommand::CellEditCommand(BudgetDocument &doc, TableView view, qint64 id, int column,
                                 QString text, EditShown shown)
    : QUndoCommand(nameFor(view, column))
    , m_doc(doc)
    , m_view(std::move(view))
    , m_id(id)
    , m_column(column)
    , m_text(std::move(text))
    , m_shown(std::move(shown))
{
}

QString CellEditCommand::nameFor(const TableView &view, int column)
{
    // Gives "修改" plus the column caption; an out-of-range column gives no caption.
    return u"修改"_s + view.columns.value(column).caption;
}

void CellEditCommand::redo()
{
    // On the first run the old text is read before the edit. A result other than Stored makes the
    // command obsolete, so the stack drops it. Later redos apply the text again and ignore the
    // result.
    if (!m_done) {
        m_done = true;
        m_oldText = cellText(m_doc, m_view, m_id, m_column);
        QString refusal;
        m_result = editCell(m_doc, m_view, m_id, m_column, m_text, nullptr, &refusal);
        if (m_result != EditResult::Stored)
            setObsolete(true);
        if (m_result == EditResult::Refused && m_refused)
            m_refused(refusal);
    } else {
        std::ignore = editCell(m_doc, m_view, m_id, m_column, m_text);
    }
    if (m_shown)
        m_shown(m_id, m_column);
}

void CellEditCommand::undo()
{
    // The old text goes back through editCell, so the same recomputation runs as for the edit.
    std::ignore = editCell(m_doc, m_view, m_id, m_column, m_oldText);
    if (m_shown)
        m_shown(m_id, m_column);
}

RowsCommand::RowsCommand(BudgetDocument &doc, const QString &name, std::function<bool()> operation,
                         std::function<void()> shown, QList<RowsOf> rows)
    : QUndoCommand(name)
    , m_doc(doc)
    , m_operation(std::move(operation))
    , m_shown(std::move(shown))
    , m_rows(std::move(rows))
{
}

std::unique_ptr<ProjectSnapshot> RowsCommand::capture() const
{
    // With no rows given, the whole single project is captured.
    return m_rows.isEmpty() ? ProjectSnapshot::capture(m_doc)
                            : ProjectSnapshot::capture(m_doc, m_rows);
}

void RowsCommand::putBack(const ProjectSnapshot &side, const ProjectSnapshot &other)
{
    // A partial snapshot sets the flags from `side` only. The other side's flags are then OR-ed
    // in, so whatever was stale before or after stays stale. Whole-project snapshots keep their
    // flags as captured.
    if (!side.restore(m_doc) || m_rows.isEmpty())
        return;
    const std::array<bool, 4> flags = other.flags();
    m_doc.jxstale = m_doc.jxstale || flags[0];
    m_doc.clstale = m_doc.clstale || flags[1];
    m_doc.b2stale = m_doc.b2stale || flags[2];
    m_doc.b5stale = m_doc.b5stale || flags[3];
}

void RowsCommand::redo()
{
    if (!m_done) {
        m_done = true;
        // On the first run the rows are captured before and after the operation; a failed
        // operation makes the command obsolete. This first run returns without calling m_shown.
        m_before = capture();
        m_ok = m_operation && m_operation();
        if (m_ok)
            m_after = capture();
        else
            setObsolete(true);
        return;
    }
    if (m_after)
        putBack(*m_after, *m_before);
    if (m_shown)
        m_shown();
}

void RowsCommand::undo()
{
    // Undo restores the rows only when both snapshots exist, that is after a successful first run.
    if (m_before && m_after)
        putBack(*m_before, *m_after);
    if (m_shown)
        m_shown();
}

} // namespace telvanta::budget
