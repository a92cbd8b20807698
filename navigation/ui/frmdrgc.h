#pragma once

#include "navigation/reference_data.h"

#include <QDialog>

#include <functional>

class QTableWidget;
class QTreeWidget;

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::navigation {

// Frmdrgc "引用其他工程文件数据": copies quota rows of table 3甲 of another project file, with their
// quota contents, into the single project shown. The other file stays open (read-only) while the
// window is.
class Frmdrgc : public QDialog
{
    Q_OBJECT

public:
    Frmdrgc(budget::BudgetDocument &doc, QWidget *parent = nullptr);
    ~Frmdrgc() override;

    // The budget window's current grid row (from 1), where the copies land.
    std::function<int()> currentRow;
    // After a copy: the budget window shows table three again when it is the view shown.
    std::function<void()> copied;

    // Asks for the other file ("引用通信工程文件数据") and opens it; false when none was chosen or
    // it is not a project file (the window then stays empty).
    bool chooseFile();
    // Opens the other file and fills the tree (the first single project shown).
    bool openFile(const QString &path);
    // A click on tree node `index`: its rows are shown (a node without rows keeps the ones shown).
    void showNode(int index);
    // Selects grid rows first … last (from 0, in either direction).
    void selectRows(int first, int last);

    QTreeWidget *tree() const { return m_tree; }
    QTableWidget *grid() const { return m_grid; }
    void accept() override;
    void done(int result) override;

private:
    budget::BudgetDocument &m_doc;
    OtherProjectFile m_other;
    document::ProjectTree m_nodes;
    QList<QuotaRow> m_rows;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_grid = nullptr;
};

} // namespace telvanta::navigation
