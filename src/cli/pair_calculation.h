#pragma once
// One case of a differential pair (acm, dcm, acs, dcs): two equal strips a gap apart, on the
// field solver (the default) or on the coupled closed forms (models/coupled_*), analysed, or
// designed to a wanted Zdiff by solving the width (gap given) or the gap (width given), with the
// ranges of that dimension that keep Zdiff within ±5 % and ±10 %.
//
// Lengths in inches, the frequency in MHz, as the single lines'. A microstrip's odd and even
// Er_eff at the frequency: with the field method, Kirschning and Jansen's single-strip law
// applied to each mode's solved static value (the strip's own width and board; the impedances
// stay static); with the formula method, Kirschning and Jansen's coupled-line dispersion.
//
//   runPair({CalculatorKind::analyzeMicrostrip, true}, Method::field, entries, result)
//       entries: width 0.005, gap 0.005, height 0.004, thickness 0.0014, er 4.4
//       -> result.record.results: zodd, zeven, zdiff = 2 zodd, zcommon = zeven / 2, ...

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calculation.h"

namespace korvat {

// A gap or a wanted Zdiff left out: 0.1 in (as the width) and 100 ohms.
inline constexpr double defaultGap = 0.1;
inline constexpr double defaultZdiff = 100;

// The result keys, in order: for a design the solved dimension first and its four window ends
// last.
std::vector<std::string_view> pairResultKeys(const LineKind& line);

// The pair's own inputs: "gap", and "zdiff" for a design.
struct PairInput {
    std::string_view key;
    int entry;
    UnitKind unit;
};
std::vector<PairInput> pairInputs(const LineKind& line);

// Why the field solver cannot take a case's cross-section, checked without solving (for a
// design, of everything but the solved dimension); nothing when it can.
std::optional<std::string> pairGeometryRefusal(const LineKind& line, const FieldEntries& entries);

void runPair(const LineKind& line, Method method, const FieldEntries& entries, CaseResult& result);

}  // namespace korvat
