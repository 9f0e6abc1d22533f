#pragma once
// What every line model shares: pi as the models use it, and the wavelength on a line.
//
//   lineWavelength(4.8, 1)   -> 5390.970 inches (11811.023 / sqrt(4.8))

#include "core/shared_values.h"
#include "core/trap.h"

namespace line_basics {

inline constexpr Checked pi{sharedPi};
inline constexpr double freeSpaceWavelengthAt1MHz = 11811.023;  // inches

// The wavelength in inches at f MHz on a line whose effective dielectric constant is er.
inline Checked lineWavelength(Checked er, Checked f) {
    return freeSpaceWavelengthAt1MHz / (sqrt(er) * f);
}

}  // namespace line_basics
