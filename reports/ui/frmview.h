#pragma once

#include <QSet>
#include <QWidget>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::reports {

class Report;
class ReportViewer;

// Frmview: the report pane of the budget window's group but6. The tree of the open file's
// reports (`bb` by syid), the pane's tools, and the report object the print viewer shows.
class Frmview : public QWidget
{
    Q_OBJECT
public:
    Frmview(budget::BudgetDocument &doc, ReportViewer *viewer, QWidget *parent = nullptr);
    ~Frmview() override;

    // loadbb: fills the tree from `bb`; the second node is selected.
    void loadbb();
    // loadview: loads the entry into the report object and starts the viewer (unless show is
    // false: a batch generates each report once, for its output); false when the entry is a
    // folder or has no template.
    bool loadview(const QString &name, bool show = true);
    // The report selected in the tree ("" when none).
    QString selectedReport() const;
    // Loads the report selected in the tree (the group was opened).
    void showSelected();
    // butprint: prints the checked reports in one batch without the dialog; with none checked
    // the current report with the print dialog.
    void batchPrint();
    // Which checked reports a print takes: all of them, or those of the project shown (the
    // construction project's reports when the construction project is shown, else the single
    // project's).
    enum class Scope { All, OfShown };
    // The checked reports, printed without the dialog (the project tree's batch printing runs
    // this for each node it prints, with Scope::OfShown); the page counter starts again at 1
    // when `restartPages`. True when something was printed.
    bool printChecked(bool restartPages, Scope scope = Scope::All);
    bool hasCheckedReports() const;
    // dcexcel: exports the checked reports of the single project shown. kind "PDF": one file
    // per report into the single project's own folder of 导出报表 (ExportBatch), replacing only
    // that batch's earlier files. kind "EXCEL": each report a sheet of one workbook, written to
    // 我的工程 under the project file's name (reportSheet, writeWorkbook) and opened with the
    // desktop's spreadsheet program. With nothing checked the report shown is exported alone.
    // A report whose table has no rows gives no page or sheet. Gives the files written and
    // says where they went (exported); a report that could not be written, or a run that wrote
    // nothing, is said in a warning.
    QStringList dcexcel(const QString &kind);
    // The report pre-selection of miFexcel and miFpdf: with nothing checked, the reports whose
    // names hold "封面" (the first), "表一", "表二", "表三", "国内主要材料表" or "表四甲（主要材料）",
    // "工程其他费用" or "表五甲" (the first) are checked. False when something was checked already.
    bool preselect();
    // butsave: saves the current template under a new file name in 报表文件.
    void saveAs();
    // butset: the template designer (frmbbsj) for the selected report, modal; afterwards the
    // report is loaded again, so the viewer shows what is now stored.
    void openDesigner();
    // butnew / butopen: the report properties dialog for a new entry or the selected one.
    void newEntry();
    void openEntry();
    // Checks or unchecks a report of the tree.
    void setChecked(const QString &name, bool checked);

    Report *report() const { return m_report; }
    QTreeWidget *tree() const { return m_tree; }
    QAction *tool(const QString &name) const;
    // pageno: the running page counter of a batch.
    int pageno = 1;
    // The export folder is shown in the file browser when a batch is done.
    bool openExportFolder = true;

Q_SIGNALS:
    // A batch export is done: what was written and where, for the status bar.
    void exported(const QString &message);

private:
    void initialize();
    QList<QTreeWidgetItem *> checkedReports() const;

    QStringList exportWorkbook(const QList<QTreeWidgetItem *> &checked);

    budget::BudgetDocument &m_doc;
    QSet<QString> m_construction; // the reports of the construction project
    ReportViewer *m_viewer;
    Report *m_report;
    QWidget *m_tools = nullptr;
    QTreeWidget *m_tree = nullptr;
    bool m_filling = false; // the tree is being filled: its selection shows nothing yet
};

} // namespace telvanta::reports
