// The graphic formula calculator's computation: the variable table, the computation text with
// the values in place, the value of the formula and the quantity record of a quantity line.

#include "calculators/graphic_formula.h"

#include "base/rounding.h"
#include "calc/formula_evaluator.h"

#include <QRegularExpression>

namespace telvanta::calculators {

using namespace Qt::StringLiterals;

namespace {

// Only A–Z and a–z can start a name; any other letter, including a non-ASCII one, is copied
// through by substituteVariables as an ordinary character.
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A character the parser reads as part of a name.
bool isNameChar(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
}

// The count as a number; a blank count is 1.
std::optional<double> countValue(const QString &count)
{
    // Blank or whitespace-only text gives 1, so a computation without a count is not multiplied;
    // any other text goes to calc::readNumber, which gives nothing when the text is not a number.
    if (count.trimmed().isEmpty())
        return 1.0;
    return calc::readNumber(count);
}

} // namespace

VariableTable::VariableTable() = default;

VariableTable VariableTable::fromClipText(const QString &text)
{
    VariableTable table;
    QString rows = text;
    // "\r\n" is folded first so it does not split into an extra empty row; then each lone "\n"
    // becomes "\r" as well. For example, "a\tb\r\nc" gives the rows "a\tb" and "c".
    rows.replace(u"\r\n"_s, u"\r"_s);
    rows.replace(u'\n', u'\r');
    const QStringList lines = rows.split(u'\r');
    // Rows after the third and cells after the fifteenth are dropped; rows or cells that are
    // missing keep their default empty QString.
    for (int r = 0; r < Rows && r < lines.size(); ++r) {
        const QStringList cells = lines.at(r).split(u'\t');
        for (int c = 0; c < Columns && c < cells.size(); ++c)
            table.m_cells[r][c] = cells.at(c);
    }
    return table;
}

QString VariableTable::toClipText() const
{
    QStringList rows;
    for (const auto &row : m_cells)
        rows << QStringList(row.begin(), row.end()).join(u'\t');
    // Every row has fifteen cells, because m_cells has a fixed size. Rows are joined by "\r" with
    // no trailing separator, so fromClipText reads the text back into the same cells.
    return rows.join(u'\r');
}

QString VariableTable::cell(int row, int column) const
{
    // An index out of range gives an empty string and never touches m_cells.
    if (row < 0 || row >= Rows || column < 0 || column >= Columns)
        return QString();
    return m_cells[row][column];
}

void VariableTable::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= Rows || column < 0 || column >= Columns)
        return;
    // A cell never holds the separators of the clip text it is stored in.
    QString clean = text;
    clean.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    m_cells[row][column] = clean;
}

void VariableTable::setValueCaption()
{
    // Unlike setCell, this writes straight into the caption cell of the value row, with no range
    // check or cleaning.
    m_cells[ValueRow][0] = u"数值"_s;
}

void VariableTable::clearValues()
{
    // Column 0 is kept because it holds the row caption, not a value.
    for (int c = 1; c < Columns; ++c)
        m_cells[ValueRow][c].clear();
}

QList<Variable> namedVariables(const VariableTable &table)
{
    QList<Variable> variables;
    // Column 0 is the caption column and is skipped. name() trims, so a name of only spaces counts
    // as empty. The value is passed on untrimmed, as typed.
    for (int c = 1; c < VariableTable::Columns; ++c) {
        if (!table.name(c).isEmpty())
            variables.append({table.name(c), table.value(c)});
    }
    return variables;
}

std::optional<QString> operandText(const QString &value)
{
    const QString typed = value.trimmed();
    const std::optional<double> number = calc::readNumber(typed);
    if (!number)
        return std::nullopt;
    // calc::readNumber alone decides whether the value is a number; the pattern only picks the
    // text form. Plain unsigned decimals such as "3" or "2.5" stay as typed, and anything else
    // readNumber accepts is rewritten by plainDecimal. A negative value is bracketed, so with b =
    // -2 the formula "a-b" becomes "a-(-2)".
    static const QRegularExpression parserNumber(u"^[0-9]+(\\.[0-9]*)?$"_s);
    if (parserNumber.match(typed).hasMatch())
        return typed;
    const QString plain = plainDecimal(*number);
    return *number < 0 ? u'(' + plain + u')' : plain;
}

QString substituteVariables(const QString &formula, const QList<Variable> &variables)
{
    QString text;
    text.reserve(formula.size() * 2);
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar c = formula.at(i);
        // A digit or a dot starts a number token that also takes the name characters and dots
        // stuck to it, so no part of "2a" or "1.5e3" is looked up as a variable.
        if (isAsciiDigit(c) || c == u'.') {
            // A number, with whatever name characters stick to it, is never a variable.
            qsizetype end = i;
            while (end < formula.size() && (isNameChar(formula.at(end)) || formula.at(end) == u'.'))
                ++end;
            text += formula.mid(i, end - i);
            i = end;
            continue;
        }
        // Operators, brackets, spaces and non-ASCII characters are copied one at a time.
        if (!isAsciiLetter(c)) {
            text += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < formula.size() && isNameChar(formula.at(end)))
            ++end;
        const QString name = formula.mid(i, end - i);
        QString replacement = name;
        // A linear scan in list order that ignores case: with a variable A, both "a" and "A" in
        // the formula are replaced.
        for (const Variable &v : variables) {
            if (v.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // A blank value is shown as "0", which matches compute binding a blank value as 0.
            // When operandText gives nothing because the value is not a number, the name is kept
            // as written in the formula.
            const QString value = v.value.trimmed().isEmpty() ? u"0"_s : v.value;
            if (const std::optional<QString> operand = operandText(value))
                replacement = *operand;
            break; // the first variable of a name is the one bound
        }
        text += replacement;
        i = end;
    }
    return text;
}

QString QuantityRecord::toText() const
{
    // Fields are written as they stand, with no escaping, and parse splits on ":" again. For
    // example, name Box, formula a*b, a=2 and count 3 give "Box:a*b:a=2:sl:3".
    QString text = name + u':' + formula + u':';
    for (const Variable &v : values)
        text += v.name + u'=' + v.value + u':';
    return text + u"sl:"_s + count;
}

std::optional<QString> QuantityRecord::valueOf(const QString &variable) const
{
    for (const Variable &v : values) {
        // The name asked for is trimmed, and parse trims the stored names; the first match wins.
        if (v.name.compare(variable.trimmed(), Qt::CaseInsensitive) == 0)
            return v.value;
    }
    return std::nullopt;
}

std::optional<QuantityRecord> QuantityRecord::parse(const QString &text)
{
    // The name ends at the first colon. The rest is split on ":", and its first field is the
    // formula text.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    QuantityRecord record;
    record.name = text.left(colon);
    const QStringList fields = text.mid(colon + 1).split(u':');
    record.formula = fields.value(0);
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        // "sl" marks the count. The fields after it are joined back with ":" so a count containing
        // a colon is kept whole. A record with no "sl" field leaves the count empty.
        if (field == u"sl"_s) {
            record.count = fields.mid(i + 1).join(u':');
            break;
        }
        const qsizetype eq = field.indexOf(u'=');
        // A field with no "=", or one that starts with "=" (an empty name), is skipped; "x" and
        // "=5" add nothing.
        if (eq > 0)
            record.values.append({field.left(eq).trimmed(), field.mid(eq + 1)});
    }
    return record;
}

double GraphicCalculator::jsbl(const QString &text)
{
    // The parser's raw value goes through roundHalfAway to two places; compute multiplies by the
    // count only after this rounding.
    const double value = m_parser.ParseExpression(text);
    return roundHalfAway(value, 2);
}

GraphicComputation GraphicCalculator::compute(const QString &name, const QString &formula,
                                              const QList<Variable> &variables,
                                              const QString &count)
{
    GraphicComputation computation;
    computation.record.name = name;
    computation.record.formula = formula;
    // The record keeps the trimmed count, or "1" when the count is blank, so a stored record
    // always has a count to read back.
    computation.record.count = count.trimmed().isEmpty() ? u"1"_s : count.trimmed();

    // Constants from an earlier compute are removed first, so a variable taken out of the table
    // cannot keep its old value.
    m_parser.clsConstant();
    QList<Variable> bound;
    for (const Variable &v : variables) {
        if (v.name.trimmed().isEmpty())
            continue;
        // The same trimmed text, with a blank one turned into "0", is both bound and recorded.
        const QString value = v.value.trimmed().isEmpty() ? u"0"_s : v.value.trimmed();
        if (const std::optional<double> number = calc::readNumber(value))
            std::ignore = m_parser.AddConstant(v.name,
                                               *number); // a name the parser refuses stays unbound
        // Each named variable is recorded, including one whose value was not read as a number, so
        // the record keeps what was typed.
        bound.append({v.name.trimmed(), value});
    }
    computation.record.values = bound;

    // With a blank formula the record is still filled, but the text stays empty and the result
    // stays 0.
    if (formula.trimmed().isEmpty())
        return computation;
    computation.text = substituteVariables(formula, bound);
    // The result comes from evaluating the formula against the bound constants, not from the
    // substituted text; the text is for display and the record.
    computation.result = jsbl(formula);
    const std::optional<double> times = countValue(count);
    // Only a count above 1 multiplies. A count of 1, 0 or below, or one that is not a number,
    // leaves text and result as they are. Example: formula a*b with a=2, b=3 and count "4" gives
    // the text "(2*3)*4" and the result 24.
    if (times && *times > 1) {
        computation.text = u'(' + computation.text + u")*"_s
                           + operandText(computation.record.count).value_or(computation.record.count);
        computation.result = *times * computation.result;
    }
    return computation;
}

QString resultText(double value)
{
    return format(value, 2);
}

} // namespace telvanta::calculators
