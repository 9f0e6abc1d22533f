#pragma once
#include <cstdint>

// Program-wide values set once at start-up and read everywhere.

// Pi as the ten-decimal value every line formula uses, deliberately not the full constant.
inline constexpr double sharedPi = 3.1415926536;

// Decimal counts for entered values and for calculated values.
inline constexpr std::int16_t inputDecimals = 4;
inline constexpr std::int16_t resultDecimals = 4;

// Error number left by the program-wide trap; only ever tested against 0 (by the report).
extern std::int16_t trappedError;

// The six line values, owned by the main menu for the whole run and shared by every calculator.
struct DesignValues {
    double er = 4.8;                      // dielectric constant
    double frequency = 1.0;               // MHz
    double dielectricThickness = 0.0625;  // inches
    double conductorThickness = 0.001;    // inches
    double lineWidth = 0.1;               // inches
    double z0 = 50.0;                     // ohms
};
