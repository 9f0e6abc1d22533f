#include "models/microstrip.h"

#include <cmath>

#include "core/shared_values.h"
#include "core/trap.h"

namespace {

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
constexpr double freeSpaceWavelengthAt1MHz = 11811.023;  // inches
constexpr double failedImpedance = -1;
constexpr std::int16_t doubtfulDesign = 101;

const double fourE = 4 * std::exp(1.0);

double square(double x) { return checkedResult(x * x); }

// Wheeler's root term S for the effective width ratio U.
double wheelerRoot(double U, double er) {
    const double coefficient = checkedDiv(checkedDiv(8, er) + 14, 11);
    const double heightTerm = checkedDiv(4, U);
    const double airTerm = checkedDiv(checkedResult((checkedDiv(1, er) + 1) * square(sharedPi)), 2);
    return checkedSqrt(checkedResult(square(coefficient) * square(heightTerm)) + airTerm);
}

// Wheeler's impedance of a zero-thickness strip of ratio U, given its root term S.
double wheelerImpedance(double U, double S, double er) {
    const double sum = checkedDiv(checkedDiv(32, er) + 56, checkedResult(U * 11)) + S;
    const double inner = checkedResult(checkedDiv(sum, U) * 4) + 1;
    return checkedResult(checkedDiv(checkedLog(inner), checkedSqrt(er + 1)) * wheelerFactor);
}

// Raises the static effective constant e0 towards er as the frequency grows; z is the line's
// impedance.
double dispersedEr(double f, double z, double h, double er, double e0) {
    const double G = z * dispersionSlope + dispersionOffset;
    const double X =
        checkedResult(checkedDiv(f, checkedResult(z * 1000)) * h * sharedPi * frequencyTermFactor);
    return checkedResult(er - checkedDiv(er - e0, checkedResult(G * square(X)) + 1));
}

double lineWavelength(double effectiveEr, double f) {
    return checkedDiv(freeSpaceWavelengthAt1MHz, checkedResult(checkedSqrt(effectiveEr) * f));
}

// The exponent of Wheeler's synthesis formula, formed in the same order each time it is used.
double synthesisExponent(double z0, double er) {
    return checkedDiv(checkedResult(checkedSqrt(er + 1) * z0), wheelerFactor);
}

}  // namespace

double thicknessCorrection(double t, double W, double h, double zRef) {
    double K = 0;
    double V = 0;
    double D = 0;
    step([&] { K = narrowOffset; });
    // Only very wide, very low-impedance lines have W/h above the impedance in ohms.
    step([&] {
        if (checkedDiv(W, h) > zRef) K = wideOffset;
    });
    step([&] {
        const double fringe = checkedDiv(1, checkedResult((checkedDiv(W, t) + K) * sharedPi));
        const double S2 = checkedResult(square(checkedDiv(t, h)) + square(fringe));
        const double L = checkedLog(checkedDiv(fourE, checkedSqrt(S2)));
        V = checkedResult(checkedResult(checkedDiv(L, checkedResult(h * sharedPi)) * t) *
                          correctionFactor);
    });
    step([&] { D = checkedPow(V, correctionExponent); });
    return D;
}

namespace microstrip_detail {

double microstripImpedance(double W, double h, double t, double er, ImpedanceTrace& trace) {
    double U = 0;
    double S = 0;
    double Z = 0;
    double D = 0;
    step([&] { U = checkedDiv(W, h); });
    step([&] { S = wheelerRoot(U, er); });

    // From here on faults, those of the thickness correction included, stay in this procedure.
    ProcedureTrap trap;
    trap.step([&] { Z = wheelerImpedance(U, S, er); });
    trace.firstPassZ = Z;
    if (trap.faultFlag() != 0) {
        trace.faultFlag = trap.faultFlag();
        return failedImpedance;
    }
    trap.step([&] { D = thicknessCorrection(t, W, h, Z); });
    // The correction widens a practical strip; the very wide case is the reverse.
    trap.step([&] {
        const double ratio = checkedDiv(W, h);
        if (ratio > Z) {
            U = checkedResult(ratio - D);
        } else if (ratio < Z) {
            U = checkedResult(ratio + D);
        }
    });
    trap.step([&] { S = wheelerRoot(U, er); });
    trap.step([&] { Z = wheelerImpedance(U, S, er); });
    trace.D = D;
    trace.U = U;
    trace.faultFlag = trap.faultFlag();
    return Z;
}

void microstripAnalysis(double f, double& z0, double h, double t, double W, double er,
                        double& effectiveEr, double& wavelength, AnalysisTrace& trace) {
    double B = 0;
    double Za = 0;
    double E0 = 0;
    step([&] { B = ::microstripImpedance(W, h, t, er); });
    step([&] { Za = ::microstripImpedance(W, h, t, 1); });
    step([&] { E0 = square(checkedDiv(Za, B)); });
    step([&] { effectiveEr = dispersedEr(f, B, h, er, E0); });
    step([&] { wavelength = lineWavelength(effectiveEr, f); });
    step([&] { z0 = B < 0 ? 0 : B; });
    trace = {B, Za, E0};
}

void microstripSynthesis(double f, double z0, double h, double t, double& W, double er,
                         double& effectiveEr, double& wavelength, std::int16_t& warningCode,
                         SynthesisTrace& trace) {
    double A = 0;
    double R = 0;
    double r = 0;
    double D = 0;
    double Za = 0;
    double E0 = 0;
    step([&] { warningCode = 0; });
    step([&] { A = checkedDiv(8, checkedExp(synthesisExponent(z0, er)) - 1); });
    step([&] {
        const double growth =
            checkedResult((checkedExp(synthesisExponent(z0, er)) - 1) * (checkedDiv(4, er) + 7));
        R = checkedSqrt(checkedDiv(growth, 11) +
                        checkedDiv(checkedDiv(1, er) + 1, synthesisDivisor));
    });
    step([&] { r = checkedResult(A * R); });
    step([&] { W = checkedResult(h * r); });
    step([&] { D = thicknessCorrection(t, W, h, z0); });
    // The reverse of the analysis: the physical strip is narrower than the effective one.
    step([&] {
        const double ratio = checkedDiv(W, h);
        if (ratio > z0) {
            r = checkedResult(ratio + D);
        } else if (ratio < z0) {
            r = checkedResult(ratio - D);
        }
    });
    step([&] { W = checkedResult(h * r); });
    step([&] { Za = ::microstripImpedance(W, h, t, 1); });
    step([&] {
        if (Za < 0) warningCode = doubtfulDesign;
    });
    // The wanted Z0 stands for the designed line's impedance, so synthesis and analysis agree.
    step([&] { E0 = square(checkedDiv(Za, z0)); });
    step([&] { effectiveEr = dispersedEr(f, z0, h, er, E0); });
    step([&] {
        if (effectiveEr > er) warningCode = doubtfulDesign;
    });
    step([&] { wavelength = lineWavelength(effectiveEr, f); });
    trace = {A, R, r, D, Za, E0};
}

}  // namespace microstrip_detail

double microstripImpedance(double W, double h, double t, double er) {
    microstrip_detail::ImpedanceTrace trace;
    return microstrip_detail::microstripImpedance(W, h, t, er, trace);
}

void microstripAnalysis(double f, double& z0, double h, double t, double W, double er,
                        double& effectiveEr, double& wavelength) {
    microstrip_detail::AnalysisTrace trace;
    microstrip_detail::microstripAnalysis(f, z0, h, t, W, er, effectiveEr, wavelength, trace);
}

void microstripSynthesis(double f, double z0, double h, double t, double& W, double er,
                         double& effectiveEr, double& wavelength, std::int16_t& warningCode) {
    microstrip_detail::SynthesisTrace trace;
    microstrip_detail::microstripSynthesis(f, z0, h, t, W, er, effectiveEr, wavelength, warningCode,
                                           trace);
}
