// One field solve per geometry (every mode, with the dielectrics and in air), for the targets of
// at most 5 ms median and 25 ms at worst on one core. Lengths in mm on everyday boards.
// tools/measure-solver prints the same cases beside atlc's time.

#include <benchmark/benchmark.h>

#include "solver/design.h"
#include "solver/lines.h"

namespace korvat {

namespace {

using namespace solver;

const MicrostripGeometry plain{.W = 0.3, .t = 0.035, .h = 0.2, .er = 4.4};
const MicrostripGeometry thick{.W = 0.25, .t = 0.07, .h = 0.2, .er = 4.4};  // 2 oz on thin prepreg
const MicrostripGeometry masked{
    .W = 0.3, .t = 0.035, .h = 0.2, .er = 4.4, .maskThickness = 0.015, .maskEr = 3.5};
const StriplineGeometry offset{.W = 0.15, .t = 0.018, .h = 0.2, .hAbove = 0.3, .er = 4.2, .erAbove = 3.8};
const MicrostripPairGeometry pair{
    .line = {.W = 0.1, .t = 0.07, .h = 0.2, .er = 4.4, .maskThickness = 0.015, .maskEr = 3.5}, .S = 0.1};
const StriplinePairGeometry striplinePair{.line = offset, .S = 0.15};

template <class F>
void run(benchmark::State& state, F solve) {
    for (auto _ : state) {
        auto r = solve();
        if (!r) state.SkipWithError(r.refusal().c_str());
        benchmark::DoNotOptimize(r);
    }
}

void BM_Microstrip(benchmark::State& s) {
    run(s, [] { return solveMicrostrip(plain); });
}
BENCHMARK(BM_Microstrip)->Unit(benchmark::kMillisecond);

void BM_MicrostripThickCopper(benchmark::State& s) {
    run(s, [] { return solveMicrostrip(thick); });
}
BENCHMARK(BM_MicrostripThickCopper)->Unit(benchmark::kMillisecond);

void BM_MicrostripSoldermask(benchmark::State& s) {
    run(s, [] { return solveMicrostrip(masked); });
}
BENCHMARK(BM_MicrostripSoldermask)->Unit(benchmark::kMillisecond);

void BM_OffsetStripline(benchmark::State& s) {
    run(s, [] { return solveStripline(offset); });
}
BENCHMARK(BM_OffsetStripline)->Unit(benchmark::kMillisecond);

// The worst everyday case: odd and even, with and without the dielectrics.
void BM_MicrostripPairSoldermaskThickCopper(benchmark::State& s) {
    run(s, [] { return solveMicrostripPair(pair); });
}
BENCHMARK(BM_MicrostripPairSoldermaskThickCopper)->Unit(benchmark::kMillisecond);

void BM_OffsetStriplinePair(benchmark::State& s) {
    run(s, [] { return solveStriplinePair(striplinePair); });
}
BENCHMARK(BM_OffsetStriplinePair)->Unit(benchmark::kMillisecond);

// Extremes the solver accepts: the panel count, and so the time, stays bounded.
void BM_ExtremeWideThickMasked(benchmark::State& s) {
    run(s, [] {
        return solveMicrostrip({.W = 1e4, .t = 10, .h = 1, .er = 4, .maskThickness = 1, .maskEr = 3});
    });
}
BENCHMARK(BM_ExtremeWideThickMasked)->Unit(benchmark::kMillisecond);

void BM_ExtremeNarrowGapPair(benchmark::State& s) {
    run(s, [] {
        return solveMicrostripPair(
            {.line = {.W = 1, .t = 0.5, .h = 1, .er = 4, .maskThickness = 1, .maskEr = 3}, .S = 1e-4});
    });
}
BENCHMARK(BM_ExtremeNarrowGapPair)->Unit(benchmark::kMillisecond);

// A 50 ohm design from the solver's own first guess.
void BM_DesignMicrostrip50(benchmark::State& s) {
    run(s, [] { return designMicrostrip(masked, 50); });
}
BENCHMARK(BM_DesignMicrostrip50)->Unit(benchmark::kMillisecond);

void BM_DesignPairGap100(benchmark::State& s) {
    run(s, [] { return designMicrostripPair(pair, 100, PairDimension::gap); });
}
BENCHMARK(BM_DesignPairGap100)->Unit(benchmark::kMillisecond);

// The differential pairs' designs as the command line runs them (korvat dcm --zdiff 90 --gap
// 0.2mm --er 4.4 --height 0.2mm --thickness 1oz, and dcs for 100 ohms with a width given): the
// width or gap, then the +-5 % and +-10 % ranges; the counters are the solves each took.
template <class Design, class Range>
void pairDesign(benchmark::State& state, Design design, Range range) {
    int solves = 0;
    for (auto _ : state) {
        const auto d = design();
        if (!d) {
            state.SkipWithError(d.refusal().c_str());
            break;
        }
        solves = d->solves;
        benchmark::DoNotOptimize(range(*d, 0.05));
        benchmark::DoNotOptimize(range(*d, 0.10));
    }
    state.counters["solves"] = solves;
}

const MicrostripPairGeometry usbPair{.line = {.t = 0.0348, .h = 0.2, .er = 4.4}, .S = 0.2};
void BM_DesignMicrostripPairWidth90(benchmark::State& s) {
    pairDesign(
        s, [] { return designMicrostripPair(usbPair, 90, PairDimension::width); },
        [](const PairDesign& d, double f) {
            return microstripPairRange(usbPair, 90, PairDimension::width, f, d);
        });
}
BENCHMARK(BM_DesignMicrostripPairWidth90)->Unit(benchmark::kMillisecond);

const StriplinePairGeometry striplineDesignPair{
    .line = {.W = 0.1, .t = 0.018, .h = 0.15, .hAbove = 0.15, .er = 4.0}, .S = 0.15};
void BM_DesignStriplinePairGap100(benchmark::State& s) {
    pairDesign(
        s, [] { return designStriplinePair(striplineDesignPair, 100, PairDimension::gap); },
        [](const PairDesign& d, double f) {
            return striplinePairRange(striplineDesignPair, 100, PairDimension::gap, f, d);
        });
}
BENCHMARK(BM_DesignStriplinePairGap100)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace korvat
