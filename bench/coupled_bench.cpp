// The coupled lines' closed forms in a sweep (geometries a second, one core) and a design's
// count of analyses.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "models/coupled_design.h"
#include "models/coupled_microstrip.h"
#include "models/coupled_stripline.h"

namespace korvat {

namespace {

constexpr double h = 0.008;   // 0.2 mm
constexpr double t = 0.0014;  // 1 oz

// Widths and gaps from 0.05h to 10h, as a sweep of the command line would give them.
std::vector<double> dimensions() {
    std::vector<double> v;
    for (int i = 0; i < 32; ++i) v.push_back(h * 0.05 * std::pow(200.0, i / 31.0));
    return v;
}

// The board (f, h, Er) made once, as a sweep over widths and gaps does.
void BM_CoupledMicrostripSweep(benchmark::State& state) {
    const std::vector<double> d = dimensions();
    const double f = static_cast<double>(state.range(0));
    for (auto _ : state) {
        const CoupledMicrostripBoard board = coupledMicrostripBoard(f, h, 4.4);
        for (const double W : d) {
            for (const double S : d) {
                benchmark::DoNotOptimize(coupledMicrostripAnalysis(board, t, W, S));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.size() * d.size()));
}
BENCHMARK(BM_CoupledMicrostripSweep)->Arg(0)->Arg(5000);
// The same on four cores at once (items a second over all of them, by the wall clock): a sweep
// shares out across cores as its cases are independent.
BENCHMARK(BM_CoupledMicrostripSweep)->Arg(5000)->Threads(4)->UseRealTime();

// Every geometry on a board of its own, as when Er or f changes from one case to the next.
void BM_CoupledMicrostripEachBoard(benchmark::State& state) {
    const std::vector<double> d = dimensions();
    const double f = static_cast<double>(state.range(0));
    for (auto _ : state) {
        for (const double W : d) {
            for (const double S : d) {
                benchmark::DoNotOptimize(coupledMicrostripAnalysis({f, h, t, W, S, 4.4}));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.size() * d.size()));
}
BENCHMARK(BM_CoupledMicrostripEachBoard)->Arg(0)->Arg(5000);

void BM_CoupledStriplineSweep(benchmark::State& state) {
    const std::vector<double> d = dimensions();
    for (auto _ : state) {
        for (const double W : d) {
            for (const double S : d) {
                benchmark::DoNotOptimize(coupledStriplineAnalysis({h, t, W, S, 4.4}));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.size() * d.size()));
}
BENCHMARK(BM_CoupledStriplineSweep);

// A 90 Ω width design with the gap at 0.2 mm, and its ±5 %/±10 % windows: the counters are the
// analyses each took.
void BM_CoupledMicrostripDesign(benchmark::State& state) {
    const CoupledMicrostripBoard board = coupledMicrostripBoard(1000, h, 4.4);
    const ZdiffOf zdiff = [&board](double W) -> std::optional<double> {
        const CoupledAnalysis a = coupledMicrostripAnalysis(board, t, W, 0.2 / 25.4);
        if (!a) return std::nullopt;
        return a.result.zDiff;
    };
    CoupledDesign d;
    for (auto _ : state) {
        d = designCoupled(zdiff, {.target = 90, .dimension = CoupledDimension::width, .h = h});
        benchmark::DoNotOptimize(d);
    }
    state.counters["analyses"] = d.evaluations;
    state.counters["window_analyses"] = d.windowEvaluations;
}
BENCHMARK(BM_CoupledMicrostripDesign);

void BM_CoupledStriplineGapDesign(benchmark::State& state) {
    const ZdiffOf zdiff = [](double S) -> std::optional<double> {
        const CoupledAnalysis a = coupledStriplineAnalysis({h, t, 0.005, S, 4.0});
        if (!a) return std::nullopt;
        return a.result.zDiff;
    };
    CoupledDesign d;
    for (auto _ : state) {
        d = designCoupled(zdiff, {.target = 100, .dimension = CoupledDimension::gap, .h = h});
        benchmark::DoNotOptimize(d);
    }
    state.counters["analyses"] = d.evaluations;
    state.counters["window_analyses"] = d.windowEvaluations;
}
BENCHMARK(BM_CoupledStriplineGapDesign);

}  // namespace

}  // namespace korvat
