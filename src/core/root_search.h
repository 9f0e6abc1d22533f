#pragma once
// A root of a positive function that is monotone in x over [lo, hi] (0 < lo < hi), and the
// range of x around a point where the function stays within a band: the one search behind every
// design (a width for a Z0, a width or gap for a Zdiff), whether the function is a closed form or
// a field solve. Pure.
//
// A secant on ln x against ln(f / target), which is nearly straight where f follows a power of x,
// from the caller's start: steps of at most a factor e^2 in x until the target is bracketed, then
// the secant kept inside the bracket (bisection when it would leave it). A bound reached twice
// without a change of sign means the target is out of reach; the point nearest it is returned.
//
//   findMonotoneRoot(x ↦ x³, 8, {1e-3, 1e3}, 1, {.tolerance = 1e-10}).x   -> 2
//   findMonotoneRoot(x ↦ 100/√x, 90, {1e-3, 1e2}, 0.3, {.tolerance = 1e-4}).evaluations  -> 3

#include <functional>
#include <optional>

namespace korvat {

namespace root_search {

// The function searched: its value at x, or nothing when it cannot be evaluated there (the
// search stops).
using Function = std::function<std::optional<double>(double x)>;

struct Bounds {
    double lo = 0;
    double hi = 0;
};

struct Settings {
    double tolerance = 1e-4;  // |f / target − 1| at most this
    int maxEvaluations = 40;  // a search that has not converged by then says so
};

enum class Found {
    root,           // f(x) is the target within the tolerance
    outOfReach,     // no x in the bounds reaches it: x, value are the nearest point
    refused,        // f gave nothing at a point the search needed
    noConvergence,  // maxEvaluations used up
    badRequest,     // a target or bounds not positive and finite
};

struct Root {
    Found found = Found::noConvergence;
    double x = 0;      // the root, or the point nearest the target (exactly lo or hi at a bound)
    double value = 0;  // f(x)
    int evaluations = 0;
    explicit operator bool() const { return found == Found::root; }
};

// A start outside the bounds (or not finite) is taken as the bounds' geometric middle.
Root findMonotoneRoot(const Function& f, double target, Bounds bounds, double start,
                      const Settings& settings = {});

// The x between which f stays within target·(1 ± fraction), around x0 (where f is near the
// target). An end the band does not reach within the bounds is the bound itself, marked limited.
struct Range {
    Found found = Found::root;  // root when both ends were found or limited; else why not
    double low = 0;
    double high = 0;
    bool lowLimited = false;
    bool highLimited = false;
    int evaluations = 0;
    explicit operator bool() const { return found == Found::root; }
};

Range rangeWithin(const Function& f, double target, double fraction, Bounds bounds, double x0,
                  const Settings& settings = {});

}  // namespace root_search

}  // namespace korvat
