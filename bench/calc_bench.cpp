// One Calculate against the conversions it cannot avoid, and the numeric-prefix
// conversion on long texts. Goal: a Calculate within 1.5 times the baseline;
// the long texts linear in their length.

#include "calc/stage.h"
#include "runtime/numeric_prefix.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void checkOrDie(bool ok, const char *what)
{
    if (!ok) {
        std::cerr << "benchmark result is wrong: " << what << '\n';
        std::abort();
    }
}

void BM_Calculate(benchmark::State &state)
{
    const auto first = velmora::calc::calculateStage("300", "400", "60", ".");
    checkOrDie(first.raa == "4533.3" && first.pout == "43.3" && first.pa == "14.3", "first table row");
    for (auto _ : state) {
        auto result = velmora::calc::calculateStage("300", "400", "60", ".");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Calculate);

// Three from_chars of the typed texts and three to_chars of the shown values,
// in the form the display conversion asks for.
void BM_ConversionBaseline(benchmark::State &state)
{
    const std::string_view texts[] = {"300", "400", "60"};
    const float shown[] = {4533.3f, 43.3f, 14.3f};
    std::array<char, 64> buffer{};
    for (auto _ : state) {
        for (const auto text : texts) {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
        for (const float value : shown) {
            volatile float v = value; // as a Calculate meets it: not known in advance
            auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(v),
                                     std::chars_format::scientific, 6);
            benchmark::DoNotOptimize(end.ptr);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConversionBaseline);

// The numeric-prefix conversion of one long text, checked first.
template <class MakeText, class Check>
void longText(benchmark::State &state, MakeText makeText, Check check, const char *what)
{
    const std::string text = makeText(static_cast<std::size_t>(state.range(0)));
    checkOrDie(check(velmora::runtime::numericPrefix(text)), what);
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::runtime::numericPrefix(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_NumericPrefixDigits(benchmark::State &state)
{
    longText(
        state, [](std::size_t n) { return std::string(n, '7'); },
        [](auto r) { return r.failure == velmora::runtime::Failure::overflow; }, "long digits overflow");
}
BENCHMARK(BM_NumericPrefixDigits)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);

void BM_NumericPrefixFraction(benchmark::State &state)
{
    longText(
        state, [](std::size_t n) { return std::string("0.") + std::string(n, '3'); },
        [](auto r) { return r.value == 1.0 / 3.0; }, "long fraction");
}
BENCHMARK(BM_NumericPrefixFraction)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);

void BM_NumericPrefixBlanks(benchmark::State &state)
{
    longText(
        state, [](std::size_t n) { return std::string(n, ' '); }, [](auto r) { return r.value == 0.0; },
        "blanks give zero");
}
BENCHMARK(BM_NumericPrefixBlanks)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);

} // namespace
