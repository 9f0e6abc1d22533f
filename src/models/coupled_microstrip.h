#pragma once
// Edge-coupled microstrip: two strips of width W, thickness t, a gap S apart, on a board of
// height h and constant Er over one ground plane, air above.
//
// Formulas (u = W/h, g = S/h, fn = f·h in GHz·mm):
// - single strip: E. Hammerstad, Ø. Jensen, "Accurate models for microstrip computer-aided
//   design", IEEE MTT-S Int. Microwave Symp. Digest, 1980, pp. 407–409: Z01(u) in air, the static
//   Er_eff(u), and their thickness correction (Δu1 in air, Δur on the board).
// - single-strip dispersion: M. Kirschning, R. H. Jansen, "Accurate model for effective
//   dielectric constant of microstrip with validity up to millimetre-wave frequencies",
//   Electronics Letters 18, 1982, pp. 272–273 (Er_eff(f)); the impedance's dispersion (R1–R17)
//   from R. H. Jansen, M. Kirschning, "Arguments and an accurate model for the power-current
//   formulation of microstrip characteristic impedance", AEÜ 37, 1983, pp. 108–112.
// - the pair: M. Kirschning, R. H. Jansen, "Accurate wide-range design equations for the
//   frequency-dependent characteristic of parallel coupled microstrip lines", IEEE Trans. MTT-32,
//   1984, pp. 83–90: static Er_eff and Z of each mode (Q1–Q10), their dispersion (P1–P15,
//   Q11–Q29). Stated accuracy: 0.1 ≤ u ≤ 10, 0.1 ≤ g ≤ 10, 1 ≤ Er ≤ 18, fn ≤ 15 GHz·mm. The
//   authors' corrections (MTT-33, 1985, p. 288) are taken as the public transcriptions of the
//   equations carry them; the printed erratum itself was not at hand.
// - thickness of the pair: R. H. Jansen, "High-speed computation of single and coupled
//   microstrip parameters including dispersion, high-order modes, loss and finite strip
//   thickness", IEEE Trans. MTT-26, 1978, pp. 75–82: each mode sees a wider zero-thickness strip,
//   u_e = u + Δu·(1 − ½·exp(−0.69·Δu/Δt)), u_o = u_e + Δt, where Δu is the single strip's
//   Hammerstad–Jensen Δur. Jansen writes Δt = (t/h)/(Er·g); here Δt = (t/h)/g, the facing walls'
//   share with the gap in air, which measures closer to the field solver (docs/accuracy.md:
//   90 and 100 Ω designs on 0.1–1 mm boards within 0–6 % in width instead of 3–14 %). The pair's
//   formulas are evaluated for each mode at its own width, the single-strip parts inside them
//   (Z01, Er_eff) included; and each mode's Er_eff
//   is lowered by the single strip's own thickness factor (Z01(u1)/Z01(ur))², as Hammerstad and
//   Jensen lower the single strip's. So a pair with a huge gap tends to the thick single strip,
//   in Z and in Er_eff. The dispersion terms use the physical u.
// - where transcriptions differ: Q18's constant is taken as 2.13 (another has 2.31); the even
//   mode's impedance dispersion takes the single strip's Er_eff(0), Er_eff(f) and exponent R17
//   (the paper's unsubscripted quantities).
//   The odd mode's fit is not meant for S/h far above 10: with W/h above 1 its Q10 term grows
//   without bound there, and the pair then no longer tends to the single strip.
//
// Lengths in inches (only ratios enter, but for fn), frequency in MHz. Plain double precision;
// results are checked finite, or refused.
//
//   coupledMicrostripAnalysis({.f = 0, .h = 1, .t = 0, .W = 1, .S = 1, .er = 1})
//       -> zOdd 102.864, zEven 148.793, zSingle 126.424 (air, static), every Er_eff 1
//   coupledMicrostripAnalysis({.f = 1000, .h = 0.008, .t = 0.0014, .W = 0.006, .S = 0.008, .er = 4.4})
//       -> zOdd 59.595, zEven 87.251, zDiff 119.191, erOdd 2.6863, erEven 3.1078, zSingle 74.684
//   kirschningJansenDispersion({.erStatic = 1, .er = 1, .W = 1, .h = 1, .f = 10000})  -> 1
//   kirschningJansenDispersion(erStatic, er, W, h, 0)  -> erStatic

#include "models/coupled_line.h"

namespace korvat {

struct CoupledMicrostripInputs {
    double f;   // MHz
    double h;   // board height
    double t;   // strip thickness
    double W;   // each strip's width
    double S;   // gap between the strips' facing edges
    double er;  // board's dielectric constant
};

CoupledAnalysis coupledMicrostripAnalysis(const CoupledMicrostripInputs& in);

namespace coupled_microstrip_detail {
// What depends on the board (Er, and f·h) alone, computed once for every strip on it. The names
// are the papers': a term here is the part of P_n, Q_n or R_n that holds neither u nor g.
struct BoardTerms {
    double b = 0;       // Hammerstad and Jensen's b(Er)
    double sechEr = 0;  // sech √(Er − 1), of the thickness correction on the board
    // Er_eff dispersion
    double P1f = 0, P2 = 0, P3f = 0, P4 = 0, P6 = 0, P9 = 0, P11f = 0, P13 = 0, P14 = 0, fn1576 = 0;
    // impedance dispersion, even mode
    double Q12f = 0, Q13 = 0, Q14 = 0, Q15f = 0, Q16f = 0, Q17f = 0, Q19f = 0, Q20f = 0;
    double deF = 0, CeF = 0;
    // impedance dispersion, odd mode
    double Q22 = 0, Q23f = 0, Q24f = 0, Q25 = 0, Q27f = 0;
    // the single strip's impedance dispersion
    double R1e = 0, R4 = 0, R16f = 0, R17f = 0;
};

}  // namespace coupled_microstrip_detail

// The board (h, Er) and the frequency, with the formulas' terms that depend on them alone: what
// a sweep over widths and gaps computes once. A board that cannot be evaluated carries its
// refusal, which every analysis on it returns.
struct CoupledMicrostripBoard {
    double f = 0;
    double h = 0;
    double er = 0;
    CoupledRefusal refusal = CoupledRefusal::none;
    coupled_microstrip_detail::BoardTerms terms;
};
CoupledMicrostripBoard coupledMicrostripBoard(double f, double h, double er);

// The same analysis as above, on a board made once: coupledMicrostripAnalysis(in) is
// coupledMicrostripAnalysis(coupledMicrostripBoard(in.f, in.h, in.er), in.t, in.W, in.S).
CoupledAnalysis coupledMicrostripAnalysis(const CoupledMicrostripBoard& board, double t, double W, double S);

// The single strip alone, zero-thickness or thick: static and at f.
struct MicrostripStrip {
    double z0Static = 0;
    double erStatic = 0;
    double z0 = 0;
    double effectiveEr = 0;
};
MicrostripStrip hammerstadJensenStrip(double f, double h, double t, double W, double er);

// Kirschning and Jansen's dispersion law for one strip: the effective constant at f MHz of a
// strip of width W on a board of height h and constant er whose static effective constant is
// erStatic (a closed form's, or a field solver's).
struct DispersionInputs {
    double erStatic;
    double er;
    double W;
    double h;
    double f;  // MHz
};
double kirschningJansenDispersion(const DispersionInputs& in);

namespace coupled_microstrip_detail {
// Hammerstad and Jensen's impedance of a zero-thickness strip in air, for u = W/h.
double airImpedance(double u);
// Their static effective constant of a zero-thickness strip.
double staticEffectiveEr(double u, double er);
// The thickness corrections of u: in air (Δu1) and on the board (Δur); tn = t/h.
struct WidthCorrection {
    double inAir = 0;
    double onBoard = 0;
};
WidthCorrection thicknessCorrection(double u, double tn, double er);
// Jansen's widths of the two modes (u_e, u_o) for strips of ratio u, gap g, thickness tn = t/h.
struct ModeWidths {
    double even = 0;
    double odd = 0;
};
ModeWidths modeWidths(double u, double g, double tn, double er);
}  // namespace coupled_microstrip_detail

}  // namespace korvat
