#include "models/microstrip.h"

#include <cmath>

#include "core/trap.h"
#include "models/line_basics.h"

namespace korvat {

namespace {

using microstrip_detail::ImpedanceTrace;

// These constants were held at single precision; their widened values are part of the results.
constexpr double wheelerFactor = static_cast<double>(42.4f);
constexpr double correctionFactor = static_cast<double>(2.3f);
constexpr double correctionExponent = static_cast<double>(1.34f);
constexpr double dispersionSlope = static_cast<double>(0.009f);
constexpr double dispersionOffset = static_cast<double>(0.6f);
constexpr double frequencyTermFactor = static_cast<double>(10.16f);
constexpr double synthesisDivisor = static_cast<double>(0.81f);

constexpr double narrowOffset = -0.26;
constexpr double wideOffset = 1.1;
constexpr double failedImpedance = -1;

using line_basics::lineWavelength;
using line_basics::pi;
const double fourE = 4 * std::exp(1.0);

// Wheeler's root term S for the effective width ratio U.
Checked wheelerRoot(Checked U, Checked er) {
    const Checked coefficient = (8 / er + 14) / 11;
    const Checked heightTerm = 4 / U;
    const Checked airTerm = (1 / er + 1) * square(pi) / 2;
    return sqrt(square(coefficient) * square(heightTerm) + airTerm);
}

// Wheeler's impedance of a zero-thickness strip of ratio U, given its root term S.
Checked wheelerImpedance(Checked U, Checked S, Checked er) {
    const Checked sum = (32 / er + 56) / (U * 11) + S;
    const Checked inner = sum / U * 4 + 1;
    return log(inner) / sqrt(er + 1) * wheelerFactor;
}

// Raises the static effective constant e0 towards er as the frequency grows; z is the line's
// impedance.
Checked dispersedEr(Checked f, Checked z, Checked h, Checked er, Checked e0) {
    const Checked G = z * dispersionSlope + dispersionOffset;
    const Checked X = f / (z * 1000) * h * pi * frequencyTermFactor;
    return er - (er - e0) / (G * square(X) + 1);
}

// The exponent of Wheeler's synthesis formula, formed in the same order each time it is used.
Checked synthesisExponent(Checked z0, Checked er) { return sqrt(er + 1) * z0 / wheelerFactor; }

// The steps run under `steps`: a Trap when the correction is a procedure of its own, FaultsPassUp
// when it is called inside the impedance's armed trap and must be abandoned as a whole.
template <class Steps>
Checked correction(Steps& steps, Checked t, Checked W, Checked h, Checked zRef) {
    Checked K = narrowOffset;
    Checked V = 0;
    Checked D = 0;
    // Only very wide, very low-impedance lines have W/h above the impedance in ohms.
    steps.step([&] {
        if (W / h > zRef) K = wideOffset;
    });
    steps.step([&] {
        const Checked fringe = 1 / ((W / t + K) * pi);
        const Checked S2 = square(t / h) + square(fringe);
        const Checked L = log(fourE / sqrt(S2));
        V = L / (h * pi) * t * correctionFactor;
    });
    steps.step([&] { D = pow(V, correctionExponent); });
    return D;
}

Checked impedance(Trap& trap, Checked W, Checked h, Checked t, Checked er, ImpedanceTrace& trace) {
    Checked U = 0;
    Checked S = 0;
    Checked Z = 0;
    Checked D = 0;
    trap.step([&] { U = W / h; });
    trap.step([&] { S = wheelerRoot(U, er); });

    // From here on the impedance's own trap is armed: it catches the faults of its steps and of
    // everything they call, and keeps them to itself.
    Trap own;
    own.step([&] { Z = wheelerImpedance(U, S, er); });
    trace.firstPassZ = Z.value();
    if (own.fault() != 0) {
        trace.faultFlag = own.fault();
        return failedImpedance;
    }
    own.step([&] {
        FaultsPassUp toOwnTrap;
        D = correction(toOwnTrap, t, W, h, Z);
    });
    // The correction widens a practical strip; the very wide case is the reverse.
    own.step([&] {
        const Checked ratio = W / h;
        if (ratio > Z) {
            U = ratio - D;
        } else if (ratio < Z) {
            U = ratio + D;
        }
    });
    own.step([&] { S = wheelerRoot(U, er); });
    own.step([&] { Z = wheelerImpedance(U, S, er); });
    trace.D = D.value();
    trace.U = U.value();
    trace.faultFlag = own.fault();
    return Z;
}

}  // namespace

double thicknessCorrection(Trap& trap, double t, double W, double h, double zRef) {
    return correction(trap, t, W, h, zRef).value();
}

double microstrip_detail::microstripImpedance(Trap& trap, double W, double h, double t, double er,
                                              ImpedanceTrace& trace) {
    return impedance(trap, W, h, t, er, trace).value();
}

MicrostripAnalysis microstripAnalysis(const MicrostripAnalysisInputs& in,
                                      const MicrostripAnalysisOutputs& previous) {
    const Checked f = in.f, h = in.h, t = in.t, W = in.W, er = in.er;
    Trap trap;
    ImpedanceTrace unused;
    const Checked B = impedance(trap, W, h, t, er, unused);
    const Checked Za = impedance(trap, W, h, t, 1, unused);
    Checked E0 = 0;
    Checked effectiveEr = previous.effectiveEr;
    Checked wavelength = previous.wavelength;
    trap.step([&] { E0 = square(Za / B); });
    trap.step([&] { effectiveEr = dispersedEr(f, B, h, er, E0); });
    trap.step([&] { wavelength = lineWavelength(effectiveEr, f); });
    const double z0 = B < 0 ? 0 : B.value();
    return {{z0, effectiveEr.value(), wavelength.value()}, trap.fault(), {B.value(), Za.value(), E0.value()}};
}

MicrostripSynthesis microstripSynthesis(const MicrostripSynthesisInputs& in,
                                        const MicrostripSynthesisOutputs& previous) {
    const Checked f = in.f, z0 = in.z0, h = in.h, t = in.t, er = in.er;
    Trap trap;
    MicrostripVerdict verdict = MicrostripVerdict::sound;
    Checked A = 0;
    Checked R = 0;
    Checked r = 0;
    Checked E0 = 0;
    Checked W = previous.W;
    Checked effectiveEr = previous.effectiveEr;
    Checked wavelength = previous.wavelength;
    trap.step([&] { A = 8 / (exp(synthesisExponent(z0, er)) - 1); });
    trap.step([&] {
        // The exponential first: an overflow there is the fault recorded, even where 4/er fails.
        const Checked grown = exp(synthesisExponent(z0, er)) - 1;
        const Checked growth = grown * (4 / er + 7);
        R = sqrt(growth / 11 + (1 / er + 1) / synthesisDivisor);
    });
    trap.step([&] { r = A * R; });
    trap.step([&] { W = h * r; });
    const Checked D = correction(trap, t, W, h, z0);
    // The reverse of the analysis: the physical strip is narrower than the effective one.
    trap.step([&] {
        const Checked ratio = W / h;
        if (ratio > z0) {
            r = ratio + D;
        } else if (ratio < z0) {
            r = ratio - D;
        }
    });
    trap.step([&] { W = h * r; });
    ImpedanceTrace unused;
    const Checked Za = impedance(trap, W, h, t, 1, unused);
    if (Za < 0) verdict = MicrostripVerdict::doubtful;
    // The wanted Z0 stands for the designed line's impedance, so synthesis and analysis agree.
    trap.step([&] { E0 = square(Za / z0); });
    trap.step([&] { effectiveEr = dispersedEr(f, z0, h, er, E0); });
    if (effectiveEr > er) verdict = MicrostripVerdict::doubtful;
    trap.step([&] { wavelength = lineWavelength(effectiveEr, f); });
    return {{W.value(), effectiveEr.value(), wavelength.value(), verdict},
            trap.fault(),
            {A.value(), R.value(), r.value(), D.value(), Za.value(), E0.value()}};
}

// Single-precision limits, as they have always been held (0.001f is 0.0010000000475).
bool microstripTooThin(const MicrostripAnalysisInputs& in) {
    return in.t <= static_cast<double>(0.0001f) || in.h <= static_cast<double>(0.001f) ||
           in.W <= static_cast<double>(0.001f);
}

double microstripWidthCheck(double h, double W, double previous) {
    double check = previous;
    Trap trap;
    trap.step([&] { check = checkedDiv(h * 2 + W, W); });
    return check;
}

bool microstripDesignShown(MicrostripVerdict verdict, double widthCheck) {
    return verdict == MicrostripVerdict::sound && !(widthCheck < 0 || widthCheck > widestWidthCheck);
}

}  // namespace korvat
