#pragma once
// One case of a command-line calculator: the given values handed to the screens' seam, and the
// record that comes back. The only part of the command line that knows how a calculator is run.
//
//   Calculation am(CalculatorKind::analyzeMicrostrip, Entry::exact);
//   FieldEntries entries;                       // nothing given: the start-up values
//   entries[0] = {.given = true, .value = 0.05, .typedValue = 0.05};
//   const CaseRecord& r = am.run(entries, true);
//   r.results[0].value                          -> 72.64...  (Z0 of a 0.05 in strip)
//   am.reportImage()                            -> the lines F10 would write for this state

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "screens/calculator_run.h"

inline constexpr int fieldCount = calculatorFieldCount;

// How the given values reach the fields.
enum class Entry {
    exact,    // stored as they are; one recalculation
    asTyped,  // as a person types them into the screen: in screen order, each through the
              // field's exit rule and rounding and ended by Enter, then F10
};

// What a field is given: the value itself, and the value a screen's field reads from the text
// (they differ only for a value converted from another unit, which reaches the field as its
// number text).
struct FieldEntry {
    bool given = false;
    double value = 0.0;
    double typedValue = 0.0;
};
using FieldEntries = std::array<FieldEntry, fieldCount>;

class Calculation {
public:
    Calculation(CalculatorKind kind, Entry entry);

    CalculatorKind kind() const { return kind_; }

    // Opens the calculator on the start-up values and gives it the entries. Without shownTexts
    // the record's screen texts are left empty.
    const CaseRecord& run(const FieldEntries& entries, bool shownTexts);

    // The lines the F10 report writes below its heading for the last case run.
    std::vector<std::string> reportImage() const;

private:
    CalculatorKind kind_;
    Entry entry_;
    CalculatorRun opened_;  // as the screen opens on the start-up values
    std::optional<CalculatorRun> run_;
    CaseRecord record_;
};
