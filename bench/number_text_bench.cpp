// The three number-text operations on the kind of values the calculator screens show.

#include <benchmark/benchmark.h>

#include <string>

#include "core/number_text.h"

namespace korvat {

namespace {

constexpr double ordinaryValues[] = {50.1234567, 0.0254, 4.8, 1.0 / 3.0, 2.54, 0.0625, 123.456789, 0.00005};

void BM_numberToText(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numberToText(ordinaryValues[i++ % std::size(ordinaryValues)]));
    }
}
BENCHMARK(BM_numberToText);

void BM_textToNumber(benchmark::State& state) {
    const std::string texts[] = {" 50.1234567", " .0254", " 4.8",  " .333333333333333",
                                 "2.54",        "0.0625", "1 000", "&H1F"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(textToNumber(texts[i++ % std::size(texts)]));
    }
}
BENCHMARK(BM_textToNumber);

void BM_roundForDisplay(benchmark::State& state) {
    std::string texts[std::size(ordinaryValues)];
    for (std::size_t k = 0; k < std::size(ordinaryValues); ++k) texts[k] = numberToText(ordinaryValues[k]);
    std::size_t i = 0;
    std::string text;
    for (auto _ : state) {
        text = texts[i++ % std::size(texts)];
        benchmark::DoNotOptimize(roundForDisplay(text, 4));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_roundForDisplay);

}  // namespace

}  // namespace korvat
