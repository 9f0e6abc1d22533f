#include "core/elliptic.h"

#include <cmath>

namespace korvat {

namespace {

// The arithmetic-geometric mean of 1 and y. It converges quadratically: stopped at a relative
// gap of 1e-10, the mean of the two is exact to about 1e-21.
double agm1(double y) {
    double x = 1;
    for (int i = 0; i < 64 && std::fabs(x - y) > 1e-10 * x; ++i) {
        const double m = (x + y) / 2;
        y = std::sqrt(x * y);
        x = m;
    }
    return (x + y) / 2;
}

}  // namespace

double ellipticRatio(double k, double kc) { return agm1(kc) / agm1(k); }

}  // namespace korvat
