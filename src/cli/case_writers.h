#pragma once
// The forms a command-line calculator writes its cases in, over one column table: a text block
// for one case (from the record, or with --as-typed the screen's F10 block), an aligned table,
// CSV and JSON lines. A form appends to a text and keeps nothing between cases but its buffers,
// so that several can write the cases of one sweep side by side.

#include <memory>
#include <string>

#include "cli/calculation.h"
#include "cli/columns.h"

namespace korvat {

enum class OutputFormat { text, csv, json };

class CaseForm {
public:
    virtual ~CaseForm() = default;
    // What comes before the first case (a header row), if anything.
    virtual void header(std::string& out) const { (void)out; }
    // Appends the case that `calculation` ran last, whose result is `result`.
    virtual void append(std::string& out, const CaseResult& result, const Calculation& calculation) = 0;
    // Whether the records need the screen's texts.
    virtual bool needsShownTexts() const { return false; }
};

// text with one case: a block; with several: a table. The table's columns are wide enough for
// any value, so that rows written as they come stay aligned.
std::unique_ptr<CaseForm> makeForm(OutputFormat format, bool severalCases, Entry entry,
                                   const ColumnTable& columns);

// Every digit a double needs to read back as itself, as a plain decimal (fixed notation for
// ordinary magnitudes: 0.0001, not 1e-04).
void appendEveryDigit(std::string& out, double value);
// Six significant digits: 52.7444, 6283.88, 6.48e-05.
void appendSixDigits(std::string& out, double value);

}  // namespace korvat
