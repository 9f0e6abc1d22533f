// The field solve's single-precision LU: systems with a known solution at sizes around its
// vector width and block (both kernels, where the machine has the wide one), pivoting, singular
// and non-finite matrices, and a workspace used again after one.

#include "solver/single_lu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace korvat {

namespace {

using solver::SingleLU;

// A reproducible matrix of entries in [-1, 1), column-major, with `diagonal` added on it.
std::vector<double> matrix(int n, double diagonal, std::uint32_t seed) {
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (double& v : a) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<double>(seed >> 8) * 0x1p-23 - 1;
    }
    for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i) * n + i] += diagonal;
    return a;
}

void load(SingleLU& lu, const std::vector<double>& a, int n) {
    float* f = lu.prepare(n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) f[j * lu.stride() + i] = static_cast<float>(a[j * n + i]);
}

// The largest error in x from solving A x = A x0, relative to max |x0|.
double solveError(const std::vector<double>& a, int n, solver::VectorCode kernel) {
    std::vector<double> x0(n), b(n, 0), x(n);
    for (int i = 0; i < n; ++i) x0[i] = std::cos(i + 1.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) b[i] += a[j * n + i] * x0[j];
    SingleLU lu;
    load(lu, a, n);
    EXPECT_TRUE(lu.factor(kernel));
    lu.solve(b.data(), x.data());
    double worst = 0;
    for (int i = 0; i < n; ++i) worst = std::max(worst, std::abs(x[i] - x0[i]));
    return worst;
}

std::vector<solver::VectorCode> codes() {
    if (solver::wideVectors()) return {solver::VectorCode::portable, solver::VectorCode::best};
    return {solver::VectorCode::portable};
}

TEST(SingleLU, SolvesToSinglePrecisionAtEverySize) {
    // Around the vector widths (4, 8), the register block (8 or 16 rows, 6 columns) and the
    // 32-column panel, and a size like the solver's.
    for (int n : {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 97, 130, 364}) {
        // Diagonally weighted: the condition number stays near 1, the error near float's.
        const std::vector<double> a = matrix(n, std::sqrt(n) * 2, 7u * n);
        for (solver::VectorCode k : codes())
            EXPECT_LT(solveError(a, n, k), 2e-6 * std::sqrt(n)) << "n " << n << " kernel " << int(k);
    }
}

TEST(SingleLU, PivotsPastAZeroDiagonal) {
    // Nothing on the diagonal: without row swaps the first pivot is zero.
    for (int n : {2, 9, 40}) {
        std::vector<double> a(n * n, 0);
        for (int i = 0; i < n; ++i) {
            a[i * n + (i + 1) % n] = 2 + i % 3;  // column i, row i + 1: a cyclic shift
            a[i * n + (i + 2) % n] += 0.25;
        }
        for (solver::VectorCode k : codes()) EXPECT_LT(solveError(a, n, k), 1e-5) << "n " << n;
    }
}

TEST(SingleLU, GeneralMatrixNeedsThePivots) {
    // No diagonal weight: a random matrix, condition number in the hundreds.
    const int n = 200;
    const std::vector<double> a = matrix(n, 0, 99u);
    for (solver::VectorCode k : codes()) EXPECT_LT(solveError(a, n, k), 1e-3) << "kernel " << int(k);
}

TEST(SingleLU, SingularOrNonFiniteIsReported) {
    const int n = 37;
    std::vector<double> zeroColumn = matrix(n, 0, 5u);
    for (int i = 0; i < n; ++i) zeroColumn[20 * n + i] = 0;
    std::vector<double> infinite = matrix(n, 10, 6u);
    infinite[3 * n + 30] = std::numeric_limits<double>::infinity();
    for (solver::VectorCode k : codes()) {
        SingleLU lu;
        load(lu, zeroColumn, n);
        EXPECT_FALSE(lu.factor(k));
        load(lu, infinite, n);
        EXPECT_FALSE(lu.factor(k));
    }
}

TEST(SingleLU, WorkspaceUsedAgainAfterAFailure) {
    // An infinity past the first panel fails the factorisation half way, with NaN spread through
    // the trailing rows; the next matrix in the same workspace must not see it.
    const int n = 45;
    std::vector<double> bad = matrix(n, 12, 3u);
    bad[40 * n + 3] = std::numeric_limits<double>::infinity();
    const std::vector<double> good = matrix(n, 12, 4u);
    std::vector<double> b(n, 1), x(n);
    for (solver::VectorCode k : codes()) {
        SingleLU lu;
        load(lu, bad, n);
        EXPECT_FALSE(lu.factor(k));
        load(lu, good, n);
        ASSERT_TRUE(lu.factor(k));
        lu.solve(b.data(), x.data());
        for (int i = 0; i < n; ++i) {
            double r = -b[i];
            for (int j = 0; j < n; ++j) r += good[j * n + i] * x[j];
            EXPECT_LT(std::abs(r), 1e-4) << "row " << i;
        }
    }
}

}  // namespace

}  // namespace korvat
