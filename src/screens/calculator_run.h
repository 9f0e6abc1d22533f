#pragma once
// A calculator run without a console: the same fields, exit rules, rounding and recalculation as
// the screen, step by step, and the text image the screen's report would write.
//
//   CalculatorRun run(CalculatorKind::analyzeMicrostrip, DesignValues{});  // as the screen opens
//   run.values().z0                        -> 52.74435713926035
//   run.enter(0, "0");                     // type "0" over the line width, then Enter
//   run.values().lineWidth                 -> 0.0001 (the field's exit rule)
//   run.results().warning                  -> Warning::inaccurate
//   run.resultLines()[0]                   -> {"      Z0 = ", "242.7088", "", unknown false}
//   run.reportImage()                      -> 18 rows: rows 1 and 5 to 21 (the warning's two)
//   run.reportImage()[0]                   -> 30 blanks, then "Analyze Microstrip"
//
//   run.enterValue(0, 0.12345678);          // the value path: as typing any text of it would
//   run.values().lineWidth                 -> 0.1235
//   run.setValue(0, 0.12345678);            // a value stored as it is, no rule, no rounding
//   run.recalculate();
//   run.record(record, true);              // one record: inputs, results, warning identity
//
// Values and results cost a recalculation, nothing more; only the image draws on a console.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/units.h"
#include "screens/design_values.h"

namespace korvat {

enum class CalculatorKind { analyzeMicrostrip, designMicrostrip, analyzeStripline, designStripline };

inline constexpr std::array<CalculatorKind, 4> calculatorKinds = {
    CalculatorKind::analyzeMicrostrip, CalculatorKind::designMicrostrip, CalculatorKind::analyzeStripline,
    CalculatorKind::designStripline};

// What the results block warns of.
enum class Warning {
    none,
    inaccurate,        // the values lie where the formulas no longer hold
    thickStrip,        // a stripline too thick for its formulas
    impedanceTooHigh,  // no strip gives the wanted impedance; the figures show as "?"
};

// What is wrong with a case's figures, one identity per cause, the same whichever calculator
// finds it. The screens show some of them in their own words (Warning); a record names them.
enum class WarningId {
    none,
    inaccurate,       // a microstrip where the formulas no longer hold (thin strip, board or copper)
    thickStrip,       // the conductor too thick for the formulas (or, in a design, for any width)
    z0TooHigh,        // no plausible strip gives the wanted impedance
    modelFault,       // the model could not compute the line: a step failed and its figures are stale
    outsideAccuracy,  // the closed form is measured more than 1 % off the field solver here; only
                      // the command line finds it (the screens keep their own warnings)
};

struct WarningIdentity {
    WarningId id;
    int code;               // as a record carries it; 0 for none
    std::string_view name;  // "inaccurate", ...; empty for none
    std::string_view text;  // one line
};
// Every identity, none first; a new cause is a new entry here and in WarningId.
std::span<const WarningIdentity> warningIdentities();
const WarningIdentity& warningIdentity(WarningId id);

// Local values of one visit to a calculator; they start afresh on every entry.
struct ScreenResults {
    double effectiveEr = 0.0;
    double wavelength = 0.0;  // inches
    Warning warning = Warning::none;
    double widthCheck = 0.0;            // (2h + W) / W of a design; a pass whose division fails keeps it
    WarningId cause = WarningId::none;  // of the last recalculation; never shown on the screen
};

// A field of a calculator: the line value it edits and the decimals it is rounded to.
struct FieldInfo {
    double DesignValues::*value;
    int decimals;
    std::string_view label;  // as the field shows it at rest, e.g. "Er = "
    std::string_view key;    // "width", "z0", "er", "height", "thickness", "freq"
    UnitKind unit;           // stored in the screens' unit of the kind: inches, MHz, ohms
};

inline constexpr int calculatorFieldCount = 5;

std::string_view calculatorTitle(CalculatorKind kind);
// The five fields in screen order.
const std::array<FieldInfo, calculatorFieldCount>& calculatorFields(CalculatorKind kind);

// What a result line shows.
enum class ResultQuantity {
    z0,
    effectiveEr,
    wavelength,
    lineWidth,
    widthCentimetres,        // from the line width itself
    centimetresOfLineAbove,  // from the rounded inch text of the line above
};

// One line of the results block as the screen shows it: label, the quantity's text, its unit.
struct ShownResult {
    std::string_view label;
    std::string text;
    std::string_view unit;
    bool unknown;  // shown as "?"
    ResultQuantity quantity;
};

// One figure of a case: an input or a result, in the screens' units (inches, MHz, ohms).
struct CaseFigure {
    std::string_view key;  // "width", "er", "z0", "effective_er", "wavelength"
    UnitKind unit = UnitKind::plain;
    double value = 0.0;
    bool known = true;  // false where the screen shows "?" or the model could not compute it
    std::string shown;  // the screen's text of it, when asked for
};

// One case as a record: every input as stored, every result, and the warning.
struct CaseRecord {
    std::array<CaseFigure, calculatorFieldCount> inputs;
    std::vector<CaseFigure> results;  // in screen order, without the centimetre lines
    WarningId warning = WarningId::none;
};

class CalculatorRun {
public:
    // The calculator as its screen opens on `values`: each field's entry rule applied, then the
    // first recalculation.
    CalculatorRun(CalculatorKind kind, const DesignValues& values);

    // Types `typed` over field `index` (0-4, screen order) and presses Enter: the field's text
    // is replaced, cut to the editor's width, as the keys would leave it; an empty text stores
    // nothing. Then the exit rule, the rounding to the field's decimals, and the recalculation.
    // Characters below 32 are skipped: on the screen they would delete, leave or do nothing.
    void enter(int index, std::string_view typed);
    // The same with a value instead of a text: what typing any text that reads as the value
    // would do (exit rule, rounding, storing, recalculation), however long that text would be.
    void enterValue(int index, double value);
    // Stores `value` in field `index` as it is: no exit rule, no rounding, no recalculation.
    void setValue(int index, double value);
    // A field left without a key typed: what Enter (or F10) over it does, then the recalculation.
    void leaveAsItIs(int index);

    // The record of the present state. The screen's texts are worked out only with shownTexts.
    void record(CaseRecord& into, bool shownTexts) const;

    const DesignValues& values() const { return values_; }
    const ScreenResults& results() const { return results_; }
    CalculatorKind kind() const { return kind_; }

    // The result lines in screen order (a warning that hides the results makes each one "?").
    std::vector<ShownResult> resultLines() const;
    // The warning's lines as the screen shows them after "WARNING:" (the second indented to stand
    // under the first); none without a warning.
    std::vector<std::string_view> warningLines() const;
    // Whether the warning shown turns every figure to "?".
    bool resultsHidden() const;
    // The rows the print-file report writes for this state: the title row, then row 5 down to
    // the last result or warning row, trailing blanks removed.
    std::vector<std::string> reportImage() const;

    // The steps of the screen's loop, which these make up.
    //
    // The field as the editor left it: `text` and whether a character was typed or deleted. A
    // field left as it was keeps its value; otherwise its text passes the exit rule, is rounded
    // and stored. No recalculation.
    void leaveField(int index, std::string text, bool changed);
    // The same, given the text the editor started with (textToEdit(index)), which it then need
    // not work out again.
    void leaveField(int index, std::string text, bool changed, const std::string& textBeforeEdit);
    void recalculate();
    // The text a field's editor starts with: its value rounded to the field's decimals.
    std::string textToEdit(int index) const;
    // The text and label a field row shows now.
    const std::string& fieldText(int index) const;
    std::string_view fieldLabel(int index) const;
    int lastImageRow() const;

private:
    CalculatorKind kind_;
    DesignValues values_;
    ScreenResults results_;
    // A field's row text, worked out when first asked for: a field's value changes only when
    // the field is left, which sets the text or asks for it afresh.
    mutable std::array<std::string, calculatorFieldCount> shown_;
    mutable std::array<bool, calculatorFieldCount> shownKnown_{};
    std::array<bool, calculatorFieldCount> left_{};  // the field has been left at least once
};

}  // namespace korvat
