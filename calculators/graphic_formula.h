#pragma once

#include "calc/expression_parser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace telvanta::calculators {

// The variable table of a graphic formula (grid msgs): fifteen columns, column 0 the row
// captions, columns 1 to 14 one variable each; row 0 the variable's caption (what it measures),
// row 1 its name in the formula, row 2 its value (caption "数值"). Kept in the library's bt1 as
// clip text: cells separated by tabs, rows by carriage returns.
class VariableTable
{
public:
    static constexpr int Columns = 15;
    static constexpr int Rows = 3;
    enum Row { CaptionRow = 0, NameRow = 1, ValueRow = 2 };

    VariableTable();
    // Reads bt1; rows may also end in "\r\n" or "\n". Missing cells are empty, extra ones dropped.
    static VariableTable fromClipText(const QString &text);
    // bt1 as stored: three rows of fifteen cells.
    QString toClipText() const;

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QString caption(int column) const { return cell(CaptionRow, column); }
    QString name(int column) const { return cell(NameRow, column).trimmed(); }
    QString value(int column) const { return cell(ValueRow, column); }
    void setValue(int column, const QString &text) { setCell(ValueRow, column, text); }
    // Column 0 of row 2 reads "数值".
    void setValueCaption();
    // A column whose caption is empty is hidden outside the definition mode.
    bool isShown(int column) const { return !caption(column).trimmed().isEmpty(); }
    void clearValues();

private:
    std::array<std::array<QString, Columns>, Rows> m_cells;
};

// One variable as the computation takes it: its name in the formula and the value typed.
struct Variable
{
    QString name;
    QString value;
};

// The variables of a table that have a name, in column order.
QList<Variable> namedVariables(const VariableTable &table);

// A value as the formula's text shows it: the number as typed when the parser reads it so
// ("2.5", "3"), else its plain decimal form, a negative one in brackets ("(-2)"), so that the
// computation text evaluates to what the constants give. Nothing when the value is not a number.
std::optional<QString> operandText(const QString &value);

// The computation text: every name of the formula that is one of the variables (compared
// without regard to case) replaced by the variable's value. Only whole names are replaced: with
// the variables a and ab, "ab*b" keeps ab for the value of ab, and a variable s leaves SQR, r1
// or a name inside a number alone. A variable whose value is not a number is left as its name.
QString substituteVariables(const QString &formula, const QList<Variable> &variables);

// The quantity record the calculator leaves in a quantity line's 公式: the formula name, ":", the
// formula text, ":", name "=" value ":" for each variable, "sl:" and the count, e.g.
// "矩形面积:a*b:a=2:b=3:sl:1".
struct QuantityRecord
{
    QString name;
    QString formula;
    QList<Variable> values;
    QString count;

    QString toText() const;
    // The value recorded for a variable (name compared without regard to case); nothing when
    // the record has none.
    std::optional<QString> valueOf(const QString &variable) const;
    // Reads a record; nothing when the text has no ":" (a line the calculator did not write).
    // Fields are taken whole, so a variable b never reads the value of ab.
    static std::optional<QuantityRecord> parse(const QString &text);
};

// What 计算 gives.
struct GraphicComputation
{
    QString text; // 计算过程: the formula with the values in place, "(…)*count" for a count
    double result = 0; // 结果: the formula's value to two decimals, times the count
    QuantityRecord record;
};

// The calculator's own expression parser with the variables of a formula bound as constants.
class GraphicCalculator
{
public:
    // jsbl: the value of an expression with the constants defined now, to two decimals ("0.00");
    // 0 when it is not valid.
    double jsbl(const QString &text);

    // 计算: removes every constant (PI too), binds each named variable (a blank value as "0"; a
    // value that is not a number stays unbound, so a formula using it gives 0), then computes
    // the formula. A count above 1 multiplies the rounded value. `count` empty counts as 1.
    GraphicComputation compute(const QString &name, const QString &formula,
                               const QList<Variable> &variables, const QString &count);

    calc::clsExpressionParser &parser() { return m_parser; }

private:
    calc::clsExpressionParser m_parser;
};

// The display of a result: two decimals.
QString resultText(double value);

} // namespace telvanta::calculators
