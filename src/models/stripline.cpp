#include "models/stripline.h"

#include "core/shared_values.h"
#include "core/trap.h"

namespace {

// These constants were held at single precision; their widened values are part of the results.
// With 0.35 held so, a ratio W/(2h) of exactly 0.35 counts as wide.
constexpr double narrowThreshold = static_cast<double>(0.35f);
constexpr double narrowTestFactor = static_cast<double>(2.3f);
constexpr double inversionOffset = static_cast<double>(0.85f);
constexpr double narrowThresholdSquared = static_cast<double>(0.1225f);

constexpr double thickStripLimit = 0.25;  // largest t/b without a warning
constexpr double narrowTestLimit = 120;
constexpr double freeSpaceWavelengthAt1MHz = 11811.023;  // inches
constexpr std::int16_t thickStrip = 100;
constexpr std::int16_t impedanceTooHigh = 103;

double square(double x) { return checkedResult(x * x); }

// t/b with b the ground-plane spacing 2h + t.
double thicknessRatio(double h, double t) { return checkedDiv(t, checkedResult(2 * h + t)); }

double thicknessFactor(double h, double t) { return checkedDiv(1, 1 - thicknessRatio(h, t)); }

double fringingTerm(double x, double h, double t) {
    return checkedResult(2 * checkedLog(x + 1) -
                         checkedResult(thicknessRatio(h, t) * checkedLog(square(x) - 1)));
}

double lineWavelength(double er, double f) {
    return checkedDiv(freeSpaceWavelengthAt1MHz, checkedResult(checkedSqrt(er) * f));
}

}  // namespace

namespace stripline_detail {

void striplineAnalysis(double f, double& z0, double h, double t, double W, double er,
                       double& wavelength, std::int16_t& warningCode, AnalysisTrace& trace) {
    double x = 0;
    double F = 0;
    double w = 0;
    step([&] { warningCode = thicknessRatio(h, t) > thickStripLimit ? thickStrip : 0; });
    step([&] { x = thicknessFactor(h, t); });
    step([&] { F = fringingTerm(x, h, t); });
    step([&] { w = checkedDiv(W, checkedResult(2 * h + t)); });
    step([&] {
        if (checkedDiv(W, checkedResult(2 * h)) < narrowThreshold) {
            const double b = checkedResult(2 * h + t);
            const double shortfall = square(narrowThreshold - checkedDiv(W, b));
            w = checkedResult(w -
                              checkedDiv(shortfall, checkedResult(1 + 12 * thicknessRatio(h, t))));
        }
    });
    step([&] {
        const double capacitance =
            checkedResult(checkedResult((checkedDiv(F, sharedPi) + w) * checkedSqrt(er)) * x);
        z0 = checkedResult(checkedDiv(sharedPi, capacitance) * 30);
    });
    step([&] { wavelength = lineWavelength(er, f); });
    trace = {x, F, w};
}

void striplineSynthesis(double f, double z0, double h, double t, double& W, double er,
                        double& wavelength, std::int16_t& warningCode, SynthesisTrace& trace) {
    double x = 0;
    double F = 0;
    double y = 0;
    step([&] { warningCode = 0; });
    step([&] { wavelength = lineWavelength(er, f); });
    step([&] { x = thicknessFactor(h, t); });
    step([&] { F = fringingTerm(x, h, t); });
    step([&] {
        const double product = checkedResult(checkedResult(checkedSqrt(er) * z0) * x);
        y = checkedResult(checkedResult(checkedDiv(sharedPi, product) * 30) -
                          checkedDiv(F, sharedPi));
    });
    // The narrow-strip test looks at the wanted impedance, not at the width as the analysis does.
    step([&] {
        const double tb = thicknessRatio(h, t);
        const double narrowTest =
            checkedResult(checkedResult(checkedSqrt(er) * (1 + narrowTestFactor * tb)) * z0);
        if (narrowTest >= narrowTestLimit) {
            const double A = inversionOffset + 6 * tb;
            const double radicand = checkedResult(square(A) - checkedResult((1 + 12 * tb) * y)) -
                                    narrowThresholdSquared;
            y = checkedResult(A - checkedSqrt(radicand));
        }
    });
    step([&] { W = checkedResult(checkedResult(2 * h + t) * y); });
    step([&] {
        if (!(W > 0)) {
            W = 0;
            warningCode = impedanceTooHigh;
        }
    });
    trace = {x, F, y};
}

}  // namespace stripline_detail

void striplineAnalysis(double f, double& z0, double h, double t, double W, double er,
                       double& wavelength, std::int16_t& warningCode) {
    stripline_detail::AnalysisTrace trace;
    stripline_detail::striplineAnalysis(f, z0, h, t, W, er, wavelength, warningCode, trace);
}

void striplineSynthesis(double f, double z0, double h, double t, double& W, double er,
                        double& wavelength, std::int16_t& warningCode) {
    stripline_detail::SynthesisTrace trace;
    stripline_detail::striplineSynthesis(f, z0, h, t, W, er, wavelength, warningCode, trace);
}
