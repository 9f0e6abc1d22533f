/*
 * Relates strip width to impedance in both directions. Analysis and synthesis first turn h and t
 * into the factor x and the fringing term F; analysis then adds the width ratio w to get z0, while
 * synthesis solves the same equation for the ratio y. The steps of a call share one trap and read
 * what earlier steps left, so their order matters and a failed step passes its starting value on.
 */
#include "models/stripline.h"

#include "core/trap.h"
#include "models/line_basics.h"

namespace korvat {

namespace {

// These constants were held at single precision; their widened values are part of the results.
// With 0.35 held so, a ratio W/(2h) of exactly 0.35 counts as wide.
constexpr double narrowThreshold = static_cast<double>(0.35f);
constexpr double narrowTestFactor = static_cast<double>(2.3f);
constexpr double inversionOffset = static_cast<double>(0.85f);
constexpr double narrowThresholdSquared = static_cast<double>(0.1225f);

constexpr double thickStripLimit = 0.25;  // largest t/b without a warning
// For a vanishing t, F / pi is 0.441, so a test value of 120 means y = 94.248 / 120 - 0.441 =
// 0.344, close to the 0.35 where the analysis turns narrow.
constexpr double narrowTestLimit = 120;

using line_basics::lineWavelength;
using line_basics::pi;

// t/b with b the ground-plane spacing 2h + t.
Checked thicknessRatio(Checked h, Checked t) { return t / (2 * h + t); }

Checked thicknessFactor(Checked h, Checked t) { return 1 / (1 - thicknessRatio(h, t)); }

// x must exceed 1 for the second logarithm; positive h and t ensure it.
Checked fringingTerm(Checked x, Checked h, Checked t) {
    return 2 * log(x + 1) - thicknessRatio(h, t) * log(square(x) - 1);
}

}  // namespace

StriplineAnalysis striplineAnalysis(const StriplineAnalysisInputs& in,
                                    const StriplineAnalysisOutputs& previous) {
    const Checked f = in.f, h = in.h, t = in.t, W = in.W, er = in.er;
    Trap trap;
    Checked x = 0, F = 0, w = 0;
    Checked z0 = previous.z0;
    Checked wavelength = previous.wavelength;
    StriplineVerdict verdict = previous.verdict;
    trap.step([&] {
        // The limit is passed once t exceeds 2h/3; z0 is still computed.
        verdict =
            thicknessRatio(h, t) > thickStripLimit ? StriplineVerdict::thickStrip : StriplineVerdict::sound;
    });
    trap.step([&] { x = thicknessFactor(h, t); });
    trap.step([&] { F = fringingTerm(x, h, t); });
    trap.step([&] { w = W / (2 * h + t); });
    trap.step([&] {
        if (W / (2 * h) < narrowThreshold) {
            const Checked b = 2 * h + t;
            // With h 0.0625, t 0.001 and W 0.02, W / b is 0.1587, the shortfall 0.0366 and w falls
            // from 0.1587 to 0.1253.
            const Checked shortfall = square(narrowThreshold - W / b);
            w = w - shortfall / (1 + 12 * thicknessRatio(h, t));
        }
    });
    trap.step([&] {
        const Checked capacitance = (F / pi + w) * sqrt(er) * x;
        z0 = pi / capacitance * 30;
    });
    trap.step([&] { wavelength = lineWavelength(er, f); });
    return {{z0.value(), wavelength.value(), verdict}, trap.fault(), {x.value(), F.value(), w.value()}};
}

StriplineSynthesis striplineSynthesis(const StriplineSynthesisInputs& in,
                                      const StriplineSynthesisOutputs& previous) {
    const Checked f = in.f, z0 = in.z0, h = in.h, t = in.t, er = in.er;
    Trap trap;
    Checked x = 0, F = 0, y = 0;
    Checked W = previous.W;
    Checked wavelength = previous.wavelength;
    StriplineVerdict verdict = StriplineVerdict::sound;
    trap.step([&] { wavelength = lineWavelength(er, f); });
    trap.step([&] { x = thicknessFactor(h, t); });
    trap.step([&] { F = fringingTerm(x, h, t); });
    trap.step([&] { y = pi / (sqrt(er) * z0 * x) * 30 - F / pi; });
    // The narrow-strip test looks at the wanted impedance, not at the width as the analysis does.
    trap.step([&] {
        const Checked tb = thicknessRatio(h, t);
        const Checked narrowTest = sqrt(er) * (1 + narrowTestFactor * tb) * z0;
        if (narrowTest >= narrowTestLimit) {
            // Solves the analysis's narrow-strip correction, a quadratic in W/b, for its smaller
            // root, the one below A. For the header's 75 ohm design y goes from 0.1148 to 0.1509,
            // and W is 0.126 * 0.1509 = 0.0190.
            const Checked A = inversionOffset + 6 * tb;
            const Checked radicand = square(A) - (1 + 12 * tb) * y - narrowThresholdSquared;
            y = A - sqrt(radicand);
        }
    });
    trap.step([&] { W = (2 * h + t) * y; });
    // A high z0 makes the fringing term outweigh the rest: 300 ohms on that same board gives y =
    // -0.115.
    if (!(W > 0)) {
        W = 0;
        verdict = StriplineVerdict::impedanceTooHigh;
    }
    return {{W.value(), wavelength.value(), verdict}, trap.fault(), {x.value(), F.value(), y.value()}};
}

}  // namespace korvat
