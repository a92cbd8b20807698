// Evaluation time of jsbds against the length of the formula: long sums and a long bracketed
// formula mixing every operator, for the current evaluator and for the previous one, which
// rewrote the whole text after every operation.

#include "calc/formula_evaluator.h"
#include "fuzz/jsbds_reference.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// 1.25+2.25+...: n terms.
QString sum(int terms)
{
    QString text;
    for (int i = 0; i < terms; ++i) {
        if (i > 0)
            text += u'+';
        text += QString::number(i % 97) + u".25";
    }
    return text;
}

// (3*(12.5-4)/2+7.25)-(...)+...: groups of five operands, each with an inner group.
QString mixed(int groups)
{
    QString text;
    for (int i = 0; i < groups; ++i) {
        if (i > 0)
            text += (i % 2 == 0) ? u"+"_s : u"-"_s;
        text += u"(%1*(%2.5-4)/2+7.25)"_s.arg(i % 9 + 1).arg(i % 13 + 10);
    }
    return text;
}

template<QString (*Evaluate)(const QString &)>
void run(benchmark::State &state, const QString &text)
{
    if (Evaluate(text).isEmpty())
        std::abort(); // a formula the evaluator refuses measures nothing
    for (auto _ : state)
        benchmark::DoNotOptimize(Evaluate(text));
    state.SetLabel(std::to_string(text.size()) + " characters");
}

void Sum(benchmark::State &state)
{
    run<telvanta::calc::jsbds>(state, sum(static_cast<int>(state.range(0))));
}
void SumPrevious(benchmark::State &state)
{
    run<telvanta::calc::reference::jsbds>(state, sum(static_cast<int>(state.range(0))));
}
void Mixed(benchmark::State &state)
{
    run<telvanta::calc::jsbds>(state, mixed(static_cast<int>(state.range(0))));
}
void MixedPrevious(benchmark::State &state)
{
    run<telvanta::calc::reference::jsbds>(state, mixed(static_cast<int>(state.range(0))));
}

// The texts fee lines hand to the evaluator once their words are replaced by figures: a rate on
// a labour fee, a sum of lines, a discounted total, a dispatch fee.
void TypicalFeeLines(benchmark::State &state)
{
    const QString texts[] = {
        u"39487.87*0.015"_s,   u"(140196.29+24482.48+11846.36-48586.41)*0.0341"_s,
        u"8953.92+30533.95"_s, u"(125907.85+14288.44)*(1-0.05)"_s,
        u"106*5*2"_s,
    };
    for (const QString &t : texts) {
        if (telvanta::calc::jsbds(t).isEmpty())
            std::abort();
    }
    for (auto _ : state) {
        for (const QString &t : texts)
            benchmark::DoNotOptimize(telvanta::calc::jsbds(t));
    }
    state.SetLabel("5 formulas per iteration");
}

} // namespace

BENCHMARK(TypicalFeeLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sum)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(SumPrevious)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Mixed)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedPrevious)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
