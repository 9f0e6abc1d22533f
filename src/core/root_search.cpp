// The monotone root search: a safeguarded secant on ln x.

#include "core/root_search.h"

#include <algorithm>
#include <cmath>

namespace korvat {

namespace root_search {

namespace {

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

Root findMonotoneRoot(const Function& f, double target, Bounds bounds, double start,
                      const Settings& settings) {
    Root s;
    if (!positiveFinite(target) || !positiveFinite(bounds.lo) || !std::isfinite(bounds.hi) ||
        !(bounds.hi > bounds.lo)) {
        s.found = Found::badRequest;
        return s;
    }
    const double ulo = std::log(bounds.lo), uhi = std::log(bounds.hi);
    // The dimension at u, exactly the bound at either end.
    const auto xAt = [&](double u) { return u == ulo ? bounds.lo : u == uhi ? bounds.hi : std::exp(u); };
    double bestErr = INFINITY;
    // g(u) = ln(f / target); the last two points for the secant.
    struct Point {
        double u, g, value;
    };
    auto eval = [&](double u, Point& p) {
        ++s.evaluations;
        const double x = xAt(u);
        const std::optional<double> v = f(x);
        if (!v || !positiveFinite(*v)) {
            s.found = Found::refused;
            return false;
        }
        p = {u, std::log(*v / target), *v};
        if (std::abs(p.g) < bestErr) {
            bestErr = std::abs(p.g);
            s.x = x;
            s.value = *v;
        }
        return true;
    };
    auto done = [&](const Point& p) { return std::abs(p.value / target - 1) <= settings.tolerance; };
    auto finish = [&](const Point& p) {
        s.found = Found::root;
        s.x = xAt(p.u);
        s.value = p.value;
        return s;
    };

    const double x0 =
        positiveFinite(start) ? std::clamp(start, bounds.lo, bounds.hi) : std::sqrt(bounds.lo * bounds.hi);
    const double u0 = x0 == bounds.lo ? ulo : x0 == bounds.hi ? uhi : std::log(x0);
    Point a, b;
    if (!eval(u0, a)) return s;
    if (done(a)) return finish(a);
    // A second point a little way off, toward the middle of the range when at a bound.
    const double step = std::clamp(2 * std::abs(a.g), 0.01, 0.5);
    const double u1 = u0 + step > uhi ? std::max(u0 - step, ulo) : u0 + step;
    if (!eval(u1, b)) return s;
    bool bracketed = false;
    double blo = 0, bhi = 0;  // a bracket in u: g changes sign between them
    double glo = 0;
    bool atLo = a.u == ulo || b.u == ulo, atHi = a.u == uhi || b.u == uhi;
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
        if (s.evaluations >= settings.maxEvaluations) {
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
            // Toward the root, a factor of e^2 in x at most per step.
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
    return finish(b);
}

Range rangeWithin(const Function& f, double target, double fraction, Bounds bounds, double x0,
                  const Settings& settings) {
    Range r;
    if (!(fraction > 0 && fraction < 1)) {
        r.found = Found::badRequest;
        return r;
    }
    double ends[2];
    bool limited[2];
    for (int side = 0; side < 2; ++side) {
        const Root s =
            findMonotoneRoot(f, target * (side == 0 ? 1 + fraction : 1 - fraction), bounds, x0, settings);
        r.evaluations += s.evaluations;
        if (s.found == Found::root || s.found == Found::outOfReach) {
            ends[side] = s.x;  // at a bound: the bound nearest the band's edge
            limited[side] = s.found == Found::outOfReach;
        } else {
            r.found = s.found;
            return r;
        }
    }
    const int l = ends[0] <= ends[1] ? 0 : 1;
    r.low = ends[l];
    r.lowLimited = limited[l];
    r.high = ends[1 - l];
    r.highLimited = limited[1 - l];
    return r;
}

}  // namespace root_search

}  // namespace korvat
