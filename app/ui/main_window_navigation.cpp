// The main window's navigation: the project tree pane, the quick wizard, the reference to other
// project files and the tips.

#include "app/branding.h"
#include "document/project_file.h"
#include "document/recent_files.h"
#include "app/ui/frmtip.h"
#include "app/ui/main_window.h"
#include "document/user_settings.h"
#include "budget/budget_document.h"
#include "budget/recalculation.h"
#include "budget/ui/frmys.h"
#include "navigation/ui/frmdrgc.h"
#include "navigation/ui/frmtree.h"
#include "navigation/ui/frmxd.h"
#include "reports/ui/frmview.h"
#include "settings/ui/frmset.h"
#include "settings/ui/settings_windows.h"
#include "store/process_state.h"

#include <QAction>
#include <QTableView>

namespace telvanta::app {

using namespace Qt::StringLiterals;

void MDIForm1::createProjectTree()
{
    m_frmtree = new navigation::Frmtree(*m_doc, m_frmys);
    navigation::TreeHooks hooks;
    hooks.runPending = [this] { std::ignore = budget::zjs(*m_doc); };
    hooks.reloadFile = [this] {
        if (const std::optional<document::ViewState> view = m_file->loadfile(QString()))
            applyView(*view);
    };
    hooks.openShared = [this](const QString &path) { return opengcfile(path); };
    hooks.editSettings = [this] {
        settings::ui::openProjectSettings(this, *m_doc, settings::ui::pageForView(m_doc->curview),
                                          settingsHooks(), u"工程属性"_s);
    };
    hooks.reportsChecked = [this] { return m_reports->hasCheckedReports(); };
    hooks.printReports = [this](bool restartPages) {
        m_reports->printChecked(restartPages, reports::Frmview::Scope::OfShown);
    };
    m_frmtree->setHooks(std::move(hooks));
    // minew1: the settings dialog captioned "新建工程" makes the single project.
    m_frmtree->setNewSingleProjectHandler([this](const QString &node) {
        return settings::ui::newSingleProject(this, *m_doc, node, settingsHooks());
    });
    m_frmys->hostBand(m_frmtree);
}

bool MDIForm1::hasOpenFile() const
{
    return m_file->isOpen();
}

navigation::Frmxd *MDIForm1::quickWizard()
{
    if (!m_frmxd) {
        if (!m_settings) {
            m_ownSettings = std::make_unique<document::UserSettings>();
            m_settings = m_ownSettings.get();
        }
        navigation::WizardContext context{m_state,
                                          m_prompt,
                                          *m_doc,
                                          *m_settings,
                                          m_recent.get(),
                                          [this](const QString &path) { return opengcfile(path); },
                                          [this](const QString &name) {
                                              settings::ui::openProjectSettings(this, *m_doc, 0,
                                                                                settingsHooks(),
                                                                                u"工程属性"_s,
                                                                                name);
                                          },
                                          {}};
        context.newSingleProject = [this](const QString &) {
            // Under the construction project, which took the new file's name.
            const QList<document::ProjectNode> &nodes = m_frmtree->nodes().nodes;
            if (!nodes.isEmpty()
                && settings::ui::newSingleProject(this, *m_doc, nodes.first().name, settingsHooks()))
                m_frmtree->loadlist(m_doc->gcname);
        };
        m_frmxd = new navigation::Frmxd(std::move(context), this);
        m_frmxd->load(!startedWithFile);
    }
    return m_frmxd;
}

void MDIForm1::registerNavigationCommands()
{
    m_commands.insert(u"miFnew"_s,
                      [this] { quickWizard()->showPages(navigation::Frmxd::Pages::New); });
    m_commands.insert(u"miFopen"_s,
                      [this] { quickWizard()->showPages(navigation::Frmxd::Pages::Open); });
    m_commands.insert(u"miFyygc"_s, [this] {
        if (!m_file->isOpen())
            return;
        navigation::Frmdrgc window(*m_doc, this);
        window.currentRow = [this] {
            const QModelIndex at = m_frmys->grid()->currentIndex();
            return at.isValid() ? at.row() + 1 : 0;
        };
        window.copied = [this] {
            if (m_doc->curview == budget::View::Quotas)
                m_frmys->loadbg(m_doc->curview);
        };
        window.chooseFile();
        window.exec();
    });
    m_commands.insert(u"miHday"_s, [this] {
        setShowTipsAtStartup(true);
        auto *tip = new frmTip(m_state.folder().path(u"TIPOFDAY.TXT"_s), this);
        tip->setAttribute(Qt::WA_DeleteOnClose);
        tip->show();
    });
    m_commands.insert(u"miEgcc"_s, [this] {
        QWidget *band = m_frmtree->parentWidget();
        band->setVisible(!band->isVisible());
    });
}

} // namespace telvanta::app
