// Blocked right-looking LU (LAPACK's sgetrf order): a panel of `block` columns factored with
// partial pivoting, its row swaps applied across, the block row solved with the panel's unit
// lower triangle, then the trailing matrix updated by one matrix product, which is nearly all of
// the work. One template for both instruction sets, by vector width; the wide one is compiled
// for AVX2 and FMA alone (this file is built with contraction, so a * b + c is one FMA there).
// Rows are padded to the vector width with zeros, which every operation keeps zero, so the
// vector loops need no tails.

#include "solver/single_lu.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace korvat {

namespace solver {

namespace {

#pragma GCC diagnostic ignored "-Wpsabi"  // see Lanes

constexpr int block = 32;

template <int W>
struct Floats : Lanes<float, W> {
    using typename Lanes<float, W>::Vec;
    using Lanes<float, W>::load;
    using Lanes<float, W>::store;

    // y[i] -= a x[i] for i in [from, to): to a multiple of W, from any row.
    [[gnu::always_inline]] static inline void axpy(float* y, const float* x, float a, int from, int to) {
        int i = from;
        for (; i < to && i % W != 0; ++i) y[i] -= a * x[i];
        for (; i < to; i += W) store(y + i, load(y + i) - a * load(x + i));
    }

    // C -= A B over rows [0, m) (a multiple of W) and columns [0, c), k terms, the matrices with
    // leading dimensions ldc, lda and ldb. Register blocks of 2W rows by 6 columns.
    [[gnu::always_inline]] static inline void update(float* C, std::ptrdiff_t ldc, const float* A,
                                                     std::ptrdiff_t lda, const float* B, std::ptrdiff_t ldb,
                                                     int m, int c, int k) {
        constexpr int R = 2 * W, K = 6;
        int j = 0;
        for (; j + K <= c; j += K) {
            int i = 0;
            for (; i + R <= m; i += R) {
                Vec acc[K][2] = {};
                for (int p = 0; p < k; ++p) {
                    const Vec a0 = load(A + p * lda + i), a1 = load(A + p * lda + i + W);
#pragma GCC unroll 6
                    for (int q = 0; q < K; ++q) {
                        const float b = B[(j + q) * ldb + p];
                        acc[q][0] += a0 * b;
                        acc[q][1] += a1 * b;
                    }
                }
#pragma GCC unroll 6
                for (int q = 0; q < K; ++q) {
                    float* cq = C + (j + q) * ldc + i;
                    store(cq, load(cq) - acc[q][0]);
                    store(cq + W, load(cq + W) - acc[q][1]);
                }
            }
            for (; i < m; i += W) {
                Vec acc[K] = {};
                for (int p = 0; p < k; ++p) {
                    const Vec a0 = load(A + p * lda + i);
#pragma GCC unroll 6
                    for (int q = 0; q < K; ++q) acc[q] += a0 * B[(j + q) * ldb + p];
                }
#pragma GCC unroll 6
                for (int q = 0; q < K; ++q) {
                    float* cq = C + (j + q) * ldc + i;
                    store(cq, load(cq) - acc[q]);
                }
            }
        }
        for (; j < c; ++j)
            for (int p = 0; p < k; ++p) axpy(C + j * ldc, A + p * lda, B[j * ldb + p], 0, m);
    }

    // Factors the n * n matrix (leading dimension ld, rows n..ld zero) in place; scratch: room
    // for block * (block + ld) floats.
    [[gnu::always_inline]] static inline bool factor(float* a, int n, std::ptrdiff_t ld, int* pivot,
                                                     float* scratch) {
        const int rows = static_cast<int>(ld);
        auto at = [&](int i, int j) -> float& { return a[j * ld + i]; };
        for (int k0 = 0; k0 < n; k0 += block) {
            const int k1 = std::min(n, k0 + block);
            // The panel, unblocked.
            for (int k = k0; k < k1; ++k) {
                int p = k;
                float big = std::abs(at(k, k));
                for (int i = k + 1; i < n; ++i)
                    if (std::abs(at(i, k)) > big) big = std::abs(at(i, k)), p = i;
                pivot[k] = p;
                if (!(big > 0) || !std::isfinite(big)) return false;
                if (p != k)
                    for (int j = k0; j < k1; ++j) std::swap(at(k, j), at(p, j));
                const float inverse = 1 / at(k, k);
                float* col = a + k * ld;
                for (int i = k + 1; i < n; ++i) col[i] *= inverse;
                for (int j = k + 1; j < k1; ++j) axpy(a + j * ld, col, at(k, j), k + 1, rows);
            }
            // Its swaps across the columns on either side.
            for (int k = k0; k < k1; ++k) {
                if (pivot[k] == k) continue;
                for (int j = 0; j < k0; ++j) std::swap(at(k, j), at(pivot[k], j));
                for (int j = k1; j < n; ++j) std::swap(at(k, j), at(pivot[k], j));
            }
            if (k1 == n) break;
            // The block row: U12 = L11^-1 A12, as the product with the unit lower triangle's
            // inverse, which the product kernel does many times faster than substitution down
            // columns of a block's length. A full block here: the last one has no block row.
            float* inverse = scratch;  // -L11^-1
            float* top = scratch + block * block;
            for (int c = 0; c < block; ++c) {
                float* y = inverse + c * block;
                std::fill(y, y + block, 0.0f);
                y[c] = 1;
                for (int k = c; k < block; ++k)
                    for (int i = k + 1; i < block; ++i) y[i] -= at(k0 + i, k0 + k) * y[k];
                for (int i = 0; i < block; ++i) y[i] = -y[i];
            }
            for (int j = k1; j < n; ++j)
                for (int i = 0; i < block; ++i) {
                    top[(j - k1) * block + i] = at(k0 + i, j);
                    at(k0 + i, j) = 0;
                }
            update(a + k1 * ld + k0, ld, inverse, block, top, block, block, n - k1, block);
            // The trailing matrix: A22 -= L21 U12, its rows from k1 (a multiple of W) padded.
            update(a + k1 * ld + k1, ld, a + k0 * ld + k1, ld, a + k1 * ld + k0, ld, rows - k1, n - k1,
                   block);
        }
        return true;
    }

    // x = A^-1 b in the working precision, with the factors above; w: ld floats of room.
    [[gnu::always_inline]] static inline void solve(const float* a, int n, std::ptrdiff_t ld,
                                                    const int* pivot, const double* b, double* x, float* w) {
        const int rows = static_cast<int>(ld);
        for (int i = 0; i < n; ++i) w[i] = static_cast<float>(b[i]);
        for (int i = n; i < rows; ++i) w[i] = 0;
        for (int k = 0; k < n; ++k)
            if (pivot[k] != k) std::swap(w[k], w[pivot[k]]);
        for (int k = 0; k < n; ++k) axpy(w, a + k * ld, w[k], k + 1, rows);
        for (int k = n - 1; k >= 0; --k) {
            w[k] /= a[k * ld + k];
            const float wk = w[k];
            // Rows above k only: the vector loop runs past k, so keep w[k] and below as they are.
            int i = 0;
            const int end = k / W * W;
            for (; i < end; i += W) store(w + i, load(w + i) - wk * load(a + k * ld + i));
            for (; i < k; ++i) w[i] -= wk * a[k * ld + i];
        }
        for (int i = 0; i < n; ++i) x[i] = w[i];
    }
};

bool factorPortable(float* a, int n, std::ptrdiff_t ld, int* pivot, float* scratch) {
    return Floats<4>::factor(a, n, ld, pivot, scratch);
}
void solvePortable(const float* a, int n, std::ptrdiff_t ld, const int* pivot, const double* b, double* x,
                   float* w) {
    Floats<4>::solve(a, n, ld, pivot, b, x, w);
}

#ifdef KORVAT_WIDE_VECTORS
[[gnu::target("avx2,fma")]] bool factorWide(float* a, int n, std::ptrdiff_t ld, int* pivot, float* scratch) {
    return Floats<8>::factor(a, n, ld, pivot, scratch);
}
[[gnu::target("avx2,fma")]] void solveWide(const float* a, int n, std::ptrdiff_t ld, const int* pivot,
                                           const double* b, double* x, float* w) {
    Floats<8>::solve(a, n, ld, pivot, b, x, w);
}
#endif

}  // namespace

float* SingleLU::prepare(int n) {
    n_ = n;
    ld_ = (n + 7) / 8 * 8;
    a_.resize(static_cast<std::size_t>(ld_) * n);
    pivot_.resize(n);
    work_.resize(ld_);
    scratch_.resize(static_cast<std::size_t>(block) * (block + ld_));
    for (int j = 0; j < n; ++j) std::fill(a_.begin() + j * ld_ + n, a_.begin() + (j + 1) * ld_, 0.0f);
    return a_.data();
}

bool SingleLU::factor(VectorCode code) {
    wide_ = code == VectorCode::best && wideVectors();
#ifdef KORVAT_WIDE_VECTORS
    if (wide_) return factorWide(a_.data(), n_, ld_, pivot_.data(), scratch_.data());
#endif
    return factorPortable(a_.data(), n_, ld_, pivot_.data(), scratch_.data());
}

void SingleLU::solve(const double* b, double* x) {
#ifdef KORVAT_WIDE_VECTORS
    if (wide_) return solveWide(a_.data(), n_, ld_, pivot_.data(), b, x, work_.data());
#endif
    solvePortable(a_.data(), n_, ld_, pivot_.data(), b, x, work_.data());
}

}  // namespace solver

}  // namespace korvat
