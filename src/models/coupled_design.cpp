#include "models/coupled_design.h"

#include <cmath>
#include <limits>

namespace {

// A point of the search: x = ln(dimension) and its Zdiff z. Brent's method works on
// g = ln(z/level), nearly straight in x where Zdiff follows a power of the dimension.
struct Point {
    double x = 0;
    double z = 0;
    double value = std::exp(x);  // the dimension itself, exact at the range's ends
};

class Search {
public:
    Search(const ZdiffOf& zdiff, int& count) : zdiff_(zdiff), count_(count) {}

    std::optional<double> at(double x) {
        ++count_;
        const std::optional<double> z = zdiff_(std::exp(x));
        if (!z || !std::isfinite(*z) || *z <= 0) return std::nullopt;
        return *z;
    }

    // Brent's method for Zdiff = level between a and b, whose Zdiff lie on either side of it.
    std::optional<Point> solve(Point a, Point b, double level) {
        const auto g = [level](double z) { return std::log(z / level); };
        const auto close = [level](double z) { return std::fabs(z / level - 1) <= designTolerance / 2; };
        if (close(a.z)) return a;
        if (close(b.z)) return b;
        double fa = g(a.z), fb = g(b.z);
        Point c = a;
        double fc = fa;
        double d = b.x - a.x, e = d;
        for (int i = 0; i < 100; ++i) {
            if ((fb > 0) == (fc > 0)) {
                c = a;
                fc = fa;
                d = e = b.x - a.x;
            }
            if (std::fabs(fc) < std::fabs(fb)) {
                a = b;
                b = c;
                c = a;
                fa = fb;
                fb = fc;
                fc = fa;
            }
            const double tol = 4 * std::numeric_limits<double>::epsilon() * std::fabs(b.x);
            const double xm = (c.x - b.x) / 2;
            if (close(b.z) || std::fabs(xm) <= tol) return b;
            if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
                // Secant or inverse quadratic step, kept when it stays well inside the bracket.
                const double s = fb / fa;
                double p, q;
                if (a.x == c.x) {
                    p = 2 * xm * s;
                    q = 1 - s;
                } else {
                    const double qa = fa / fc, r = fb / fc;
                    p = s * (2 * xm * qa * (qa - r) - (b.x - a.x) * (r - 1));
                    q = (qa - 1) * (r - 1) * (s - 1);
                }
                if (p > 0) q = -q;
                p = std::fabs(p);
                if (2 * p < std::fmin(3 * xm * q - std::fabs(tol * q), std::fabs(e * q))) {
                    e = d;
                    d = p / q;
                } else {
                    d = e = xm;
                }
            } else {
                d = e = xm;  // bisection
            }
            a = b;
            fa = fb;
            const double next = b.x + (std::fabs(d) > tol ? d : std::copysign(tol, xm));
            const std::optional<double> z = at(next);
            if (!z) return std::nullopt;
            b = {next, *z, std::exp(next)};
            fb = g(b.z);
        }
        return b;
    }

private:
    const ZdiffOf& zdiff_;
    int& count_;
};

// The window's end on the side of `end` from the design point: where Zdiff reaches `level`, or
// the range's end when Zdiff never gets there.
struct WindowEnd {
    Point point;
    bool clipped = false;
    bool refused = false;
};

// From `from` (the design, or the narrower window's end) towards `end`.
WindowEnd windowEnd(Search& search, Point from, Point end, double level) {
    const bool beyond = (end.z - level) * (from.z - level) <= 0;
    if (!beyond) return {end, true, false};
    const std::optional<Point> p = search.solve(from, end, level);
    if (!p) return {{}, false, true};
    return {*p, false, false};
}

}  // namespace

const char* coupledDimensionName(CoupledDimension d) { return d == CoupledDimension::width ? "width" : "gap"; }

CoupledDesign designCoupled(const ZdiffOf& zdiff, const CoupledDesignRequest& request) {
    CoupledDesign out;
    out.dimension = request.dimension;
    if (!(std::isfinite(request.target) && request.target > 0 && std::isfinite(request.h) && request.h > 0)) {
        out.failure = CoupledDesignFailure::badRequest;
        return out;
    }
    Search search(zdiff, out.evaluations);
    const double xLow = std::log(designLowestRatio * request.h);
    const double xHigh = std::log(designHighestRatio * request.h);
    const std::optional<double> zLow = search.at(xLow);
    const std::optional<double> zHigh = zLow ? search.at(xHigh) : std::nullopt;
    if (!zLow || !zHigh) {
        out.failure = CoupledDesignFailure::analysisRefused;
        return out;
    }
    out.reachLow = std::fmin(*zLow, *zHigh);
    out.reachHigh = std::fmax(*zLow, *zHigh);
    const auto closeTo = [&](double z) { return std::fabs(z / request.target - 1) <= designTolerance / 2; };
    if (request.target > out.reachHigh && !closeTo(out.reachHigh)) {
        out.failure = CoupledDesignFailure::targetTooHigh;
        return out;
    }
    if (request.target < out.reachLow && !closeTo(out.reachLow)) {
        out.failure = CoupledDesignFailure::targetTooLow;
        return out;
    }
    const Point low{xLow, *zLow, designLowestRatio * request.h}, high{xHigh, *zHigh, designHighestRatio * request.h};
    // One bisection first: the range spans five decades, and a secant between its ends lands
    // far off when Zdiff levels out towards one of them (a gap, as the strips part).
    const double xMid = (xLow + xHigh) / 2;
    const std::optional<double> zMid = search.at(xMid);
    if (!zMid) {
        out.failure = CoupledDesignFailure::analysisRefused;
        return out;
    }
    const Point mid{xMid, *zMid};
    const bool lowerHalf = (low.z - request.target) * (mid.z - request.target) <= 0;
    const std::optional<Point> design =
        lowerHalf ? search.solve(low, mid, request.target) : search.solve(mid, high, request.target);
    if (!design) {
        out.failure = CoupledDesignFailure::analysisRefused;
        return out;
    }
    out.value = design->value;
    out.zdiff = design->z;

    // The windows, each end from the design point outwards, the 10 % one's from the 5 % one's.
    // Zdiff above the target lies towards the range's end whose Zdiff is higher.
    Search windows(zdiff, out.windowEvaluations);
    const bool upIsHigh = high.z >= low.z;
    const Point& upward = upIsHigh ? high : low;
    const Point& downward = upIsHigh ? low : high;
    const auto window = [&](double fraction, Point upFrom, Point downFrom, ToleranceWindow& w, WindowEnd& up,
                            WindowEnd& down) {
        up = windowEnd(windows, upFrom, upward, request.target * (1 + fraction));
        down = windowEnd(windows, downFrom, downward, request.target * (1 - fraction));
        if (up.refused || down.refused) return false;
        w.low = (upIsHigh ? down : up).point.value;
        w.high = (upIsHigh ? up : down).point.value;
        w.lowClipped = (upIsHigh ? down : up).clipped;
        w.highClipped = (upIsHigh ? up : down).clipped;
        return true;
    };
    WindowEnd up5, down5, up10, down10;
    if (!window(0.05, *design, *design, out.within5, up5, down5) ||
        !window(0.10, up5.point, down5.point, out.within10, up10, down10)) {
        out.failure = CoupledDesignFailure::analysisRefused;
    }
    return out;
}
