// Designs on the field solver: a safeguarded secant on log(dimension).

#include "solver/design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace solver {

namespace {

enum class Found { root, outOfReach, refused, noConvergence };

struct Search {
    Found found = Found::noConvergence;
    double x = 0, value = 0;        // the root, or the point nearest the target
    int evaluations = 0;
    std::string refusal;
};

Search search(const std::function<Outcome<double>(double)>& f, double target, double lo,
              double hi, double start, double tolerance, int maxEvaluations) {
    Search s;
    if (!(target > 0) || !std::isfinite(target)) {
        s.found = Found::refused;
        s.refusal = "the target must be a positive number";
        return s;
    }
    const double ulo = std::log(lo), uhi = std::log(hi);
    double bestErr = INFINITY;
    // g(u) = ln(f / target); points evaluated so far, the last two for the secant.
    struct Point {
        double u, g, value;
    };
    auto eval = [&](double u, Point& p) {
        ++s.evaluations;
        const auto v = f(std::exp(u));
        if (!v) {
            s.found = Found::refused;
            s.refusal = v.refusal();
            return false;
        }
        p = {u, std::log(*v / target), *v};
        if (std::abs(p.g) < bestErr) {
            bestErr = std::abs(p.g);
            s.x = std::exp(u);
            s.value = *v;
        }
        return true;
    };
    auto done = [&](const Point& p) { return std::abs(p.value / target - 1) <= tolerance; };

    double u0 = std::log(std::clamp(std::isfinite(start) && start > 0 ? start : std::sqrt(lo * hi),
                                    lo, hi));
    Point a, b;
    if (!eval(u0, a)) return s;
    if (done(a)) {
        s.found = Found::root;
        return s;
    }
    // A second point a little way off, toward the middle of the range when at a bound.
    double step = std::clamp(2 * std::abs(a.g), 0.01, 0.5);
    double u1 = u0 + step > uhi ? u0 - step : u0 + step;
    if (!eval(u1, b)) return s;
    bool bracketed = false;
    double blo = 0, bhi = 0;  // bracket in u: g changes sign between them
    double glo = 0;
    bool atLo = false, atHi = false;  // a bound evaluated without a sign change
    auto note = [&](const Point& p, const Point& q) {
        if ((p.g < 0) != (q.g < 0)) {
            bracketed = true;
            blo = std::min(p.u, q.u);
            bhi = std::max(p.u, q.u);
            glo = p.u < q.u ? p.g : q.g;
        }
    };
    note(a, b);
    while (!done(b)) {
        if (s.evaluations >= maxEvaluations) {
            s.found = Found::noConvergence;
            return s;
        }
        double u;
        const double slope = (b.g - a.g) / (b.u - a.u);
        const bool secantOk = std::isfinite(slope) && slope != 0;
        if (bracketed) {
            u = secantOk ? b.u - b.g / slope : (blo + bhi) / 2;
            const double margin = 0.01 * (bhi - blo);
            if (!(u > blo + margin && u < bhi - margin)) u = (blo + bhi) / 2;
        } else {
            // Toward the root, a factor of e^2 in the dimension at most per step.
            double d = secantOk ? -b.g / slope : (b.u - a.u) * 2;
            d = std::clamp(d, -2.0, 2.0);
            u = std::clamp(b.u + d, ulo, uhi);
            if ((u == ulo && atLo) || (u == uhi && atHi) || u == b.u) {
                s.found = Found::outOfReach;
                return s;
            }
        }
        Point c;
        if (!eval(u, c)) return s;
        if (bracketed) {
            // Keep the side of the bracket where the sign differs from c's.
            if ((c.g < 0) == (glo < 0)) {
                blo = c.u;
                glo = c.g;
            } else {
                bhi = c.u;
            }
        } else {
            note(b, c);
            if (!bracketed) {
                if (c.u == ulo) atLo = true;
                if (c.u == uhi) atHi = true;
            }
        }
        a = b;
        b = c;
    }
    s.found = Found::root;
    s.x = std::exp(b.u);
    s.value = b.value;
    return s;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

template <class Result>
Outcome<Result> failure(const Search& s, const char* dimension, const char* impedance, double target,
                        double lo, double hi) {
    switch (s.found) {
    case Found::refused:
        return Refusal{s.refusal};
    case Found::outOfReach:
        return Refusal{std::string("no ") + dimension + " between " + number(lo) + " and " +
                       number(hi) + " gives " + impedance + " = " + number(target) +
                       " ohms (the nearest is " + number(s.value) + " ohms, at " + number(s.x) + ")"};
    default:
        return Refusal{std::string("the search for the ") + dimension + " did not converge"};
    }
}

// Closed-form first guesses: Wheeler's synthesis for microstrip, Cohn's zero-thickness
// stripline (inverted numerically: it is cheap) for stripline.
double microstripGuess(const MicrostripGeometry& g, double z0) {
    const double er = g.er;
    const double A = z0 / 60 * std::sqrt((er + 1) / 2) + (er - 1) / (er + 1) * (0.23 + 0.11 / er);
    double u = 8 * std::exp(A) / (std::exp(2 * A) - 2);
    if (!(u > 0) || u > 2) {
        const double B = 376.73 * std::numbers::pi / (2 * z0 * std::sqrt(er));
        u = 2 / std::numbers::pi *
            (B - 1 - std::log(2 * B - 1) + (er - 1) / (2 * er) * (std::log(B - 1) + 0.39 - 0.61 / er));
    }
    if (!(u > 0) || !std::isfinite(u)) u = 1;
    return u * g.h;
}

double ellipticRatio(double k, double kp) {  // K(k) / K(k'), by the arithmetic-geometric mean
    auto agm = [](double a, double b) {
        for (int i = 0; i < 60 && std::abs(a - b) > 1e-15 * a; ++i) {
            const double m = (a + b) / 2;
            b = std::sqrt(a * b);
            a = m;
        }
        return a;
    };
    return agm(1, k) / agm(1, kp);
}

double striplineGuess(const StriplineGeometry& g, double z0) {
    const double b = g.h + g.t + g.hAbove;
    const double er = std::sqrt(g.er * g.erAbove.value_or(g.er));
    double lo = std::log(1e-4), hi = std::log(1e4);
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2, w = std::exp(mid);
        const double x = std::numbers::pi * w / 2;
        const double k = 1 / std::cosh(x), kp = std::tanh(x);
        const double z = 376.73 / 4 / std::sqrt(er) * ellipticRatio(kp, k);  // K(k)/K(k')
        (z > z0 ? lo : hi) = mid;
    }
    return std::exp((lo + hi) / 2) * b;
}

}  // namespace

Outcome<Root> monotoneRoot(const std::function<Outcome<double>(double)>& f, double target,
                           double lo, double hi, double start, double tolerance, int maxEvaluations) {
    const Search s = search(f, target, lo, hi, start, tolerance, maxEvaluations);
    if (s.found != Found::root) return failure<Root>(s, "value", "the function", target, lo, hi);
    return Root{.x = s.x, .value = s.value, .evaluations = s.evaluations};
}

Outcome<DimensionRange> rangeWithin(const std::function<Outcome<double>(double)>& f, double target,
                                    double fraction, double lo, double hi, double x0,
                                    double tolerance, int maxEvaluations) {
    DimensionRange r;
    double ends[2];
    bool limited[2];
    for (int side = 0; side < 2; ++side) {
        const double t = target * (side == 0 ? 1 + fraction : 1 - fraction);
        const Search s = search(f, t, lo, hi, x0, tolerance, maxEvaluations);
        if (s.found == Found::root) {
            ends[side] = s.x;
            limited[side] = false;
        } else if (s.found == Found::outOfReach) {
            ends[side] = s.x;  // the bound nearest the band's edge
            limited[side] = true;
        } else {
            return failure<DimensionRange>(s, "value", "the impedance", t, lo, hi);
        }
    }
    const int l = ends[0] <= ends[1] ? 0 : 1;
    r.low = ends[l];
    r.lowLimited = limited[l];
    r.high = ends[1 - l];
    r.highLimited = limited[1 - l];
    return r;
}

Outcome<WidthDesign> designMicrostrip(const MicrostripGeometry& g, double z0,
                                      std::optional<double> startW, const MeshSettings& mesh,
                                      const DesignSettings& design) {
    LineResult last;
    auto f = [&](double W) -> Outcome<double> {
        MicrostripGeometry x = g;
        x.W = W;
        const auto r = solveMicrostrip(x, mesh);
        if (!r) return Refusal{r.refusal()};
        last = *r;
        return r->z0;
    };
    if (!std::isfinite(g.h) || !(g.h > 0)) return Refusal{"the board's height must be a positive number"};
    const double lo = design.lowest * g.h, hi = design.highest * g.h;
    const Search s = search(f, z0, lo, hi, startW.value_or(microstripGuess(g, z0)),
                            design.tolerance, design.maxSolves);
    if (s.found != Found::root) return failure<WidthDesign>(s, "width", "Z0", z0, lo, hi);
    return WidthDesign{.W = s.x, .line = last, .solves = s.evaluations};
}

Outcome<WidthDesign> designStripline(const StriplineGeometry& g, double z0,
                                     std::optional<double> startW, const MeshSettings& mesh,
                                     const DesignSettings& design) {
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
    const double lo = design.lowest * g.h, hi = design.highest * g.h;
    const Search s = search(f, z0, lo, hi, startW.value_or(striplineGuess(g, z0)),
                            design.tolerance, design.maxSolves);
    if (s.found != Found::root) return failure<WidthDesign>(s, "width", "Z0", z0, lo, hi);
    return WidthDesign{.W = s.x, .line = last, .solves = s.evaluations};
}

namespace {

template <class Geometry, class Solve>
std::function<Outcome<double>(double)> zDiffOf(const Geometry& g, PairDimension which,
                                               const Solve& solve, PairResult& last) {
    return [g, which, solve, &last](double x) -> Outcome<double> {
        Geometry y = g;
        (which == PairDimension::width ? y.line.W : y.S) = x;
        const auto r = solve(y);
        if (!r) return Refusal{r.refusal()};
        last = *r;
        return r->zDiff();
    };
}

template <class Geometry, class Solve, class Guess>
Outcome<PairDesign> designPair(const Geometry& g, double zDiff, PairDimension which,
                               std::optional<double> start, const DesignSettings& design,
                               const Solve& solve, const Guess& singleGuess) {
    if (!std::isfinite(g.line.h) || !(g.line.h > 0))
        return Refusal{"the height must be a positive number"};
    PairResult last;
    const auto f = zDiffOf(g, which, solve, last);
    const double lo = design.lowest * g.line.h, hi = design.highest * g.line.h;
    // Without a start: the width of a single line of Zdiff / 2 (the odd mode lies below it), or
    // a gap of h.
    double x0 = which == PairDimension::width ? singleGuess(zDiff / 2) : g.line.h;
    if (start) x0 = *start;
    const Search s = search(f, zDiff, lo, hi, x0, design.tolerance, design.maxSolves);
    if (s.found != Found::root)
        return failure<PairDesign>(s, which == PairDimension::width ? "width" : "gap", "Zdiff",
                                   zDiff, lo, hi);
    return PairDesign{.value = s.x, .pair = last, .solves = s.evaluations};
}

template <class Geometry, class Solve>
Outcome<DimensionRange> pairRange(const Geometry& g, double zDiff, PairDimension which,
                                  double fraction, const PairDesign& at,
                                  const DesignSettings& design, const Solve& solve) {
    if (!std::isfinite(fraction) || !(fraction > 0) || !(fraction < 1))
        return Refusal{"the tolerance must lie between 0 and 1"};
    PairResult last;
    const auto f = zDiffOf(g, which, solve, last);
    return rangeWithin(f, zDiff, fraction, design.lowest * g.line.h, design.highest * g.line.h,
                       at.value, design.tolerance, design.maxSolves);
}

}  // namespace

Outcome<PairDesign> designMicrostripPair(const MicrostripPairGeometry& g, double zDiff,
                                         PairDimension solveFor, std::optional<double> start,
                                         const MeshSettings& mesh, const DesignSettings& design) {
    return designPair(
        g, zDiff, solveFor, start, design,
        [mesh](const MicrostripPairGeometry& x) { return solveMicrostripPair(x, mesh); },
        [&](double z) { return microstripGuess(g.line, z); });
}

Outcome<PairDesign> designStriplinePair(const StriplinePairGeometry& g, double zDiff,
                                        PairDimension solveFor, std::optional<double> start,
                                        const MeshSettings& mesh, const DesignSettings& design) {
    return designPair(
        g, zDiff, solveFor, start, design,
        [mesh](const StriplinePairGeometry& x) { return solveStriplinePair(x, mesh); },
        [&](double z) { return striplineGuess(g.line, z); });
}

Outcome<DimensionRange> microstripPairRange(const MicrostripPairGeometry& g, double zDiff,
                                            PairDimension solveFor, double fraction,
                                            const PairDesign& at, const MeshSettings& mesh,
                                            const DesignSettings& design) {
    return pairRange(g, zDiff, solveFor, fraction, at, design,
                     [mesh](const MicrostripPairGeometry& x) { return solveMicrostripPair(x, mesh); });
}

Outcome<DimensionRange> striplinePairRange(const StriplinePairGeometry& g, double zDiff,
                                           PairDimension solveFor, double fraction,
                                           const PairDesign& at, const MeshSettings& mesh,
                                           const DesignSettings& design) {
    return pairRange(g, zDiff, solveFor, fraction, at, design,
                     [mesh](const StriplinePairGeometry& x) { return solveStriplinePair(x, mesh); });
}

}  // namespace solver
