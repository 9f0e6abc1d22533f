#pragma once
// Microstrip dispersion: Kirschning and Jansen's law ("Accurate model for effective dielectric
// constant of microstrip with validity up to millimetre-wave frequencies", Electronics Letters
// 18(6), 1982), applied to a static effective dielectric constant, here the field solver's.
// Stripline (a homogeneous TEM line) has none.
//
//   Er_eff(f) = Er - (Er - Er_eff(0)) / (1 + P(fn)),   fn = f h in GHz mm,
//   P = P1 P2 ((0.1844 + P3 P4) fn)^1.5763, with P1..P4 functions of W/h, Er and fn.
// Stated for 0.1 <= W/h <= 100, 1 <= Er <= 20, h / lambda0 <= 0.13 (within 0.6 %); outside it the
// law is still smooth, monotone in f and bounded by Er, and is used as it stands.
//
//   microstripDispersedEr(3.3, 4.4, 1.9, 0)    -> 3.3 (the static value)
//   microstripDispersedEr(3.3, 4.4, 1.9, 10)   -> 3.475 (10 GHz on a 1 mm board)

namespace solver {

// fn: the frequency in GHz times the board's height in mm.
double microstripDispersedEr(double staticEffectiveEr, double er, double wOverH, double fn);

// fn from the frequency in hertz and the height in metres.
inline double frequencyHeightGHzmm(double frequencyHz, double heightMetres) {
    return frequencyHz * 1e-9 * heightMetres * 1e3;
}

}  // namespace solver
