#pragma once
// Microstrip line: Wheeler's closed forms for impedance and synthesis, with a thickness
// correction of the width ratio and a Getsinger-type dispersion law.
//
// Lengths in inches, frequency in MHz, impedances in ohms. Pure functions: each takes its inputs
// and the outputs the caller holds, and returns the outputs with the last fault a step recorded.
// Every step runs under the error trap (core/trap.h): a failing step leaves its variable as it
// was and the next step runs, so results are always finite, and an output whose own step fails
// keeps the caller's value.
//
//   microstripAnalysis({.f = 1, .h = 0.0625, .t = 0.001, .W = 0.1, .er = 4.8}, {})
//       -> z0 52.7444, effectiveEr 3.5328, wavelength 6283.885, fault 0
//   microstripSynthesis({.f = 1, .z0 = 50, .h = 0.0625, .t = 0.001, .er = 4.8}, {})
//       -> W 0.109742, effectiveEr 3.5591, wavelength 6260.582, verdict sound, fault 0
//   microstripTooThin({.f = 1, .h = 0.0625, .t = 0.0001, .W = 0.1, .er = 4.8})   -> true
//   microstripWidthCheck(0.0625, 0.1, 0)   -> 2.25        microstripWidthCheck(0.0625, 0, 7) -> 7

#include "core/trap.h"

namespace korvat {

struct MicrostripAnalysisInputs {
    double f;   // MHz
    double h;   // board thickness
    double t;   // strip thickness
    double W;   // strip width
    double er;  // dielectric constant of the board
};

// Z0 (never below 0), effective dielectric constant and wavelength in inches.
struct MicrostripAnalysisOutputs {
    double z0 = 0;
    double effectiveEr = 0;
    double wavelength = 0;
};

struct MicrostripSynthesisInputs {
    double f;
    double z0;  // the wanted impedance
    double h;
    double t;
    double er;
};

// Whether a synthesis can be trusted.
enum class MicrostripVerdict { sound, doubtful };

// The width W giving the wanted z0, then the effective dielectric constant and the wavelength of
// that strip. The verdict is doubtful when the strip fails its evaluation in air or the effective
// constant comes out above er. A negative width is delivered as computed.
struct MicrostripSynthesisOutputs {
    double W = 0;
    double effectiveEr = 0;
    double wavelength = 0;
    MicrostripVerdict verdict = MicrostripVerdict::sound;
};

// The intermediate values, for checking a calculation step by step.
namespace microstrip_detail {

struct ImpedanceTrace {
    double firstPassZ = 0;  // Z of the uncorrected ratio
    double D = 0;           // thickness correction
    double U = 0;           // corrected ratio
    int faultFlag = 0;      // last fault caught by the procedure's own trap
};

struct AnalysisTrace {
    double B = 0;   // impedance on the board
    double Za = 0;  // impedance in air
    double E0 = 0;  // static effective dielectric constant
};

struct SynthesisTrace {
    double A = 0;   // closed-form factor
    double R = 0;   // root term
    double r = 0;   // width ratio, closed-form then corrected
    double D = 0;   // thickness correction
    double Za = 0;  // impedance of the designed strip in air
    double E0 = 0;  // static effective dielectric constant
};

}  // namespace microstrip_detail

using MicrostripAnalysis = ModelResult<MicrostripAnalysisOutputs, microstrip_detail::AnalysisTrace>;
using MicrostripSynthesis = ModelResult<MicrostripSynthesisOutputs, microstrip_detail::SynthesisTrace>;

MicrostripAnalysis microstripAnalysis(const MicrostripAnalysisInputs& in,
                                      const MicrostripAnalysisOutputs& previous);
MicrostripSynthesis microstripSynthesis(const MicrostripSynthesisInputs& in,
                                        const MicrostripSynthesisOutputs& previous);

// The correction D added to (or taken from) W/h for a strip of thickness t; zRef is the impedance
// that decides which offset applies. Its steps run under `trap`, as in the synthesis. (Inside
// microstripImpedance, whose own trap is armed, a fault abandons the whole correction instead.)
double thicknessCorrection(Trap& trap, double t, double W, double h, double zRef);

namespace microstrip_detail {
// Impedance of a strip of width W and thickness t on a board of thickness h and constant er, or
// -1 when the main formula fails (a negative or zero width, for instance). Its first two steps
// run under the caller's `trap`; the rest under a trap of its own, whose faults stay inside.
double microstripImpedance(Trap& trap, double W, double h, double t, double er, ImpedanceTrace& trace);
}  // namespace microstrip_detail

// An analysis of a strip this thin, or on a board this thin, lies where the formulas no longer
// hold: t at most 0.0001, h or W at most 0.001.
bool microstripTooThin(const MicrostripAnalysisInputs& in);

// The design's width check (2h + W) / W, or `previous` where the division fails (W = 0, an
// overflow). Above widestWidthCheck the strip is narrower than 2h/69: not worth showing.
inline constexpr double widestWidthCheck = 70;
double microstripWidthCheck(double h, double W, double previous);

// A design worth showing: the synthesis is sound and its width check lies in 0..70.
bool microstripDesignShown(MicrostripVerdict verdict, double widthCheck);

}  // namespace korvat
