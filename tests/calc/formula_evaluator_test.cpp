#include "calc/formula_evaluator.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using telvanta::calc::jsbds;
using telvanta::calc::readNumber;

namespace {

struct EvalCase
{
    const char16_t *text;
    const char16_t *result; // u"" when the expression is invalid
};

void PrintTo(const EvalCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.text).toStdString() << " -> \""
        << QString::fromUtf16(c.result).toStdString() << '"';
}

class Jsbds : public ::testing::TestWithParam<EvalCase>
{
};

std::string caseName(const ::testing::TestParamInfo<EvalCase> &info)
{
    return telvanta::test::paramName(QString::fromUtf16(info.param.text));
}

TEST_P(Jsbds, Evaluates)
{
    EXPECT_EQ(jsbds(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().result));
}

// Results: precedence, the order of operations, brackets, signs, the final rounding.
INSTANTIATE_TEST_SUITE_P(
    Results, Jsbds,
    ::testing::Values(
        EvalCase{u"2*3+4", u"10"}, EvalCase{u"2+3*4", u"14"},
        EvalCase{u"8/2*2", u"2"}, // every multiplication before any division
        EvalCase{u"8/4/2", u"1"}, // the leftmost division first
        EvalCase{u"10/4", u"2.5"}, EvalCase{u"1/3", u"0.33"}, EvalCase{u"2/3", u"0.67"},
        EvalCase{u"2-5", u"-3"}, EvalCase{u"5--3", u"8"}, EvalCase{u"2*-3", u"-6"},
        EvalCase{u"-2*-3", u"6"}, EvalCase{u"-(1+2)", u"-3"}, EvalCase{u"((1+2)*3)", u"9"},
        EvalCase{u"(1+2)*(3+4)", u"21"}, EvalCase{u"(5)", u"5"},
        EvalCase{u"(1/3)*3", u"0.99"}, // a group is rounded to two decimals before it is used
        EvalCase{u"1/64+1", u"1.02"},  // 1.015625 → 1.0156 → 1.02
        EvalCase{u"0.125", u"0.13"},
        EvalCase{u"2.675", u"2.68"},   // decimal digits, not the binary 2.67499999…
        EvalCase{u"2.00496", u"2.01"}, // four decimals first (2.005), then two
        EvalCase{u"-0.125", u"-0.13"}, EvalCase{u"-0.001", u"0"}, EvalCase{u"1.10", u"1.1"},
        EvalCase{u".5+.25", u"0.75"}, EvalCase{u"5.+1", u"6"}, EvalCase{u" 2 + 3 ", u"5"},
        EvalCase{u"0.1+0.2", u"0.3"}, EvalCase{u"3.41*0.01", u"0.03"},
        EvalCase{u"99999999999999", u"99999999999999"}, EvalCase{u"0.000001*1000000", u"1"}),
    caseName);

// Rejections: every failure gives the empty text.
INSTANTIATE_TEST_SUITE_P(
    Rejections, Jsbds,
    ::testing::Values(EvalCase{u"", u""}, EvalCase{u"+5", u""}, EvalCase{u"5+", u""},
                      EvalCase{u"5*", u""}, EvalCase{u"5**2", u""}, EvalCase{u"5*/2", u""},
                      EvalCase{u"()", u""}, EvalCase{u"(1+2", u""}, EvalCase{u"1+2)", u""},
                      EvalCase{u")1+2(", u""}, // as many brackets, but crossed
                      EvalCase{u"1)(2", u""}, EvalCase{u"5/0", u""}, EvalCase{u"5/(1-1)", u""},
                      EvalCase{u"abc", u""}, EvalCase{u"2 3", u""}, EvalCase{u"1.2.3", u""},
                      EvalCase{u"(-2)", u""}, // a bracket opening followed by a minus sign
                      EvalCase{u"3*(-2+5)", u""}, EvalCase{u"5-(-1)", u""},
                      EvalCase{u"-(-1+2)", u""},
                      EvalCase{u"1E+5", u""}, // "+" is an operator, so "1E" is no number
                      EvalCase{u"1E-05*100000",
                               u""}, // the preparation puts a "+" before the exponent's "-"
                      EvalCase{u"1000000000*1000000", u""},  // a partial result of 10^15
                      EvalCase{u"999999999999999.9*1", u""}, // rounds to 10^15 at fifteen digits
                      EvalCase{u"1E300*1E300", u""},
                      EvalCase{u"5#", u""}, // the evaluator's own end marker is never an operand
                      EvalCase{u"5#3", u""}, EvalCase{u"--", u""}, EvalCase{u"-", u""}),
    caseName);

// A negative bracket group after a subtraction folds into the sign: 100-(5-10) is 100+5.
INSTANTIATE_TEST_SUITE_P(
    NegativeGroupAfterMinus, Jsbds,
    ::testing::Values(EvalCase{u"100-(5-10)", u"105"}, EvalCase{u"100-(10-5)", u"95"},
                      EvalCase{u"-(5-10)", u"5"}, EvalCase{u"2*-(5-10)", u"10"},
                      EvalCase{u"100-((5-10)*2)", u"110"}, EvalCase{u"1-(2-(3-10))", u"-8"},
                      EvalCase{u"(0-100)+50", u"-50"}, EvalCase{u"((0-100)+50)*10*0.01", u"-5"}),
    caseName);

TEST(ReadNumber, AcceptsTheOperandForms)
{
    const std::pair<const char16_t *, double> accepted[] = {
        {u"5", 5},     {u"-5", -5}, {u".5", 0.5},     {u"5.", 5},     {u"-.25", -0.25},
        {u" 12 ", 12}, {u"\t3", 3}, {u"1E-05", 1e-5}, {u"2e3", 2000},
    };
    for (const auto &[text, value] : accepted) {
        const auto read = readNumber(QString::fromUtf16(text));
        ASSERT_TRUE(read.has_value()) << QString::fromUtf16(text).toStdString();
        EXPECT_DOUBLE_EQ(*read, value);
    }
    for (const char16_t *text : {u"", u"-", u".", u"+5", u"--5", u"1 2", u"1e", u"1e+5", u"1e400",
                                 u"5%", u"１２", u"0x10", u"inf", u"nan"})
        EXPECT_FALSE(readNumber(QString::fromUtf16(text)).has_value())
            << QString::fromUtf16(text).toStdString();
}

} // namespace
