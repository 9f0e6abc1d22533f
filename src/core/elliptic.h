#pragma once
// Ratios of complete elliptic integrals of the first kind, as the stripline formulas use them,
// by the arithmetic-geometric mean: K(k) = pi / (2 M(1, k')).
//
//   ellipticRatio(k, kc)            -> K(k') / K(k), given k and its complement kc = sqrt(1 - k^2)
//   ellipticRatio(1 / sqrt(2), 1 / sqrt(2))   -> 1
//
// The caller forms kc itself, so that a modulus near 1 loses nothing to cancellation.

namespace korvat {

double ellipticRatio(double k, double kc);

}  // namespace korvat
