#pragma once
// Edge-coupled stripline: two strips of width W, thickness t, a gap S apart, centred between two
// ground planes, each plane h from the strip (plane spacing b = 2h + t), in one dielectric Er.
//
// S. B. Cohn, "Shielded coupled-strip transmission line", IRE Trans. MTT-3, 1955, pp. 29–38:
// - zero thickness, exact (conformal mapping):
//     Z = η0/(4√Er) · K(k')/K(k),  k_e = tanh(πW/2b)·tanh(π(W+S)/2b),
//                                k_o = tanh(πW/2b)·coth(π(W+S)/2b);
//   the single strip alike with k = tanh(πW/2b), the pair's with S → ∞ (S. B. Cohn,
//   "Characteristic impedance of the shielded-strip transmission line", IRE Trans. MTT-2, 1954,
//   pp. 52–57). Cohn writes 30π for η0/4, with η0 = 120π; here η0 = μ0·c, 0.07 % less.
// - thickness: Cohn's thin-strip correction, which carries the fringing capacitance's growth
//   with t over to the modes,
//     1/Z_e(t) = 1/Z(t) − (C_f(t)/C_f(0))·(1/Z(0) − 1/Z_e(0)),
//     1/Z_o(t) = 1/Z(t) + (C_f(t)/C_f(0))·(1/Z_o(0) − 1/Z(0)),
//   with C_f(t)/ε = (1/π)·[2/(1−x)·ln(1/(1−x) + 1) − (1/(1−x) − 1)·ln(1/(1−x)² − 1)], x = t/b, the
//   fringing capacitance of one edge of a thick strip, and Z(t) the single thick strip, taken as
//   the exact zero-thickness one plus the thickness's parallel-plate and fringing growth:
//     c(t) = 4K(k)/K(k') + 4W·(1/(b−t) − 1/b) + 4·(C_f(t) − C_f(0))/ε,  Z(t) = η0/(√Er·c(t)).
//   Cohn states it for thin strips: t/b ≤ 0.1 and S ≥ 5t (outside, `withinStatedRange` is false
//   and the values are still given). At t = 0 it is the exact solution; with a huge gap both
//   modes tend to Z(t).
// A uniform dielectric: Er_eff is Er for both modes and at every frequency.
//
//   coupledStriplineAnalysis({.h = 0.5, .t = 0, .W = 1, .S = 1, .er = 1})   (b = 1)
//       -> zOdd 64.723, zEven 65.970, zSingle 65.354
//   coupledStriplineAnalysis({.h = 0.006, .t = 0.0007, .W = 0.005, .S = 0.005, .er = 4})
//       -> zOdd 44.422, zEven 55.873, zDiff 88.845, zSingle 50.340, withinStatedRange

#include "models/coupled_line.h"

namespace korvat {

struct CoupledStriplineInputs {
    double h;  // each plane to the strip
    double t;  // strip thickness
    double W;  // each strip's width
    double S;  // gap between the strips' facing edges
    double er;
};

CoupledAnalysis coupledStriplineAnalysis(const CoupledStriplineInputs& in);

namespace coupled_stripline_detail {
// Cohn's fringing capacitance of one edge of a strip of thickness ratio x = t/b, over ε.
double fringingCapacitance(double x);
}  // namespace coupled_stripline_detail

}  // namespace korvat
