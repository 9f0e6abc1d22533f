#pragma once
#include <cstdint>

namespace korvat {

// Program-wide constants.

// Pi as the ten-decimal value every line formula uses, deliberately not the full constant.
inline constexpr double sharedPi = 3.1415926536;

// Decimal counts for entered values and for calculated values.
inline constexpr std::int16_t inputDecimals = 4;
inline constexpr std::int16_t resultDecimals = 4;

// The inch in millimetres and centimetres, exactly, by definition; every conversion between
// inches and metric lengths uses these (the screens' centimetre lines keep them in single
// precision, which sets their last digits).
inline constexpr double millimetresPerInch = 25.4;
inline constexpr double centimetresPerInch = 2.54;
inline constexpr double micrometresPerInch = 25400.0;
inline constexpr double milsPerInch = 1000.0;

}  // namespace korvat
