// The import commands: miFyy (导入外部数据 into 表三甲 or 表四) and miEdrjg (选择价格表生成材料).

#include "app/ui/main_window.h"
#include "budget/budget_document.h"
#include "budget/edit_undo.h"
#include "budget/ui/frmys.h"
#include "document/project_file.h"
#include "import/data_import.h"
#include "import/ui/frmex.h"
#include "import/ui/frmfindjg.h"
#include "navigation/ui/frmtree.h"
#include "store/process_state.h"

#include <QStatusBar>
#include <QUndoStack>

namespace telvanta::app {

using namespace Qt::StringLiterals;

void MDIForm1::registerImportCommands()
{
    // After an import or a replacement, and after undoing or redoing one: the view shown and the
    // tree's figures as they are now.
    const auto shown = [this] {
        if (m_frmys)
            m_frmys->loadbg(m_doc->curview);
        if (m_frmtree)
            m_frmtree->refreshFigures();
    };
    // miFyy: the file dialog first, then the window, modal; the import is one undo step.
    m_commands.insert(u"miFyy"_s, [this, shown] {
        if (!m_file->isOpen() || !m_frmys)
            return;
        imports::Frmex window(*m_doc, m_prompt,
                              m_state.sysconn.isOpen() ? &m_state.sysconn : nullptr, this);
        window.setImporter([this, shown](const imports::SourceTable &table,
                                         const imports::ImportRequest &request, Progress &progress) {
            return imports::importUndoable(*m_frmys->undoStack(), *m_doc, table, request, progress,
                                           shown);
        });
        if (!window.chooseSource())
            return;
        if (window.exec() == QDialog::Accepted && window.outcome()) {
            shown();
            statusBar()->showMessage(u"导入外部数据：已导入 %1 行，跳过 %2 行"_s
                                         .arg(window.outcome()->imported)
                                         .arg(window.outcome()->skipped),
                                     10000);
        }
    });
    // miEdrjg: the materials of the table-four view shown against an outside price table.
    m_commands.insert(u"miEdrjg"_s, [this, shown] {
        if (!m_file->isOpen() || !m_frmys)
            return;
        imports::Frmfindjg window(*m_doc, m_prompt, m_doc->curtable, this);
        window.setReload(shown);
        if (!window.choosePriceTable())
            return;
        window.exec();
    });
}

} // namespace telvanta::app
