#pragma once
// Comparing model results with values given to a number of decimals or to a relative 1e-12.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvat {

// Start-up board and strip.
inline constexpr double startEr = 4.8;
inline constexpr double startH = 0.0625;
inline constexpr double startT = 0.001;
inline constexpr double startW = 0.1;

// A value given to n decimals is matched when it rounds to the same n decimals.
inline void expectDecimals(double actual, double expected, int decimals, const std::string& what) {
    EXPECT_NEAR(actual, expected, 0.5 * std::pow(10.0, -decimals)) << what;
}

inline void expectRelative(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected)) << what;
}

}  // namespace korvat
