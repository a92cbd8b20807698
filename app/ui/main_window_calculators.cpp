// The calculators of the command bar: the graphic formula calculator (mifgs, and popgcl for the
// current quantity line) and the survey and design fee calculator (mifsjf).

#include "app/ui/main_window.h"
#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/edit_undo.h"
#include "budget/recompute.h"
#include "budget/ui/frmys.h"
#include "calculators/design_fee.h"
#include "calculators/ui/forgs.h"
#include "calculators/ui/frmsjf.h"
#include "document/project_file.h"
#include "navigation/ui/frmtree.h"
#include "store/process_state.h"

#include <QUndoStack>

namespace telvanta::app {

using namespace Qt::StringLiterals;

void MDIForm1::registerCalculatorCommands()
{
    m_commands.insert(u"mifgs"_s, [this] { graphicCalculator()->showFromCommandBar(); });
    m_commands.insert(u"popgcl"_s, [this] {
        if (m_file->isOpen())
            m_frmys->gs(6);
    });
    m_commands.insert(u"mifsjf"_s, [this] { openDesignFees(); });
}

void MDIForm1::connectCalculators()
{
    m_frmys->setGraphicFormula(
        [this](const budget::QuantityLine &line) { return graphicCalculator()->editLine(line); });
}

calculators::Forgs *MDIForm1::graphicCalculator()
{
    if (!m_forgs)
        m_forgs = new calculators::Forgs(m_state.libconn, m_prompt, this);
    return m_forgs;
}

void MDIForm1::openDesignFees()
{
    Result<calculators::FeeData> data = calculators::FeeData::load(
        m_state.folder().path(u"dl.sjk"_s));
    if (!data) {
        m_prompt.warn(data.error());
        return;
    }
    budget::BudgetDocument *doc = nullptr;
    calculators::Frmsjf::Hooks hooks;
    if (m_file->isOpen()) {
        // The design amount comes from the project's totals: the pending work is done first.
        if (!reportFailure(m_prompt, u"造价计算"_s,
                           budget::recomputeForGroup(*m_doc, budget::ViewGroup::TableOne)))
            return;
        doc = m_doc.get();
        const auto shown = [this] {
            m_frmys->loadbg(m_doc->curview);
            if (m_frmtree)
                m_frmtree->refreshFigures();
        };
        // The fee written into table five is one step of the budget window's undo.
        hooks.undoable = [this, shown](const QString &name, const std::function<bool()> &write) {
            bool ok = false;
            m_frmys->undoStack()->push(new budget::RowsCommand(
                *m_doc, name,
                [&ok, &write] {
                    ok = write();
                    return ok;
                },
                shown));
            return ok;
        };
        hooks.reload = shown;
    }
    calculators::Frmsjf window(std::move(data.value()), doc, m_prompt, hooks, this);
    m_sjf = &window;
    window.exec();
    m_sjf = nullptr;
}

} // namespace telvanta::app
