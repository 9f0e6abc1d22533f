#pragma once
// The calculators' help texts, shown in the box under the title while a field is edited.

#include <string_view>

namespace korvat {

// The help texts of the fields. dielectricConstant holds code page 437 byte 247, shown as the
// approximately-equal sign.
namespace help {
inline constexpr std::string_view none;
inline constexpr std::string_view dielectricConstant = "The Board Dielectric Constant (FR-4 is \xF7 4.8)";
inline constexpr std::string_view striplineDielectric =
    "The Distance Between Each Ground Plane and the Stripline Conductor (inches)";
inline constexpr std::string_view striplineConductor = "The Thickness of the Stripline Conductor (inches)";
inline constexpr std::string_view frequency = "The Operating Frequency in MHz";
inline constexpr std::string_view striplineWidth = "The Width of the Stripline Conductor (Inches)";
inline constexpr std::string_view microstripDielectric =
    "The Distance Between the Ground Plane and the Microstrip Conductor (inches)";
inline constexpr std::string_view microstripConductor = "The Thickness of the Microstrip Conductor (inches)";
inline constexpr std::string_view microstripWidth = "The Width of the Microstrip Conductor (inches)";
inline constexpr std::string_view impedance = "The Desired Line Impedance";
}  // namespace help

}  // namespace korvat
