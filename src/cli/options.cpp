#include "cli/options.h"

#include <array>

namespace {

constexpr Subcommand subcommandTable[] = {
    {"analyze-microstrip", "am", CalculatorKind::analyzeMicrostrip,
     "Z0, effective Er and wavelength of a microstrip"},
    {"design-microstrip", "dm", CalculatorKind::designMicrostrip,
     "the microstrip width that gives a wanted Z0"},
    {"analyze-stripline", "as", CalculatorKind::analyzeStripline, "Z0 and wavelength of a stripline"},
    {"design-stripline", "ds", CalculatorKind::designStripline,
     "the stripline width that gives a wanted Z0"},
};

// Each line value's option and column; the calculator says which field it is.
struct ValueOption {
    double DesignValues::*value;
    std::string_view name;
    std::string_view column;  // with the unit it is stored in
    UnitKind kind;
};
constexpr ValueOption valueOptions[] = {
    {&DesignValues::lineWidth, "width", "width_in", UnitKind::length},
    {&DesignValues::z0, "z0", "z0_ohm", UnitKind::impedance},
    {&DesignValues::er, "er", "er", UnitKind::plain},
    {&DesignValues::dielectricThickness, "height", "height_in", UnitKind::length},
    {&DesignValues::conductorThickness, "thickness", "thickness_in", UnitKind::conductorThickness},
    {&DesignValues::frequency, "freq", "freq_mhz", UnitKind::frequency},
};

const ValueOption& optionOf(CalculatorKind kind, int field) {
    for (const ValueOption& option : valueOptions)
        if (option.value == fieldValue(kind, field)) return option;
    return valueOptions[0];
}

bool isStripline(CalculatorKind kind) {
    return kind == CalculatorKind::analyzeStripline || kind == CalculatorKind::designStripline;
}
bool isDesign(CalculatorKind kind) {
    return kind == CalculatorKind::designMicrostrip || kind == CalculatorKind::designStripline;
}

std::string_view what(CalculatorKind kind) {
    switch (kind) {
        case CalculatorKind::analyzeMicrostrip:
            return "Z0, effective dielectric constant and wavelength of a microstrip line\n"
                   "(a strip on a board over one ground plane).\n";
        case CalculatorKind::designMicrostrip:
            return "The microstrip width that gives a wanted Z0, with the effective dielectric\n"
                   "constant and the wavelength of the line so designed. When no plausible\n"
                   "width gives that Z0, the figures are \"?\" under a warning.\n";
        case CalculatorKind::analyzeStripline:
            return "Z0 and wavelength of a stripline (a strip centred between two ground\n"
                   "planes).\n";
        case CalculatorKind::designStripline:
            return "The stripline width that gives a wanted Z0, and the wavelength. When no\n"
                   "width gives that Z0, the figures are \"?\" under a warning.\n";
    }
    return "";
}

std::string fieldsHelp(CalculatorKind kind) {
    std::string text = isDesign(kind)
        ? "  --z0 Z           the wanted impedance, ohm (optional)           [50]\n"
        : "  --width LEN      the width of the strip                         [0.1 in]\n";
    text += "  --er ER          the board's dielectric constant                [4.8]\n";
    text += isStripline(kind)
        ? "  --height LEN     dielectric thickness: from each ground plane\n"
          "                   to the strip                                   [0.0625 in]\n"
        : "  --height LEN     dielectric thickness: the board's, from the\n"
          "                   ground plane to the strip                      [0.0625 in]\n";
    text += "  --thickness LEN  conductor thickness; also a copper weight in oz\n"
            "                   (1 oz = 1.37 mil)                              [0.001 in]\n"
            "  --freq F         operating frequency                            [1 MHz]\n";
    return text;
}

constexpr std::string_view commonHelp =
    "\n"
    "Each field option takes one value, a list (50,75,100) or an inclusive range\n"
    "start:stop:step (4mil:20mil:0.5mil; the stop is taken when it lies within a\n"
    "millionth of a step). Several swept options give every combination, the\n"
    "option given last varying fastest; at most 10^8 cases.\n"
    "Lengths: a number and in (the default), mil or thou, mm, um or \xc2\xb5m, cm.\n"
    "Frequencies: Hz, kHz, MHz (the default), GHz. The unit may follow the number\n"
    "with or without a blank; case does not matter, but mHz is refused.\n"
    "\n"
    "Output:\n"
    "  --format text    (the default) one case: the lines F10 writes to the print\n"
    "                   file below its heading, then the derived figures; several\n"
    "                   cases: an aligned table, one row per case\n"
    "  --format csv     a header row, then one row per case: the inputs as stored\n"
    "                   (inches, MHz, ohms), the results and derived figures with\n"
    "                   every digit (empty where the screen shows \"?\"), the\n"
    "                   warning as a short name (empty for none)\n"
    "  --format json    one object per line: the inputs as stored, each result as\n"
    "                   {\"value\": number, \"shown\": text} (null where the screen\n"
    "                   shows \"?\"), the derived figures, the warning's code,\n"
    "                   name and text\n"
    "  --precise        store the given values as they are instead of rounding\n"
    "                   them to the field's decimals (the exit rules still apply),\n"
    "                   and print results with every digit of the number text\n"
    "  --input FILE     cases from CSV (- for standard input): a header naming\n"
    "                   options without dashes (such as width,er,height), then one\n"
    "                   case per line; values may carry units; an empty cell takes\n"
    "                   the start-up value. Options not in the header may be given\n"
    "                   (and swept) on the command line. A bad line is reported\n"
    "                   with its line and column and skipped.\n"
    "  -h, --help       show this help and exit\n"
    "\n"
    "Without --precise the values go as a person types them: into the fields in\n"
    "the screen's order, each ended by Enter, through each field's exit rule, its\n"
    "rounding and the recalculation; the figures are those the screen shows.\n"
    "\n"
    "Derived figures (c the speed of light; on a stripline Er eff is Er):\n"
    "  delay            sqrt(Er eff) / c, in ps/in and ps/mm\n"
    "  inductance       Z0 sqrt(Er eff) / c, in nH/in and nH/mm\n"
    "  capacitance      sqrt(Er eff) / (Z0 c), in pF/in and pF/mm\n"
    "\n"
    "Exit status: 0 done; 1 a bad line in --input (the others were computed) or\n"
    "output that could not be written; 2 a bad option or value (nothing is\n"
    "computed). A closed pipe (| head) ends quietly.\n";

}  // namespace

std::span<const Subcommand> subcommands() { return subcommandTable; }

const Subcommand* findSubcommand(std::string_view name) {
    for (const Subcommand& subcommand : subcommandTable)
        if (name == subcommand.name || name == subcommand.shortName) return &subcommand;
    return nullptr;
}

std::optional<LineOption> lineOption(CalculatorKind kind, std::string_view name) {
    for (int field = 0; field < fieldCount; ++field) {
        const ValueOption& option = optionOf(kind, field);
        if (option.name == name) return LineOption{option.name, field, option.kind};
    }
    return std::nullopt;
}

std::string optionNames(CalculatorKind kind) {
    std::string names;
    for (int field = 0; field < fieldCount; ++field)
        (names += names.empty() ? "" : ", ") += optionOf(kind, field).name;
    return names;
}

std::array<std::string_view, fieldCount> inputColumns(CalculatorKind kind) {
    std::array<std::string_view, fieldCount> columns;
    for (int field = 0; field < fieldCount; ++field)
        columns[static_cast<std::size_t>(field)] = optionOf(kind, field).column;
    return columns;
}

std::string subcommandHelp(const Subcommand& subcommand) {
    std::string text = "Usage: korvat " + std::string(subcommand.name) + " [OPTION...]   (or korvat " +
                       std::string(subcommand.shortName) + ")\n\n";
    text += what(subcommand.kind);
    text += "\nFields, in the screen's order (an option left out keeps its start-up value):\n";
    text += fieldsHelp(subcommand.kind);
    text += commonHelp;
    return text;
}
