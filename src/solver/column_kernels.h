#pragma once
// The influence of one panel on every collocation point at once, by the two-point Gauss rule:
// most of the matrix, namely every entry far enough from the panel for the rule. Over one ground
// plane the kernel is the panel's charge with its image; between two planes, their Green's
// function. Vectorised (AVX2 where the processor has it, SSE2 otherwise) with its own logarithm
// and exponential, so a column costs a few cycles per entry.
//
// Units as field.cpp's: a unit charge density in vacuum, potential -ln(r) / 2 pi over the plane
// (its image in y = 0 of the opposite sign), between planes b apart
// (1/4 pi) ln[(cosh a - cos(pi (y + y') / b)) / (cosh a - cos(pi (y - y') / b))], a = pi (x - x') / b.

#include "solver/vector_unit.h"

namespace korvat {

namespace solver {

// The collocation points, by row: rows [0, potentialRows) take the potential, the rest the
// field along their normal (nx, ny). Between planes, sn and cs hold sin and cos of (pi / 2b) y.
// Each array has room for `padded` rows, a multiple of 4.
struct ColumnTargets {
    const double *x, *y, *nx, *ny;
    const double *sn = nullptr, *cs = nullptr;
    int rows = 0, potentialRows = 0;
    static int padded(int rows) { return (rows + 3) / 4 * 4; }
};

// A panel: its centre, its two Gauss points each carrying half its length, and (between planes)
// sin and cos of (pi / 2b) y at them.
struct PanelPoints {
    double cx, cy;
    double x1, y1, x2, y2, weight;
    double s1 = 0, c1 = 0, s2 = 0, c2 = 0;
};

// For every row i: direct[i], the influence of the panel (over the plane, with its ground
// image); mirrored[i], that of its mirror image in x = 0 (when `mirror`); near[i] = 1 where the
// panel or one of its nearest images is nearer than sqrt(within2) to the point, where the rule
// is not good enough and the entries must be worked out otherwise. Every output has `padded`
// rows. b: the plane spacing, or 0 for one ground plane.
void twoPointColumn(const ColumnTargets& t, const PanelPoints& q, double b, bool mirror, double within2,
                    double* direct, double* mirrored, unsigned char* near,
                    VectorCode code = VectorCode::best);

// ln x for x > 0 and e^x for |x| < 700, as the vector code works them (within a few units in
// the last place of the library's), for the tests.
double kernelLog(double x);
double kernelExp(double x);

}  // namespace solver

}  // namespace korvat
