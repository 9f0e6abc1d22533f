#pragma once
// The fixed frame of a calculator screen: the title on row 1, the asterisk box on rows 2-4 with
// the help text of the field being edited, and the three-line key legend on rows 23-25.
//
//   showFieldHelp(console, help::frequency, "Analyze Microstrip");
//   // row 1: " Analyze Microstrip " from column 30 in 15 on 1
//   // row 3: " *" ... "The Operating Frequency in MHz" from column 25 ... "*"
//   showKeyLegend(console, 20);   // "Press F9 ...", "Press F10 ...", "Press Esc ..." at column 20

#include <string_view>

#include "platform/console.h"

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

// Draws the box with `helpText` centred in it (help::none leaves it empty). The box is drawn in
// the colours in force; the procedure ends in 7 on 1 with the cursor after its last text.
void showFieldHelp(Console& console, std::string_view helpText, std::string_view screenTitle);

// Writes the legend lines at legendColumn of rows 23, 24 and 25, clearing nothing.
void showKeyLegend(Console& console, int legendColumn);
