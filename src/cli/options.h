#pragma once
// The command line's subcommands and their options: one option per field of the screen, named
// by the screens' own field table, and the options every subcommand has.
//
//   findSubcommand("dm")                                  -> Design Microstrip
//   lineOption(CalculatorKind::designMicrostrip, "z0")    -> field 0, an impedance
//   lineOption(CalculatorKind::analyzeMicrostrip, "z0")   -> none (it is a result there)
//   lineOption({CalculatorKind::designMicrostrip, true}, "gap")   -> the pair's gap, a length
//   lineOption(CalculatorKind::analyzeMicrostrip, "mask-thickness")
//                                                         -> entry 5, for the field method only

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/columns.h"
#include "core/units.h"
#include "screens/calculator_run.h"

namespace korvat {

struct Subcommand {
    std::string_view name;       // "analyze-microstrip"
    std::string_view shortName;  // "am"
    CalculatorKind kind;
    std::string_view summary;  // for korvat --help
    bool pair = false;         // the edge-coupled pair on that structure (acm, dcm, acs, dcs)
    LineKind line() const { return {kind, pair}; }
};
std::span<const Subcommand> subcommands();
const Subcommand* findSubcommand(std::string_view name);

// An option that sets one field of the calculator, or one of the field method's geometry inputs.
struct LineOption {
    std::string_view name;  // without the dashes: the field's key, or "mask-thickness"
    int field;              // in screen order; the geometry after the fields (calculation.h)
    UnitKind kind;
    const Quantity* quantity;
    bool fieldMethodOnly = false;  // a geometry input the screens' formulas have no place for
};
std::optional<LineOption> lineOption(const LineKind& line, std::string_view name);
// The five, in screen order: "width, er, height, thickness, freq" (a pair's: with its gap).
std::string optionNames(const LineKind& line);

// The options every subcommand has, apart from its fields.
enum class GeneralOption { format, input, units, asTyped, precise, method, help };
struct GeneralOptionInfo {
    GeneralOption option;
    std::string_view name;  // without the dashes
    bool takesValue;
};
std::optional<GeneralOptionInfo> generalOption(std::string_view name);

// The method a --method value names ("formula", "field").
std::optional<Method> methodNamed(std::string_view name);

// The help of a subcommand: its options with units and start-up values, the formats, the
// derived figures, the statuses.
std::string subcommandHelp(const Subcommand& subcommand);

}  // namespace korvat
