// Kirschning and Jansen's microstrip dispersion law.

#include "solver/dispersion.h"

#include <cmath>

namespace solver {

double microstripDispersedEr(double staticEffectiveEr, double er, double u, double fn) {
    // NaN and negative values of fn also take the static value; a negative base under the
    // fractional powers below would give NaN.
    if (!(fn > 0)) return staticEffectiveEr;
    const double P1 = 0.27488 + (0.6315 + 0.525 / std::pow(1 + 0.0157 * fn, 20)) * u -
                      0.065683 * std::exp(-8.7513 * u);
    const double P2 = 0.33622 * (1 - std::exp(-0.03442 * er));
    const double P3 = 0.0363 * std::exp(-4.6 * u) * (1 - std::exp(-std::pow(fn / 38.7, 4.97)));
    const double P4 = 1 + 2.751 * (1 - std::exp(-std::pow(er / 15.916, 8)));
    const double P = P1 * P2 * std::pow((0.1844 + P3 * P4) * fn, 1.5763);
    // P = 0 gives the static value and a growing P approaches er: from 3.3 with er 4.4, P = 1
    // gives 3.85.
    return er - (er - staticEffectiveEr) / (1 + P);
}

}  // namespace solver
