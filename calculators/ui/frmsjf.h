#pragma once

#include "calculators/design_fee.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace telvanta {
class Prompt;
namespace budget {
class BudgetDocument;
}
} // namespace telvanta

namespace telvanta::calculators {

// Frmsjf: "勘察及设计费计算", the survey and design fee calculator, with the pages "勘察费计算"
// and "设计费计算", a view of DesignFeeCalculator: an edited field recomputes from that field on.
// With a project file open (project mode) it restores its state from the file, takes the design
// amount from the project's totals, and on closing asks "是否生成勘察设计费!": Yes stores the
// state, writes the table five line "勘察设计费" and computes tables five and one again.
class Frmsjf : public QDialog
{
    Q_OBJECT

public:
    // What the main window gives in project mode.
    struct Hooks
    {
        // Runs the write as one undoable step of the budget window named `name`; false when it
        // stored nothing. Without it the write runs directly.
        std::function<bool(const QString &name, const std::function<bool()> &write)> undoable;
        // Shows the budget window's current view again.
        std::function<void()> reload;
    };

    // `doc` null: no project, nothing is stored.
    Frmsjf(FeeData data, budget::BudgetDocument *doc, Prompt &prompt, Hooks hooks = {},
           QWidget *parent = nullptr);

    DesignFeeCalculator &calculator() { return m_calc; }
    bool projectMode() const { return m_doc != nullptr; }
    // Shows the model's fields again.
    void refresh();

    QTabWidget *pages() const { return m_pages; }
    QComboBox *serviceTypeBox() const { return m_type; }
    QComboBox *complexityBox() const { return m_complexity; }
    QComboBox *stageBox() const { return m_stage; }
    QLineEdit *quantityBox() const { return m_quantity; }
    QLineEdit *multiplierBox() const { return m_multiplier; }
    QLineEdit *surveyFeeBox() const { return m_surveyFee; }
    QLineEdit *amountFormulaBox() const { return m_amountFormula; }
    QLineEdit *designFeeBox() const { return m_designFee; }
    QTableWidget *adjustmentGrid() const { return m_adjustments; }
    QTableWidget *baseGrid() const { return m_baseTable; }
    QTableWidget *designGrid() const { return m_design; }
    // How the last close ended: the line written (true), no line (false); nothing when it did not
    // write.
    std::optional<bool> written() const { return m_written; }

    void done(int result) override;

private:
    QWidget *buildSurveyPage();
    QWidget *buildDesignPage();
    // A field that recomputes from itself on when the text it was entered with changed.
    QLineEdit *field(const QString &name, const std::function<void(const QString &)> &changed,
                     bool readOnly = false);
    void adjustmentEdited(int row, int column);
    void designEdited(int row, int column);
    // The close: asks, stores and writes (project mode).
    void finish();

    DesignFeeCalculator m_calc;
    budget::BudgetDocument *m_doc;
    Prompt &m_prompt;
    Hooks m_hooks;
    bool m_refreshing = false;
    bool m_finished = false;
    std::optional<bool> m_written;

    QTabWidget *m_pages = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_complexity = nullptr;
    QLabel *m_unit = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_baseFormula = nullptr;
    QLineEdit *m_basePrice = nullptr;
    QTableWidget *m_adjustments = nullptr;
    QLineEdit *m_adjustedFormula = nullptr;
    QLineEdit *m_adjustedPrice = nullptr;
    QComboBox *m_stage = nullptr;
    QLabel *m_ratio = nullptr;
    QLineEdit *m_surveyFormula = nullptr;
    QLineEdit *m_multiplier = nullptr;
    QLineEdit *m_surveyFee = nullptr;
    QLineEdit *m_amountFormula = nullptr;
    QLineEdit *m_amount = nullptr;
    QTableWidget *m_baseTable = nullptr;
    QLineEdit *m_designBaseFormula = nullptr;
    QLineEdit *m_designBase = nullptr;
    QTableWidget *m_design = nullptr;
    QLineEdit *m_designFee = nullptr;
};

} // namespace telvanta::calculators
