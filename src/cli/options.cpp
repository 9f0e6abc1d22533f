#include "cli/options.h"

#include <array>

#include "cli/case_writers.h"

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

constexpr GeneralOptionInfo generalOptions[] = {
    {GeneralOption::format, "format", true}, {GeneralOption::input, "input", true},
    {GeneralOption::units, "units", true},   {GeneralOption::asTyped, "as-typed", false},
    {GeneralOption::precise, "precise", false}, {GeneralOption::method, "method", true},
    {GeneralOption::help, "help", false},
};

// The field method's geometry options, by the key of their quantity.
struct GeometryOptionName {
    std::string_view option;
    std::string_view key;
};
constexpr GeometryOptionName geometryOptionNames[] = {
    {"mask-thickness", "mask_thickness"},
    {"mask-er", "mask_er"},
    {"height-above", "height_above"},
    {"er-above", "er_above"},
};

std::string_view optionNameOf(std::string_view key) {
    for (const GeometryOptionName& name : geometryOptionNames)
        if (name.key == key) return name.option;
    return key;
}

bool isStripline(CalculatorKind kind) {
    return kind == CalculatorKind::analyzeStripline || kind == CalculatorKind::designStripline;
}

std::string_view what(CalculatorKind kind) {
    switch (kind) {
        case CalculatorKind::analyzeMicrostrip:
            return "Z0, effective dielectric constant and wavelength of a microstrip line\n"
                   "(a strip on a board over one ground plane).\n";
        case CalculatorKind::designMicrostrip:
            return "The microstrip width that gives a wanted Z0, with the effective dielectric\n"
                   "constant and the wavelength of the line so designed. When no plausible\n"
                   "width gives that Z0, the figures are unknown under a warning.\n";
        case CalculatorKind::analyzeStripline:
            return "Z0 and wavelength of a stripline (a strip centred between two ground\n"
                   "planes).\n";
        case CalculatorKind::designStripline:
            return "The stripline width that gives a wanted Z0, and the wavelength. When no\n"
                   "width gives that Z0, the figures are unknown under a warning.\n";
    }
    return "";
}

std::string placeholderOf(UnitKind kind, std::string_view key) {
    switch (kind) {
        case UnitKind::length:
        case UnitKind::conductorThickness: return "LEN";
        case UnitKind::frequency: return "F";
        case UnitKind::impedance: return "Z";
        case UnitKind::plain: break;
    }
    std::string upper(key);
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

std::string_view unitNameOf(UnitKind kind) {
    switch (kind) {
        case UnitKind::length:
        case UnitKind::conductorThickness: return " in";
        case UnitKind::frequency: return " MHz";
        case UnitKind::impedance: return " ohm";
        case UnitKind::plain: break;
    }
    return "";
}

// More about a field, where the calculator gives it a meaning of its own.
std::string_view noteOf(CalculatorKind kind, std::string_view key) {
    if (key == "height")
        return isStripline(kind) ? "from each ground plane to the strip" : "the board's, from the ground plane to the strip";
    if (key == "thickness") return "also a copper weight in oz (1 oz = 1.37 mil)";
    return "";
}

// "  --width LEN      the width of the strip" and the start-up value at column 64.
std::string fieldsHelp(CalculatorKind kind) {
    std::string text;
    const DesignValues startUp;
    for (const FieldInfo& field : calculatorFields(kind)) {
        std::string line = "  --" + std::string(field.key) + " " + placeholderOf(field.unit, field.key);
        line.resize(std::max<std::size_t>(line.size() + 1, 19), ' ');
        line += quantityOf(field.key).meaning;
        std::string startValue = "[";
        appendSixDigits(startValue, startUp.*field.value);
        startValue += std::string(unitNameOf(field.unit)) + "]";
        const std::string_view note = noteOf(kind, field.key);
        auto finish = [&](std::string& row) {
            row.resize(std::max<std::size_t>(row.size() + 1, 79 - startValue.size()), ' ');
            row += startValue + "\n";
        };
        if (note.empty()) {
            finish(line);
            text += line;
        } else {
            text += line + ":\n";
            std::string second = std::string(19, ' ') + std::string(note);
            finish(second);
            text += second;
        }
    }
    return text;
}

// The methods, and the options only the field method has.
std::string methodHelp(CalculatorKind kind) {
    std::string text =
        "\n"
        "Method:\n"
        "  --method formula (the default) the screens' closed forms\n"
        "  --method field   a quasi-static field solver on the cross-section (boundary\n"
        "                   elements; within 0.1 % in Z0 and 0.2 % in Er eff of a\n"
        "                   converged solve, about 5 ms a case on one core): the\n"
        "                   values as given, every result with every digit in every\n"
        "                   format; a design finds the width whose solved Z0 is the\n"
        "                   wanted one within 0.01 %.\n";
    if (isStripline(kind)) {
        text +=
            "                   A stripline has no dispersion: Er eff is the solved\n"
            "                   static value at every frequency.\n";
    } else {
        text +=
            "                   Er eff at the frequency is Kirschning and Jansen's\n"
            "                   dispersion law applied to the solved static value (the\n"
            "                   board's Er in the law); Z0 is the static one.\n";
    }
    text += "                   --as-typed does not apply (no screen is involved).\n"
            "Field method only (the formula method refuses them):\n";
    auto row = [&](std::string_view option, std::string_view meaning, std::string_view startValue) {
        std::string line = "  --" + std::string(option);
        line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
        line += meaning;
        line.resize(std::max<std::size_t>(line.size() + 1, 79 - startValue.size()), ' ');
        text += line + std::string(startValue) + "\n";
    };
    if (isStripline(kind)) {
        row("height-above LEN", "from the strip's top face to the upper plane", "[--height]");
        row("er-above ER", "the dielectric constant above the strip", "[--er]");
        text +=
            "                        (--height is then from the lower plane; both left\n"
            "                        out: the strip centred in one dielectric)\n"
            "A geometry the solver cannot represent is refused (status 2): a strip that\n"
            "touches a plane, a width outside 1e-4 to 100 times the plane spacing, a\n"
            "thickness below 1e-4 of it.\n";
    } else {
        row("mask-thickness LEN", "soldermask over the strip (top, sides) and board", "[0 in]");
        char maskEr[16];
        std::snprintf(maskEr, sizeof maskEr, "[%g]", defaultMaskEr);
        row("mask-er ER", "the soldermask's dielectric constant", maskEr);
        text +=
            "A geometry the solver cannot represent is refused (status 2): a mask\n"
            "thicker than the board, a width outside 1e-4 to 1e4 times the height, a\n"
            "thickness above 10 heights or below 1e-4 of one.\n";
    }
    text +=
        "With the formula method, a case where the closed form is measured more than\n"
        "1 % off the field solver (docs/accuracy.md) carries the warning\n"
        "outside-accuracy, which gives the measured error there.\n";
    return text;
}

constexpr std::string_view commonHelp =
    "\n"
    "A value is refused (status 2) when it means nothing for a line: lengths,\n"
    "frequency and Z0 must be more than 0 and Er at least 1.\n"
    "Each field option takes one value, a list (50,75,100) or an inclusive range\n"
    "start:stop:step (4mil:20mil:0.5mil; the stop is taken when it lies within a\n"
    "millionth of a step). Several swept options give every combination, the\n"
    "option given last varying fastest; at most 10^8 cases.\n"
    "Lengths: a number and in (the default), mil or thou, mm, um or \xc2\xb5m, cm.\n"
    "Frequencies: Hz, kHz, MHz (the default), GHz. Impedances: ohm (optional).\n"
    "The unit may follow the number with or without a blank; case does not\n"
    "matter, but mHz is refused.\n"
    "\n"
    "The values are used as given, with every digit. --as-typed uses them as the\n"
    "screen would: each typed into its field in the screen's order and ended by\n"
    "Enter, through the field's exit rule and its rounding to the field's\n"
    "decimals, then F10.\n"
    "\n"
    "Output:\n"
    "  --format text    (the default) one case: its inputs, results, derived\n"
    "                   figures and warning, a line each, 6 significant digits\n"
    "                   (every digit with --method field)\n"
    "                   (with --as-typed: the lines F10 writes to the print file\n"
    "                   below its heading, then the derived figures and the\n"
    "                   warning); several cases: an aligned table, a row each\n"
    "  --format csv     a header row, then one row per case: every figure with\n"
    "                   every digit (empty when unknown), the warning's name,\n"
    "                   the method (formula or field)\n"
    "  --format json    one object per line: the inputs, each result as\n"
    "                   {\"value\": number, \"shown\": the screen's text} (value\n"
    "                   null when unknown), the derived figures, the warning's\n"
    "                   code, name and text, the method\n"
    "  --units U        lengths in the output in U: in (the default), mil, mm\n"
    "                   or um; column names carry the unit (width_mm)\n"
    "  --as-typed       the values as the screen takes them (above)\n"
    "  --precise        the values as given: the default, still accepted\n"
    "  --input FILE     cases from CSV (- for standard input): a header naming\n"
    "                   options without dashes (such as width,er,height), then one\n"
    "                   case per line; values may carry units; an empty cell takes\n"
    "                   the start-up value. Options not in the header may be given\n"
    "                   (and swept) on the command line. A bad line is reported\n"
    "                   with its line and column and skipped.\n"
    "  -h, --help       show this help and exit\n"
    "  --               end of the options\n"
    "\n"
    "Derived figures (c = 299 792 458 m/s; on a stripline Er eff is Er):\n"
    "  delay            sqrt(Er eff) / c, in ps per length unit\n"
    "  inductance       Z0 sqrt(Er eff) / c, in nH per length unit\n"
    "  capacitance      sqrt(Er eff) / (Z0 c), in pF per length unit\n"
    "The wavelength is the screens' 11811.023 in / sqrt(Er eff) / f (f in MHz),\n"
    "which takes c as 3 * 10^8 m/s.\n"
    "\n"
    "Warnings (code, name): 100 thick-strip, the conductor too thick for the\n"
    "formulas; 102 inaccurate, a microstrip where they no longer hold; 103\n"
    "z0-too-high, no plausible strip gives the Z0; 104 model-fault, the model\n"
    "cannot compute the line (its figures are unknown); 105 outside-accuracy,\n"
    "the closed form more than 1 % off the field solver here (a case with\n"
    "another warning keeps that one).\n"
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
    const auto& fields = calculatorFields(kind);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == name)
            return LineOption{fields[i].key, static_cast<int>(i), fields[i].unit, &quantityOf(fields[i].key)};
    for (const GeometryInput& input : geometryInputs(kind))
        if (optionNameOf(input.key) == name)
            return LineOption{optionNameOf(input.key), input.entry, input.unit, &quantityOf(input.key), true};
    return std::nullopt;
}

std::optional<Method> methodNamed(std::string_view name) {
    if (name == "formula") return Method::formula;
    if (name == "field") return Method::field;
    return std::nullopt;
}

std::string optionNames(CalculatorKind kind) {
    std::string names;
    for (const FieldInfo& field : calculatorFields(kind)) (names += names.empty() ? "" : ", ") += field.key;
    return names;
}

std::optional<GeneralOptionInfo> generalOption(std::string_view name) {
    for (const GeneralOptionInfo& option : generalOptions)
        if (option.name == name) return option;
    return std::nullopt;
}

std::string subcommandHelp(const Subcommand& subcommand) {
    std::string text = "Usage: korvat " + std::string(subcommand.name) + " [OPTION...]   (or korvat " +
                       std::string(subcommand.shortName) + ")\n\n";
    text += what(subcommand.kind);
    text += "\nFields, in the screen's order (an option left out keeps its start-up value):\n";
    text += fieldsHelp(subcommand.kind);
    text += methodHelp(subcommand.kind);
    text += commonHelp;
    return text;
}
