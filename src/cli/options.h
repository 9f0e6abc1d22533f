#pragma once
// The command line's subcommands and the options that set a calculator's fields.
//
//   findSubcommand("dm")                    -> Design Microstrip
//   lineOption(CalculatorKind::designMicrostrip, "z0")    -> field 0, an impedance
//   lineOption(CalculatorKind::analyzeMicrostrip, "z0")   -> none (it is a result there)

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/calculation.h"
#include "core/units.h"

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
    std::string_view name;  // without the dashes
    int field;              // in screen order
    UnitKind kind;
};
std::optional<LineOption> lineOption(CalculatorKind kind, std::string_view name);
// The five, in screen order: "width, er, height, thickness, freq".
std::string optionNames(CalculatorKind kind);
// The fields' column names in CSV, JSON and tables, with the unit stored: "width_in", "er", ...
std::array<std::string_view, fieldCount> inputColumns(CalculatorKind kind);

// The help of a subcommand: its options with units and start-up values, the formats, the
// derived figures, the statuses.
std::string subcommandHelp(const Subcommand& subcommand);
