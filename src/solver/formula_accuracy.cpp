// The closed forms' measured error against the field solver, interpolated: multilinear in
// log(W/h), t/h, log(Er) and fn, each clamped to the measured range (the error at the edge of
// the grid stands for the region beyond it).

#include "solver/formula_accuracy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace korvat {

namespace solver {

namespace {

#include "solver/formula_accuracy_table.inc"

// Where x falls on an axis: the lower grid index and the fraction toward the next.
struct Place {
    std::size_t i;
    double f;
};

template <std::size_t N>
Place place(const double (&axis)[N], double x, bool logarithmic) {
    if (!std::isfinite(x)) x = axis[0];
    auto tr = [&](double v) { return logarithmic ? std::log(v) : v; };
    if (x <= axis[0]) return {0, 0};
    if (x >= axis[N - 1]) return {N - 2, 1};
    std::size_t i = static_cast<std::size_t>(std::upper_bound(axis, axis + N, x) - axis) - 1;
    return {i, (tr(x) - tr(axis[i])) / (tr(axis[i + 1]) - tr(axis[i]))};
}

}  // namespace

FormulaAccuracy microstripFormulaAccuracy(double wOverH, double tOverH, double er, double fn) {
    const Place u = place(microstripU, wOverH, true), t = place(microstripT, tOverH, false),
                e = place(microstripEr, er, true);
    double z = 0;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c) {
                const double w = (a ? u.f : 1 - u.f) * (b ? t.f : 1 - t.f) * (c ? e.f : 1 - e.f);
                if (w != 0) z += w * microstripZ0Error[u.i + a][t.i + b][e.i + c];
            }
    const Place du = place(dispersionU, wOverH, true), dt = place(dispersionT, tOverH, false),
                de = place(dispersionEr, er, true), df = place(dispersionFn, fn, false);
    double eff = 0;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c)
                for (int d = 0; d < 2; ++d) {
                    const double w = (a ? du.f : 1 - du.f) * (b ? dt.f : 1 - dt.f) * (c ? de.f : 1 - de.f) *
                                     (d ? df.f : 1 - df.f);
                    if (w != 0) eff += w * microstripEffectiveErError[du.i + a][dt.i + b][de.i + c][df.i + d];
                }
    return {std::abs(z), std::abs(eff)};
}

FormulaAccuracy striplineFormulaAccuracy(double wOverB, double tOverB) {
    const Place u = place(striplineU, wOverB, true), t = place(striplineT, tOverB, false);
    double z = 0;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const double w = (a ? u.f : 1 - u.f) * (b ? t.f : 1 - t.f);
            if (w != 0) z += w * striplineZ0Error[u.i + a][t.i + b];
        }
    return {std::abs(z), 0};
}

}  // namespace solver

}  // namespace korvat
