#pragma once
// The command line's subcommands and their options: one option per field of the screen, named
// by the screens' own field table, and the options every subcommand has.
//
//   findSubcommand("dm")                                  -> Design Microstrip
//   lineOption(CalculatorKind::designMicrostrip, "z0")    -> field 0, an impedance
//   lineOption(CalculatorKind::analyzeMicrostrip, "z0")   -> none (it is a result there)

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/columns.h"
#include "core/units.h"
#include "screens/calculator_run.h"

struct Subcommand {
    std::string_view name;       // "analyze-microstrip"
    std::string_view shortName;  // "am"
    CalculatorKind kind;
    std::string_view summary;    // for korvat --help
};
std::span<const Subcommand> subcommands();
const Subcommand* findSubcommand(std::string_view name);

// An option that sets one field of the calculator.
struct LineOption {
    std::string_view name;  // without the dashes: the field's key
    int field;              // in screen order
    UnitKind kind;
    const Quantity* quantity;
};
std::optional<LineOption> lineOption(CalculatorKind kind, std::string_view name);
// The five, in screen order: "width, er, height, thickness, freq".
std::string optionNames(CalculatorKind kind);

// The options every subcommand has, apart from its fields.
enum class GeneralOption { format, input, units, asTyped, precise, help };
struct GeneralOptionInfo {
    GeneralOption option;
    std::string_view name;  // without the dashes
    bool takesValue;
};
std::optional<GeneralOptionInfo> generalOption(std::string_view name);

// The help of a subcommand: its options with units and start-up values, the formats, the
// derived figures, the statuses.
std::string subcommandHelp(const Subcommand& subcommand);
