// One template for both instruction sets, by the number of doubles in a vector; the wide one is
// compiled for AVX2 and FMA alone. The logarithm is the classic reduction: x = 2^e m with m in
// [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s) = 2 (s + s^3/3 + ...) with s = (m - 1) / (m + 1),
// |s| < 0.172, the series to s^21 (its next term below 1e-17). The exponential: e^x = 2^n e^r
// with n the integer nearest x / ln 2, |r| <= ln 2 / 2, e^r by its Taylor series to r^13.

#include "solver/column_kernels.h"

#include <cstddef>
#include <cstring>
#include <numbers>

namespace korvat {

namespace solver {

namespace {

#pragma GCC diagnostic ignored "-Wpsabi"  // see Lanes

template <int W>
struct Doubles : Lanes<double, W> {
    using typename Lanes<double, W>::Vec;
    using Lanes<double, W>::load;
    using Lanes<double, W>::store;
    typedef long Int __attribute__((vector_size(W * sizeof(long))));  // 64 bits: LP64
    template <class To, class From>
    [[gnu::always_inline]] static inline To bits(From v) {
        To t;
        std::memcpy(&t, &v, sizeof t);
        return t;
    }

    static constexpr double ln2High = 0x1.62e42fefa3800p-1, ln2Low = 0x1.ef35793c76730p-45;

    // The polynomial with these coefficients, highest power first, at x (Horner's rule).
    template <std::size_t N>
    [[gnu::always_inline]] static inline Vec series(Vec x, const double (&c)[N]) {
        Vec p = Vec{} + c[0];
#pragma GCC unroll 16
        for (std::size_t i = 1; i < N; ++i) p = p * x + c[i];
        return p;
    }

    // ln x for positive, finite, normal x.
    [[gnu::always_inline]] static inline Vec log(Vec x) {
        const Int b = bits<Int>(x);
        Int e = (b >> 52) - 1023;
        Vec m = bits<Vec>((b & 0x000FFFFFFFFFFFFFLL) | 0x3FF0000000000000LL);
        const Int high = m > std::numbers::sqrt2;
        m = high ? m * 0.5 : m;
        e -= high;  // true is -1
        // e as a double: its bits added to those of 1.5 * 2^52, which then comes off.
        const Vec ed = bits<Vec>(e + 0x4338000000000000LL) - 6755399441055744.0;
        const Vec s = (m - 1) / (m + 1), z = s * s;
        // 1/3 + z/5 + ... + z^9/21
        const Vec p = series(z, {1.0 / 21, 1.0 / 19, 1.0 / 17, 1.0 / 15, 1.0 / 13, 1.0 / 11, 1.0 / 9, 1.0 / 7,
                                 1.0 / 5, 1.0 / 3});
        return ed * ln2High + (ed * ln2Low + 2 * s * (p * z) + 2 * s);
    }

    // e^x for |x| < 700.
    [[gnu::always_inline]] static inline Vec exp(Vec x) {
        constexpr double shift = 6755399441055744.0;  // 1.5 * 2^52: adding it rounds to an integer
        const Vec t = x * std::numbers::log2e + shift;
        const Vec n = t - shift;
        const Vec r = (x - n * ln2High) - n * ln2Low;
        // 1 + r + r^2/2 + ... + r^13/13!
        const Vec p =
            series(r, {1.0 / 6227020800, 1.0 / 479001600, 1.0 / 39916800, 1.0 / 3628800, 1.0 / 362880,
                       1.0 / 40320, 1.0 / 5040, 1.0 / 720, 1.0 / 120, 1.0 / 24, 1.0 / 6, 0.5, 1, 1});
        const Int k = bits<Int>(t) - bits<Int>(Vec{} + shift);  // n, as an integer
        return p * bits<Vec>((k + 1023) << 52);
    }

    // Over the ground plane: the influence of the two points (x1, y1), (x2, y2) with their
    // images in y = 0, the potential where `potential` is true in a lane, the normal field
    // elsewhere.
    [[gnu::always_inline]] static inline Vec influence(Vec X, Vec Y, Vec nx, Vec ny, double x1, double y1,
                                                       double x2, double y2, double w, bool wantP, bool wantE,
                                                       Int potential) {
        const Vec dx1 = X - x1, dx2 = X - x2;
        const Vec dy1 = Y - y1, dy2 = Y - y2, iy1 = Y + y1, iy2 = Y + y2;
        const Vec a1 = dx1 * dx1 + dy1 * dy1, a2 = dx2 * dx2 + dy2 * dy2;
        const Vec b1 = dx1 * dx1 + iy1 * iy1, b2 = dx2 * dx2 + iy2 * iy2;
        Vec phi = {}, en = {};
        // potential -(w / 2 pi) (ln r1 + ln r2 - their images'), the r's squared under one log
        if (wantP) phi = (-w / (4 * std::numbers::pi)) * log((a1 * a2) / (b1 * b2));
        if (wantE) {
            const Vec ex = dx1 / a1 - dx1 / b1 + dx2 / a2 - dx2 / b2;
            const Vec ey = dy1 / a1 - iy1 / b1 + dy2 / a2 - iy2 / b2;
            en = (w / (2 * std::numbers::pi)) * (ex * nx + ey * ny);
        }
        return potential ? phi : en;
    }

    // One Gauss point between the planes: N / D of the Green's function (or 1 where the point
    // is so far along that it vanishes) and its gradient with respect to the target, times 4 pi.
    [[gnu::always_inline]] static inline void green(Vec X, Vec snp, Vec csp, double qx, double sq, double cq,
                                                    double k, bool wantP, bool wantE, Vec& ratio, Vec& gx,
                                                    Vec& gy) {
        const Vec a = k * (X - qx);
        const Int far = (a > 36) | (a < -36);  // below 1e-15 of the near field
        Vec half = a * 0.5;
        half = half > 20 ? Vec{} + 20 : half;
        half = half < -20 ? Vec{} - 20 : half;
        const Vec e = exp(half), ei = 1 / e;
        const Vec sh = (e - ei) * 0.5, ch = (e + ei) * 0.5;
        const Vec sm = snp * cq - csp * sq, cm = csp * cq + snp * sq;
        const Vec sp = snp * cq + csp * sq, cp = csp * cq - snp * sq;
        const Vec D = 2 * (sh * sh + sm * sm);  // cosh a - cos(pi (y - y') / b)
        const Vec N = 2 * (sh * sh + sp * sp);  // cosh a - cos(pi (y + y') / b)
        if (wantP) ratio *= far ? Vec{} + 1 : N / D;
        if (wantE) {
            const Vec iN = 1 / N, iD = 1 / D;
            gx += far ? Vec{} : k * (2 * sh * ch) * (iN - iD);
            gy += far ? Vec{} : k * (2 * sp * cp * iN - 2 * sm * cm * iD);
        }
    }

    // The panel's influence by the two-point rule between the planes.
    [[gnu::always_inline]] static inline Vec between(Vec X, Vec snp, Vec csp, Vec nx, Vec ny, double x1,
                                                     double x2, const PanelPoints& q, double k, bool wantP,
                                                     bool wantE, Int potential) {
        Vec ratio = Vec{} + 1, gx = {}, gy = {};
        green(X, snp, csp, x1, q.s1, q.c1, k, wantP, wantE, ratio, gx, gy);
        green(X, snp, csp, x2, q.s2, q.c2, k, wantP, wantE, ratio, gx, gy);
        const double c = q.weight / (4 * std::numbers::pi);
        const Vec phi = wantP ? c * log(ratio) : Vec{};
        const Vec en = wantE ? -c * (gx * nx + gy * ny) : Vec{};
        return potential ? phi : en;
    }

    [[gnu::always_inline]] static inline void column(const ColumnTargets& t, const PanelPoints& q, double b,
                                                     bool mirror, double within2, double* direct,
                                                     double* mirrored, unsigned char* near) {
        long lanes[W];
        for (int l = 0; l < W; ++l) lanes[l] = l;
        Int lane;
        std::memcpy(&lane, lanes, sizeof lane);
        const double k = b > 0 ? std::numbers::pi / b : 0;
        const int rows = ColumnTargets::padded(t.rows);
        for (int i = 0; i < rows; i += W) {
            const Vec X = load(t.x + i), Y = load(t.y + i), nx = load(t.nx + i), ny = load(t.ny + i);
            const bool wantP = i<t.potentialRows, wantE = i + W> t.potentialRows;
            const Int potential = (lane + i) < t.potentialRows;
            // The nearest of the panel's centre and its nearest images (in y = 0, and in y = b
            // between planes); those and the mirror images are never nearer than the panel for
            // points at x >= 0 inside the section, but a long panel's image can still be within
            // reach.
            const Vec dx = X - q.cx, mx = X + q.cx, dy = Y - q.cy, iy = Y + q.cy;
            const Vec ay = b > 0 ? Y - (2 * b - q.cy) : iy;
            Vec d2 = dx * dx + dy * dy;
            Vec other = dx * dx + iy * iy;
            d2 = other < d2 ? other : d2;
            other = dx * dx + ay * ay;
            d2 = other < d2 ? other : d2;
            if (b > 0) {
                const Vec snp = load(t.sn + i), csp = load(t.cs + i);
                store(direct + i, between(X, snp, csp, nx, ny, q.x1, q.x2, q, k, wantP, wantE, potential));
                if (mirror)
                    store(mirrored + i,
                          between(X, snp, csp, nx, ny, -q.x1, -q.x2, q, k, wantP, wantE, potential));
            } else {
                store(direct + i,
                      influence(X, Y, nx, ny, q.x1, q.y1, q.x2, q.y2, q.weight, wantP, wantE, potential));
                if (mirror)
                    store(mirrored + i, influence(X, Y, nx, ny, -q.x1, q.y1, -q.x2, q.y2, q.weight, wantP,
                                                  wantE, potential));
            }
            if (mirror) {
                other = mx * mx + dy * dy;
                d2 = other < d2 ? other : d2;
                other = mx * mx + iy * iy;
                d2 = other < d2 ? other : d2;
                other = mx * mx + ay * ay;
                d2 = other < d2 ? other : d2;
            }
            const Int close = d2 < within2;
            long flags[W];
            std::memcpy(flags, &close, sizeof flags);
            for (int l = 0; l < W; ++l) near[i + l] = flags[l] != 0;
        }
    }
};

void columnPortable(const ColumnTargets& t, const PanelPoints& q, double b, bool mirror, double within2,
                    double* direct, double* mirrored, unsigned char* near) {
    Doubles<2>::column(t, q, b, mirror, within2, direct, mirrored, near);
}

#ifdef KORVAT_WIDE_VECTORS
[[gnu::target("avx2,fma")]] void columnWide(const ColumnTargets& t, const PanelPoints& q, double b,
                                            bool mirror, double within2, double* direct, double* mirrored,
                                            unsigned char* near) {
    Doubles<4>::column(t, q, b, mirror, within2, direct, mirrored, near);
}
#endif

}  // namespace

void twoPointColumn(const ColumnTargets& t, const PanelPoints& q, double b, bool mirror, double within2,
                    double* direct, double* mirrored, unsigned char* near, VectorCode code) {
#ifdef KORVAT_WIDE_VECTORS
    if (code == VectorCode::best && wideVectors())
        return columnWide(t, q, b, mirror, within2, direct, mirrored, near);
#endif
    columnPortable(t, q, b, mirror, within2, direct, mirrored, near);
}

double kernelLog(double x) {
    const Doubles<2>::Vec v = {x, x};
    return Doubles<2>::log(v)[0];
}

double kernelExp(double x) {
    const Doubles<2>::Vec v = {x, x};
    return Doubles<2>::exp(v)[0];
}

}  // namespace solver

}  // namespace korvat
