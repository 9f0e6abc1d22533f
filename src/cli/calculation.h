#pragma once
// One case of a command-line calculator: the given values handed to the screens' seam (the
// formula method) or to the field solver (the field method), and the record that comes back.
// The only part of the command line that knows how a calculator is run.
//
//   Calculation am(CalculatorKind::analyzeMicrostrip, Entry::exact, Method::formula);
//   FieldEntries entries;                       // nothing given: the start-up values
//   entries[0] = {.given = true, .value = 0.05, .typedValue = 0.05};
//   const CaseResult& r = am.run(entries, true);
//   r.record.results[0].value                   -> 72.64...  (Z0 of a 0.05 in strip)
//   am.reportImage()                            -> the lines F10 would write for this state
//
//   Calculation field(CalculatorKind::analyzeMicrostrip, Entry::exact, Method::field);
//   entries[maskThicknessEntry] = {.given = true, .value = 0.0006};
//   field.run(entries, false).record.results[0].value   -> the solved Z0 under 15 um of mask

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screens/calculator_run.h"

namespace korvat {

inline constexpr int fieldCount = calculatorFieldCount;

// How a case is computed: the screens' closed forms, or the field solver on the cross-section.
enum class Method { formula, field };
std::string_view methodName(Method method);

// The inputs the field method has beside the screen's five fields, after them in FieldEntries.
inline constexpr int maskThicknessEntry = fieldCount;    // microstrip: the soldermask's thickness
inline constexpr int maskErEntry = fieldCount + 1;       //   and its dielectric constant
inline constexpr int heightAboveEntry = fieldCount + 2;  // stripline: strip's top to upper plane
inline constexpr int erAboveEntry = fieldCount + 3;      //   and the dielectric there
inline constexpr int geometryCount = 4;
// The differential pairs' own inputs, after those: the gap between the strips' facing edges, and
// a design's wanted Zdiff.
inline constexpr int gapEntry = fieldCount + geometryCount;
inline constexpr int zdiffEntry = gapEntry + 1;
inline constexpr int pairInputCount = 2;
inline constexpr int entryCount = fieldCount + geometryCount + pairInputCount;

// Which dimension a pair design solves for: the one not given.
enum class PairSolve { none, width, gap };

// The line a subcommand computes: one of the screens' calculators, or (pair) the edge-coupled
// pair on the same structure, analysed or designed as that calculator is. A pair has no screen:
// its fields are the analysis's five (width, er, height, thickness, freq) and the pair's own.
struct LineKind {
    CalculatorKind kind;
    bool pair = false;
    PairSolve solve = PairSolve::none;  // a pair design's, once the options are read
    constexpr LineKind(CalculatorKind calculator, bool isPair = false, PairSolve solved = PairSolve::none)
        : kind(calculator), pair(isPair), solve(solved) {}
};
// "Analyze Microstrip", "Design Coupled Stripline".
std::string lineTitle(const LineKind& line);
bool isMicrostripKind(CalculatorKind kind);
bool isDesignKind(CalculatorKind kind);
// The analysis of the same structure: a pair's five fields are its.
CalculatorKind analysisOf(CalculatorKind kind);

// A soldermask's dielectric constant when none is given: a typical liquid photoimageable mask.
inline constexpr double defaultMaskEr = 3.5;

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
// The five fields in screen order, then the field method's geometry.
using FieldEntries = std::array<FieldEntry, entryCount>;

// A case as the command line prints it: the calculator's record (its five fields, results and
// warning identity), how it was computed, the field method's own inputs, and the warning's
// words where they depend on the case.
struct CaseResult {
    CaseRecord record;
    Method method = Method::formula;
    std::array<CaseFigure, geometryCount> geometry{};     // key empty where the method has none
    std::array<CaseFigure, pairInputCount> pairInputs{};  // a pair's gap and wanted Zdiff
    std::string warningText;                              // empty: the identity's own text
    // A pair design that no width or gap reaches: for one case a refusal (warningText says why),
    // in a sweep a case with unknown figures.
    bool unreachable = false;
    bool pair = false;  // a differential pair's: no screen shows its figures
};

// The keys of the field method's inputs beside the five fields, for a calculator: microstrip
// "mask_thickness", "mask_er"; stripline "height_above", "er_above". Each at its entry.
struct GeometryInput {
    std::string_view key;
    int entry;
    UnitKind unit;
};
std::span<const GeometryInput> geometryInputs(CalculatorKind kind);

// The keys of the results, in order, that a method gives for a calculator (a pair's:
// pair_calculation.h).
std::vector<std::string_view> resultKeys(const LineKind& line, Method method);

// Why a field-method case cannot be solved (a mask thicker than the board, a strip reaching a
// plane, a width out of all proportion to the height), checked without solving; nothing when
// it can. For a design, of everything but the width.
std::optional<std::string> fieldGeometryRefusal(const LineKind& line, const FieldEntries& entries);

class Calculation {
public:
    Calculation(LineKind line, Entry entry, Method method = Method::formula);

    CalculatorKind kind() const { return line_.kind; }
    const LineKind& line() const { return line_; }
    Method method() const { return method_; }

    // Opens the calculator on the start-up values and gives it the entries. Without shownTexts
    // the record's screen texts are left empty.
    const CaseResult& run(const FieldEntries& entries, bool shownTexts);

    // The lines the F10 report writes below its heading for the last case run.
    std::vector<std::string> reportImage() const;

private:
    void runFormula(const FieldEntries& entries, bool shownTexts);
    void runField(const FieldEntries& entries);

    LineKind line_;
    CalculatorKind kind_;
    Entry entry_;
    Method method_;
    CalculatorRun opened_;  // as the screen opens on the start-up values
    std::optional<CalculatorRun> run_;
    CaseResult result_;
};

}  // namespace korvat
