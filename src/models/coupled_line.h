#pragma once
// What the edge-coupled pairs share: the result of one analysis, the refusal that replaces it
// when the inputs cannot be evaluated, and the wavelength of a mode.
//
// The coupled models have no screen whose digits they must keep: they work in plain double
// precision, with the full constants, and every result is checked to be finite (or refused).
//
//   coupledResult({.zOdd = 45, .zEven = 60, .erOdd = 3, .erEven = 3.4, .zSingle = 52, .erSingle = 3.2})
//       -> zDiff 90, zCommon 30, coupling 0.142857 (15/105)
//   modeWavelength(4, 1000)   -> 5.9014 inches (299.792458 mm / 2 / 25.4)

#include <cmath>

#include "core/physical_constants.h"

namespace korvat {

// Zodd and Zeven: one strip's impedance to ground in the odd (differential) and even (common)
// mode. Zdiff and Zcommon are defined from them exactly: 2·Zodd and Zeven/2.
struct CoupledModes {
    double zOdd = 0;
    double zEven = 0;
    double erOdd = 0;    // effective dielectric constant of the odd mode
    double erEven = 0;   // and of the even mode
    double zSingle = 0;  // one strip alone on the same board, for orientation
    double erSingle = 0;
};

struct CoupledLineResult {
    double zOdd = 0;
    double zEven = 0;
    double zDiff = 0;    // 2·zOdd
    double zCommon = 0;  // zEven/2
    double erOdd = 0;
    double erEven = 0;
    double coupling = 0;  // (zEven − zOdd)/(zEven + zOdd)
    double zSingle = 0;
    double erSingle = 0;
};

inline CoupledLineResult coupledResult(const CoupledModes& m) {
    return {.zOdd = m.zOdd,
            .zEven = m.zEven,
            .zDiff = 2 * m.zOdd,
            .zCommon = m.zEven / 2,
            .erOdd = m.erOdd,
            .erEven = m.erEven,
            .coupling = (m.zEven - m.zOdd) / (m.zEven + m.zOdd),
            .zSingle = m.zSingle,
            .erSingle = m.erSingle};
}

// Why an analysis gave no result.
enum class CoupledRefusal {
    none,
    badGeometry,    // a width, gap or height not positive and finite, a negative thickness
    badDielectric,  // Er below 1 or not finite
    badFrequency,   // a negative or non-finite frequency
    notFinite,      // the formulas produced no finite, positive impedance (far outside their range)
};

// An analysis: the result, or the refusal (result then left at zero). `withinStatedRange` says
// whether the inputs lie where the formulas' authors state their accuracy (see each model).
struct CoupledAnalysis {
    CoupledLineResult result;
    CoupledRefusal refusal = CoupledRefusal::none;
    bool withinStatedRange = true;

    explicit operator bool() const { return refusal == CoupledRefusal::none; }
};

inline bool coupledResultFinite(const CoupledLineResult& r) {
    const double all[] = {r.zOdd,   r.zEven,    r.zDiff,   r.zCommon, r.erOdd,
                          r.erEven, r.coupling, r.zSingle, r.erSingle};
    for (const double v : all) {
        if (!std::isfinite(v)) return false;
    }
    return r.zOdd > 0 && r.zEven > 0 && r.zSingle > 0 && r.erOdd >= 1 && r.erEven >= 1 && r.erSingle >= 1;
}

// The wavelength in inches of a mode with effective constant er at f MHz.
inline double modeWavelength(double er, double fMHz) {
    return speedOfLight / (fMHz * 1e6) / metresPerInch / std::sqrt(er);
}

}  // namespace korvat
