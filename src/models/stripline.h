#pragma once
// Symmetric stripline: Cohn's closed form for a strip of finite thickness centred between two
// ground planes, with a width correction for narrow strips, and its closed-form inverse.
//
// h is the dielectric between each ground plane and the strip, so the plane spacing is
// b = 2h + t. Lengths in inches, frequency in MHz, impedances in ohms. Pure functions: each takes
// its inputs and the outputs the caller holds, and returns the outputs with the last fault a step
// recorded. Every step runs under the error trap (core/trap.h): a failing step leaves its
// variable as it was and the next step runs.
//
//   striplineAnalysis({.f = 1, .h = 0.0625, .t = 0.001, .W = 0.1, .er = 4.8}, {})
//       -> z0 34.199, wavelength 5390.970, verdict sound, fault 0
//   striplineSynthesis({.f = 1, .z0 = 75, .h = 0.0625, .t = 0.001, .er = 4.8}, {})
//       -> W 0.019020, wavelength 5390.970, verdict sound, fault 0

#include "core/trap.h"

namespace korvat {

// The intermediate values, for checking a calculation step by step.
namespace stripline_detail {

struct AnalysisTrace {
    double x = 0;  // thickness factor 1/(1 - t/b)
    double F = 0;  // fringing term
    double w = 0;  // effective width ratio
};

struct SynthesisTrace {
    double x = 0;  // thickness factor 1/(1 - t/b)
    double F = 0;  // fringing term
    double y = 0;  // width ratio W/b solved for
};

}  // namespace stripline_detail

struct StriplineAnalysisInputs {
    double f;  // MHz
    double h;  // dielectric between each ground plane and the strip
    double t;  // strip thickness
    double W;  // strip width
    double er;
};

// A strip too thick for the formulas (an analysis), no width that gives the wanted Z0 (a design).
enum class StriplineVerdict { sound, thickStrip, impedanceTooHigh };

// Z0 and wavelength of a given strip; the verdict is thickStrip when t/b exceeds 0.25.
struct StriplineAnalysisOutputs {
    double z0 = 0;
    double wavelength = 0;
    StriplineVerdict verdict = StriplineVerdict::sound;
};

using StriplineAnalysis = ModelResult<StriplineAnalysisOutputs, stripline_detail::AnalysisTrace>;
StriplineAnalysis striplineAnalysis(const StriplineAnalysisInputs& in,
                                    const StriplineAnalysisOutputs& previous);

struct StriplineSynthesisInputs {
    double f;
    double z0;  // the wanted impedance
    double h;
    double t;
    double er;
};

// The width W giving the wanted z0, and the wavelength. When no positive width gives z0, W is 0
// and the verdict impedanceTooHigh.
struct StriplineSynthesisOutputs {
    double W = 0;
    double wavelength = 0;
    StriplineVerdict verdict = StriplineVerdict::sound;
};

using StriplineSynthesis = ModelResult<StriplineSynthesisOutputs, stripline_detail::SynthesisTrace>;
StriplineSynthesis striplineSynthesis(const StriplineSynthesisInputs& in,
                                      const StriplineSynthesisOutputs& previous);

}  // namespace korvat
