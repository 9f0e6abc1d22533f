#pragma once
#include <cstdint>

// Program-wide values: three constants, and the one value that changes while the program runs.

// Pi as the ten-decimal value every line formula uses, deliberately not the full constant.
inline constexpr double sharedPi = 3.1415926536;

// Decimal counts for entered values and for calculated values.
inline constexpr std::int16_t inputDecimals = 4;
inline constexpr std::int16_t resultDecimals = 4;

// Error number left by the program-wide trap (core/trap.h); only ever tested against 0, by the
// report. The screens and the report write it; the models and the number text hand their faults
// to their caller instead.
extern std::int16_t trappedError;
