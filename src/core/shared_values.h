#pragma once
#include <cstdint>

// Program-wide constants.

// Pi as the ten-decimal value every line formula uses, deliberately not the full constant.
inline constexpr double sharedPi = 3.1415926536;

// Decimal counts for entered values and for calculated values.
inline constexpr std::int16_t inputDecimals = 4;
inline constexpr std::int16_t resultDecimals = 4;
