#pragma once
// One case of a command-line calculator: the given values typed into the calculator's fields as
// a person would type them on the screen, and what the screen then shows. The only part of the
// command line that knows how a calculator is run.
//
//   Calculation am(CalculatorKind::analyzeMicrostrip);
//   std::array<FieldEntry, 5> entries;          // nothing given: the screen as it opens
//   entries[0] = {.given = true, .typed = "0.05", .value = 0.05};
//   const CaseResult& r = am.run(entries, false);
//   r.results[0].shown                          -> "72.6493"  (as the Z0 line shows it)
//   am.reportImage()                            -> the lines F10 would write for this state

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screens/calculator_run.h"
#include "screens/design_values.h"

inline constexpr int fieldCount = calculatorFieldCount;

// What a field is given: the text a person would type, and the value itself for --precise.
struct FieldEntry {
    bool given = false;
    std::string typed;
    double value = 0.0;
};
using FieldEntries = std::array<FieldEntry, fieldCount>;

// A result line of the screen: the figure as shown and as the number behind it.
struct ResultFigure {
    std::string_view name;         // column name: "z0_ohm", "wavelength_cm", ...
    std::string shown;             // as the screen shows it; "?" when unknown
    std::optional<double> value;   // none when the screen shows "?"
    std::string_view label;        // the screen's label, e.g. "      Z0 = "
};

struct CaseResult {
    DesignValues stored;           // the line values after the last field was left
    std::array<double, fieldCount> inputs{};  // the fields' stored values, in screen order
    std::vector<ResultFigure> results;
    std::int16_t warningCode = 0;  // as a report carries it; 0 for none
    std::string_view warningName;  // "inaccurate", "thick-strip", "z0-too-high"; empty for none
    std::string_view warningText;  // the warning's lines joined by one blank
    // For the derived figures: the line's Z0 (analysed or wanted) and its effective Er; none
    // where the screen shows its figures as "?".
    std::optional<double> lineImpedance;
    std::optional<double> effectiveEr;
};

// The line value that field `field` (0-4, screen order) of the calculator edits.
double DesignValues::*fieldValue(CalculatorKind kind, int field);

class Calculation {
public:
    explicit Calculation(CalculatorKind kind);

    CalculatorKind kind() const { return kind_; }
    // The column names of the result lines, in screen order.
    const std::vector<std::string_view>& resultNames() const { return resultNames_; }
    // The decimals field `field` shows its value with.
    int inputDecimals(int field) const;

    // Opens the calculator on the start-up values, then for each field in screen order up to
    // the last given one: types the given text (or, precise, stores the value unrounded) and
    // presses Enter; a field not given is left with Enter as it is. Then F10 on the field the
    // screen has moved to, which leaves that field as it is and recalculates. Without
    // shownTexts the results' texts and labels may be left empty (their values never are).
    const CaseResult& run(const FieldEntries& entries, bool precise, bool shownTexts = true);

    // The lines the F10 report writes below its heading for the last case run.
    std::vector<std::string> reportImage() const;

private:
    CalculatorKind kind_;
    std::vector<std::string_view> resultNames_;
    std::vector<int> figures_;  // what each result line shows
    CalculatorRun opened_;  // as the screen opens on the start-up values
    std::optional<CalculatorRun> run_;
    CaseResult result_;
    // The words of each warning, joined once.
    std::array<std::string, 4> warningWords_;
};
