/*
 * Checks the expression parser both ways. Valid text must evaluate with no error kept. Invalid
 * text must return 0 and keep an error number, a message and a stop position, which LastError and
 * LastErrorPosition report. The constant table is tested through AddConstant, RemoveConstant,
 * constant and clsConstant, which decide which names ParseExpression resolves; names are trimmed
 * and matched without regard to case. Several tests reuse one parser across calls, so they also
 * check that each ParseExpression replaces the earlier error state.
 */
#include "calc/expression_parser.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using telvanta::calc::clsExpressionParser;
using telvanta::calc::ParserErrorCode;

namespace {

// One expression with the value it must reach. EXPECT_DOUBLE_EQ compares them, so a result only
// has to agree within a few units in the last place.
struct ValueCase
{
    const char16_t *expression;
    double value;
};

TEST(ExpressionParser, Values)
{
    // Cases worth noting: INT(-2.5) gives -3 while FIX(-2.5) gives -2, so INT rounds down and FIX
    // drops the fraction. SQRT(-16) gives 4. -SQR(2+1) gives -9, so the minus applies to the
    // squared value. "5." is accepted while ".5" is refused in the error table. pi matches in any
    // case and carries fourteen decimals.
    const ValueCase cases[] = {
        {u"1+2*3", 7},
        {u"(1+2)*3", 9},
        {u"8/4/2", 1},
        {u"2*-3", -6},
        {u"-(2+3)", -5},
        {u"+4", 4},
        {u" 1 +\t2 * 3 ", 7},
        {u"10-2-3", 5},
        {u"5.", 5},
        {u"1.5*2", 3},
        {u"SQR(3)", 9},
        {u"sqr(3)", 9},
        {u"SQRT(-16)", 4},
        {u"INT(-2.5)", -3},
        {u"FIX(-2.5)", -2},
        {u"INT(2.5)", 2},
        {u"ABS(-7)", 7},
        {u"ATN(1)*4", std::atan(1.0) * 4},
        {u"TAN(45)", std::tan(45.0)}, // radians
        {u"EXP(0)", 1},
        {u"LOG(1)", 0},
        {u"pi*2", 6.28318530717958},
        {u"Pi", 3.14159265358979},
        {u"SIN ( 90 )", 1},
        {u"-SQR(2+1)", -9},
        {u"2*(3+(4-1))", 12},
    };
    // A fresh parser per case keeps one case's constants or error out of the next.
    for (const ValueCase &c : cases) {
        clsExpressionParser parser;
        const QString text = QString::fromUtf16(c.expression);
        EXPECT_DOUBLE_EQ(parser.ParseExpression(text), c.value) << text.toStdString();
        EXPECT_FALSE(parser.LastError().has_value()) << text.toStdString();
        // After a successful parse the position is one past the last character, counted from 1:
        // "1+2*3" has 5 characters and gives 6.
        EXPECT_EQ(parser.LastErrorPosition(), text.size() + 1) << text.toStdString();
    }
}

TEST(ExpressionParser, SineAndCosineTakeDegrees)
{
    clsExpressionParser parser;
    // The arguments 30 and 60 are read as degrees, so both results come out at one half within
    // 1e-12.
    EXPECT_NEAR(parser.ParseExpression(u"SIN(30)"_s), 0.5, 1e-12);
    EXPECT_NEAR(parser.ParseExpression(u"COS(60)"_s), 0.5, 1e-12);
    // Exact equality pins the very factor the parser multiplies by, not just a close result.
    EXPECT_DOUBLE_EQ(parser.ParseExpression(u"SIN(30)"_s), std::sin(30 * 0.017453292519943278));
}

// One invalid expression with the error number, message text and stop position it must produce.
struct ErrorCase
{
    const char16_t *expression;
    quint32 number;
    const char16_t *message;
    int position; // LastErrorPosition after the failure
};

// Lets gtest print a failing parameter as its expression text.
void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.expression).toStdString();
}

class ParserErrors : public ::testing::TestWithParam<ErrorCase>
{
};

// Every invalid expression gives 0; the failure and where parsing stopped are kept.
TEST_P(ParserErrors, GiveZeroAndKeepTheFailure)
{
    const ErrorCase &c = GetParam();
    clsExpressionParser parser;
    EXPECT_EQ(parser.ParseExpression(QString::fromUtf16(c.expression)), 0);
    ASSERT_TRUE(parser.LastError().has_value());
    EXPECT_EQ(parser.LastError()->number(), c.number);
    EXPECT_EQ(parser.LastError()->message, QString::fromUtf16(c.message));
    EXPECT_EQ(parser.LastErrorPosition(), c.position);
}

// Positions count from 1 and show where reading stopped. "5/0" reports 4, after the whole divisor.
// "2 3" reports 3, at the unexpected second operand. An empty text reports 1. Unknown names are
// quoted as typed (FOO and foo) and positioned just past the name. The LOG and EXP failures carry
// the small numbers 5 and 6, unlike the other rows.
INSTANTIATE_TEST_SUITE_P(
    Table, ParserErrors,
    ::testing::Values(ErrorCase{u"5/0", 0x80040202u, u"Division by Zero!", 4},
                      ErrorCase{u"5/(2-2)", 0x80040202u, u"Division by Zero!", 8},
                      ErrorCase{u"2 3", 0x80040201u, u"Syntax Error", 3},
                      ErrorCase{u"2+", 0x80040201u, u"Syntax Error", 3},
                      ErrorCase{u"", 0x80040201u, u"Syntax Error", 1},
                      ErrorCase{u"(2+3", 0x80040203u, u"')' Expected", 5},
                      ErrorCase{u"SQR(2", 0x80040203u, u"')' Expected", 6},
                      ErrorCase{u"1.2.3", 0x80040201u, u"Syntax Error", 4},
                      ErrorCase{u"FOO(2)", 0x80040205u, u"Function FOO Does not exist", 7},
                      ErrorCase{u"foo(2)", 0x80040205u, u"Function foo Does not exist", 7},
                      ErrorCase{u"X+1", 0x80040208u, u"Constant name X does not exist", 2},
                      ErrorCase{u"abc", 0x80040208u, u"Constant name abc does not exist", 4},
                      ErrorCase{u"2)", 0x80040201u, u"Syntax Error", 2},
                      ErrorCase{u"--2", 0x80040201u, u"Syntax Error", 2},
                      ErrorCase{u".5", 0x80040201u, u"Syntax Error", 1},
                      ErrorCase{u"2(3)", 0x80040201u, u"Syntax Error", 2},
                      ErrorCase{u"2#3", 0x80040201u, u"Syntax Error", 2},
                      ErrorCase{u"()", 0x80040201u, u"Syntax Error", 2},
                      ErrorCase{u"LOG(0)", 5u, u"Invalid procedure call or argument", 7},
                      ErrorCase{u"LOG(-1)", 5u, u"Invalid procedure call or argument", 8},
                      ErrorCase{u"EXP(1000)", 6u, u"Overflow", 10}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) {
        // Builds each instance's test name from its expression through the shared paramName
        // helper.
        return telvanta::test::paramName(QString::fromUtf16(info.param.expression));
    });

// Nesting that is too deep must end in an OutOfStackSpace error with result 0. The same parser
// must then still evaluate moderate nesting.
TEST(ExpressionParser, DeepNestingIsRefusedNotFatal)
{
    clsExpressionParser parser;
    // 100000 opening brackets, the digit 1, then 100000 closing brackets.
    const QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
    EXPECT_EQ(parser.ParseExpression(deep), 0);
    ASSERT_TRUE(parser.LastError().has_value());
    EXPECT_EQ(parser.LastError()->code, ParserErrorCode::OutOfStackSpace);

    // 50 levels must parse to 1 and clear the error left by the previous call.
    const QString fine = QString(50, u'(') + u'1' + QString(50, u')');
    EXPECT_EQ(parser.ParseExpression(fine), 1);
    EXPECT_FALSE(parser.LastError().has_value());
}

TEST(ExpressionParser, ConstantsAreNamedCaseInsensitively)
{
    clsExpressionParser parser;
    // AddConstant returns an empty optional on success. " a_1 " is stored trimmed and is found
    // again as A_1.
    EXPECT_FALSE(parser.AddConstant(u" a_1 "_s, 5).has_value());
    EXPECT_EQ(parser.constant(u"A_1"_s), 5.0);
    EXPECT_EQ(parser.ParseExpression(u"A_1*2"_s), 10);
    // The sum 5 + pi - PI gives 5 only because both spellings reach the same built-in constant.
    EXPECT_EQ(parser.ParseExpression(u"a_1 + pi - PI"_s), 5);
}

TEST(ExpressionParser, RejectedNamesDefineNothing)
{
    struct NameCase
    {
        const char16_t *name;
        quint32 number;
        const char16_t *message;
    };
    // Each rule is tested alone. Names that are blank after trimming count as null. A leading
    // digit or underscore is refused. A '-' or an inner blank is invalid. Function names are
    // reserved in any case. A name already defined, whether built-in pi or the LEN added just
    // before, is a duplicate.
    const NameCase cases[] = {
        {u"", 0x80040204u, u"Constant name cannot be null"},
        {u"   ", 0x80040204u, u"Constant name cannot be null"},
        {u"1a", 0x80040204u, u"Constant name must begin with a letter"},
        {u"_a", 0x80040204u, u"Constant name must begin with a letter"},
        {u"a-b", 0x80040204u, u"Invalid constant name"},
        {u"a b", 0x80040204u, u"Invalid constant name"},
        {u"sin", 0x80040206u, u"The name is a reserved word"},
        {u"SqRt", 0x80040206u, u"The name is a reserved word"},
        {u"pi", 0x80040207u, u"The constant already exists"},
        {u"Len", 0x80040207u, u"The constant already exists"},
    };
    clsExpressionParser parser;
    // LEN is defined first so that "Len" meets the duplicate rule and its value can be checked to
    // survive the attempt.
    ASSERT_FALSE(parser.AddConstant(u"LEN"_s, 3).has_value());
    for (const NameCase &c : cases) {
        const auto error = parser.AddConstant(QString::fromUtf16(c.name), 7);
        ASSERT_TRUE(error.has_value()) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(error->number(), c.number);
        EXPECT_EQ(error->message, QString::fromUtf16(c.message));
    }
    EXPECT_EQ(parser.constant(u"LEN"_s), 3.0); // the existing one is unchanged
    EXPECT_EQ(parser.constant(u"PI"_s), 3.14159265358979);
    // Refused names leave nothing defined, whatever their spelling.
    EXPECT_FALSE(parser.constant(u"1A"_s).has_value());
    EXPECT_FALSE(parser.constant(u"SIN"_s).has_value());
}

TEST(ExpressionParser, RemoveAndClearConstants)
{
    clsExpressionParser parser;
    ASSERT_FALSE(parser.AddConstant(u"W"_s, 2).has_value());
    // RemoveConstant also trims and ignores case. Afterwards W is unknown, so parsing W gives 0.
    EXPECT_FALSE(parser.RemoveConstant(u" w "_s).has_value());
    EXPECT_EQ(parser.ParseExpression(u"W"_s), 0);

    const auto missing = parser.RemoveConstant(u" w "_s);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->number(), 0x80040208u);
    // The message names the constant trimmed and upper-cased: W rather than " w ".
    EXPECT_EQ(missing->message, u"Constant name W does not exist"_s);

    ASSERT_FALSE(parser.AddConstant(u"H"_s, 3).has_value());
    // clsConstant empties the whole table, built-in PI included, so both names then fail to parse.
    parser.clsConstant();
    EXPECT_EQ(parser.ParseExpression(u"PI"_s), 0);
    EXPECT_EQ(parser.ParseExpression(u"H"_s), 0);
    // A name can be defined again once removed, "PI" included.
    EXPECT_FALSE(parser.AddConstant(u"pi"_s, 3).has_value());
    EXPECT_EQ(parser.ParseExpression(u"PI*2"_s), 6);
}

// A failed parse leaves nothing behind for the next one.
TEST(ExpressionParser, EachParseStartsAfresh)
{
    clsExpressionParser parser;
    EXPECT_EQ(parser.ParseExpression(u"5/0"_s), 0);
    // The division-by-zero error from the previous call is gone, and the position is 4, one past
    // the end of "5/2".
    EXPECT_EQ(parser.ParseExpression(u"5/2"_s), 2.5);
    EXPECT_FALSE(parser.LastError().has_value());
    EXPECT_EQ(parser.LastErrorPosition(), 4);
}

} // namespace
