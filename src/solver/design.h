#pragma once
// Designs on the field solver: the width whose solved Z0 is a target, for a pair the width (gap
// given) or the gap (width given) whose Zdiff = 2 Zodd is a target, and the range of that
// dimension that keeps the impedance within a fraction of the target. All to 0.01 % in the
// impedance by default, in a handful of solves: core/root_search.h's secant on log(dimension),
// kept inside a bracket once it has one, from the caller's start or a closed-form guess of its own.
//
// The dimension is looked for between 0.001 h and 100 h (h: the board's height for microstrip,
// the height below the strip for stripline); a target no dimension there reaches is refused,
// naming the nearest impedance found.
//
//   designMicrostrip({.t = 0.035, .h = 0.2, .er = 4.4}, 50)->W   -> 0.3531 in 4 solves (the
//       closed form's 0.297 solves to 54.9 ohms)
//   designMicrostripPair({.line = {.W = 0.1, .t = 0.035, .h = 0.2, .er = 4.4}}, 100,
//                        PairDimension::gap)->value   -> 0.0674, the gap for Zdiff 100 ohms

#include <optional>

#include "solver/cross_section.h"
#include "solver/lines.h"

namespace korvat {

namespace solver {

struct DesignSettings {
    double tolerance = 1e-4;  // |Z / target - 1| at most this
    int maxSolves = 40;       // a search that has not converged by then is refused
    double lowest = 1e-3;     // the dimension's range, times h
    double highest = 100;
};

struct WidthDesign {
    double W = 0;
    LineResult line;
    int solves = 0;
};

enum class PairDimension { width, gap };

struct PairDesign {
    double value = 0;  // the width or the gap solved for
    PairResult pair;
    int solves = 0;
};

// Values of the solved dimension, low < high, whose impedance lies within the fraction of the
// target; an end that is the search's bound (the impedance stays inside the band there) is
// marked limited.
struct DimensionRange {
    double low = 0;
    double high = 0;
    bool lowLimited = false;
    bool highLimited = false;
};

// The width in g (W is ignored unless no start is given) for the wanted Z0.
Outcome<WidthDesign> designMicrostrip(const MicrostripGeometry& g, double z0,
                                      std::optional<double> startW = {}, const MeshSettings& mesh = {},
                                      const DesignSettings& design = {});
Outcome<WidthDesign> designStripline(const StriplineGeometry& g, double z0, std::optional<double> startW = {},
                                     const MeshSettings& mesh = {}, const DesignSettings& design = {});

// The width (g.S given) or the gap (g.line.W given) for the wanted Zdiff.
Outcome<PairDesign> designMicrostripPair(const MicrostripPairGeometry& g, double zDiff,
                                         PairDimension solveFor, std::optional<double> start = {},
                                         const MeshSettings& mesh = {}, const DesignSettings& design = {});
Outcome<PairDesign> designStriplinePair(const StriplinePairGeometry& g, double zDiff, PairDimension solveFor,
                                        std::optional<double> start = {}, const MeshSettings& mesh = {},
                                        const DesignSettings& design = {});

// The range of the dimension (around the design `at`) keeping Zdiff within zDiff (1 +- fraction).
Outcome<DimensionRange> microstripPairRange(const MicrostripPairGeometry& g, double zDiff,
                                            PairDimension solveFor, double fraction, const PairDesign& at,
                                            const MeshSettings& mesh = {}, const DesignSettings& design = {});
Outcome<DimensionRange> striplinePairRange(const StriplinePairGeometry& g, double zDiff,
                                           PairDimension solveFor, double fraction, const PairDesign& at,
                                           const MeshSettings& mesh = {}, const DesignSettings& design = {});

}  // namespace solver

}  // namespace korvat
