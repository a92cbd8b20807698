#include "base/money_words.h"
#include "tests/support/fixtures.h"

using namespace Qt::StringLiterals;
using telvanta::dxje;

struct MoneyCase
{
    double amount;
    const char16_t *words;
};

class MoneyWords : public ::testing::TestWithParam<MoneyCase>
{
};

TEST_P(MoneyWords, SpellsAmount)
{
    EXPECT_EQ(dxje(GetParam().amount), QString::fromUtf16(GetParam().words));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, MoneyWords,
    ::testing::Values(MoneyCase{0, u"零"}, MoneyCase{345.67, u"叁佰肆拾伍元陆角柒分"},
                      MoneyCase{100000, u"壹拾万元"}, MoneyCase{1001, u"壹仟零壹元"},
                      MoneyCase{0.5, u"伍角"}, MoneyCase{10, u"壹拾元"},
                      MoneyCase{101, u"壹佰零壹元"}, MoneyCase{-3, u"负叁元"},
                      MoneyCase{1.05, u"壹元伍分"},
                      MoneyCase{12345678, u"壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元"},
                      MoneyCase{10010, u"壹万零壹拾元"},
                      // Beyond eight digits the same grouping goes on with 亿 and 万亿.
                      MoneyCase{123456789, u"壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元"},
                      MoneyCase{100050000, u"壹亿零伍万元"}, MoneyCase{300000000, u"叁亿元"},
                      MoneyCase{2000000000000.0, u"贰万亿元"}, MoneyCase{1.5, u"壹元伍角"},
                      MoneyCase{0.07, u"柒分"}),
    [](const ::testing::TestParamInfo<MoneyCase> &info) {
        return telvanta::test::paramName(info.param.amount);
    });
