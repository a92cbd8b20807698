#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace telvanta::calc {

// The characters the parser reads: a name starts with an ASCII letter and goes on with letters,
// digits and "_"; a number is ASCII digits.
bool isAsciiLetter(QChar c);
bool isAsciiDigit(QChar c);
bool isNameChar(QChar c);

// The failures of the expression parser, with the numbers the calculators know them by.
enum class ParserErrorCode : quint32 {
    SyntaxError = 0x80040201,          // "Syntax Error"
    DivisionByZero = 0x80040202,       // "Division by Zero!"
    CloseBracketExpected = 0x80040203, // "')' Expected"
    InvalidConstantName = 0x80040204,  // null, not beginning with a letter, or a bad character
    UnknownFunction = 0x80040205,      // "Function NAME Does not exist"
    ReservedWord = 0x80040206,         // "The name is a reserved word"
    ConstantExists = 0x80040207,       // "The constant already exists"
    UnknownConstant = 0x80040208,      // "Constant name NAME does not exist"
    // Failures of the arithmetic itself, numbered as the runtime numbers them.
    InvalidArgument = 5,  // "Invalid procedure call or argument": LOG of 0 or of a negative number
    Overflow = 6,         // "Overflow": a number or a result beyond the range of a double
    OutOfStackSpace = 28, // "Out of stack space": brackets nested deeper than the parser allows
};

struct ParserError
{
    ParserErrorCode code;
    QString message;

    quint32 number() const { return static_cast<quint32>(code); }
};

// clsExpressionParser: evaluates an arithmetic expression typed by the user: numbers, named
// constants (case-insensitive, "PI" predefined), + - * /, round brackets, one unary sign per
// value and the functions SIN COS TAN ATN ABS SQR SQRT LOG EXP INT FIX. Recursive descent; the
// calculators hold one parser each and bind their variables as constants.
class clsExpressionParser
{
public:
    clsExpressionParser();

    // ParseExpression: the value of the expression, or 0 when it is not valid; the failure is then
    // kept in LastError() and LastErrorPosition() tells where parsing stopped.
    double ParseExpression(const QString &expression);

    // AddConstant: defines a constant under the trimmed, upper-cased name. A rejected name
    // defines nothing and is reported.
    [[nodiscard]] std::optional<ParserError> AddConstant(const QString &name, double value);
    // RemoveConstant: removes the constant of that (trimmed, upper-cased) name.
    [[nodiscard]] std::optional<ParserError> RemoveConstant(const QString &name);
    // clsConstant: removes every constant, "PI" included, the last defined first.
    void clsConstant();

    // LastErrorPosition: 1-based position of the next character to read; after a failure, the
    // character where parsing stopped.
    int LastErrorPosition() const { return m_position; }
    // The failure of the last ParseExpression, if it failed.
    const std::optional<ParserError> &LastError() const { return m_error; }

    // The value of a defined constant (name compared case-insensitively).
    std::optional<double> constant(const QString &name) const;

private:
    enum class Op { None = 0, Plus, Minus, Times, Divide, Open, Close };

    Op currentOperator();
    void consumeOperator();
    void skipBlanks();
    bool atEnd() const { return m_position > m_expression.size(); }
    QChar current() const { return m_expression.at(m_position - 1); }
    bool fail(ParserErrorCode code, const QString &message);
    bool checked(double value, double &out);

    bool ParseNumExp(double &out);
    bool ParseTerm(double &out);
    bool ParseValue(double &out);
    bool ParseAtom(double &out);
    bool callFunction(const QString &name, double argument, double &out);

    qsizetype findConstant(const QString &upperName) const;

    QString m_expression;
    int m_position = 1;
    int m_tokenLength = 0;
    int m_depth = 0; // nesting of expressions being parsed (brackets, function arguments)
    std::optional<ParserError> m_error;
    QList<QPair<QString, double>> m_constants; // upper-cased name, value; in order of definition
};

} // namespace telvanta::calc
