#pragma once

#include "budget/detail_edits.h"
#include "calculators/graphic_formula.h"

#include <QByteArray>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace telvanta {
class Prompt;
namespace store {
class Database;
}
} // namespace telvanta

namespace telvanta::calculators {

// Forgs: the graphic formula calculator "图形公式计算". The tree of the library's formulas by
// category, the shape's picture, the variable table (grid msgs), 计算 with the count and the
// result. Opened from the command bar it only computes; opened for a quantity line it shows the
// line's record and gives back the line as computed. Double-clicking the variable table switches
// the definition mode, in which the formula text, the variable table and the picture (double
// click on it) are stored into the library. Closing only hides it.
class Forgs : public QDialog
{
    Q_OBJECT

public:
    Forgs(store::Database &library, Prompt &prompt, QWidget *parent = nullptr);

    // Fills the tree from the library (gs) and shows its first formula.
    void loadFormulas();
    // xsgs: shows the named formula (picture, name, formula text, variable table) and selects
    // its node; computation text and result are emptied.
    void xsgs(const QString &name);

    // From the command bar: shown, not modal; 计算 writes nothing.
    void showFromCommandBar();
    // From a quantity line (gs kind 6): filled from the line's record and shown modally; the
    // line as computed, nothing when closed without 计算.
    std::optional<budget::QuantityLine> editLine(const budget::QuantityLine &line);
    // The filling editLine does before it shows the window: the record's formula, values and
    // count, the line's 计算式 and 工程量.
    void fillFromLine(const budget::QuantityLine &line);
    // The result for the line after 计算 (editLine's answer).
    std::optional<budget::QuantityLine> computedLine() const { return m_written; }

    // 计算.
    void compute();

    bool definitionMode() const { return m_definition; }
    // Switches the definition mode; leaving it stores the formula shown.
    void setDefinitionMode(bool on);
    // The definition mode's picture: an image file, kept as PNG; a message when it cannot be
    // read. False when nothing changed.
    bool setPictureFile(const QString &path);
    // Stores the formula shown as the definition mode edits it (jsgs, bt1, pic).
    bool storeShown();

    QTreeWidget *tree() const { return m_tree; }
    QTableWidget *variableGrid() const { return m_grid; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *formulaBox() const { return m_formula; }
    QLineEdit *computationBox() const { return m_computation; }
    QLineEdit *countBox() const { return m_count; }
    QLineEdit *resultBox() const { return m_result; }
    QLabel *pictureBox() const { return m_picture; }
    QPushButton *computeButton() const { return m_compute; }
    QString shownFormula() const { return m_shown; }
    // Sets the value of the variable named `name` (row 2 of its column); false when the formula
    // has no such variable.
    bool setValue(const QString &name, const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void selectNode(const QString &name);
    void nodeChanged(QTreeWidgetItem *current);
    void showTable(const VariableTable &table);
    VariableTable tableFromGrid() const;
    void applyColumnVisibility();
    void showPicture();
    void choosePicture();

    store::Database &m_library;
    Prompt &m_prompt;
    GraphicCalculator m_calculator;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_mode = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_formula = nullptr;
    QTableWidget *m_grid = nullptr;
    QLineEdit *m_computation = nullptr;
    QLineEdit *m_count = nullptr;
    QLineEdit *m_result = nullptr;
    QPushButton *m_compute = nullptr;

    QString m_shown; // the formula shown (gsmc), remembered for the definition mode's store
    QByteArray m_pictureData;
    bool m_definition = false;
    bool m_filling = false;
    std::optional<budget::QuantityLine> m_line; // the quantity line being computed for
    std::optional<budget::QuantityLine> m_written;
};

} // namespace telvanta::calculators
