// The commands of the library windows: 定额库维护, 材料库维护, 机械库维护, 常用信息维护, 预算手册速查
// and the budget window's 价格库选择->添加.

#include "app/startup.h"
#include "app/ui/main_window.h"
#include "budget/ui/frmys.h"
#include "budget/ui/quota_browser.h"
#include "document/project_file.h"
#include "library/ui/frmdek.h"
#include "library/ui/frmjgk.h"
#include "library/ui/frmsc.h"
#include "library/ui/frmxx.h"
#include "store/process_state.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>

namespace telvanta::app {

using namespace Qt::StringLiterals;

library::Frmdek *MDIForm1::quotaLibrary() const
{
    return m_dekSub ? qobject_cast<library::Frmdek *>(m_dekSub->widget()) : nullptr;
}

void MDIForm1::registerLibraryCommands()
{
    // middek: the quota library window, a child window shown maximized (one at a time).
    m_commands.insert(u"middek"_s, [this] {
        if (m_dekSub) {
            m_mdi->setActiveSubWindow(m_dekSub);
            m_dekSub->showMaximized();
            return;
        }
        auto *dek = new library::Frmdek(m_state.libconn, m_prompt, m_state.folder());
        m_dekSub = m_mdi->addSubWindow(dek);
        m_dekSub->setAttribute(Qt::WA_DeleteOnClose);
        m_dekSub->setWindowTitle(dek->windowTitle());
        connect(dek, &library::Frmdek::message, this,
                [this](const QString &text) { statusBar()->showMessage(text, 10000); });
        // Once it closes, the budget window's quota browser shows the library as it is now.
        connect(dek, &library::Frmdek::closed, this, [this] {
            if (m_frmys && m_file->isOpen())
                m_frmys->quotaBrowser()->loadChapters();
        });
        dek->loadTree();
        m_dekSub->showMaximized();
    });
    // midjgk, midjxk: the material or machine library window, modal.
    const auto priceLibrary = [this](int kind) {
        library::Frmjgk window(m_state.libconn, m_prompt, m_state.folder(), this);
        window.dkdek(kind);
        window.exec();
    };
    m_commands.insert(u"midjgk"_s, [priceLibrary] { priceLibrary(0); });
    m_commands.insert(u"midjxk"_s, [priceLibrary] { priceLibrary(1); });
    // popjg: the library window picks for the detail grid of the current quota row: materials on
    // the tab "子目主材", machines otherwise.
    m_commands.insert(u"popjg"_s, [this] {
        if (!m_file->isOpen())
            return;
        library::Frmjgk window(m_state.libconn, m_prompt, m_state.folder(), this);
        window.dkdek(m_frmys->onMaterialTab() ? 0 : 1);
        window.setPickMode(library::Frmjgk::ForBudget,
                           [this](int kind, bool replace, const QString &number) {
                               m_frmys->addjg(kind == 0, replace, number);
                           });
        window.exec();
    });
    // midxxk: the common lists, modal; a changed unit list reaches the grids at once.
    m_commands.insert(u"midxxk"_s, [this] {
        library::Frmxx window(m_state.libconn, m_prompt, this);
        window.setChanged([this](library::CommonList list) {
            if (list != library::CommonList::Units)
                return;
            m_state.unitlist = readUnitList(m_state.libconn);
            if (m_frmys)
                m_frmys->refreshUnits();
        });
        window.exec();
    });
    // mifys: the handbook, modeless; closing it hides it.
    m_commands.insert(u"mifys"_s, [this] {
        if (!m_frmsc) {
            m_frmsc = new library::Frmsc(m_state.libconn, m_prompt, this);
            m_frmsc->setContextMenu([this](const QPoint &at) {
                if (auto *menu = findChild<QMenu *>(u"popEdit"_s))
                    menu->popup(at);
            });
        }
        m_frmsc->show();
        m_frmsc->raise();
        m_frmsc->activateWindow();
    });
}

} // namespace telvanta::app
