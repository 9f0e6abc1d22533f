#pragma once
// What the command line prints of a case: one column per input, result and derived figure, each
// from a quantity (key, kind of unit, meaning) and the unit chosen for lengths.
//
//   ColumnTable table(CalculatorKind::analyzeMicrostrip, LengthUnit::mm);
//   table.columns()[0].name    -> "width_mm"       (an input, from the screen's field table)
//   table.columns()[5].name    -> "z0_ohm"         (a result of the screen)
//   table.columns()[8].name    -> "delay_ps_per_mm" (derived from Z0 and the effective Er)
//
//   ColumnTable pair({CalculatorKind::analyzeMicrostrip, true}, LengthUnit::in, Method::field);
//   pair.columns()[1].name     -> "gap_in"; the results from "zodd_ohm" on
//
//   ColumnTable field(CalculatorKind::analyzeMicrostrip, LengthUnit::mm, Method::field);
//   field.columns()[5].name    -> "mask_thickness_mm" (the field method's own inputs follow the
//                                 five fields)
//
// A new calculator, input or result is a new quantity here (when its key is new) and a field or
// result line of its screen: the columns follow.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calculation.h"
#include "screens/calculator_run.h"

namespace korvat {

// How a figure is measured, which decides the unit it is printed in.
enum class Dimension {
    plain,
    length,
    frequency,
    impedance,
    delayPerLength,
    inductancePerLength,
    capacitancePerLength
};

// The unit of lengths in the output (--units).
enum class LengthUnit { in, mil, mm, um };
std::optional<LengthUnit> lengthUnitNamed(std::string_view name);
// The value to 15 significant digits: what survives a change of unit or the sum of a range's
// steps (4 mil + 0.5 mil is 0.0045000000000000005 in, and 0.0045 is meant).
double fifteenDigits(double value);

// The values the command line accepts for an input: above `lowest`, or from it on.
struct Bound {
    double lowest;
    bool included;
};

struct Quantity {
    std::string_view key;  // "width"
    Dimension dimension;
    std::string_view meaning;    // for the help: "the width of the strip"
    std::optional<Bound> bound;  // inputs only
};
// The quantity with this key; every field and result of a screen has one.
const Quantity& quantityOf(std::string_view key);

// The text of a value refused by the bound, "more than 0" or "at least 1"; nothing when accepted.
std::optional<std::string> outOfBound(const Quantity& quantity, double value);

// A unit as printed: in a column name ("mm", "ps_per_mm"), in text ("mm", "ps/mm"), and the
// factor from the unit a figure is held in (inches, MHz, ohms; s/m, H/m, F/m).
struct PrintedUnit {
    std::string column;
    std::string text;
    double factor = 1.0;
};
PrintedUnit printedUnit(Dimension dimension, LengthUnit lengths);

struct Column {
    enum class Source { input, pairInput, geometry, result, derived };
    std::string name;      // "width_mm", "er", "delay_ps_per_mm"
    std::string_view key;  // "width"
    std::string unit;      // as text: "mm", "ps/mm"; empty for a plain number
    double factor;         // from the held unit
    Source source;
    std::size_t index;  // among the record's inputs, geometry or results, or the derived figures
};

// A case's figures in column order, in the printed units; none where unknown.
using Figures = std::vector<std::optional<double>>;

class ColumnTable {
public:
    ColumnTable(const LineKind& line, LengthUnit lengths, Method method = Method::formula);
    std::span<const Column> columns() const { return columns_; }
    Method method() const { return method_; }
    // Fills `figures` from the case. An input given in another unit than it is printed in
    // shows its 15 significant digits, so that 0.15mm printed in mm is 0.15.
    void figuresOf(const CaseResult& result, Figures& figures) const;

private:
    std::vector<Column> columns_;
    Method method_;
    // Where the derived figures find Z0 and the effective Er (Er itself on a stripline, whose
    // dielectric is uniform).
    std::optional<std::size_t> z0Input_, z0Result_, effectiveErResult_, erInput_;
};

}  // namespace korvat
