// The vector kernels of the matrix: their logarithm and exponential against the library's, and
// a column over the plane and between planes against the two-point rule summed point by point
// by the closed forms, in both codes, with rows of either kind sharing a vector and the rows
// near the panel flagged.

#include "solver/column_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace korvat {

namespace {

using namespace solver;

std::vector<VectorCode> codes() {
    if (wideVectors()) return {VectorCode::portable, VectorCode::best};
    return {VectorCode::portable};
}

TEST(ColumnKernels, LogarithmToTheLastPlaces) {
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

// The reference: each Gauss point summed by the closed forms. Over the plane the potential
// -(w / 2 pi) ln r and the field (w / 2 pi) (p - q) / r^2, less the image's; between planes b
// apart w G and -w grad G, G = (1/4 pi) ln[(cosh a - cos(pi (y + y') / b)) / (cosh a - cos(pi (y -
// y') / b))], a = pi (x - x') / b.
double byPoints(double px, double py, double nx, double ny, bool potential, double x1, double y1, double x2,
                double y2, double w, double b) {
    double phi = 0, ex = 0, ey = 0;
    const double pi = std::numbers::pi;
    for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        if (b > 0) {
            const double k = pi / b, a = k * (px - x);
            const double N = std::cosh(a) - std::cos(k * (py + y)), D = std::cosh(a) - std::cos(k * (py - y));
            phi += w / (4 * pi) * std::log(N / D);
            ex -= w / (4 * pi) * k * std::sinh(a) * (1 / N - 1 / D);
            ey -= w / (4 * pi) * k * (std::sin(k * (py + y)) / N - std::sin(k * (py - y)) / D);
            continue;
        }
        for (const double sign : {1.0, -1.0}) {
            const double dx = px - x, dy = py - sign * y, r2 = dx * dx + dy * dy;
            phi -= sign * w / (2 * pi) * 0.5 * std::log(r2);
            ex += sign * w / (2 * pi) * dx / r2;
            ey += sign * w / (2 * pi) * dy / r2;
        }
    }
    return potential ? phi : ex * nx + ey * ny;
}

// 11 rows, the first 6 potentials: the vector holding rows 4-7 has both kinds. Between planes
// b = 1.25 apart the last rows lie so far along that the Green's function has vanished.
class TwoPointColumn : public ::testing::TestWithParam<double> {};

TEST_P(TwoPointColumn, IsTheRuleSummedPointByPoint) {
    const double b = GetParam();
    const int rows = 11, potentialRows = 6, padded = ColumnTargets::padded(rows);
    std::vector<double> x(padded), y(padded), nx(padded), ny(padded), sn(padded), cs(padded);
    const double half = b > 0 ? std::numbers::pi / (2 * b) : 0;
    for (int i = 0; i < rows; ++i) {
        x[i] = i < 9 ? 0.05 + 0.7 * i : 16 + 3 * i;
        y[i] = 0.9 + 0.1 * (i % 3);
        nx[i] = std::sin(i);
        ny[i] = std::cos(i);
        sn[i] = std::sin(half * y[i]);
        cs[i] = std::cos(half * y[i]);
    }
    const ColumnTargets t{.x = x.data(),
                          .y = y.data(),
                          .nx = nx.data(),
                          .ny = ny.data(),
                          .sn = sn.data(),
                          .cs = cs.data(),
                          .rows = rows,
                          .potentialRows = potentialRows};
    const PanelPoints q{.cx = 2.1,
                        .cy = 1.025,
                        .x1 = 2.0,
                        .y1 = 1.0,
                        .x2 = 2.2,
                        .y2 = 1.05,
                        .weight = 0.1,
                        .s1 = std::sin(half * 1.0),
                        .c1 = std::cos(half * 1.0),
                        .s2 = std::sin(half * 1.05),
                        .c2 = std::cos(half * 1.05)};
    const double within = 1.0;
    for (VectorCode code : codes()) {
        std::vector<double> direct(padded), mirrored(padded);
        std::vector<unsigned char> near(padded);
        twoPointColumn(t, q, b, true, within * within, direct.data(), mirrored.data(), near.data(), code);
        for (int i = 0; i < rows; ++i) {
            const bool potential = i < potentialRows;
            const double want =
                byPoints(x[i], y[i], nx[i], ny[i], potential, q.x1, q.y1, q.x2, q.y2, q.weight, b);
            const double wantMirror =
                byPoints(x[i], y[i], nx[i], ny[i], potential, -q.x1, q.y1, -q.x2, q.y2, q.weight, b);
            EXPECT_NEAR(direct[i], want, 1e-14) << "row " << i << " code " << int(code);
            EXPECT_NEAR(mirrored[i], wantMirror, 1e-14) << "row " << i << " code " << int(code);
            const bool close = std::hypot(x[i] - q.cx, y[i] - q.cy) < within;  // rows 2-4
            EXPECT_EQ(near[i] != 0, close) << "row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OverThePlaneAndBetweenPlanes, TwoPointColumn, ::testing::Values(0.0, 1.25));

TEST(ColumnKernels, ExponentialToTheLastPlaces) {
    const double eps = std::numeric_limits<double>::epsilon();
    for (double x = -700; x < 700; x += 0.0137)
        ASSERT_LE(std::abs(kernelExp(x) / std::exp(x) - 1), 4 * eps) << x;
    for (double x : {0.0, 1e-300, -1e-300, 1e-9, std::numbers::ln2 / 2, -std::numbers::ln2 / 2, 20.0, -20.0})
        EXPECT_LE(std::abs(kernelExp(x) / std::exp(x) - 1), 4 * eps) << x;
}

}  // namespace

}  // namespace korvat
