// Undo and redo of the budget window's edits.

#include "budget/edit_undo.h"

#include "budget/budget_document.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/transaction.h"


namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The quantity lines belong to the quota rows of the single project.
const QString linesOfProject = u"记录号 IN (SELECT id FROM b3j WHERE 项目编号=?)"_s;

} // namespace

std::unique_ptr<ProjectSnapshot> ProjectSnapshot::capture(BudgetDocument &doc)
{
    static int serial = 0;
    ++serial;
    store::Database &db = doc.projconn();
    std::unique_ptr<ProjectSnapshot> s(new ProjectSnapshot(db));
    s->m_projectNo = doc.curprojno;
    s->m_flags[0] = doc.jxstale;
    s->m_flags[1] = doc.clstale;
    s->m_flags[2] = doc.b2stale;
    s->m_flags[3] = doc.b5stale;
    QStringList tables = store::projectRowTables();
    tables << u"gcl"_s;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QString &table = tables.at(i);
        if (!db.hasTable(table))
            continue;
        const QString copy = u"undo%1_%2"_s.arg(serial).arg(i);
        const QString where = table == u"gcl"_s ? linesOfProject : u"项目编号=?"_s;
        if (db.exec(u"CREATE TEMP TABLE "_s + store::quoted(copy) + u" AS SELECT * FROM "_s
                        + store::quoted(table) + u" WHERE "_s + where,
                    {doc.curprojno}))
            s->m_tables.append({table, copy});
    }
    return s;
}

ProjectSnapshot::~ProjectSnapshot()
{
    if (!m_db.isOpen())
        return;
    for (const auto &[table, copy] : m_tables)
        std::ignore = m_db.exec(u"DROP TABLE IF EXISTS temp."_s + store::quoted(copy));
}

bool ProjectSnapshot::restore(BudgetDocument &doc) const
{
    store::Database &db = doc.projconn();
    store::Transaction tx(db);
    // The quantity lines go first: they are found through the quota rows.
    for (auto it = m_tables.crbegin(); it != m_tables.crend(); ++it) {
        const QString where = it->first == u"gcl"_s ? linesOfProject : u"项目编号=?"_s;
        db.run(u"DELETE FROM "_s + store::quoted(it->first) + u" WHERE "_s + where, {m_projectNo});
    }
    for (const auto &[table, copy] : m_tables)
        db.run(u"INSERT INTO "_s + store::quoted(table) + u" SELECT * FROM temp."_s + store::quoted(copy));
    if (!tx.commit())
        return false;
    doc.jxstale = m_flags[0];
    doc.clstale = m_flags[1];
    doc.b2stale = m_flags[2];
    doc.b5stale = m_flags[3];
    doc.loadhj();
    return true;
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
    return u"修改"_s + view.columns.value(column).caption;
}

void CellEditCommand::redo()
{
    if (!m_done) {
        m_done = true;
        m_oldText = cellText(m_doc, m_view, m_id, m_column);
        m_result = editCell(m_doc, m_view, m_id, m_column, m_text);
        if (m_result != EditResult::Stored)
            setObsolete(true);
    } else {
        std::ignore = editCell(m_doc, m_view, m_id, m_column, m_text);
    }
    if (m_shown)
        m_shown(m_id, m_column);
}

void CellEditCommand::undo()
{
    std::ignore = editCell(m_doc, m_view, m_id, m_column, m_oldText);
    if (m_shown)
        m_shown(m_id, m_column);
}

RowsCommand::RowsCommand(BudgetDocument &doc, const QString &name,
                         std::function<bool()> operation, std::function<void()> shown)
    : QUndoCommand(name)
    , m_doc(doc)
    , m_operation(std::move(operation))
    , m_shown(std::move(shown))
{
}

void RowsCommand::redo()
{
    if (!m_done) {
        m_done = true;
        m_before = ProjectSnapshot::capture(m_doc);
        m_ok = m_operation && m_operation();
        if (m_ok)
            m_after = ProjectSnapshot::capture(m_doc);
        else
            setObsolete(true);
        return;
    }
    if (m_after)
        std::ignore = m_after->restore(m_doc);
    if (m_shown)
        m_shown();
}

void RowsCommand::undo()
{
    if (m_before)
        std::ignore = m_before->restore(m_doc);
    if (m_shown)
        m_shown();
}

} // namespace telvanta::budget
