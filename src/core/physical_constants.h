#pragma once
// The physical constants, exactly as every figure that is not the screens' own uses them: the
// models' figures per length and the coupled lines, the field solver, the command line's delays.
// (The screens' wavelengths keep their own 3·10^8 m/s: models/line_basics.h.)

#include "core/shared_values.h"

namespace korvat {

// The speed of light in vacuum, m/s, exact by definition.
inline constexpr double speedOfLight = 299792458.0;
// The vacuum permittivity, F/m (CODATA 2018).
inline constexpr double vacuumPermittivity = 8.8541878128e-12;
// The impedance of free space, mu0 c = 1 / (epsilon0 c): 376.730313668 ohms.
inline constexpr double freeSpaceImpedance = 1.0 / (vacuumPermittivity * speedOfLight);
// The inch in metres, exact by definition.
inline constexpr double metresPerInch = millimetresPerInch / 1000.0;

}  // namespace korvat
