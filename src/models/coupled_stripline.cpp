#include "models/coupled_stripline.h"

#include <cmath>
#include <numbers>

#include "core/elliptic.h"

namespace korvat {

namespace {

using std::exp;
using std::sqrt;

constexpr double pi = std::numbers::pi;
constexpr double eta0 = freeSpaceImpedance;

double sq(double x) { return x * x; }

// The moduli of the modes, each with its complement formed without cancellation (for wide
// strips k is close to 1): a = πW/2b, c = π(W+S)/2b, written with e^(−2x) so that no cosh
// overflows.
struct Modulus {
    double k = 0;
    double kc = 0;
};

Modulus evenModulus(double a, double c) {
    const double ea = exp(-2 * a), ec = exp(-2 * c);
    const double kc2 = 4 * ea * (1 + exp(-2 * (c - a))) * (1 + exp(-2 * (c + a))) / sq((1 + ea) * (1 + ec));
    return {std::tanh(a) * std::tanh(c), sqrt(kc2)};
}

Modulus oddModulus(double a, double c) {
    const double ea = exp(-2 * a);
    const double kc2 =
        4 * ea * -std::expm1(-2 * (c - a)) * -std::expm1(-2 * (c + a)) / sq((1 + ea) * -std::expm1(-2 * c));
    return {std::tanh(a) / std::tanh(c), sqrt(kc2)};
}

// The single strip's: its impedance is (η/4)·K(sech a)/K(tanh a), the pair's with c → ∞.
Modulus singleModulus(double a) {
    const double ea = exp(-2 * a);
    return {std::tanh(a), 2 * exp(-a) / (1 + ea)};
}

bool positiveFinite(double x) { return std::isfinite(x) && x > 0; }

}  // namespace

double coupled_stripline_detail::fringingCapacitance(double x) {
    const double zeroThickness = 2 * std::numbers::ln2 / pi;
    if (x <= 0) return zeroThickness;
    const double r = 1 / (1 - x);
    const double growth = x / (1 - x);               // 1/(1−x) − 1
    const double opening = x * (2 - x) / sq(1 - x);  // 1/(1−x)² − 1
    return (2 * r * std::log(r + 1) - growth * std::log(opening)) / pi;
}

CoupledAnalysis coupledStriplineAnalysis(const CoupledStriplineInputs& in) {
    using coupled_stripline_detail::fringingCapacitance;
    CoupledAnalysis a;
    if (!positiveFinite(in.h) || !positiveFinite(in.W) || !positiveFinite(in.S) || !std::isfinite(in.t) ||
        in.t < 0) {
        a.refusal = CoupledRefusal::badGeometry;
        return a;
    }
    if (!std::isfinite(in.er) || in.er < 1) {
        a.refusal = CoupledRefusal::badDielectric;
        return a;
    }
    const double b = 2 * in.h + in.t;
    const double x = in.t / b;
    const double wa = pi * in.W / (2 * b);
    const double wc = pi * (in.W + in.S) / (2 * b);
    const double medium = eta0 / (4 * sqrt(in.er));

    const Modulus e = evenModulus(wa, wc), o = oddModulus(wa, wc), s = singleModulus(wa);
    // Strips hundreds of times wider than the spacing: the complements underflow.
    if (!(e.kc > 1e-150 && o.kc > 1e-150 && s.kc > 1e-150 && o.k > 0)) {
        a.refusal = CoupledRefusal::notFinite;
        return a;
    }
    const double zEven0 = medium * ellipticRatio(e.k, e.kc);
    const double zOdd0 = medium * ellipticRatio(o.k, o.kc);
    const double zSingle0 = medium * ellipticRatio(s.k, s.kc);

    // The single thick strip: its exact capacitance (over ε) plus what the thickness adds.
    const double cf = fringingCapacitance(x), cf0 = fringingCapacitance(0);
    const double cSingle0 = 4 / ellipticRatio(s.k, s.kc);  // η0/(√Er·Z(0))
    const double cSingle = cSingle0 + 4 * in.W * (1 / (b - in.t) - 1 / b) + 4 * (cf - cf0);
    const double zSingle = in.t > 0 ? eta0 / (sqrt(in.er) * cSingle) : zSingle0;

    const double r = cf / cf0;
    const double zEven = 1 / (1 / zSingle - r * (1 / zSingle0 - 1 / zEven0));
    const double zOdd = 1 / (1 / zSingle + r * (1 / zOdd0 - 1 / zSingle0));
    a.result = coupledResult({.zOdd = zOdd,
                              .zEven = zEven,
                              .erOdd = in.er,
                              .erEven = in.er,
                              .zSingle = zSingle,
                              .erSingle = in.er});
    if (!coupledResultFinite(a.result)) {
        a.result = {};
        a.refusal = CoupledRefusal::notFinite;
        return a;
    }
    a.withinStatedRange = x <= 0.1 && in.S >= 5 * in.t;
    return a;
}

}  // namespace korvat
