/*
 * Derives the delay from er first, then inductance and capacitance from that delay and z0, so each
 * check returns what has been worked out so far.
 */
#include "models/line_basics.h"

#include <cmath>

namespace korvat {

namespace line_basics {

namespace {
// Overflow to infinity and underflow to zero both become no figure.
std::optional<double> finiteNonzero(double value) {
    if (std::isfinite(value) && value != 0) return value;
    return std::nullopt;
}
}  // namespace

PerLengthFigures perLengthFigures(std::optional<double> z0, std::optional<double> er) {
    PerLengthFigures figures;
    if (!er || !(*er > 0) || !std::isfinite(*er)) return figures;
    const double delay = std::sqrt(*er) / speedOfLight;
    figures.delay = finiteNonzero(delay);
    if (!z0 || !(*z0 > 0) || !std::isfinite(*z0)) return figures;
    figures.inductance = finiteNonzero(*z0 * delay);
    figures.capacitance = finiteNonzero(delay / *z0);
    return figures;
}

}  // namespace line_basics

}  // namespace korvat
