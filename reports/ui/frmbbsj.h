#pragma once

#include "reports/report_template.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;
class QUndoStack;

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::reports {

class Report;
class ReportViewer;

// frmbbsj: the template designer ("报表设计") of the report selected in the report pane. It edits
// a copy of the report object's template (page setup, table title, columns and their number
// formats) with a live preview of the pages; every edit can be undone. 保存报表 stores the
// design in the report list (bb.bg) and, when the user agrees, in the entry's template file;
// Cancel leaves the report object and the project file as they were.
class Frmbbsj : public QDialog
{
    Q_OBJECT
public:
    // The designer actions of the buttons at the top.
    enum Action { PageSetup = 301, DataFormat = 306, TableTitle = 307 };

    // report: the budget window's report object, loaded with the entry's template and its
    // parameters defined; entry: the selected report's name in bb.
    Frmbbsj(budget::BudgetDocument &doc, Report &report, const QString &entry,
            QWidget *parent = nullptr);
    ~Frmbbsj() override;

    const ReportTemplate &design() const { return m_design; }
    // True when the design holds edits not yet stored in the report list.
    bool isModified() const;
    QUndoStack *undoStack() const { return m_undo; }
    ReportViewer *preview() const { return m_viewer; }
    QTableWidget *columnsTable() const { return m_columns; }
    // The column the data format applies to (the columns editor's current row, else the first).
    int currentColumn() const;
    void setCurrentColumn(int column);

    // One undoable edit of the design, named for the undo list.
    void edit(const QString &what, const std::function<void(ReportTemplate &)> &change);
    // Replaces the design as one undoable step (undo, redo, 打开报表).
    void setDesign(const ReportTemplate &t);

    // The built-in actions: 301 page setup, 307 table title, 306 data format of the current
    // column. Each opens its dialog; OK applies it as one edit.
    void runAction(int code);
    // 打开报表: a template file chosen in the dialog becomes the design.
    void openTemplate();
    // 保存报表: the design checked, committed into the report object and stored in bb.bg; when
    // the entry's file is a template of 报表文件 the user is asked whether to replace it too.
    // False when nothing was stored (no row, a refused design).
    bool saveToList();
    // 另存报表: the design committed and written to a file chosen in the dialog; bb unchanged.
    bool saveTemplateAs();
    // OK and the close box: asks about unsaved edits ("退出！是否保存当前报表文件？"); false when
    // the user chose 取消 (or Yes and the save failed) and the window stays open.
    bool finish();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class DesignCommand;
    void apply(const ReportTemplate &t); // shows t without recording it
    void refreshColumns();
    void refreshPreview();
    void columnEdited(int row, int column);
    void addColumn();
    void removeColumn();
    void moveColumn(int by);
    void moveColumnTo(int from, int to);
    // 合并标题: the selected neighbouring columns under one heading cell; 取消合并: the current
    // column's heading cell split again.
    void mergeHeadings();
    void splitHeading();
    // The fields a column may show: "" (an empty column), "#" and the table's fields.
    QStringList fieldList() const;

    budget::BudgetDocument &m_doc;
    Report &m_report;
    QString m_entry;
    QString m_prefix; // the single project's "[项目编号]" the title carries while shown
    ReportTemplate m_design;
    Report *m_previewReport;
    ReportViewer *m_viewer;
    QTableWidget *m_columns;
    QUndoStack *m_undo;
    bool m_refreshing = false;
};

} // namespace telvanta::reports
