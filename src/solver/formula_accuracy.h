#pragma once

namespace korvat {
// Where the calculators' closed forms are not to be trusted: the size of their error against the
// field solver, as measured on a dense grid by tools/accuracy (docs/accuracy.md, "The field
// solver"), interpolated from that measurement. Pure; no solve is run.
//
// The microstrip's Z0 formula is static: its error depends on W/h, t/h and Er alone. Its
// effective dielectric constant at frequency is compared with Kirschning and Jansen's law on
// the solver's static value, so that error also grows with fn = f h (GHz mm). The stripline's
// (a uniform dielectric) depends on W/b and t/b alone, b the plane spacing.
//
//   microstripFormulaAccuracy(1.485, 0.175, 4.4, 0).z0Error   -> about 0.09 (1 oz copper on
//       0.2 mm: the formula reads 9 % low)
//   outsideFormulaAccuracy(microstripFormulaAccuracy(2, 0.005, 4.4, 0))   -> false

namespace solver {

// Estimated magnitudes of the relative errors, as fractions (0.01 is 1 %). Outside the measured
// grid (W/h 0.05-20, t/h 0-0.5, Er 1-13, fn 0-40; stripline W/b 0.05-20, t/b 0-0.3) the value
// at its edge.
struct FormulaAccuracy {
    double z0Error = 0;
    double effectiveErError = 0;
};

FormulaAccuracy microstripFormulaAccuracy(double wOverH, double tOverH, double er, double fn);
FormulaAccuracy striplineFormulaAccuracy(double wOverB, double tOverB);

// More than `limit` (1 %) off in Z0 or in the effective dielectric constant.
inline bool outsideFormulaAccuracy(const FormulaAccuracy& a, double limit = 0.01) {
    return a.z0Error > limit || a.effectiveErError > limit;
}

}  // namespace solver

}  // namespace korvat
