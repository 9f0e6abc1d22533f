#pragma once
// What every line model shares: pi as the models use it, the screens' speed of light, the wavelength on
// a line and the figures per length that follow from Z0 and the effective dielectric constant.
//
//   lineWavelength(4.8, 1)                 -> 5390.970 inches (11811.023 / sqrt(4.8))
//   perLengthFigures(50, 4)                -> delay 6.671 ns/m, L 333.6 nH/m, C 133.4 pF/m

#include <optional>

#include "core/physical_constants.h"
#include "core/shared_values.h"
#include "core/trap.h"

namespace korvat {

namespace line_basics {

inline constexpr Checked pi{sharedPi};

// The free-space wavelength at 1 MHz in inches, with the speed of light taken as 3·10^8 m/s
// (300 m): the wavelengths the screens have always shown use it.
inline constexpr double freeSpaceWavelengthAt1MHz = 11811.023;

// The wavelength in inches at f MHz on a line whose effective dielectric constant is er.
inline Checked lineWavelength(Checked er, Checked f) { return freeSpaceWavelengthAt1MHz / (sqrt(er) * f); }

// Per metre of a TEM line of impedance z0 whose effective dielectric constant is er:
//   delay sqrt(er) / c (s/m), inductance z0 sqrt(er) / c (H/m), capacitance sqrt(er) / (z0 c) (F/m).
// None where it cannot be worked out: no z0 or er, er not positive, z0 not positive (then only
// the delay), or a figure that is not a finite nonzero number.
struct PerLengthFigures {
    std::optional<double> delay;
    std::optional<double> inductance;
    std::optional<double> capacitance;
};
PerLengthFigures perLengthFigures(std::optional<double> z0, std::optional<double> er);

}  // namespace line_basics

}  // namespace korvat
