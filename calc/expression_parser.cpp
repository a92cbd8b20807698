/*
 * Evaluates arithmetic text by recursive descent. ParseNumExp handles + and -, ParseTerm handles *
 * and /, ParseValue reads a sign and brackets, and ParseAtom reads numbers, function calls and
 * named constants. Every level moves one shared cursor, m_position, which starts at 1. The first
 * failure is kept in m_error, and each level returns false up the chain. Constants are kept as
 * upper-cased names, starting with PI.
 */
#include "calc/expression_parser.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace telvanta::calc {

using namespace Qt::StringLiterals;

namespace {

// The constant "PI" holds this 15-digit value, not the double nearest to π.
constexpr double kPi = 3.14159265358979;
// Degrees to radians for SIN and COS: 3.14159265358979 / 180.
constexpr double kDegree = 0.017453292519943278;
// Deeper nesting of brackets is refused instead of exhausting the stack.
constexpr int kMaxDepth = 500;

// Function names that AddConstant refuses, so none of them can also be defined as a constant.
const QStringList &reservedNames()
{
    static const QStringList names{u"SIN"_s, u"COS"_s, u"ABS"_s, u"TAN"_s,  u"ATN"_s, u"EXP"_s,
                                   u"LOG"_s, u"INT"_s, u"FIX"_s, u"SQRT"_s, u"SQR"_s};
    return names;
}

ParserError error(ParserErrorCode code, const QString &message)
{
    return ParserError{code, message};
}

} // namespace

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isNameChar(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
}

clsExpressionParser::clsExpressionParser()
{
    m_constants.append({u"PI"_s, kPi});
}

// Resets the cursor, depth and error, so one parser can evaluate many expressions in turn. A
// failure returns 0, which looks like a real result; only m_error tells them apart. For example,
// "2)" parses 2, both loops stop at the ')', and the leftover text gives Syntax Error.
double clsExpressionParser::ParseExpression(const QString &expression)
{
    m_expression = expression;
    m_position = 1;
    m_tokenLength = 0;
    m_depth = 0;
    m_error.reset();
    skipBlanks();
    double value = 0;
    if (!ParseNumExp(value))
        return 0;
    skipBlanks();
    if (!atEnd()) {
        fail(ParserErrorCode::SyntaxError, u"Syntax Error"_s);
        return 0;
    }
    return value;
}

// The checks run in order: empty, first letter, name characters, duplicate, reserved word. The
// first check that fails is returned and nothing is added. Because the name is trimmed and
// upper-cased, " pi " collides with PI.
std::optional<ParserError> clsExpressionParser::AddConstant(const QString &name, double value)
{
    const QString key = name.trimmed().toUpper();
    if (key.isEmpty())
        return error(ParserErrorCode::InvalidConstantName, u"Constant name cannot be null"_s);
    if (!isAsciiLetter(key.at(0)))
        return error(ParserErrorCode::InvalidConstantName,
                     u"Constant name must begin with a letter"_s);
    for (const QChar c : key) {
        if (!isNameChar(c))
            return error(ParserErrorCode::InvalidConstantName, u"Invalid constant name"_s);
    }
    if (findConstant(key) >= 0)
        return error(ParserErrorCode::ConstantExists, u"The constant already exists"_s);
    if (reservedNames().contains(key))
        return error(ParserErrorCode::ReservedWord, u"The name is a reserved word"_s);
    m_constants.append({key, value});
    return std::nullopt;
}

std::optional<ParserError> clsExpressionParser::RemoveConstant(const QString &name)
{
    const QString key = name.trimmed().toUpper();
    const qsizetype index = findConstant(key);
    if (index < 0)
        return error(ParserErrorCode::UnknownConstant,
                     u"Constant name "_s + key + u" does not exist"_s);
    m_constants.removeAt(index);
    return std::nullopt;
}

// Removes every constant, PI included, so afterwards PI is unknown until it is added again.
void clsExpressionParser::clsConstant()
{
    while (!m_constants.isEmpty())
        m_constants.removeLast();
}

std::optional<double> clsExpressionParser::constant(const QString &name) const
{
    const qsizetype index = findConstant(name.trimmed().toUpper());
    if (index < 0)
        return std::nullopt;
    return m_constants.at(index).second;
}

qsizetype clsExpressionParser::findConstant(const QString &upperName) const
{
    for (qsizetype i = 0; i < m_constants.size(); ++i) {
        if (m_constants.at(i).first == upperName)
            return i;
    }
    return -1;
}

// Recognises the operator at the current position without consuming it.
clsExpressionParser::Op clsExpressionParser::currentOperator()
{
    // Position i becomes Op value i + 1, so the order of this table must match Op's operator
    // values. m_tokenLength is 1 only after a match, and consumeOperator advances by it, so each
    // consume must come right after the currentOperator call that recognised the token.
    static const QChar table[] = {u'+', u'-', u'*', u'/', u'(', u')'};
    m_tokenLength = 0;
    if (atEnd())
        return Op::None;
    const QChar c = current();
    for (int i = 0; i < 6; ++i) {
        if (c == table[i]) {
            m_tokenLength = 1;
            return static_cast<Op>(i + 1);
        }
    }
    return Op::None;
}

void clsExpressionParser::consumeOperator()
{
    m_position += m_tokenLength;
    skipBlanks();
}

void clsExpressionParser::skipBlanks()
{
    while (!atEnd() && (current() == u' ' || current() == u'\t'))
        ++m_position;
}

bool clsExpressionParser::fail(ParserErrorCode code, const QString &message)
{
    if (!m_error)
        m_error = error(code, message);
    return false;
}

// A result that left the range of a double ends the parse.
bool clsExpressionParser::checked(double value, double &out)
{
    if (!std::isfinite(value))
        return fail(ParserErrorCode::Overflow, u"Overflow"_s);
    out = value;
    return true;
}

// expression: term { ("+" | "-") term }
bool clsExpressionParser::ParseNumExp(double &out)
{
    // Counts the active ParseNumExp frames. The top-level call and each bracket or function
    // argument add one, so at most 499 brackets can be nested before Out of stack space. The
    // destructor also undoes the count on early returns.
    struct DepthGuard
    {
        int &depth;
        explicit DepthGuard(int &d)
            : depth(++d)
        {
        }
        ~DepthGuard() { --depth; }
    } guard(m_depth);
    if (m_depth > kMaxDepth)
        return fail(ParserErrorCode::OutOfStackSpace, u"Out of stack space"_s);
    double value = 0;
    if (!ParseTerm(value))
        return false;
    while (!atEnd()) {
        const Op op = currentOperator();
        // Any character that is not one of the six operators ends the parse: "2 3" reads 2, skips
        // the blank and fails on the 3.
        if (op == Op::None)
            return fail(ParserErrorCode::SyntaxError, u"Syntax Error"_s);
        // A ')' ends this level so the caller that opened the bracket can consume it. A '(' also
        // ends the level, and it is later rejected as leftover text.
        if (op != Op::Plus && op != Op::Minus)
            break;
        consumeOperator();
        double term = 0;
        if (!ParseTerm(term))
            return false;
        // Left-associative: "10-2-3" computes (10-2)-3 = 5. A sum that leaves the double range
        // fails as Overflow.
        if (!checked(op == Op::Plus ? value + term : value - term, value))
            return false;
    }
    out = value;
    return true;
}

// term: value { ("*" | "/") value }
bool clsExpressionParser::ParseTerm(double &out)
{
    double value = 0;
    if (!ParseValue(value))
        return false;
    while (!atEnd()) {
        const Op op = currentOperator();
        if (op == Op::None)
            return fail(ParserErrorCode::SyntaxError, u"Syntax Error"_s);
        if (op != Op::Times && op != Op::Divide)
            break;
        consumeOperator();
        double factor = 0;
        if (!ParseValue(factor))
            return false;
        // Only an exact zero divisor is refused, minus zero included; a tiny divisor that makes
        // the quotient overflow fails in checked.
        if (op == Op::Divide && factor == 0)
            return fail(ParserErrorCode::DivisionByZero, u"Division by Zero!"_s);
        if (!checked(op == Op::Times ? value * factor : value / factor, value))
            return false;
    }
    out = value;
    return true;
}

// value: [ "+" | "-" ] ( "(" expression ")" | atom )
bool clsExpressionParser::ParseValue(double &out)
{
    // Only one sign is taken. "-(1+2)" gives -3 and "-2*3" gives -6, but in "--2" the second '-'
    // reaches ParseAtom, which fails with Syntax Error.
    double factor = 1;
    const Op sign = currentOperator();
    if (sign == Op::Minus || sign == Op::Plus) {
        factor = sign == Op::Minus ? -1 : 1;
        consumeOperator();
    }
    double operand = 0;
    if (currentOperator() == Op::Open) {
        consumeOperator();
        if (!ParseNumExp(operand))
            return false;
        if (currentOperator() != Op::Close)
            return fail(ParserErrorCode::CloseBracketExpected, u"')' Expected"_s);
        consumeOperator();
    } else if (!ParseAtom(operand)) {
        return false;
    }
    out = factor * operand;
    return true;
}

// atom: number | name "(" expression ")" | name
bool clsExpressionParser::ParseAtom(double &out)
{
    if (atEnd())
        return fail(ParserErrorCode::SyntaxError, u"Syntax Error"_s);

    // A number is digits with at most one point and no exponent; ".5" starts without a digit and
    // ends in Syntax Error. from_chars reports a digit string too large for a double, which
    // becomes Overflow.
    if (isAsciiDigit(current())) {
        std::string text;
        bool point = false;
        while (!atEnd() && (isAsciiDigit(current()) || current() == u'.')) {
            if (current() == u'.') {
                if (point)
                    return fail(ParserErrorCode::SyntaxError, u"Syntax Error"_s);
                point = true;
            }
            text.push_back(static_cast<char>(current().unicode()));
            ++m_position;
        }
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || !std::isfinite(value))
            return fail(ParserErrorCode::Overflow, u"Overflow"_s);
        skipBlanks();
        out = value;
        return true;
    }

    if (isAsciiLetter(current())) {
        const int start = m_position;
        while (!atEnd() && isNameChar(current()))
            ++m_position;
        // start is the name's first position and m_position is one past the name, both counted
        // from 1. In "2*PI", start 3 and end 5 give mid(2, 2), which is "PI".
        const QString name = m_expression.mid(start - 1, m_position - start);
        skipBlanks();
        // A bracket after a name makes it a call, even for a constant's name, so "PI(1)" fails as
        // an unknown function.
        if (currentOperator() == Op::Open) {
            consumeOperator();
            double argument = 0;
            if (!ParseNumExp(argument))
                return false;
            if (currentOperator() != Op::Close)
                return fail(ParserErrorCode::CloseBracketExpected, u"')' Expected"_s);
            consumeOperator();
            return callFunction(name, argument, out);
        }
        const auto value = constant(name);
        if (!value)
            return fail(ParserErrorCode::UnknownConstant,
                        u"Constant name "_s + name + u" does not exist"_s);
        out = *value;
        return true;
    }

    return fail(ParserErrorCode::SyntaxError, u"Syntax Error"_s);
}

// Names are compared without regard to case, so "sin(30)" works. SIN and COS take degrees, while
// TAN and ATN work in radians. SQR squares its argument, and SQRT takes the root of the absolute
// value, so SQRT(-9) is 3. INT rounds down and FIX rounds toward zero: INT(-2.5) is -3, FIX(-2.5)
// is -2.
bool clsExpressionParser::callFunction(const QString &name, double x, double &out)
{
    const QString key = name.trimmed().toUpper();
    double result = 0;
    if (key == u"SIN"_s) {
        result = std::sin(x * kDegree);
    } else if (key == u"COS"_s) {
        result = std::cos(x * kDegree);
    } else if (key == u"TAN"_s) {
        result = std::tan(x);
    } else if (key == u"ATN"_s) {
        result = std::atan(x);
    } else if (key == u"ABS"_s) {
        result = std::fabs(x);
    } else if (key == u"SQR"_s) {
        result = x * x;
    } else if (key == u"SQRT"_s) {
        result = std::sqrt(std::fabs(x));
    } else if (key == u"LOG"_s) {
        // LOG is the natural logarithm and refuses zero and negative arguments. For the other
        // functions, checked catches a non-finite result such as EXP(1000).
        if (x <= 0)
            return fail(ParserErrorCode::InvalidArgument, u"Invalid procedure call or argument"_s);
        result = std::log(x);
    } else if (key == u"EXP"_s) {
        result = std::exp(x);
    } else if (key == u"INT"_s) {
        result = std::floor(x);
    } else if (key == u"FIX"_s) {
        result = std::trunc(x);
    } else {
        return fail(ParserErrorCode::UnknownFunction, u"Function "_s + name + u" Does not exist"_s);
    }
    return checked(result, out);
}

} // namespace telvanta::calc
