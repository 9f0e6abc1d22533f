// The vector kernel of the open cross-section's matrix: its logarithm against the library's,
// and a column against the two-point rule summed point by point, in both codes, with rows of
// either kind sharing a vector and the rows near the panel flagged.

#include "solver/open_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace korvat {

namespace {

using namespace solver;

std::vector<VectorCode> codes() {
    if (wideVectors()) return {VectorCode::portable, VectorCode::best};
    return {VectorCode::portable};
}

TEST(OpenKernel, LogarithmToTheLastPlaces) {
    const double eps = std::numeric_limits<double>::epsilon();
    // Either side of 1 and of sqrt 2 (where the reduction turns), powers of two, and the range.
    const double xs[] = {1.0,        1 + eps, 1 - eps / 2, 0.999999,  1.000001, std::numbers::sqrt2,
                         1.41421356, 1.4143,  0.70710678,  0.7071068, 2,        0.5,
                         1024,       3,       10,          1e-300,    1e300,    7.3e-42,
                         5.9e+77,    0.1,     123456.789};
    for (double x : xs) {
        const double want = std::log(x);
        EXPECT_LE(std::abs(kernelLog(x) - want), 4 * eps * std::max(1.0, std::abs(want))) << x;
    }
    for (double x = 1e-12; x < 1e12; x *= 1.0137) {
        const double want = std::log(x);
        ASSERT_LE(std::abs(kernelLog(x) - want), 4 * eps * std::max(1.0, std::abs(want))) << x;
    }
}

// The potential -(w / 2 pi) sum ln |p - q| and the field (w / 2 pi) sum (p - q) / |p - q|^2 of
// the two points and, with the opposite sign, their images in y = 0.
double byPoints(double px, double py, double nx, double ny, bool potential, const GaussPair& q) {
    double phi = 0, ex = 0, ey = 0;
    const double pts[4][3] = {{q.x1, q.y1, 1}, {q.x2, q.y2, 1}, {q.x1, -q.y1, -1}, {q.x2, -q.y2, -1}};
    for (const auto& [x, y, sign] : pts) {
        const double dx = px - x, dy = py - y, r2 = dx * dx + dy * dy;
        phi -= sign * q.weight / (2 * std::numbers::pi) * 0.5 * std::log(r2);
        ex += sign * q.weight / (2 * std::numbers::pi) * dx / r2;
        ey += sign * q.weight / (2 * std::numbers::pi) * dy / r2;
    }
    return potential ? phi : ex * nx + ey * ny;
}

TEST(OpenKernel, ColumnIsTheTwoPointRule) {
    // 11 rows, the first 6 potentials: the vector holding rows 4-7 has both kinds.
    const int rows = 11, potentialRows = 6, padded = ColumnTargets::padded(rows);
    std::vector<double> x(padded), y(padded), nx(padded), ny(padded);
    for (int i = 0; i < rows; ++i) {
        x[i] = 0.05 + 0.7 * i;
        y[i] = 1 + 0.1 * (i % 3);
        nx[i] = std::sin(i);
        ny[i] = std::cos(i);
    }
    const ColumnTargets t{.x = x.data(),
                          .y = y.data(),
                          .nx = nx.data(),
                          .ny = ny.data(),
                          .rows = rows,
                          .potentialRows = potentialRows};
    const GaussPair q{.x1 = 2.0, .y1 = 1.0, .x2 = 2.2, .y2 = 1.05, .weight = 0.1};
    const GaussPair image{.x1 = -2.0, .y1 = 1.0, .x2 = -2.2, .y2 = 1.05, .weight = 0.1};
    const double cx = 2.1, cy = 1.025, within = 1.0;
    for (VectorCode code : codes()) {
        std::vector<double> direct(padded), mirrored(padded);
        std::vector<unsigned char> near(padded);
        twoPointColumn(t, q, true, cx, cy, within * within, direct.data(), mirrored.data(), near.data(),
                       code);
        for (int i = 0; i < rows; ++i) {
            const bool potential = i < potentialRows;
            const double want = byPoints(x[i], y[i], nx[i], ny[i], potential, q);
            const double wantMirror = byPoints(x[i], y[i], nx[i], ny[i], potential, image);
            EXPECT_NEAR(direct[i], want, 1e-14) << "row " << i << " code " << int(code);
            EXPECT_NEAR(mirrored[i], wantMirror, 1e-14) << "row " << i << " code " << int(code);
            const bool close = std::hypot(x[i] - cx, y[i] - cy) < within;  // rows 2 and 3
            EXPECT_EQ(near[i] != 0, close) << "row " << i;
        }
    }
}

}  // namespace

}  // namespace korvat
