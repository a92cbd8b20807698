#pragma once

#include "budget/view_keys.h"
#include "settings/confirmation.h"
#include "settings/project_settings.h"

#include <QDialog>
#include <QHash>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::settings::ui {

// Frmset: the project settings dialog, a view of a ProjectSettings model. Its controls are built
// from one table of places (control, page, frame, row, column, label), each named as its project
// variable ("C5", "T4", "K29", "O2.1"); what the edition hides, the captions, the lists and which
// controls are enabled come from the model, and every change goes to the model, which reacts
// (K20 refills C12's list, C5 empties C14, K26 enables the long-distance controls) and keeps the
// change flags. "确定" runs the confirmation; a refused new single project (its message shown)
// or a failed one keeps the dialog open.
class Frmset : public QDialog
{
    Q_OBJECT

public:
    // The model is loaded already (openSettings) and, for a new single project, prepared with
    // the caption NewProject. `selectedNode` is the project tree's selected node (addgc).
    Frmset(budget::BudgetDocument &doc, ProjectSettings &model, const QString &selectedNode,
           const ConfirmHooks &hooks, QWidget *parent = nullptr);

    // The page shown first: 0 基本信息, 1 工程信息, 2 材料选项, 3 设置选项, 4 高级选项.
    void setPage(int page);
    QTabWidget *pages() const { return m_tabs; }
    QTableWidget *tableSettings() const { return m_tables; }
    // What the dialog says when the dispatch distance and K33 disagree (hidden when they agree).
    QLabel *dispatchHintLabel() const { return m_dispatchHint; }
    // The size that shows the largest page whole; the dialog takes it within the screen.
    QSize preferredSize() const;
    // How the last confirmation ended.
    Confirmation confirmation() const { return m_result; }

    void accept() override;
    void reject() override;

private:
    void build();
    void buildTableSettings(QWidget *page);
    void fitPages();
    void connectControl(const QString &name, QWidget *widget);
    void refresh();
    void tableSettingChanged(QTableWidgetItem *item);

    budget::BudgetDocument &m_doc;
    ProjectSettings &m_model;
    QString m_selectedNode;
    ConfirmHooks m_hooks;
    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_tables = nullptr;
    QHash<QString, QWidget *> m_controls; // by control name
    QHash<QString, QLabel *> m_labels;    // the label and unit of a control, by its name
    QHash<QString, QLabel *> m_units;
    QList<QGroupBox *> m_frames;
    QLabel *m_dispatchHint = nullptr; // beside 施工调遣里程 and K33 when they disagree
    Confirmation m_result = Confirmation::Failed;
    bool m_filling = false;
};

// The page the settings open on for the budget window's view: but11, but31 and but51 设置选项,
// but21 工程信息, but61 基本信息, any other 材料选项.
int pageForView(budget::View view);

} // namespace telvanta::settings::ui
