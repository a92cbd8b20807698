#pragma once

#include "import/price_table_replace.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvanta {
class Prompt;
}

namespace telvanta::imports {

// "选择价格表" (miEdrjg): walks through the materials of the table-four view shown and offers the
// entries of an outside price table for each, exact matches above and similar names below; a
// double click writes the entry into the material everywhere. Closing recomputes table four and
// tells how many replacements were made.
class Frmfindjg : public QDialog
{
    Q_OBJECT

public:
    Frmfindjg(budget::BudgetDocument &doc, Prompt &prompt, const QString &table,
              QWidget *parent = nullptr);

    // Runs after a closing that recomputed table four (the view is shown again).
    void setReload(std::function<void()> reload) { m_reload = std::move(reload); }

    // The price table asked through "打开价格表"; false (the window is then not shown) when the
    // person chose none or it could not be read (said why). Then "下一个" is pressed.
    bool choosePriceTable();
    // The price table already read; the walk starts with "下一个".
    void start(PriceTable prices);

    void nextMaterial();
    void previousMaterial();
    // 查询(&F): the free search into the lower grid.
    void search();
    // A double click on row `row` (0-based) of the upper (exact) or lower grid.
    void replaceFrom(bool exactGrid, int row);

    int replacements() const { return m_count; }
    QLineEdit *materialBox() const { return m_before; }
    QTableWidget *exactGrid() const { return m_exact; }
    QTableWidget *similarGrid() const { return m_similar; }
    QCheckBox *autoNext() const { return m_autoNext; }
    QLineEdit *codeBox() const { return m_code; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *modelBox() const { return m_model; }

protected:
    void done(int result) override;

private:
    void step(MaterialWalk::Step result);
    void fill(QTableWidget *grid, const QList<PriceEntry> &entries);

    budget::BudgetDocument &m_doc;
    Prompt &m_prompt;
    MaterialWalk m_walk;
    PriceTable m_prices;
    QList<PriceEntry> m_exactEntries;
    QList<PriceEntry> m_similarEntries;
    int m_count = 0;
    bool m_finished = false;
    std::function<void()> m_reload;

    QLineEdit *m_before = nullptr;
    QTableWidget *m_exact = nullptr;
    QTableWidget *m_similar = nullptr;
    QCheckBox *m_autoNext = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_model = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

} // namespace telvanta::imports
