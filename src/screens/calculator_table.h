#pragma once
// The screens' own header, not for other layers. A calculator is its table: five fields, the model
// step, the result lines and the warnings.
// One loop runs every table: draw the frame and the fields, then forever recalculate, show the
// results, report on F10 and edit one field.
//
//   {.value = &DesignValues::er, .label = "Er = ", .columnOffset = 14,
//    .help = help::dielectricConstant, .exitRule = zeroBecomesTiny}
//   // row 7 from column 34: "Er = 4.8"; a 0 left in the field is stored as 0.000001

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/shared_values.h"
#include "core/units.h"
#include "screens/calculator_run.h"
#include "screens/design_values.h"
#include "screens/help_texts.h"

namespace korvat {

// What a field does to a value the user leaves in it, before it is rounded and stored.
struct ExitRule {
    enum class Kind { none, zero, magnitudeBelow, valueBelow };
    Kind kind = Kind::none;
    double threshold = 0.0;
    std::string_view replacement;
};

// What a field does to its value as the screen opens, before the value is drawn.
struct EntryRule {
    enum class Kind {
        none,
        roundedMagnitude,  // the value becomes the rounded magnitude the screen shows
        atLeast,           // a value below the threshold is raised to it
    };
    Kind kind = Kind::none;
    double threshold = 0.0;
};

inline constexpr float singleThousandth = 0.001f;  // single, as always held: 0.001 lies below it
inline constexpr ExitRule zeroBecomesTiny{ExitRule::Kind::zero, 0.0, "0.000001"};
inline constexpr ExitRule dielectricAtLeastThousandth{ExitRule::Kind::magnitudeBelow, singleThousandth,
                                                      "0.001"};
inline constexpr EntryRule keepsRoundedMagnitude{EntryRule::Kind::roundedMagnitude};
inline constexpr EntryRule dielectricRaisedToThousandth{EntryRule::Kind::atLeast, singleThousandth};

struct Field {
    double DesignValues::*value;
    std::string_view key;                // what the value is, as scripts name it: "width", "er", ...
    std::string_view label;              // at rest; while editing it is drawn without its last blank
    std::string_view labelAtEntry = {};  // the label drawn when the screen opens, when it differs
    int columnOffset;                    // from the base column
    int decimals = inputDecimals;
    std::string_view help = {};
    EntryRule entryRule = {};
    ExitRule exitRule = {};
    UnitKind unit = UnitKind::plain;  // a number typed with a unit of this kind is converted
};

// One line of the results block: its label and the text of one quantity, from `column` to the
// end of the row.
struct ResultLine {
    using Quantity = ResultQuantity;
    int row;
    int column;
    std::string_view label;
    Quantity quantity;
    int decimals = resultDecimals;
    std::string_view unit = {};
};

// A warning's lines, written from column 1 of `row` after the warning word.
struct WarningLines {
    Warning warning;
    int row;
    std::array<std::string_view, 2> lines;  // an empty second line is not written
    bool hidesResults = false;              // the result texts become "?"
    int lastRow() const { return lines[1].empty() ? row : row + 1; }
};

// How the designed width shows when it is not positive or cannot be worked out.
enum class WidthShown { always, onlyWhenPositive };

struct ResultsBlock {
    int headingRow;
    std::span<const ResultLine> lines;
    std::span<const WarningLines> warnings;
    int lastImageRow;  // the last row a report shows when there is no warning
    WidthShown width = WidthShown::always;
};

struct Calculator {
    std::string_view title;
    std::string_view entryHelp = {};
    std::array<Field, 5> fields;
    // The model step: the new values and results from the current ones, and the warning.
    void (*recalculate)(DesignValues& values, ScreenResults& results);
    ResultsBlock results;
};

// The models' inputs from the line values: an analysis takes the width, a synthesis the wanted Z0.
template <class Inputs>
constexpr Inputs analysisInputs(const DesignValues& v) {
    return {.f = v.frequency,
            .h = v.dielectricThickness,
            .t = v.conductorThickness,
            .W = v.lineWidth,
            .er = v.er};
}
template <class Inputs>
constexpr Inputs synthesisInputs(const DesignValues& v) {
    return {.f = v.frequency, .z0 = v.z0, .h = v.dielectricThickness, .t = v.conductorThickness, .er = v.er};
}

// What a model gives the screen: its line value (Z0 of an analysis, W of a design), the effective
// Er where it has one and the wavelength. (A fault has already left its outputs as they were.)
template <class Result>
void keepModelResults(double& lineValue, double modelValue, ScreenResults& r, const Result& result) {
    lineValue = modelValue;
    if constexpr (requires { result.outputs.effectiveEr; }) r.effectiveEr = result.outputs.effectiveEr;
    r.wavelength = result.outputs.wavelength;
}

// Shared pieces of the tables.
inline constexpr int baseColumn = 20;
inline constexpr int baseRow = 6;
inline constexpr int warningRows[] = {20, 21};
// Single, as always: it sets the last cm digits.
inline constexpr float inchesToCentimetres = static_cast<float>(centimetresPerInch);
static_assert(inchesToCentimetres == 2.54f);

inline constexpr std::string_view lengthUnit = " inches";
inline constexpr std::string_view centimetreUnit = " cm";
inline constexpr std::string_view centimetreLabel = "           ";  // under the inch figure

inline constexpr Field erField{.value = &DesignValues::er,
                               .key = "er",
                               .label = "Er = ",
                               .columnOffset = 14,
                               .help = help::dielectricConstant,
                               .exitRule = zeroBecomesTiny};
inline constexpr Field frequencyField{.value = &DesignValues::frequency,
                                      .key = "freq",
                                      .label = " Operating Freq (MHz) = ",
                                      .columnOffset = -5,
                                      .help = help::frequency,
                                      .exitRule = zeroBecomesTiny,
                                      .unit = UnitKind::frequency};
constexpr Field conductorField(std::string_view help) {
    return {.value = &DesignValues::conductorThickness,
            .key = "thickness",
            .label = " Conductor Thickness = ",
            .columnOffset = -4,
            .help = help,
            .exitRule = zeroBecomesTiny,
            .unit = UnitKind::conductorThickness};
}
constexpr Field dielectricField(std::string_view labelAtEntry, std::string_view help, EntryRule entryRule,
                                ExitRule exitRule) {
    return {.value = &DesignValues::dielectricThickness,
            .key = "height",
            .label = "Dielectric Thickness = ",
            .labelAtEntry = labelAtEntry,
            .columnOffset = -4,
            .decimals = inputDecimals + 1,
            .help = help,
            .entryRule = entryRule,
            .exitRule = exitRule,
            .unit = UnitKind::length};
}

// The first field: the strip width of an analysis, the wanted impedance of a design.
constexpr Field widthField(std::string_view help, ExitRule exitRule) {
    return {.value = &DesignValues::lineWidth,
            .key = "width",
            .label = " Line width = ",
            .columnOffset = 5,
            .help = help,
            .entryRule = keepsRoundedMagnitude,
            .exitRule = exitRule,
            .unit = UnitKind::length};
}
constexpr Field impedanceField(ExitRule exitRule) {
    return {.value = &DesignValues::z0,
            .key = "z0",
            .label = " Z0 = ",
            .columnOffset = 13,
            .help = help::impedance,
            .entryRule = keepsRoundedMagnitude,
            .exitRule = exitRule,
            .unit = UnitKind::impedance};
}
// The five fields in screen order; every calculator has the last four.
constexpr std::array<Field, 5> lineFields(Field first, Field dielectric, std::string_view conductorHelp) {
    return {first, erField, dielectric, conductorField(conductorHelp), frequencyField};
}

constexpr ResultLine z0Line(int row, int decimals) {
    return {.row = row,
            .column = baseColumn,
            .label = "      Z0 = ",
            .quantity = ResultLine::Quantity::z0,
            .decimals = decimals};
}
constexpr ResultLine effectiveErLine(int row) {
    return {.row = row,
            .column = 16,
            .label = "Effective Er = ",
            .quantity = ResultLine::Quantity::effectiveEr,
            .decimals = resultDecimals - 1};
}
constexpr ResultLine wavelengthLine(int row) {
    // "Lamda": the program's own spelling on the screen.
    return {.row = row,
            .column = baseColumn,
            .label = "   Lamda = ",
            .quantity = ResultLine::Quantity::wavelength,
            .decimals = resultDecimals - 1,
            .unit = lengthUnit};
}
constexpr ResultLine centimetresLine(int row) {
    return {.row = row,
            .column = baseColumn,
            .label = centimetreLabel,
            .quantity = ResultLine::Quantity::centimetresOfLineAbove,
            .decimals = resultDecimals - 1,
            .unit = centimetreUnit};
}
// The designed width and its centimetres, on rows 15 and 16.
inline constexpr ResultLine designedWidthLine{.row = 15,
                                              .column = 18,
                                              .label = "Line Width = ",
                                              .quantity = ResultLine::Quantity::lineWidth,
                                              .unit = lengthUnit};
inline constexpr ResultLine designedWidthCentimetresLine{.row = 16,
                                                         .column = baseColumn,
                                                         .label = centimetreLabel,
                                                         .quantity = ResultLine::Quantity::widthCentimetres,
                                                         .unit = centimetreUnit};

// "innaccurate": the program's own spelling on the screen.
inline constexpr std::string_view inaccurateResults = "Results may be innaccurate due to the values chosen";
// The design screens' one warning: no strip gives the wanted impedance; the figures become "?".
constexpr WarningLines impedanceTooHighLine(Warning warning, int row) {
    return {.warning = warning, .row = row, .lines = {"Specified Z0 is Too High", ""}, .hidesResults = true};
}

// The four tables (microstrip_screens.cpp, stripline_screens.cpp) and the one of a kind.
extern const Calculator analyzeMicrostrip;
extern const Calculator designMicrostrip;
extern const Calculator analyzeStripline;
extern const Calculator designStripline;
const Calculator& calculatorOf(CalculatorKind kind);

}  // namespace korvat
