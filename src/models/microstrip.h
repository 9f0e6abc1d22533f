#pragma once
// Microstrip line: Wheeler's closed forms for impedance and synthesis, with a thickness
// correction of the width ratio and a Getsinger-type dispersion law.
//
// Lengths in inches, frequency in MHz, impedances in ohms. Every step runs under the error trap
// (core/trap.h): a failing step leaves its variable as it was and the next step runs, so results
// are always finite, and outputs passed by reference keep the caller's value when their own step
// fails.
//
//   microstripAnalysis(1, z0, 0.0625, 0.001, 0.1, 4.8, er, lambda)
//       -> z0 52.7444, er 3.5328, lambda 6283.885
//   microstripSynthesis(1, 50, 0.0625, 0.001, w, 4.8, er, lambda, warning)
//       -> w 0.109742, er 3.5591, lambda 6260.582, warning 0

#include <cstdint>

// The correction D added to (or taken from) W/h for a strip of thickness t; zRef is the impedance
// that decides which offset applies. Called inside microstripImpedance, whose own trap is armed,
// a fault abandons the whole correction instead of a single step.
double thicknessCorrection(double t, double W, double h, double zRef);

// Impedance of a strip of width W and thickness t on a board of thickness h and constant er, or
// -1 when the main formula fails (a negative or zero width, for instance).
double microstripImpedance(double W, double h, double t, double er);

// Z0 (never below 0), effective dielectric constant and wavelength in inches of a given strip.
void microstripAnalysis(double f, double& z0, double h, double t, double W, double er,
                        double& effectiveEr, double& wavelength);

// The width W giving the wanted z0, then the effective dielectric constant and the wavelength of
// that strip. warningCode is 101 when the strip fails its evaluation in air or the effective
// constant comes out above er, otherwise 0. A negative width is delivered as computed.
void microstripSynthesis(double f, double z0, double h, double t, double& W, double er,
                         double& effectiveEr, double& wavelength, std::int16_t& warningCode);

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

double microstripImpedance(double W, double h, double t, double er, ImpedanceTrace& trace);
void microstripAnalysis(double f, double& z0, double h, double t, double W, double er,
                        double& effectiveEr, double& wavelength, AnalysisTrace& trace);
void microstripSynthesis(double f, double z0, double h, double t, double& W, double er,
                         double& effectiveEr, double& wavelength, std::int16_t& warningCode,
                         SynthesisTrace& trace);

}  // namespace microstrip_detail
