#include "models/coupled_microstrip.h"

#include <cmath>
#include <numbers>

namespace korvat {

namespace {

using std::atan;
using std::exp;
using std::log;
using std::pow;
using std::sqrt;

constexpr double pi = std::numbers::pi;
constexpr double eta0 = freeSpaceImpedance;

double sq(double x) { return x * x; }
double cube(double x) { return x * x * x; }

// x^n for a whole n, by multiplication: the fits' whole exponents cost no call of pow.
constexpr double powi(double x, int n) {
    double r = 1;
    for (; n > 0; n >>= 1) {
        if (n & 1) r *= x;
        x *= x;
    }
    return r;
}

// f·h in GHz·mm, the normalised frequency of Kirschning and Jansen's fits, for h in inches.
double normalisedFrequency(double fMHz, double h) { return fMHz / 1000 * h * 25.4; }

// Hammerstad and Jensen's exponents a(u) and b(Er).
double exponentA(double u) {
    const double u4 = sq(sq(u));
    return 1 + log((u4 + sq(u / 52)) / (u4 + 0.432)) / 49 + log(1 + cube(u / 18.1)) / 18.7;
}
double exponentB(double er) { return 0.564 * pow((er - 0.9) / (er + 3), 0.053); }

double effectiveEr(double u, double er, double b) {
    return (er + 1) / 2 + (er - 1) / 2 * pow(1 + 10 / u, -exponentA(u) * b);
}

// Logarithms of the fits' divisors: a power of u or g is taken as exp(c·ln x), cheaper than pow.
constexpr double ln3 = 1.0986122886681098;
constexpr double ln7 = 1.9459101090932196;
constexpr double ln8 = 2.0794415416798357;
constexpr double ln046 = -0.7765287894989964;

double dispersed(double er, double erStatic, double F) { return er - (er - erStatic) / (1 + F); }

using Terms = coupled_microstrip_detail::BoardTerms;

Terms boardTerms(double er, double fn) {
    Terms k;
    k.b = exponentB(er);
    k.sechEr = 1 / std::cosh(sqrt(er - 1));
    k.P1f = 0.6315 + 0.525 / powi(1 + 0.0157 * fn, 20);
    k.P2 = 0.33622 * (1 - exp(-0.03442 * er));
    k.P3f = 0.0363 * (1 - exp(-pow(fn / 38.7, 4.97)));
    k.P4 = 1 + 2.751 * (1 - exp(-powi(er / 15.916, 8)));
    const double P5 = 0.334 * exp(-3.3 * cube(er / 15)) + 0.746;
    k.P6 = P5 * exp(-pow(fn / 18, 0.368));
    const double P8 = 0.7168 * (1 + 1.076 / (1 + 0.0576 * (er - 1)));
    k.P9 = P8 - 0.7913 * (1 - exp(-pow(fn / 20, 1.424))) * atan(2.481 * pow(er / 8, 0.946));
    const double P10 = 0.242 * pow(er - 1, 0.55);
    k.P11f = 0.6366 * (exp(-0.3401 * fn) - 1);
    k.P13 = 1.695 * P10 / (0.414 + 1.605 * P10);
    k.P14 = 0.8928 + 0.1072 * (1 - exp(-0.42 * pow(fn / 20, 3.215)));
    k.fn1576 = pow(fn, 1.5763);

    const double Q11 = 0.893 * (1 - 0.3 / (1 + 0.7 * (er - 1)));
    const double f20 = pow(fn / 20, 4.91);
    k.Q12f = 2.121 * f20 / (1 + Q11 * f20);
    k.Q13 = 1 + 0.038 * pow(er / 8, 5.1);
    const double e15 = sq(sq(er / 15));
    k.Q14 = 1 + 1.203 * e15 / (1 + e15);
    k.Q15f = 0.41 * cube(fn / 15);
    k.Q16f = 1 + 9 / (1 + 0.403 * sq(er - 1));
    k.Q17f = 1 - exp(-4.25 * pow(fn / 20, 1.87));
    k.Q19f = 1 / (1 + cube(fn / 24));
    k.Q20f = 0.09 + 1 / (1 + 0.1 * pow(er - 1, 2.7));
    const double re = powi(fn / 28.843, 12);  // also the single strip's R5
    const double er6 = powi(er - 1, 6);
    k.deF = 5.086 * re / (1 + 1.2992 * re) * er6 / (1 + 10 * er6);
    k.CeF = 0.004625 * pow(er, 1.674) * pow(fn / 18.365, 2.745);

    const double Q29 = 15.16 / (1 + 0.196 * sq(er - 1));
    k.Q25 = 0.3 * sq(fn) / (10 + sq(fn)) * (1 + 2.333 * sq(er - 1) / (5 + sq(er - 1)));
    const double e13 = powi((er - 1) / 13, 12);
    const double Q26 = 30 - 22.2 * e13 / (1 + 3 * e13) - Q29;
    const double e15b = pow(er - 1, 1.5);
    k.Q27f = 0.4 * (1 + 2.5 * e15b / (5 + e15b));
    const double e3 = cube(er - 1);
    const double Q28 = 0.149 * e3 / (94.5 + 0.038 * e3);
    k.Q22 = 0.925 * pow(fn / Q26, 1.536) / (1 + 0.3 * pow(fn / 30, 1.536));
    k.Q23f = 0.005 * fn / (1 + 0.812 * pow(fn / 15, 1.9));
    k.Q24f = 2.506 * Q28 * pow(fn / 99.25, 4.29);

    k.R1e = 0.3144 * exp(-0.03891 * pow(er, 1.4));
    k.R4 = 0.016 + pow(0.0514 * er, 4.524);
    const double x6 = powi(fn / 19.47, 6);
    const double R11 = x6 / (1 + 0.0962 * x6);
    const double R10 = 0.00044 * pow(er, 2.136) + 0.0184;
    const double R15 = 0.707 * R10 * pow(fn / 12.3, 1.097);
    k.R16f = 0.0503 * sq(er) * R11;
    k.R17f = 1.1241 * exp(-0.026 * pow(fn, 1.15656) - R15);
    return k;
}

// The dispersion's terms in u that the single strip and the pair share.
struct WidthTerms {
    double lu = 0;  // ln u
    double P1 = 0;
    double P3 = 0;
    double R3 = 0;   // also the even mode's p_e
    double R6e = 0;  // exp(−22.2·u^1.92), also in the even mode's d_e
};
WidthTerms widthTerms(const Terms& k, double u) {
    WidthTerms w;
    w.lu = log(u);
    w.P1 = 0.27488 + k.P1f * u - 0.065683 * exp(-8.7513 * u);
    w.P3 = k.P3f * exp(-4.6 * u);
    w.R3 = 4.766 * exp(-3.228 * exp(0.641 * w.lu));
    w.R6e = exp(-22.2 * exp(1.92 * w.lu));
    return w;
}

// Kirschning and Jansen's single-strip dispersion: F(fn) in Er_eff(f) = Er − (Er − Er_eff)/(1 + F).
double singleDispersionFactor(const Terms& k, const WidthTerms& w) {
    return w.P1 * k.P2 * pow(0.1844 + w.P3 * k.P4, 1.5763) * k.fn1576;
}

// Jansen and Kirschning's dispersion of a single strip's impedance: the exponent R17 and the
// impedance at fn, from its static impedance and effective constants.
struct ImpedanceDispersion {
    double R17 = 0;
    double z = 0;
};
ImpedanceDispersion singleImpedanceDispersion(const Terms& k, double u, const WidthTerms& w,
                                              double lnErStatic, double lnErAtF, double zStatic) {
    const double R2 = 0.267 * powi(u, 7);
    const double R7 = 1.206 - k.R1e * (1 - exp(-R2));
    const double R8 = 1 + 1.275 * (1 - exp(-w.R3 * k.CeF));
    const double R9 = k.R4 / (0.3838 + 0.386 * k.R4) * w.R6e * k.deF;
    const double R12 = 1 / (1 + 0.00245 * sq(u));
    const double R13 = 0.9408 * exp(R8 * lnErAtF) - 0.9603;
    const double R14 = (0.9408 - R9) * exp(R8 * lnErStatic) - 0.9603;
    const double R16 = 1 + k.R16f * (1 - exp(-powi(u / 15, 6)));
    const double R17 = R7 * (1 - R12 / R16 * k.R17f);
    return {R17, zStatic * pow(R13 / R14, R17)};
}

// The pair's modes: static, each at its own (thickness-corrected) width, or at the frequency.
struct Modes {
    double zEven = 0;
    double zOdd = 0;
    double erEven = 0;
    double erOdd = 0;
};

// Q2, Q3 and e^(−g): the gap's part of the even mode's impedance term.
struct GapTerms {
    double lg = 0;  // ln g
    double eg = 0;
    double Q2 = 0;
    double Q3 = 0;
};
GapTerms gapTerms(double g) {
    GapTerms t;
    t.lg = log(g);
    t.eg = exp(-g);
    t.Q2 = 1 + 0.7519 * g + 0.189 * exp(2.31 * t.lg);
    t.Q3 = 0.1975 + pow(16.6 + powi(8.4 / g, 6), -0.387) + log(powi(g, 10) / (1 + powi(g / 3.4, 10))) / 241;
    return t;
}

// Q4 at width u (Q1 with it).
double evenQ4(const GapTerms& t, double u) {
    const double lu = log(u);
    const double Q1 = 0.8695 * exp(0.194 * lu);
    const double uQ3 = exp(t.Q3 * lu);
    return 2 * Q1 / t.Q2 / (t.eg * uQ3 + (2 - t.eg) / uQ3);
}

Modes pairStatic(const Terms& k, double ue, double uo, double g, double er) {
    using coupled_microstrip_detail::airImpedance;
    Modes m;
    const GapTerms gap = gapTerms(g);
    const double lg = gap.lg, luo = log(uo);

    // Even mode: the single strip's filling factor at the widened ratio v.
    const double v = ue * (20 + sq(g)) / (10 + sq(g)) + g * gap.eg;
    m.erEven = effectiveEr(v, er, k.b);
    const double Q4even = evenQ4(gap, ue);
    const double airEven = airImpedance(ue);
    m.zEven = airEven / sqrt(m.erEven) / (1 - airEven * Q4even / eta0);

    // Odd mode.
    const double erSingle = effectiveEr(uo, er, k.b);
    const double ao = 0.7287 * (erSingle - (er + 1) / 2) * (1 - exp(-0.179 * uo));
    const double bo = 0.747 * er / (0.15 + er);
    const double co = bo - (bo - 0.207) * exp(-0.414 * uo);
    const double dO = 0.593 + 0.694 * exp(-0.562 * uo);
    m.erOdd = ((er + 1) / 2 + ao - erSingle) * exp(-co * exp(dO * lg)) + erSingle;

    const double Q4odd = uo == ue ? Q4even : evenQ4(gap, uo);
    const double Q5 = 1.794 + 1.14 * log(1 + 0.638 / (g + 0.517 * exp(2.43 * lg)));
    const double Q6 =
        0.2305 + log(powi(g, 10) / (1 + powi(g / 5.8, 10))) / 281.3 + log(1 + 0.598 * exp(1.154 * lg)) / 5.1;
    const double Q7 = (10 + 190 * sq(g)) / (1 + 82.3 * cube(g));
    const double Q8 = exp(-6.5 - 0.95 * lg - powi(g / 0.15, 5));
    const double Q9 = log(Q7) * (Q8 + 1 / 16.5);
    const double Q10 = (gap.Q2 * Q4odd - Q5 * exp(luo * Q6 * exp(-Q9 * luo))) / gap.Q2;
    const double airOdd = airImpedance(uo);
    m.zOdd = airOdd / sqrt(m.erOdd) / (1 - airOdd * Q10 / eta0);
    return m;
}

// The single strip's own figures that the pair's dispersion refers to.
struct SingleAtF {
    double lnErStatic = 0;
    double lnErAtF = 0;
    double R17 = 0;
    double zAtF = 0;
};

// The pair's dispersion, from the static modes and the single strip's own dispersion.
Modes pairDispersion(const Terms& k, double u, const WidthTerms& w, double g, double er, const Modes& s,
                     const SingleAtF& one) {
    Modes d;
    const double lu = w.lu, lg = log(g);
    const double P1 = w.P1, P3 = w.P3;
    const double g25 = sq(g) * sqrt(g);
    const double P7 = 1 + 4.069 * k.P6 * exp(0.479 * lg - 1.347 * exp(0.595 * lg) - 0.17 * g25);
    const double Fe = P1 * k.P2 * pow(P3 * k.P4 + 0.1844 * P7, 1.5763) * k.fn1576;
    d.erEven = dispersed(er, s.erEven, Fe);

    const double P11 = k.P11f * atan(1.263 * exp(1.629 * (lu - ln3)));
    const double P12 = k.P9 + (1 - k.P9) / (1 + 1.183 * exp(1.376 * lu));
    const double P15 = std::fabs(1 - 0.8928 * (1 + P11) * P12 * exp(-k.P13 * exp(1.092 * lg)) / k.P14);
    const double Fo = P1 * k.P2 * pow((P3 * k.P4 + 0.1844) * P15, 1.5763) * k.fn1576;
    d.erOdd = dispersed(er, s.erOdd, Fo);

    // Even-mode impedance.
    const double Q12 = k.Q12f * exp(0.902 * lg - 2.87 * g);
    const double g84 = exp(0.84 * lg);
    const double Q15 = 1.887 * exp(k.Q14 * lg - 1.5 * g84) /
                       (1 + k.Q15f * exp((2 / k.Q13) * lu) / (0.125 + exp((1.626 / k.Q13) * lu)));
    const double Q16 = k.Q16f * Q15;
    const double Q17 = 0.394 * (1 - exp(-1.47 * exp(0.672 * (lu - ln7)))) * k.Q17f;
    const double Q18 = 0.61 * (1 - exp(-2.13 * exp(1.593 * (lu - ln8)))) / (1 + 6.544 * exp(4.17 * lg));
    const double g4 = sq(sq(g));
    const double Q19 = 0.21 * g4 / ((1 + 0.18 * exp(4.9 * lg)) * (1 + 0.1 * sq(u))) * k.Q19f;
    const double Q20 = k.Q20f * Q19;
    const double u25 = sq(u) * sqrt(u);
    const double Q21 = std::fabs(1 - 42.54 * exp(0.133 * lg - 0.812 * g) * u25 / (1 + 0.033 * u25));
    const double qe = 0.016 + pow(0.0514 * er * Q21, 4.524);
    const double de = qe / (0.3838 + 0.386 * qe) * w.R6e * k.deF;
    const double Ce = 1 + 1.275 * (1 - exp(-w.R3 * k.CeF)) - Q12 + Q16 - Q17 + Q18 + Q20;
    d.zEven = s.zEven * pow((0.9408 * exp(Ce * one.lnErAtF) - 0.9603) /
                                ((0.9408 - de) * exp(Ce * one.lnErStatic) - 0.9603),
                            one.R17);

    // Odd-mode impedance, drawn towards the single strip's.
    const double Q27 = k.Q27f * g84;
    const double Q23 = 1 + k.Q23f * Q27 / (1 + 0.025 * sq(u));
    const double u894 = exp(0.894 * lu);
    const double Q24 = k.Q24f * u894 / (3.575 + u894) * pow(1 + 1.3 * u, 4.29);
    d.zOdd = one.zAtF + (s.zOdd * pow(d.erOdd / s.erOdd, k.Q22) - one.zAtF * Q23) /
                            (1 + Q24 + exp(2.2 * (ln046 + lg)) * k.Q25);
    return d;
}

bool positiveFinite(double x) { return std::isfinite(x) && x > 0; }

}  // namespace

double coupled_microstrip_detail::airImpedance(double u) {
    const double fu = 6 + (2 * pi - 6) * exp(-pow(30.666 / u, 0.7528));
    return eta0 / (2 * pi) * log(fu / u + sqrt(1 + 4 / sq(u)));
}

double coupled_microstrip_detail::staticEffectiveEr(double u, double er) {
    return effectiveEr(u, er, exponentB(er));
}

namespace {

// Hammerstad and Jensen's Δu1 and Δur, with sech √(Er − 1) given.
coupled_microstrip_detail::WidthCorrection widthCorrection(double u, double tn, double sechEr) {
    if (tn <= 0) return {};
    const double tanh = std::tanh(sqrt(6.517 * u));
    const double inAir = tn / pi * log(1 + 4 * std::numbers::e * sq(tanh) / tn);
    return {inAir, inAir * (1 + sechEr) / 2};
}

// Jansen's widths of the modes.
// Δt is the facing walls' parallel-plate share, t/S: the gap between them lies in the air above
// the board, so Er does not divide it. Measured against the field solver (docs/accuracy.md),
// Jansen's 1/Er makes 90 and 100 Ω designs on 0.1–1 mm boards 3–14 % too wide; without it they
// are within 0–6 %.
coupled_microstrip_detail::ModeWidths modeWidths(double u, double g, double tn, double du) {
    if (tn <= 0) return {u, u};
    const double dt = tn / g;
    const double even = u + du * (1 - 0.5 * exp(-0.69 * du / dt));
    return {even, even + dt};
}

}  // namespace

coupled_microstrip_detail::WidthCorrection coupled_microstrip_detail::thicknessCorrection(double u, double tn,
                                                                                          double er) {
    return widthCorrection(u, tn, 1 / std::cosh(sqrt(er - 1)));
}

coupled_microstrip_detail::ModeWidths coupled_microstrip_detail::modeWidths(double u, double g, double tn,
                                                                            double er) {
    return korvat::modeWidths(u, g, tn, thicknessCorrection(u, tn, er).onBoard);
}

namespace {

// The single strip, with what the pair takes from it: the thickness's share of air,
// (Z01(u1)/Z01(ur))², and the impedance dispersion's exponent R17.
struct Strip {
    MicrostripStrip figures;
    double airShare = 1;
    double R17 = 0;
    double lnErStatic = 0;  // the logarithms of its effective constants, for the dispersion
    double lnErAtF = 0;
};

Strip strip(const Terms& k, double u, const WidthTerms& w,
            const coupled_microstrip_detail::WidthCorrection& d, double tn, double er, double fn) {
    using namespace coupled_microstrip_detail;
    const double zr = airImpedance(u + d.onBoard);
    const double erR = effectiveEr(u + d.onBoard, er, k.b);
    Strip s;
    s.airShare = tn > 0 ? sq(airImpedance(u + d.inAir) / zr) : 1;
    MicrostripStrip& m = s.figures;
    m.z0Static = zr / sqrt(erR);
    m.erStatic = erR * s.airShare;
    if (fn > 0) {
        m.effectiveEr = dispersed(er, m.erStatic, singleDispersionFactor(k, w));
        s.lnErStatic = log(m.erStatic);
        s.lnErAtF = log(m.effectiveEr);
        const ImpedanceDispersion z = singleImpedanceDispersion(k, u, w, s.lnErStatic, s.lnErAtF, m.z0Static);
        m.z0 = z.z;
        s.R17 = z.R17;
    } else {
        m.effectiveEr = m.erStatic;
        m.z0 = m.z0Static;
    }
    return s;
}

}  // namespace

MicrostripStrip hammerstadJensenStrip(double f, double h, double t, double W, double er) {
    const double fn = normalisedFrequency(f, h);
    const Terms k = boardTerms(er, fn);
    return strip(k, W / h, widthTerms(k, W / h), widthCorrection(W / h, t / h, k.sechEr), t / h, er, fn)
        .figures;
}

double kirschningJansenDispersion(const DispersionInputs& in) {
    const double fn = normalisedFrequency(in.f, in.h);
    const Terms k = boardTerms(in.er, fn);
    return dispersed(in.er, in.erStatic, singleDispersionFactor(k, widthTerms(k, in.W / in.h)));
}

CoupledMicrostripBoard coupledMicrostripBoard(double f, double h, double er) {
    CoupledMicrostripBoard board;
    board.f = f;
    board.h = h;
    board.er = er;
    if (!positiveFinite(h)) {
        board.refusal = CoupledRefusal::badGeometry;
    } else if (!std::isfinite(er) || er < 1) {
        board.refusal = CoupledRefusal::badDielectric;
    } else if (!std::isfinite(f) || f < 0) {
        board.refusal = CoupledRefusal::badFrequency;
    } else {
        board.terms = boardTerms(er, normalisedFrequency(f, h));
    }
    return board;
}

CoupledAnalysis coupledMicrostripAnalysis(const CoupledMicrostripInputs& in) {
    const CoupledMicrostripBoard board = coupledMicrostripBoard(in.f, in.h, in.er);
    return coupledMicrostripAnalysis(board, in.t, in.W, in.S);
}

CoupledAnalysis coupledMicrostripAnalysis(const CoupledMicrostripBoard& board, double t, double W, double S) {
    CoupledAnalysis a;
    if (board.refusal != CoupledRefusal::none) {
        a.refusal = board.refusal;
        return a;
    }
    if (!positiveFinite(W) || !positiveFinite(S) || !std::isfinite(t) || t < 0) {
        a.refusal = CoupledRefusal::badGeometry;
        return a;
    }
    const Terms& k = board.terms;
    const CoupledMicrostripInputs in{board.f, board.h, t, W, S, board.er};
    const double u = in.W / in.h;
    const double g = in.S / in.h;
    const double fn = normalisedFrequency(in.f, in.h);
    const double tn = in.t / in.h;
    const coupled_microstrip_detail::WidthCorrection thick = widthCorrection(u, tn, k.sechEr);
    const coupled_microstrip_detail::ModeWidths w = modeWidths(u, g, tn, thick.onBoard);
    Modes s = pairStatic(k, w.even, w.odd, g, in.er);
    const WidthTerms wt = fn > 0 ? widthTerms(k, u) : WidthTerms{};
    const Strip alone = strip(k, u, wt, thick, tn, in.er, fn);
    const MicrostripStrip& single = alone.figures;
    // The thickness lowers each mode's Er_eff as it does the single strip's (the field in air
    // beside the edges): by Hammerstad and Jensen's factor (Z01(u1)/Z01(ur))².
    s.erEven *= alone.airShare;
    s.erOdd *= alone.airShare;
    const SingleAtF one{alone.lnErStatic, alone.lnErAtF, alone.R17, single.z0};
    const Modes d = fn > 0 ? pairDispersion(k, u, wt, g, in.er, s, one) : s;
    a.result = coupledResult({.zOdd = d.zOdd,
                              .zEven = d.zEven,
                              .erOdd = d.erOdd,
                              .erEven = d.erEven,
                              .zSingle = single.z0,
                              .erSingle = single.effectiveEr});
    if (!coupledResultFinite(a.result)) {
        a.result = {};
        a.refusal = CoupledRefusal::notFinite;
        return a;
    }
    a.withinStatedRange = u >= 0.1 && u <= 10 && g >= 0.1 && g <= 10 && in.er <= 18 && fn <= 15;
    return a;
}

}  // namespace korvat
