// The one-pass evaluator against the evaluator that rewrites the whole text after every
// operation: the same text (empty when refused) for every input.

#include "calc/formula_evaluator.h"
#include "fuzz/jsbds_reference.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using telvanta::calc::jsbds;
namespace reference = telvanta::calc::reference;

class JsbdsAsReference : public ::testing::TestWithParam<const char16_t *>
{
};

TEST_P(JsbdsAsReference, GivesTheSameText)
{
    const QString text = QString::fromUtf16(GetParam());
    EXPECT_EQ(jsbds(text), reference::jsbds(text)) << text.toStdString();
}

// Each line exercises one rule of the rewriting: the preparation, the order of operations, the
// partial results, the scans after a group is replaced, the fold of a negative group.
INSTANTIATE_TEST_SUITE_P(
    Quirks, JsbdsAsReference,
    ::testing::Values(
        u"8/2*2", u"8/4/2*2+1", u"2*3*4/5/6+7+8*9", u"1/3*3", u"1/3+1/3+1/3", u"2/3*3/7", u"5-3",
        u"5--3", u"5---3", u"5----3", u"-5", u"--5", u"---5", u"2*-3", u"2*--3", u"2/-4-1",
        u"5 - 3", u"5 -3", u"5- 3", u" -5", u"- 5", u"1E5", u"1E-05", u"1e3*2", u"(1)E5", u"(1)e-5",
        u"(2)e(3)", u"999999999999999", u"999999999999999.4", u"999999999999999.5",
        u"99999999999999.99", u"999999999999999*1", u"999999999999999+1", u"99999999999999.9+0.1",
        u"0.1*0.1*0.1", u"1/3/3/3/3/3/3/3/3/3/3/3/3/3/3/3/3/3", u"123456789012345678",
        u"1E300/1E300", u"1E-300*1E300", u"5/0", u"0/0", u"5/(0)", u"5/(0.001)", u"5/(0.004)",
        u"5/0.004", u"2(3)", u"(2)3", u"(1)2(3)", u"(1) 2", u"(1) (2)", u"(1)(2)", u"1.(5)",
        u"(1).5", u"(1.)5", u"((1)2)", u"(2(3))", u"((2)-(3))", u"((0-5)+1)", u"(-5+1)", u"(+-5)",
        u"(--3)", u"--3", u"2(0-5)", u"(2(0-5))", u"2*(0-5)", u"2-(0-5)", u"2--(0-5)", u"-(0-5)",
        u"-(-(0-5))", u"100-(5-10)", u"1-(2-(3-(4-(5-10))))", u"(((((1)))))", u"((((1+2)*3)-4)/5)",
        u"(1+2)*(3+4)/(5-6)", u"(1+(2*(3+(4*(5+6)))))", u"((1)+(2))*((3)+(4))", u"(1+2)3",
        u"3(1+2)", u"(1+2)(3+4)", u"(1+2) (3+4)", u"(1/3)*3", u"(2/3)*(2/3)", u"-(1/3)",
        u"(0-1/3)*3", u"(0-0.004)", u"-(0-0.004)", u"()", u"(())", u"(()1)", u")(", u"(1+2",
        u"1+2)", u")1+2(", u"((1)", u"(1))", u"1+", u"+1", u"1++2", u"1+*2", u"*1", u"(1+)2",
        u"(+1)", u"1+(2+)", u"1+(*2)", u"(1)+", u"1 2", u" 1 + 2 ", u"\t1\t+\t2", u"( 1 + 2 ) * 3",
        u"(1 + 2 )3", u"1 (2)", u"1.2.3", u".5*.", u".", u"abc", u"1a", u"(1)a", u"a(1)", u"1#",
        u"#", u"-", u"--", u"-(-1)", u"1-(-1)", u"3*(-2+5)"),
    [](const ::testing::TestParamInfo<const char16_t *> &info) {
        return telvanta::test::paramName(QString::fromUtf16(info.param));
    });

// Random text over the formula alphabet. Half the texts are built from operands, operators and
// balanced brackets (most of them evaluate), half are strings of characters (most are refused).
QString randomFormula(std::mt19937 &random)
{
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string out;
    if (pick(2) == 0) {
        const std::string alphabet = "0123456789+-*/(). ";
        const int length = 1 + pick(24);
        for (int i = 0; i < length; ++i)
            out += alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
        return QString::fromStdString(out);
    }
    int depth = 0;
    const int terms = 1 + pick(8);
    for (int term = 0; term < terms; ++term) {
        if (term > 0)
            out += "+-*/"[pick(4)];
        if (pick(5) == 0)
            out += '-';
        while (pick(4) == 0) {
            out += '(';
            ++depth;
        }
        switch (pick(6)) {
        case 0:
            out += std::to_string(pick(1000));
            break;
        case 1:
            out += "0." + std::to_string(pick(1000));
            break;
        case 2:
            out += std::to_string(pick(100000000)) + std::to_string(pick(100000000));
            break;
        case 3:
            out += '.' + std::to_string(pick(10));
            break;
        case 4:
            out += std::to_string(pick(10)) + ' ';
            break;
        default:
            out += std::to_string(1 + pick(9));
            break;
        }
        while (depth > 0 && pick(3) == 0) {
            out += ')';
            --depth;
        }
    }
    if (pick(4) != 0)
        out.append(static_cast<std::size_t>(depth), ')');
    return QString::fromStdString(out);
}

TEST(JsbdsAsReference, GivesTheSameTextOnRandomFormulas)
{
    std::mt19937 random(20240611);
    int evaluated = 0;
    for (int i = 0; i < 4000; ++i) {
        const QString text = randomFormula(random);
        const QString expected = reference::jsbds(text);
        ASSERT_EQ(jsbds(text), expected) << text.toStdString();
        if (!expected.isEmpty())
            ++evaluated;
    }
    // The texts reach the arithmetic, not only the refusals.
    EXPECT_GT(evaluated, 1000);
}

} // namespace
