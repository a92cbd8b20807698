// The commands of the price files: 管理价格文件 (the price file wizard and the price file window)
// and 采用信息价 (a price file's market prices written into the single project shown).

#include "app/ui/main_window.h"
#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/ui/frmys.h"
#include "document/project_file.h"
#include "import/ui/price_import_dialog.h"
#include "library/price_file.h"
#include "library/ui/frmjg.h"
#include "library/ui/frmjgwj.h"
#include "library/ui/frmnewjg.h"
#include "navigation/ui/frmtree.h"
#include "store/process_state.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace telvanta::app {

using namespace Qt::StringLiterals;

library::Frmjgwj *MDIForm1::priceFileWindow() const
{
    return m_jgwjSub ? qobject_cast<library::Frmjgwj *>(m_jgwjSub->widget()) : nullptr;
}

library::Frmjgwj *MDIForm1::showPriceFile(const QString &path)
{
    library::Frmjgwj *window = priceFileWindow();
    const bool made = !window;
    if (made) {
        window = new library::Frmjgwj(m_state.libconn, m_prompt, m_state.folder());
        connect(window, &library::Frmjgwj::message, this,
                [this](const QString &text) { statusBar()->showMessage(text, 10000); });
        // 导入Excel价格文件: the workbook import into the open price file.
        window->setImporter([this](library::PriceFile &file, QWidget *parent) {
            imports::PriceImportDialog dialog(m_state.libconn, file, m_prompt, m_state.folder(),
                                              parent);
            dialog.chooseFile();
            if (dialog.exec() == QDialog::Accepted && dialog.report())
                m_prompt.inform(imports::priceImportReportText(*dialog.report()));
        });
    }
    if (!window->loadjgwj(path, true)) {
        if (made)
            delete window;
        return priceFileWindow();
    }
    if (made) {
        m_jgwjSub = m_mdi->addSubWindow(window);
        m_jgwjSub->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_jgwjSub->setWindowTitle(window->windowTitle());
    m_mdi->setActiveSubWindow(m_jgwjSub);
    m_jgwjSub->showMaximized();
    return window;
}

void MDIForm1::applyjg(const QString &file)
{
    if (!m_file->isOpen() || !m_frmys)
        return;
    Result<std::unique_ptr<library::PriceFile>> opened = library::PriceFile::open(file);
    if (!reportFailure(m_prompt, u"采用信息价"_s, opened))
        return;
    const QHash<QString, double> prices = opened.value()->marketPrices();
    opened.value().reset();
    int count = 0;
    Result<void> failure;
    const auto shown = [this] {
        m_frmys->loadbg(m_doc->curview);
        if (m_frmtree)
            m_frmtree->refreshFigures();
    };
    // One step of the budget window's undo; a file whose prices the project already has leaves
    // no step behind.
    m_frmys->runStep(
        u"采用信息价"_s,
        [&] {
            const Result<int> applied = library::applyPrices(*m_doc, prices);
            if (!applied) {
                failure = applied.failure();
                return false;
            }
            count = applied.value();
            return count > 0;
        },
        {}, shown);
    if (!reportFailure(m_prompt, u"采用信息价"_s, failure))
        return;
    if (count == 0) {
        statusBar()->showMessage(library::appliedMessage(0), 10000);
        return;
    }
    shown();
    m_prompt.inform(library::appliedMessage(count));
}

void MDIForm1::registerPriceCommands()
{
    // midjgwj: the price file wizard, modal; the file it makes or chooses opens in the price file
    // window.
    m_commands.insert(u"midjgwj"_s, [this] {
        library::Frmnewjg wizard(
            m_prompt, m_state.folder(), [this](const QString &path) { showPriceFile(path); }, this);
        wizard.exec();
    });
    // miEjg: the information price window, modal, on the single project shown.
    m_commands.insert(u"miEjg"_s, [this] {
        if (!m_file->isOpen())
            return;
        library::Frmjg window(
            m_prompt, m_state.folder(), [this](const QString &file) { applyjg(file); }, this);
        window.exec();
    });
}

} // namespace telvanta::app
