// Designs on the field solver, through the one monotone root search (core/root_search.h).

#include "solver/design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "core/elliptic.h"
#include "core/physical_constants.h"
#include "core/root_search.h"

namespace korvat {

namespace solver {

namespace {

using root_search::Found;

// The core search over a function that may refuse with a message: the message is kept for the
// design's refusal.
struct Search {
    // Check root.found before using the other fields: x and value are the answer after
    // Found::root, but the nearest miss after Found::outOfReach.
    root_search::Root root;
    // Set whenever root.found is Found::refused; failure() then passes it on word for word.
    std::string refusal;
};

// Turns a refusing f into the core search's optional-valued function: a refusal becomes nullopt
// and its message goes to `refusal`, a later one replacing an earlier. The result holds references
// to both arguments, so they must outlive it; search() and rangeWithin() use it only within one
// call.
root_search::Function withRefusal(const std::function<Outcome<double>(double)>& f, std::string& refusal) {
    return [&f, &refusal](double x) -> std::optional<double> {
        const auto v = f(x);
        if (!v) {
            refusal = v.refusal();
            return std::nullopt;
        }
        return *v;
    };
}

// Runs the core search on f between lo and hi from `start`, and makes sure that a refused search
// has words for the user. The tolerance is relative to the target.
Search search(const std::function<Outcome<double>(double)>& f, double target, double lo, double hi,
              double start, double tolerance, int maxEvaluations) {
    Search s;
    // Written as a negation so that NaN is caught too. The target is checked before f is called,
    // so a bad one costs no field solve.
    if (!(target > 0) || !std::isfinite(target)) {
        s.root.found = Found::refused;
        s.refusal = "the target must be a positive number";
        return s;
    }
    s.root = root_search::findMonotoneRoot(withRefusal(f, s.refusal), target, {lo, hi}, start,
                                           {.tolerance = tolerance, .maxEvaluations = maxEvaluations});
    // With no message from f, the refusal came from the core search itself and not from a solve,
    // so the words are supplied here.
    if (s.root.found == Found::refused && s.refusal.empty())
        s.refusal = "the impedance is not a positive number";
    return s;
}

// Six significant digits, so 0.35312345 prints as 0.353123. The longest such text, with sign and
// exponent, fits well within the 32 characters.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// Words an unsuccessful search as a Refusal. Result appears only in the return type, so each
// caller must name it. Call it only when no root was found, since the default case takes every
// outcome not listed.
template <class Result>
Outcome<Result> failure(const Search& s, const char* dimension, const char* impedance, double target,
                        double lo, double hi) {
    switch (s.root.found) {
        case Found::refused: return Refusal{s.refusal};
        // The bounds shown are the dimension's own, not multiples of h: with h = 0.2 and the
        // default settings the message reads "between 0.0002 and 20".
        case Found::outOfReach:
            return Refusal{std::string("no ") + dimension + " between " + number(lo) + " and " + number(hi) +
                           " gives " + impedance + " = " + number(target) + " ohms (the nearest is " +
                           number(s.root.value) + " ohms, at " + number(s.root.x) + ")"};
        case Found::badRequest: return Refusal{std::string("the ") + dimension + "'s range must be positive"};
        default: return Refusal{std::string("the search for the ") + dimension + " did not converge"};
    }
}

// Closed-form first guesses: Wheeler's synthesis for microstrip, Cohn's zero-thickness
// stripline (inverted numerically: it is cheap) for stripline.
double microstripGuess(const MicrostripGeometry& g, double z0) {
    // Works in u = W / h and ignores the strip's thickness, which is enough for a start. For er
    // 4.4 and 50 ohms, A is about 1.53 and u about 1.91, so h = 0.2 gives a width of 0.38.
    const double er = g.er;
    const double A = z0 / 60 * std::sqrt((er + 1) / 2) + (er - 1) / (er + 1) * (0.23 + 0.11 / er);
    double u = 8 * std::exp(A) / (std::exp(2 * A) - 2);
    // The first form serves narrow strips, u up to 2. At low impedances its denominator reaches
    // zero or goes negative, which the first test catches. For er 4.4 and 25 ohms it gives u =
    // 5.44, so the wide form takes over with B = 11.28 and u = 5.23.
    if (!(u > 0) || u > 2) {
        const double B = freeSpaceImpedance * std::numbers::pi / (2 * z0 * std::sqrt(er));
        u = 2 / std::numbers::pi *
            (B - 1 - std::log(2 * B - 1) + (er - 1) / (2 * er) * (std::log(B - 1) + 0.39 - 0.61 / er));
    }
    // B below 1 makes the logarithm NaN, as a very high or negative z0 can. The guess is worked
    // out before search() checks the target, so such values do arrive here; W = h is then the
    // start.
    if (!(u > 0) || !std::isfinite(u)) u = 1;
    return u * g.h;
}

// Finds w = W / b, with b the whole spacing between the planes, by bisection on ln w. The strip's
// thickness counts only through b.
double striplineGuess(const StriplineGeometry& g, double z0) {
    const double b = g.h + g.t + g.hAbove;
    // Two different dielectrics are replaced by their geometric mean: 4 below and 1 above act as
    // 2. With erAbove unset this is just g.er.
    const double er = std::sqrt(g.er * g.erAbove.value_or(g.er));
    double lo = std::log(1e-4), hi = std::log(1e4);
    // The impedance falls as the strip widens, so a z above z0 raises the lower bound. Sixty
    // halvings shrink the starting interval of about 18.4 in ln w to below double precision. The
    // fixed count ends for every z0; one out of reach settles at an end of the interval.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2, w = std::exp(mid);
        const double x = std::numbers::pi * w / 2;
        // Cohn's zero-thickness strip: (eta0 / 4 sqrt(er)) K(sech x) / K(tanh x).
        const double z =
            freeSpaceImpedance / 4 / std::sqrt(er) * ellipticRatio(std::tanh(x), 1 / std::cosh(x));
        (z > z0 ? lo : hi) = mid;
    }
    return std::exp((lo + hi) / 2) * b;
}

// The range of the dimension around x0 keeping f within target (1 +- fraction).
Outcome<DimensionRange> rangeWithin(const std::function<Outcome<double>(double)>& f, double target,
                                    double fraction, double lo, double hi, double x0, double tolerance,
                                    int maxEvaluations) {
    // Must be declared before the search and live through it, as the wrapped function writes to
    // it.
    std::string refusal;
    const root_search::Range r =
        root_search::rangeWithin(withRefusal(f, refusal), target, fraction, {lo, hi}, x0,
                                 {.tolerance = tolerance, .maxEvaluations = maxEvaluations});
    // failure() takes a Search, so the outcome and its message are copied into one to share its
    // wording.
    if (!r) {
        Search s;
        s.root.found = r.found;
        s.refusal = refusal.empty() ? "the impedance is not a positive number" : refusal;
        return failure<DimensionRange>(s, "value", "the impedance", target, lo, hi);
    }
    return DimensionRange{
        .low = r.low, .high = r.high, .lowLimited = r.lowLimited, .highLimited = r.highLimited};
}

}  // namespace

Outcome<WidthDesign> designMicrostrip(const MicrostripGeometry& g, double z0, std::optional<double> startW,
                                      const MeshSettings& mesh, const DesignSettings& design) {
    // Overwritten by every successful solve and returned with the design, so it belongs to the
    // returned W only as long as the search finishes on the evaluation it returns.
    LineResult last;
    auto f = [&](double W) -> Outcome<double> {
        MicrostripGeometry x = g;
        x.W = W;
        const auto r = solveMicrostrip(x, mesh);
        if (!r) return Refusal{r.refusal()};
        last = *r;
        return r->z0;
    };
    // Checked first because both bounds and the closed-form guess scale with h. The other
    // dimensions are left to solveMicrostrip, whose refusal comes back through f.
    if (!std::isfinite(g.h) || !(g.h > 0)) return Refusal{"the board's height must be a positive number"};
    const double lo = design.lowest * g.h, hi = design.highest * g.h;
    // value_or's argument is evaluated even when startW is given, so the guess must cope with any
    // z0.
    const Search s =
        search(f, z0, lo, hi, startW.value_or(microstripGuess(g, z0)), design.tolerance, design.maxSolves);
    if (s.root.found != Found::root) return failure<WidthDesign>(s, "width", "Z0", z0, lo, hi);
    return WidthDesign{.W = s.root.x, .line = last, .solves = s.root.evaluations};
}

Outcome<WidthDesign> designStripline(const StriplineGeometry& g, double z0, std::optional<double> startW,
                                     const MeshSettings& mesh, const DesignSettings& design) {
    // As in designMicrostrip, the line of the latest successful solve.
    LineResult last;
    auto f = [&](double W) -> Outcome<double> {
        StriplineGeometry x = g;
        x.W = W;
        const auto r = solveStripline(x, mesh);
        if (!r) return Refusal{r.refusal()};
        last = *r;
        return r->z0;
    };
    if (!std::isfinite(g.h) || !(g.h > 0))
        return Refusal{"the height below the strip must be a positive number"};
    // The bounds scale with the height below the strip alone, while the guess scales with the full
    // plane spacing.
    const double lo = design.lowest * g.h, hi = design.highest * g.h;
    const Search s =
        search(f, z0, lo, hi, startW.value_or(striplineGuess(g, z0)), design.tolerance, design.maxSolves);
    if (s.root.found != Found::root) return failure<WidthDesign>(s, "width", "Z0", z0, lo, hi);
    return WidthDesign{.W = s.root.x, .line = last, .solves = s.root.evaluations};
}

namespace {

// Builds the function that both the pair search and the range search call: one solve per value of
// x. It copies g and solve but writes each result through a reference to `last`, which must
// therefore outlive it.
template <class Geometry, class Solve>
std::function<Outcome<double>(double)> zDiffOf(const Geometry& g, PairDimension which, const Solve& solve,
                                               PairResult& last) {
    return [g, which, solve, &last](double x) -> Outcome<double> {
        // Only the sought dimension is replaced, line.W or S; the other keeps its value from g.
        Geometry y = g;
        (which == PairDimension::width ? y.line.W : y.S) = x;
        const auto r = solve(y);
        if (!r) return Refusal{r.refusal()};
        last = *r;
        return r->zDiff();
    };
}

// The one design path for both kinds of pair. `solve` and `singleGuess` carry all that differs
// between microstrip and stripline.
template <class Geometry, class Solve, class Guess>
Outcome<PairDesign> designPair(const Geometry& g, double zDiff, PairDimension which,
                               std::optional<double> start, const DesignSettings& design, const Solve& solve,
                               const Guess& singleGuess) {
    if (!std::isfinite(g.line.h) || !(g.line.h > 0)) return Refusal{"the height must be a positive number"};
    PairResult last;
    const auto f = zDiffOf(g, which, solve, last);
    const double lo = design.lowest * g.line.h, hi = design.highest * g.line.h;
    // Without a start: the width of a single line of Zdiff / 2 (the odd mode lies below it), or
    // a gap of h.
    double x0 = which == PairDimension::width ? singleGuess(zDiff / 2) : g.line.h;
    // A given start is a width or a gap according to `which`, in the units of h.
    if (start) x0 = *start;
    const Search s = search(f, zDiff, lo, hi, x0, design.tolerance, design.maxSolves);
    if (s.root.found != Found::root)
        return failure<PairDesign>(s, which == PairDimension::width ? "width" : "gap", "Zdiff", zDiff, lo,
                                   hi);
    return PairDesign{.value = s.root.x, .pair = last, .solves = s.root.evaluations};
}

template <class Geometry, class Solve>
Outcome<DimensionRange> pairRange(const Geometry& g, double zDiff, PairDimension which, double fraction,
                                  const PairDesign& at, const DesignSettings& design, const Solve& solve) {
    // Below 1 keeps the band's lower edge positive: a fraction of 0.1 about 100 ohms spans 90 to
    // 110. The negated tests also refuse NaN.
    if (!std::isfinite(fraction) || !(fraction > 0) || !(fraction < 1))
        return Refusal{"the tolerance must lie between 0 and 1"};
    // Needed only because zDiffOf() writes to it; the range does not return it.
    PairResult last;
    const auto f = zDiffOf(g, which, solve, last);
    // Only at.value is read, as the point to search outward from, so `at` must be a design of the
    // same g, zDiff and `which`.
    return rangeWithin(f, zDiff, fraction, design.lowest * g.line.h, design.highest * g.line.h, at.value,
                       design.tolerance, design.maxSolves);
}

}  // namespace

Outcome<PairDesign> designMicrostripPair(const MicrostripPairGeometry& g, double zDiff,
                                         PairDimension solveFor, std::optional<double> start,
                                         const MeshSettings& mesh, const DesignSettings& design) {
    // The mesh settings are copied into the solver's lambda, while the guess refers to g, which is
    // enough because designPair() calls both before it returns.
    return designPair(
        g, zDiff, solveFor, start, design,
        [mesh](const MicrostripPairGeometry& x) { return solveMicrostripPair(x, mesh); },
        [&](double z) { return microstripGuess(g.line, z); });
}

Outcome<PairDesign> designStriplinePair(const StriplinePairGeometry& g, double zDiff, PairDimension solveFor,
                                        std::optional<double> start, const MeshSettings& mesh,
                                        const DesignSettings& design) {
    return designPair(
        g, zDiff, solveFor, start, design,
        [mesh](const StriplinePairGeometry& x) { return solveStriplinePair(x, mesh); },
        [&](double z) { return striplineGuess(g.line, z); });
}

Outcome<DimensionRange> microstripPairRange(const MicrostripPairGeometry& g, double zDiff,
                                            PairDimension solveFor, double fraction, const PairDesign& at,
                                            const MeshSettings& mesh, const DesignSettings& design) {
    // No guess is passed, since the finished design supplies the starting point.
    return pairRange(g, zDiff, solveFor, fraction, at, design,
                     [mesh](const MicrostripPairGeometry& x) { return solveMicrostripPair(x, mesh); });
}

Outcome<DimensionRange> striplinePairRange(const StriplinePairGeometry& g, double zDiff,
                                           PairDimension solveFor, double fraction, const PairDesign& at,
                                           const MeshSettings& mesh, const DesignSettings& design) {
    return pairRange(g, zDiff, solveFor, fraction, at, design,
                     [mesh](const StriplinePairGeometry& x) { return solveStriplinePair(x, mesh); });
}

}  // namespace solver

}  // namespace korvat
