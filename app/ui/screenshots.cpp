#include "app/ui/screenshots.h"

#include "app/ui/main_window.h"
#include "budget/budget_document.h"
#include "budget/table_model.h"
#include "budget/table_views.h"
#include "budget/ui/frmys.h"
#include "budget/ui/quota_browser.h"
#include "calc/ui/frmjsq.h"
#include "settings/project_variables.h"
#include "settings/ui/fee_editors.h"
#include "settings/ui/frmset.h"
#include "store/process_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>

namespace telvanta::app {

using namespace Qt::StringLiterals;

namespace {

QString save(QWidget *widget, const QString &dir, const QString &name)
{
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(name + u".png"_s);
    return widget->grab().save(path) ? path : QString();
}

} // namespace

QStringList writeScreenshots(MDIForm1 &window, const QString &dir)
{
    QDir().mkpath(dir);
    QStringList written;
    budget::Frmys *frmys = window.budgetWindow();
    int n = 0;
    std::optional<budget::ViewGroup> group;
    for (const budget::TableView &view : budget::tableViews(window.document().state().libedition)) {
        QAbstractButton *button = frmys->viewButton(view.key);
        if (!button || button->isHidden())
            continue;
        const budget::ViewGroup g = budget::groupOf(view.key);
        if (g != group) {
            frmys->openGroup(g);
            group = g;
        }
        frmys->clickView(view.key);
        written << save(&window, dir, QString::asprintf("%02d_", ++n) + budget::viewKey(view.key));
    }
    // The main materials of table three's first row in the library bar.
    if (QAbstractButton *b = frmys->viewButton(budget::View::Quotas); b && !b->isHidden()) {
        frmys->openGroup(budget::ViewGroup::TableThree);
        frmys->clickView(budget::View::Quotas);
        if (frmys->model()->rowCount() > 0) {
            frmys->grid()->setCurrentIndex(frmys->model()->index(0, 1));
            frmys->quotaBrowser()->detailTabs()->setCurrentIndex(1);
            written << save(&window, dir, budget::viewKey(budget::View::Quotas) + u"_details"_s);
            frmys->quotaBrowser()->detailTabs()->setCurrentIndex(0);
        }
    }
    // The report group: the report tree and the print viewer.
    frmys->openGroup(budget::ViewGroup::Reports);
    written << save(&window, dir, budget::viewKey(budget::View::Reports));
    window.dispatch(u"mifjsq"_s);
    calc::Frmjsq *calculator = window.calculator();
    calculator->expressionBox()->setText(u"(1+2)*3.5"_s);
    calculator->evaluateExpression();
    written << save(calculator, dir, u"Frmjsq"_s);
    calculator->hide();
    // The settings windows of the single project shown, each page of the settings dialog.
    budget::BudgetDocument &doc = window.document();
    settings::ProjectSettings model(doc.libconn(), doc.state().libedition);
    settings::openSettings(doc, model);
    settings::ui::Frmset settingsDialog(doc, model, doc.curprojname, {}, &window);
    settingsDialog.show();
    for (int page = 0; page < settingsDialog.pages()->count(); ++page) {
        settingsDialog.setPage(page);
        written << save(&settingsDialog, dir, u"Frmset_"_s + QString::number(page));
    }
    settingsDialog.hide();
    settings::ui::Frmzcjs fees(doc, {}, &window);
    fees.show();
    written << save(&fees, dir, u"Frmzcjs"_s);
    fees.hide();
    settings::ui::Frmfl rates(doc.libconn(), doc.prompt(), &window);
    rates.show();
    written << save(&rates, dir, u"Frmfl"_s);
    rates.hide();
    written.removeAll(QString());
    return written;
}

} // namespace telvanta::app
