#include "base/rounding.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace telvanta;

namespace {

struct RoundCase
{
    double value;
    int decimals;
    double halfAway;
    double halfEven;
};

// Cases whose binary value lies on the other side of the half than its decimal text.
TEST(Rounding, WorksOnTheDecimalDigits)
{
    const RoundCase cases[] = {
        {2.675, 2, 2.68, 2.68}, // binary 2.67499999…: still a half in its digits
        {0.125, 2, 0.13, 0.12},   {-0.125, 2, -0.13, -0.12},
        {1.005, 2, 1.01, 1.0},    {2.5, 0, 3, 2},
        {3.5, 0, 4, 4},           {-2.5, 0, -3, -2},
        {0.5, 0, 1, 0},           {2.00496, 4, 2.005, 2.005},
        {2.005, 2, 2.01, 2.0},    {1234.5678, 2, 1234.57, 1234.57},
        {99.995, 2, 100, 100}, // the carry runs into a new digit
        {0.004, 2, 0, 0},         {0.005, 2, 0.01, 0},
        {0.0004, 2, 0, 0},        {1e-20, 2, 0, 0},
        {1.15, 1, 1.2, 1.2},      {1.25, 1, 1.3, 1.2},
        {125, -1, 130, 120}, // tens
        {520, 0, 520, 520},       {1e20, 2, 1e20, 1e20},
        {0.1 + 0.2, 2, 0.3, 0.3},
    };
    for (const RoundCase &c : cases) {
        EXPECT_EQ(roundHalfAway(c.value, c.decimals), c.halfAway) << c.value << " " << c.decimals;
        EXPECT_EQ(roundHalfEven(c.value, c.decimals), c.halfEven) << c.value << " " << c.decimals;
    }
}

// Money rounds on the number a person sees, not on the binary error of the arithmetic that made
// it: 51.90 × 15% is 7.785 on paper and 7.78499999… as a double.
TEST(Rounding, ProductsRoundAsTheirDecimalValue)
{
    const std::tuple<double, double, QString> cases[] = {
        {51.90 * 0.15, 7.79, u"7.79"_s},
        {1.005, 1.01, u"1.01"_s},
        {2.675, 2.68, u"2.68"_s},
        {1.115, 1.12, u"1.12"_s},
        {0.125, 0.13, u"0.13"_s},
        {-51.90 * 0.15, -7.79, u"-7.79"_s},
        {1000000.005, 1000000.01, u"1000000.01"_s},
        {3.3 * 0.35, 1.16, u"1.16"_s}, // 1.1549999999999998
        {2.01 * 2.5, 5.03, u"5.03"_s}, // 5.0249999999999995
        {0.1 * 3 * 2.5, 0.75, u"0.75"_s},
    };
    for (const auto &[value, rounded, text] : cases) {
        EXPECT_EQ(roundHalfAway(value, 2), rounded) << value;
        EXPECT_EQ(format(value, 2), text) << value;
        // The four-then-two-decimal steps of the fee formulas give the same.
        EXPECT_EQ(roundHalfAway(roundHalfAway(value, 4), 2), rounded) << value;
    }
    // Below the half it stays below, however many nines; the fee formulas' four decimals come
    // first, and 0.0049999 is 0.0050 there.
    EXPECT_EQ(roundHalfAway(0.0049999, 2), 0);
    EXPECT_EQ(format(0.0049999, 2), u"0.00"_s);
    EXPECT_EQ(roundHalfAway(roundHalfAway(0.0049999, 4), 2), 0.01);
}

TEST(Rounding, ZeroIsPositiveAndNonFiniteIsKept)
{
    EXPECT_FALSE(std::signbit(roundHalfAway(-0.001, 2)));
    EXPECT_FALSE(std::signbit(roundHalfEven(-0.0, 2)));
    EXPECT_TRUE(std::isinf(roundHalfAway(std::numeric_limits<double>::infinity(), 2)));
    EXPECT_TRUE(std::isnan(roundHalfAway(std::nan(""), 2)));
}

TEST(Rounding, FormatWritesTheDisplayPattern)
{
    const std::tuple<double, int, QString> cases[] = {
        {2.675, 2, u"2.68"_s},   {0.125, 2, u"0.13"_s}, {3, 2, u"3.00"_s},
        {-0.001, 2, u"0.00"_s},  {-1.5, 0, u"-2"_s},    {1234567.891, 3, u"1234567.891"_s},
        {0.0005, 3, u"0.001"_s},
    };
    for (const auto &[value, decimals, text] : cases)
        EXPECT_EQ(format(value, decimals), text) << value;
}

TEST(Rounding, PlainDecimalHasNoExponentAndNoTrailingZeros)
{
    const std::tuple<double, int, QString> cases[] = {
        {12.5, 15, u"12.5"_s},
        {-0.25, 15, u"-0.25"_s},
        {3, 15, u"3"_s},
        {1e6, 15, u"1000000"_s},
        {1e-7, 15, u"0.0000001"_s},
        {1.0 / 3, 15, u"0.333333333333333"_s},
        {2.0 / 3, 15, u"0.666666666666667"_s},
        {0.1 + 0.2, 15, u"0.3"_s},
        {0.1 + 0.2, 0, u"0.30000000000000004"_s}, // no limit: the shortest text that reads back
        {999999999999999.9, 15, u"1000000000000000"_s},
        {0, 15, u"0"_s},
    };
    for (const auto &[value, digits, text] : cases)
        EXPECT_EQ(plainDecimal(value, digits), text) << value;
}

} // namespace
