#pragma once
// The one loop that every calculator runs: draw the frame and the five fields, then forever
// recalculate, show the results, report on F10 and edit one field. A calculator is a table of
// fields plus two hooks: its model step and its results block.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/shared_values.h"
#include "platform/devices.h"
#include "screens/design_values.h"

// What a field does to a value the user leaves in it, before it is rounded and stored.
struct ExitRule {
    enum class Kind { none, zero, magnitudeBelow, valueBelow };
    Kind kind = Kind::none;
    double threshold = 0.0;
    std::string_view replacement;
};

inline constexpr float singleThousandth = 0.001f;
inline constexpr ExitRule noExitRule{};
inline constexpr ExitRule zeroBecomesTiny{ExitRule::Kind::zero, 0.0, "0.000001"};
inline constexpr ExitRule dielectricAtLeastThousandth{ExitRule::Kind::magnitudeBelow,
                                                      singleThousandth, "0.001"};

struct Field {
    double DesignValues::*value;
    std::string_view labelAtRest;
    std::string_view labelWhileEditing;
    std::string_view labelAtEntry;  // the label drawn when the screen opens
    int columnOffset;               // from the base column
    int decimals;
    int helpIndex;
    ExitRule exitRule;
};

// Local values of one visit to a calculator; they start afresh on every entry.
struct ScreenResults {
    double effectiveEr = 0.0;
    double wavelength = 0.0;  // inches
    std::int16_t warningCode = 0;
    double widthCheck = 0.0;
};

// The fields that every calculator has, with the parts that differ between screens as arguments.
inline constexpr Field erField{&DesignValues::er, "Er = ", "Er =", "Er = ", 14, inputDecimals, 1,
                               zeroBecomesTiny};
inline constexpr Field frequencyField{&DesignValues::frequency, " Operating Freq (MHz) = ",
                                      " Operating Freq (MHz) =", " Operating Freq (MHz) = ", -5,
                                      inputDecimals, 4, zeroBecomesTiny};
constexpr Field conductorField(int helpIndex) {
    return Field{&DesignValues::conductorThickness, " Conductor Thickness = ",
                 " Conductor Thickness =", " Conductor Thickness = ", -4, inputDecimals, helpIndex,
                 zeroBecomesTiny};
}
constexpr Field dielectricField(std::string_view labelAtEntry, int helpIndex, ExitRule rule) {
    return Field{&DesignValues::dielectricThickness, "Dielectric Thickness = ",
                 "Dielectric Thickness =", labelAtEntry, -4, inputDecimals + 1, helpIndex, rule};
}

struct Calculator {
    std::string_view title;
    int entryHelpIndex;
    bool raisesThinDielectric;  // design screens start from a dielectric of at least 0.001
    std::array<Field, 5> fields;
    void (*recalculate)(DesignValues& values, ScreenResults& results);
    void (*showResults)(Console& console, const DesignValues& values, ScreenResults& results);
};

void runCalculator(Devices& devices, DesignValues& values, const Calculator& calculator);

// Shared pieces of the results blocks.
inline constexpr int baseColumn = 20;
inline constexpr int baseRow = 6;
inline constexpr float inchesToCentimetres = 2.54f;

std::string displayText(double value, int decimals);
// The centimetre text from the rounded inch text already on the screen, not from the model.
std::string centimetresFromText(const std::string& inchText, int decimals);
void writeResultsHeading(Console& console, int row);
void writeResultLine(Console& console, int row, int column, std::string_view label,
                     std::string_view text, std::string_view tail);
// "   Lamda = " and the centimetre line below it.
void writeWavelengthLines(Console& console, int row, const std::string& inches,
                          const std::string& centimetres);
// The designed width and its centimetres on rows 15 and 16, each row blanked first.
void writeDesignedWidthLines(Console& console, const std::string& inches,
                             const std::string& centimetres);
void clearRow(Console& console, int row);
void writeWarningWord(Console& console);
