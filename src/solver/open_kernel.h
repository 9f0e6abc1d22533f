#pragma once
// The influence of one panel over the ground plane on every collocation point at once, by the
// two-point Gauss rule: most of the matrix of an open cross-section, and all of the entries far
// enough from the panel for the rule. Vectorised (AVX2 where the processor has it, SSE2
// otherwise) with its own logarithm, so a column costs a few cycles per entry.
//
// Units as field.cpp's: a unit charge density in vacuum, potential -ln(r) / 2 pi, its image in
// y = 0 of the opposite sign.

#include "solver/vector_unit.h"

namespace korvat {

namespace solver {

// The collocation points, by row: rows [0, potentialRows) take the potential, the rest the
// field along their normal (nx, ny). Each array has room for `padded` rows, a multiple of 4.
struct ColumnTargets {
    const double *x, *y, *nx, *ny;
    int rows = 0, potentialRows = 0;
    static int padded(int rows) { return (rows + 3) / 4 * 4; }
};

// A panel's two Gauss points, each carrying half its length.
struct GaussPair {
    double x1, y1, x2, y2, weight;
};

// For every row i: direct[i], the influence of the panel with its ground image; mirrored[i],
// that of their mirror images in x = 0 (when `mirror`); near[i] = 1 where the panel or one of
// its images is nearer than sqrt(within2) to the point, where the rule is not good enough and
// the entries must be worked out otherwise. Every output has `padded` rows.
void twoPointColumn(const ColumnTargets& t, const GaussPair& q, bool mirror, double cx, double cy,
                    double within2, double* direct, double* mirrored, unsigned char* near,
                    VectorCode code = VectorCode::best);

// ln x for x > 0, as the vector code works it (within a few units in the last place of
// std::log), for the tests.
double kernelLog(double x);

}  // namespace solver

}  // namespace korvat
