// One field solve per geometry (every mode, with the dielectrics and in air), for the targets of
// at most 5 ms median and 25 ms at worst on one core. Lengths in mm on everyday boards.
// tools/measure-solver prints the same cases beside atlc's time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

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

// ---------------------------------------------------------------------------------------------
// Random geometries, a fixed sample: every kind of line in turn (microstrip, stripline, and
// their pairs), sizes drawn log-uniformly, each drawn again until the solver accepts it. Each
// geometry's time is the median of three solves (this machine is shared); the counters are the
// median and the slowest over the sample, in ms.

class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    double uniform(double lo, double hi) { return lo + (hi - lo) * next(); }
    double logUniform(double lo, double hi) { return lo * std::pow(hi / lo, next()); }
    bool chance(double p) { return next() < p; }

private:
    double next() {  // splitmix64, the same sequence on every platform
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1p-53;
    }
    std::uint64_t state_;
};

// Everyday boards: W/h 0.05-20, t/h 0-0.5, S/h 0.05-10, Er 1-13, mask 0-0.5 h, offset stripline.
// Otherwise every ratio the solver accepts: 1e-4 to 1e4 (100 between planes), t up to 10 h.
struct Sampler {
    bool everyday;
    Draw draw;

    double thickness(double h) {
        if (draw.chance(0.25)) return 0;
        return everyday ? draw.uniform(0, 0.5) * h : draw.logUniform(1e-4, 10) * h;
    }
    MicrostripGeometry microstrip() {
        MicrostripGeometry g{.h = 1};
        g.W = everyday ? draw.logUniform(0.05, 20) : draw.logUniform(1e-4, 1e4);
        g.t = thickness(1);
        g.er = draw.uniform(1, 13);
        if (draw.chance(0.5)) {
            g.maskThickness = everyday ? draw.uniform(0.01, 0.5) : draw.logUniform(1e-4, 1);
            g.maskEr = draw.uniform(1, 13);
        }
        return g;
    }
    StriplineGeometry stripline() {
        StriplineGeometry g{.h = 1};
        const double b = 1;
        g.h = (everyday ? draw.uniform(0.2, 0.8) : draw.uniform(0.001, 0.999)) * b;
        g.t = std::min(thickness(b), 0.9 * (b - g.h));
        g.hAbove = b - g.h - g.t;
        g.W = everyday ? draw.logUniform(0.05, 20) * std::min(g.h, g.hAbove) : draw.logUniform(1e-4, 100) * b;
        g.er = draw.uniform(1, 13);
        if (draw.chance(0.5)) g.erAbove = draw.uniform(1, 13);
        return g;
    }
    double gap(double h) { return (everyday ? draw.logUniform(0.05, 10) : draw.logUniform(1e-4, 1e4)) * h; }

    // One solve of the next geometry of kind k (0-3); false when refused.
    bool solve(int k) {
        switch (k) {
            case 0: return solveMicrostrip(microstrip()).ok();
            case 1: return solveStripline(stripline()).ok();
            case 2: {
                const MicrostripGeometry m = microstrip();
                return solveMicrostripPair({.line = m, .S = gap(m.h)}).ok();
            }
            default: {
                const StriplineGeometry s = stripline();
                return solveStriplinePair({.line = s, .S = gap(std::min(s.h, s.hAbove))}).ok();
            }
        }
    }
};

void randomSample(benchmark::State& state, bool everyday, int count) {
    std::vector<double> ms;
    int refused = 0;
    for (auto _ : state) {
        ms.clear();
        refused = 0;
        Sampler sampler{everyday, Draw(everyday ? 24 : 25)};
        while (static_cast<int>(ms.size()) < count) {
            const int kind = static_cast<int>(ms.size() % 4);
            // The same geometry three times: a copy of the sampler draws it again.
            double times[3];
            bool ok = true;
            Sampler again = sampler;
            for (double& t : times) {
                again = sampler;
                const auto start = std::chrono::steady_clock::now();
                ok = again.solve(kind);
                t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                if (!ok) break;
            }
            sampler = again;
            if (!ok) {
                ++refused;
                continue;
            }
            std::sort(times, times + 3);
            ms.push_back(times[1]);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["refused"] = refused;
}

void BM_RandomEverydayGeometries(benchmark::State& s) { randomSample(s, true, 300); }
BENCHMARK(BM_RandomEverydayGeometries)->Unit(benchmark::kSecond)->Iterations(1);

void BM_RandomAcceptedGeometries(benchmark::State& s) { randomSample(s, false, 600); }
BENCHMARK(BM_RandomAcceptedGeometries)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace korvat
