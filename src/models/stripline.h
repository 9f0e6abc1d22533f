#pragma once
// Symmetric stripline: Cohn's closed form for a strip of finite thickness centred between two
// ground planes, with a width correction for narrow strips, and its closed-form inverse.
//
// h is the dielectric between each ground plane and the strip, so the plane spacing is
// b = 2h + t. Lengths in inches, frequency in MHz, impedances in ohms. Every step runs under the
// error trap (core/trap.h): a failing step leaves its variable as it was and the next step runs.
//
//   striplineAnalysis(1, z0, 0.0625, 0.001, 0.1, 4.8, lambda, warning)
//       -> z0 34.199, lambda 5390.970, warning 0
//   striplineSynthesis(1, 75, 0.0625, 0.001, w, 4.8, lambda, warning)
//       -> w 0.019020, lambda 5390.970, warning 0

#include <cstdint>

// Z0 and wavelength of a given strip; warningCode is 100 when t/b exceeds 0.25, otherwise 0.
void striplineAnalysis(double f, double& z0, double h, double t, double W, double er,
                       double& wavelength, std::int16_t& warningCode);

// The width W giving the wanted z0, and the wavelength. When no positive width gives z0, W is 0
// and warningCode 103; otherwise warningCode is 0.
void striplineSynthesis(double f, double z0, double h, double t, double& W, double er,
                        double& wavelength, std::int16_t& warningCode);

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

void striplineAnalysis(double f, double& z0, double h, double t, double W, double er,
                       double& wavelength, std::int16_t& warningCode, AnalysisTrace& trace);
void striplineSynthesis(double f, double z0, double h, double t, double& W, double er,
                        double& wavelength, std::int16_t& warningCode, SynthesisTrace& trace);

}  // namespace stripline_detail
