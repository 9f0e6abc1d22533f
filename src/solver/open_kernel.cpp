// One template for both instruction sets, by the number of doubles in a vector; the wide one is
// compiled for AVX2 and FMA alone. The logarithm is the classic reduction: x = 2^e m with m in
// [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s) = 2 (s + s^3/3 + ...) with s = (m - 1) / (m + 1),
// |s| < 0.172, the series to s^21 (its next term below 1e-17).

#include "solver/open_kernel.h"

#include <cstdint>
#include <cstring>
#include <numbers>

namespace korvat {

namespace solver {

namespace {

// The wide instantiation's vectors pass between inlined helpers only, never across a call, so
// the note that their ABI would differ without AVX does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

template <int W>
struct Doubles {
    typedef double Vec __attribute__((vector_size(W * sizeof(double))));
    typedef long Int __attribute__((vector_size(W * sizeof(long))));  // 64 bits: LP64

    [[gnu::always_inline]] static inline Vec load(const double* p) {
        Vec v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static inline void store(double* p, Vec v) { std::memcpy(p, &v, sizeof v); }
    template <class To, class From>
    [[gnu::always_inline]] static inline To bits(From v) {
        To t;
        std::memcpy(&t, &v, sizeof t);
        return t;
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
        Vec p = z * (1.0 / 21) + 1.0 / 19;
        p = p * z + 1.0 / 17;
        p = p * z + 1.0 / 15;
        p = p * z + 1.0 / 13;
        p = p * z + 1.0 / 11;
        p = p * z + 1.0 / 9;
        p = p * z + 1.0 / 7;
        p = p * z + 1.0 / 5;
        p = p * z + 1.0 / 3;
        constexpr double ln2High = 0x1.62e42fefa3800p-1, ln2Low = 0x1.ef35793c76730p-45;
        return ed * ln2High + (ed * ln2Low + 2 * s * (p * z) + 2 * s);
    }

    // The influence of the two points (x1, y1), (x2, y2) with their images in y = 0: the
    // potential where `potential` is true in a lane, the normal field elsewhere.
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

    [[gnu::always_inline]] static inline void column(const ColumnTargets& t, const GaussPair& q, bool mirror,
                                                     double cx, double cy, double within2, double* direct,
                                                     double* mirrored, unsigned char* near) {
        long lanes[W];
        for (int l = 0; l < W; ++l) lanes[l] = l;
        Int lane;
        std::memcpy(&lane, lanes, sizeof lane);
        const int rows = ColumnTargets::padded(t.rows);
        for (int i = 0; i < rows; i += W) {
            const Vec X = load(t.x + i), Y = load(t.y + i), nx = load(t.nx + i), ny = load(t.ny + i);
            const bool wantP = i<t.potentialRows, wantE = i + W> t.potentialRows;
            const Int potential = (lane + i) < t.potentialRows;
            store(direct + i,
                  influence(X, Y, nx, ny, q.x1, q.y1, q.x2, q.y2, q.weight, wantP, wantE, potential));
            // The nearest of the panel's centre and its images; the ground image and the mirror
            // images are never nearer than the panel for points at y > 0 and x >= 0, but a long
            // panel's image can still be within reach.
            const Vec dx = X - cx, mx = X + cx, dy = Y - cy, iy = Y + cy;
            Vec d2 = dx * dx + dy * dy;
            const Vec di = dx * dx + iy * iy;
            d2 = di < d2 ? di : d2;
            if (mirror) {
                store(mirrored + i,
                      influence(X, Y, nx, ny, -q.x1, q.y1, -q.x2, q.y2, q.weight, wantP, wantE, potential));
                const Vec dm = mx * mx + dy * dy, dmi = mx * mx + iy * iy;
                d2 = dm < d2 ? dm : d2;
                d2 = dmi < d2 ? dmi : d2;
            }
            const Int close = d2 < within2;
            long flags[W];
            std::memcpy(flags, &close, sizeof flags);
            for (int l = 0; l < W; ++l) near[i + l] = flags[l] != 0;
        }
    }
};

void columnPortable(const ColumnTargets& t, const GaussPair& q, bool mirror, double cx, double cy,
                    double within2, double* direct, double* mirrored, unsigned char* near) {
    Doubles<2>::column(t, q, mirror, cx, cy, within2, direct, mirrored, near);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KORVAT_WIDE_KERNEL 1
[[gnu::target("avx2,fma")]] void columnWide(const ColumnTargets& t, const GaussPair& q, bool mirror,
                                            double cx, double cy, double within2, double* direct,
                                            double* mirrored, unsigned char* near) {
    Doubles<4>::column(t, q, mirror, cx, cy, within2, direct, mirrored, near);
}
#endif

}  // namespace

void twoPointColumn(const ColumnTargets& t, const GaussPair& q, bool mirror, double cx, double cy,
                    double within2, double* direct, double* mirrored, unsigned char* near, VectorCode code) {
#ifdef KORVAT_WIDE_KERNEL
    if (code == VectorCode::best && wideVectors())
        return columnWide(t, q, mirror, cx, cy, within2, direct, mirrored, near);
#endif
    columnPortable(t, q, mirror, cx, cy, within2, direct, mirrored, near);
}

double kernelLog(double x) {
    Doubles<2>::Vec v = {x, x};
    return Doubles<2>::log(v)[0];
}

}  // namespace solver

}  // namespace korvat
