/*
 * Holds the names the command line knows and builds the help text from them. Lookups go from a
 * typed name to a subcommand, a general option, a method or an option of the line, and return
 * nothing for an unknown name, leaving the message to the caller. The help is put together from
 * fixed blocks of text and from rows made out of the calculators' own field tables, so that
 * start-up values follow the code. Single lines and coupled pairs take separate paths in both
 * halves, because a pair has further inputs and another default method. Apart from constant tables
 * there is no state.
 */
#include "cli/options.h"

#include <array>
#include <vector>

#include "cli/case_writers.h"
#include "cli/pair_calculation.h"

namespace korvat {

namespace {

// A pair uses the same CalculatorKind as the single line it is built from, so the kind alone does
// not tell am from acm: the closing true does. Code that branches on the kind has to look at the
// pair flag as well. Both names of a row are matched by findSubcommand, so each must be unique in
// the whole table.
constexpr Subcommand subcommandTable[] = {
    {"analyze-microstrip", "am", CalculatorKind::analyzeMicrostrip,
     "Z0, effective Er and wavelength of a microstrip"},
    {"design-microstrip", "dm", CalculatorKind::designMicrostrip,
     "the microstrip width that gives a wanted Z0"},
    {"analyze-stripline", "as", CalculatorKind::analyzeStripline, "Z0 and wavelength of a stripline"},
    {"design-stripline", "ds", CalculatorKind::designStripline, "the stripline width that gives a wanted Z0"},
    {"analyze-coupled-microstrip", "acm", CalculatorKind::analyzeMicrostrip,
     "Zdiff, Zodd, Zeven of a coupled microstrip pair", true},
    {"design-coupled-microstrip", "dcm", CalculatorKind::designMicrostrip,
     "width or gap of a microstrip pair for a wanted Zdiff", true},
    {"analyze-coupled-stripline", "acs", CalculatorKind::analyzeStripline,
     "Zdiff, Zodd, Zeven of a coupled stripline pair", true},
    {"design-coupled-stripline", "dcs", CalculatorKind::designStripline,
     "width or gap of a stripline pair for a wanted Zdiff", true},
};

// The flag is true for the options that the help shows with a value after them, such as --format
// csv, and false for the ones that stand alone, such as --as-typed.
constexpr GeneralOptionInfo generalOptions[] = {
    {GeneralOption::format, "format", true},    {GeneralOption::input, "input", true},
    {GeneralOption::units, "units", true},      {GeneralOption::asTyped, "as-typed", false},
    {GeneralOption::precise, "precise", false}, {GeneralOption::method, "method", true},
    {GeneralOption::help, "help", false},
};

// The field method's geometry options, by the key of their quantity.
struct GeometryOptionName {
    // As typed, with dashes between the words.
    std::string_view option;
    // As quantityOf looks it up, with underscores.
    std::string_view key;
};
// Used in one direction, from key to option. A geometry key without a row here is offered under
// the key itself, so a new key with an underscore needs a row to be typed with a dash.
constexpr GeometryOptionName geometryOptionNames[] = {
    {"mask-thickness", "mask_thickness"},
    {"mask-er", "mask_er"},
    {"height-above", "height_above"},
    {"er-above", "er_above"},
};

std::string_view optionNameOf(std::string_view key) {
    for (const GeometryOptionName& name : geometryOptionNames)
        if (name.key == key) return name.option;
    // A key that is its own option name needs no entry in the table.
    return key;
}

bool isStripline(CalculatorKind kind) {
    return kind == CalculatorKind::analyzeStripline || kind == CalculatorKind::designStripline;
}

// The opening paragraph of a single line's help; pairs take theirs from pairWhat. The switch has
// no default, so a compiler that warns about unhandled enumerators can point out a new kind, and
// the empty text after it serves values outside the enumeration.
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

// The word standing for the value in a help row. Quantities with a unit get a fixed word, and a
// plain number gets its key in capitals: er becomes ER.
std::string placeholderOf(UnitKind kind, std::string_view key) {
    switch (kind) {
        case UnitKind::length:
        case UnitKind::conductorThickness: return "LEN";
        case UnitKind::frequency: return "F";
        case UnitKind::impedance: return "Z";
        case UnitKind::plain: break;
    }
    std::string upper(key);
    // Only a to z are changed, by arithmetic and not by toupper, so the result does not depend on
    // the locale and an underscore or a digit stays as it is.
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper;
}

// The blank is part of the name, so that a quantity without a unit leaves none before the closing
// bracket in startValueOf.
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
    // The same key has two meanings: a stripline's strip lies between two planes and its height is
    // taken from each, while a microstrip has one plane below it.
    if (key == "height")
        return isStripline(kind) ? "from each ground plane to the strip"
                                 : "the board's, from the ground plane to the strip";
    if (key == "thickness") return "also a copper weight in oz (1 oz = 1.37 mil)";
    return "";
}

// One option of the help: "  --width LEN      the width of the strip", its note on a line of
// its own, and its start-up value ("[0.1 in]") at the right.
struct OptionRow {
    // Kept apart from the key because the two can differ: mask-thickness is printed,
    // mask_thickness finds the meaning.
    std::string_view option;  // without the dashes
    std::string_view key;     // of its quantity
    UnitKind unit;
    std::string startValue;
    std::string_view note;
};

// Gives the bracketed text at the right of a help row: 0.1 as a length becomes [0.1 in], and a
// plain number stands alone in its brackets.
std::string startValueOf(double value, UnitKind unit) {
    std::string text = "[";
    appendSixDigits(text, value);
    return text + std::string(unitNameOf(unit)) + "]";
}

// Lays the rows out in fixed columns: the option from column 3, its meaning from column 20, the
// start-up value ending at column 79. Text too long for its column pushes the next one right by a
// blank and is never cut.
std::string optionRowsHelp(const std::vector<OptionRow>& rows) {
    std::string text;
    for (const OptionRow& row : rows) {
        // A dielectric constant's value reads ER, whichever layer it is of.
        const std::string_view placeholderKey =
            row.unit == UnitKind::plain ? std::string_view("er") : row.key;
        std::string line = "  --" + std::string(row.option) + " " + placeholderOf(row.unit, placeholderKey);
        // "  --width LEN" has 13 characters and is filled to 19. "  --mask-thickness LEN" has 22,
        // more than the column allows, and gets a single blank, 23 in all. The larger of the two
        // sizes also keeps resize from shortening the line.
        line.resize(std::max<std::size_t>(line.size() + 1, 19), ' ');
        line += quantityOf(row.key).meaning;
        // The parameter of the lambda below is also called row and hides the loop's, so the value
        // is bound to a name of its own here.
        const std::string& startValue = row.startValue;
        const std::string_view note = row.note;
        // Ends a line with the value flush right: [0.1 in] has 8 characters, so the text before it
        // is filled to 71 and the line ends at 79. It is applied to the last line of a row, which
        // is the note's line when there is one.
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

std::string fieldsHelp(CalculatorKind kind) {
    std::vector<OptionRow> rows;
    // A default-constructed set of values is the start-up state. Each field names its member by a
    // pointer, so the help shows the defaults in force without repeating them.
    const DesignValues startUp;
    for (const FieldInfo& field : calculatorFields(kind))
        rows.push_back({field.key, field.key, field.unit, startValueOf(startUp.*field.value, field.unit),
                        noteOf(kind, field.key)});
    return optionRowsHelp(rows);
}

// A pair's options: the analysis's fields with the gap, a design's Zdiff, the field method's
// geometry.
std::string pairFieldsHelp(const LineKind& line) {
    std::vector<OptionRow> rows;
    const DesignValues startUp;
    const bool design = isDesignKind(line.kind);
    // A pair's design also lists the analysis's fields, not those of the single-line design,
    // because either the width or the gap may be the given one. The wanted impedance is then added
    // below as zdiff.
    for (const FieldInfo& field : calculatorFields(analysisOf(line.kind))) {
        std::string_view note = noteOf(line.kind, field.key);
        // Replaces any note of the field itself. The gap's row carries the counterpart, so the two
        // have to be changed together.
        if (design && field.key == "width") note = "give it or --gap, not both: the other is solved";
        rows.push_back(
            {field.key, field.key, field.unit, startValueOf(startUp.*field.value, field.unit), note});
        // The gap is no entry of the field table, so its row is put in by hand straight after the
        // width. optionNames places it in the same position.
        if (field.key == "width")
            rows.push_back({"gap", "gap", UnitKind::length, startValueOf(defaultGap, UnitKind::length),
                            design ? "give it or --width, not both: the other is solved" : ""});
    }
    if (design)
        rows.push_back(
            {"zdiff", "zdiff", UnitKind::impedance, startValueOf(defaultZdiff, UnitKind::impedance), ""});
    // The geometry rows are written out here and once more in methodHelp for single lines. A new
    // geometry option needs a row in both, besides its entry in geometryOptionNames when key and
    // option differ.
    if (isMicrostripKind(line.kind)) {
        rows.push_back({"mask-thickness", "mask_thickness", UnitKind::length,
                        startValueOf(0, UnitKind::length), "(field method)"});
        rows.push_back({"mask-er", "mask_er", UnitKind::plain, startValueOf(defaultMaskEr, UnitKind::plain),
                        "(field method)"});
    } else {
        // The start-up value is the name of another option in brackets: left out, the height above
        // follows --height, just as er-above follows --er.
        rows.push_back({"height-above", "height_above", UnitKind::length, "[--height]",
                        "an offset stripline (field method)"});
        rows.push_back({"er-above", "er_above", UnitKind::plain, "[--er]", "(field method)"});
    }
    return optionRowsHelp(rows);
}

// Opens a pair's help as what() does for a single line. Design or analysis is decided first and
// the kind of line second, which gives four texts.
std::string_view pairWhat(const LineKind& line) {
    if (isDesignKind(line.kind))
        return isMicrostripKind(line.kind)
                   ? "The width (gap given) or the gap (width given) of an edge-coupled microstrip\n"
                     "pair that gives a wanted differential impedance Zdiff, within 0.01 %, with\n"
                     "the ranges of it that keep Zdiff within 5 % and 10 %, and the pair's figures.\n"
                   : "The width (gap given) or the gap (width given) of an edge-coupled stripline\n"
                     "pair that gives a wanted differential impedance Zdiff, within 0.01 %, with\n"
                     "the ranges of it that keep Zdiff within 5 % and 10 %, and the pair's figures.\n";
    return isMicrostripKind(line.kind)
               ? "Zodd, Zeven, Zdiff and Zcommon of an edge-coupled microstrip pair: two equal\n"
                 "strips a gap apart on a board over one ground plane.\n"
               : "Zodd, Zeven, Zdiff and Zcommon of an edge-coupled stripline pair: two equal\n"
                 "strips a gap apart between two ground planes.\n";
}

// Closes a pair's help in place of methodHelp and commonHelp. The output formats, units, input
// file and exit statuses are therefore described twice, here and in commonHelp, and a change to
// one of them belongs in both. The default method differs between the two: field for a pair,
// formula for a single line. The status numbers are typed into the text and have to agree with the
// constants in diagnostics.h.
constexpr std::string_view pairHelp =
    "\n"
    "Methods:\n"
    "  --method field   (the default) the field solver on the cross-section, the\n"
    "                   values as given; the mask and offset options need it\n"
    "  --method formula the closed forms: microstrip Kirschning and Jansen's\n"
    "                   coupled lines (IEEE MTT-32, 1984) with Jansen's thickness\n"
    "                   correction (MTT-26, 1978), stripline Cohn's coupled strips\n"
    "                   (IRE MTT-3, 1955) with his thin-strip correction; off by\n"
    "                   5-30 % in Zodd for 1 oz copper on a thin board (the\n"
    "                   accuracy document measures them); they refuse the mask and\n"
    "                   offset options (status 2)\n"
    "A microstrip's Er eff of each mode at the frequency: with the field method\n"
    "Kirschning and Jansen's single-strip dispersion law applied to the mode's\n"
    "solved static value (the impedances stay static); with the formula method\n"
    "their coupled lines' own dispersion. A stripline has none.\n"
    "\n"
    "Figures: zodd and zeven, one strip's impedance in the odd and the even mode;\n"
    "zdiff = 2 zodd and zcommon = zeven / 2 exactly; effective_er_odd and _even;\n"
    "coupling = (zeven - zodd) / (zeven + zodd); wavelength_odd and _even\n"
    "(c / sqrt(Er eff) / f, c = 299 792 458 m/s); delay_odd and _even\n"
    "(sqrt(Er eff) / c, in ps per length unit); z0 and effective_er of one strip\n"
    "alone on the same board. A design gives the solved width or gap first, then\n"
    "the ends of its ranges keeping Zdiff within 5 % and 10 % of --zdiff\n"
    "(width_low_5pct ... width_high_10pct, or gap_...); an end at 0.001 h or\n"
    "100 h is the end of the search, Zdiff staying within the band beyond it.\n"
    "A target no width or gap from 0.001 h to 100 h reaches is refused (status 2,\n"
    "naming the width or gap); in a sweep that case's figures are unknown under\n"
    "the warning z0-too-high (103).\n"
    "\n"
    "Output:\n"
    "  --format text    (the default) one case: a line per figure; several: an\n"
    "                   aligned table; every digit with the field method, 6\n"
    "                   significant digits with the formula method\n"
    "  --format csv     a header row, then one row per case, every digit\n"
    "  --format json    one object per line, each result as {\"value\": number,\n"
    "                   \"shown\": its text}\n"
    "  --units U        lengths in the output in U: in (the default), mil, mm\n"
    "                   or um; column names carry the unit (width_mm)\n"
    "  --input FILE     cases from CSV (- for standard input): a header naming\n"
    "                   options without dashes (such as width,gap,er), then one\n"
    "                   case per line; a bad line is reported and skipped\n"
    "  -h, --help       show this help and exit\n"
    "  --               end of the options\n"
    "\n"
    "Warnings (code, name): 102 inaccurate, the formula method outside its\n"
    "authors' stated range; 103 z0-too-high, no width or gap reaches --zdiff;\n"
    "104 model-fault, the line cannot be computed (its figures are unknown).\n"
    "\n"
    "Exit status: 0 done; 1 a bad line in --input (the others were computed) or\n"
    "output that could not be written; 2 a bad option or value (nothing is\n"
    "computed). A closed pipe (| head) ends quietly.\n";

// The methods, and the options only the field method has.
std::string methodHelp(CalculatorKind kind) {
    // Built piece by piece because a stripline and a microstrip differ in two places, the remark
    // on dispersion and the geometry options. The text around them is common to both.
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
    text +=
        "                   --as-typed does not apply (no screen is involved).\n"
        "Field method only (the formula method refuses them):\n";
    // Similar to optionRowsHelp but with the meaning from column 25, which leaves room for the
    // longest option here: "  --mask-thickness LEN" takes 22 characters and is filled to 24. The
    // placeholder comes as part of the option's text, and there is no line for a note; remarks are
    // appended after the rows.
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
        // Room for the longest text %g can give a finite double, 13 characters as in
        // -1.23457e+100, with two brackets and the closing zero: 16 in all.
        char maskEr[16];
        // Formatted from the constant that the pair help uses too, so that both show the same
        // start-up value.
        std::snprintf(maskEr, sizeof maskEr, "[%g]", defaultMaskEr);
        row("mask-er ER", "the soldermask's dielectric constant", maskEr);
        text +=
            "A geometry the solver cannot represent is refused (status 2): a mask\n"
            "thicker than the board, a width outside 1e-4 to 1e4 times the height, a\n"
            "thickness above 10 heights or below 1e-4 of one.\n";
    }
    // Common to both kinds of line again, and about the formula method, although it follows the
    // field method's limits. The warning named here is the one listed as 105 in commonHelp.
    text +=
        "With the formula method, a case where the closed form is measured more than\n"
        "1 % off the field solver (docs/accuracy.md) carries the warning\n"
        "outside-accuracy, which gives the measured error there.\n";
    return text;
}

// What every subcommand's values take: refusals, sweeps, units.
constexpr std::string_view valuesHelp =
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
    "matter, but mHz is refused.\n";

// Closes the help of a single line only. It speaks of screens, fields and --as-typed, none of
// which the pair help mentions. The c in the derived figures and the one in the wavelength differ
// on purpose of the text: 299 792 458 m/s against 3 * 10^8 m/s, so a delay worked out from the
// printed wavelength is off by about 0.07 %.
constexpr std::string_view commonHelp =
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

// The table has static storage, so the span, and the pointers findSubcommand gives out, stay valid
// for the whole run.
std::span<const Subcommand> subcommands() { return subcommandTable; }

// Takes the long or the short name, spelled exactly: dm is found, DM is not. The caller has to
// test for null before using the result.
const Subcommand* findSubcommand(std::string_view name) {
    for (const Subcommand& subcommand : subcommandTable)
        if (name == subcommand.name || name == subcommand.shortName) return &subcommand;
    return nullptr;
}

// Resolves a name without its dashes, for the header of a CSV file as well. The order of the
// searches matters: a pair's own inputs come first and win over a field with the same key, then
// the calculator's fields, then the geometry options.
std::optional<LineOption> lineOption(const LineKind& line, std::string_view name) {
    const CalculatorKind kind = line.kind;
    if (line.pair) {
        for (const PairInput& input : pairInputs(line))
            if (input.key == name)
                return LineOption{input.key, input.entry, input.unit, &quantityOf(input.key)};
    }
    // A field's number is its position in this table. For a pair that is the analysis's table even
    // in a design, so code that reads the entries back has to use the same one. CsvCases indexes
    // its entries by this number and finds repeated columns by it, so the numbers of pair and
    // geometry inputs must not collide with these positions.
    const auto& fields = calculatorFields(line.pair ? analysisOf(kind) : kind);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == name)
            return LineOption{fields[i].key, static_cast<int>(i), fields[i].unit, &quantityOf(fields[i].key)};
    // Compared under the typed name: mask-thickness is matched against the option made from
    // mask_thickness, and the result carries the dashed form, which messages then show. The
    // closing true is set for these options alone.
    for (const GeometryInput& input : geometryInputs(kind))
        if (optionNameOf(input.key) == name)
            return LineOption{optionNameOf(input.key), input.entry, input.unit, &quantityOf(input.key), true};
    return std::nullopt;
}

// Spelled exactly and in lower case. An unknown name gives nothing rather than a default, so the
// caller can tell a misspelled method from one left out.
std::optional<Method> methodNamed(std::string_view name) {
    if (name == "formula") return Method::formula;
    if (name == "field") return Method::field;
    return std::nullopt;
}

// A list for messages, with a comma between names and none in front. For a pair the gap follows
// the width, though it is missing from the field table.
std::string optionNames(const LineKind& line) {
    std::string names;
    for (const FieldInfo& field : calculatorFields(line.pair ? analysisOf(line.kind) : line.kind)) {
        (names += names.empty() ? "" : ", ") += field.key;
        if (line.pair && field.key == "width") names += ", gap";
    }
    return names;
}

// Returns a copy of the table's row. These names are looked up apart from lineOption, so a general
// option should not share its name with a field.
std::optional<GeneralOptionInfo> generalOption(std::string_view name) {
    for (const GeneralOptionInfo& option : generalOptions)
        if (option.name == name) return option;
    return std::nullopt;
}

// Puts the help together in reading order: usage, what the subcommand computes, its options with
// their start-up values, the rules for values, then methods and output.
std::string subcommandHelp(const Subcommand& subcommand) {
    std::string text = "Usage: korvat " + std::string(subcommand.name) + " [OPTION...]   (or korvat " +
                       std::string(subcommand.shortName) + ")\n\n";
    // A pair returns early with its own closing block. Only valuesHelp is used on both paths, so
    // what it says has to hold for pairs and single lines alike.
    if (subcommand.pair) {
        text += pairWhat(subcommand.line());
        text += "\nOptions (one left out keeps its start-up value):\n";
        text += pairFieldsHelp(subcommand.line());
        text += valuesHelp;
        text += pairHelp;
        return text;
    }
    text += what(subcommand.kind);
    text += "\nFields, in the screen's order (an option left out keeps its start-up value):\n";
    text += fieldsHelp(subcommand.kind);
    text += valuesHelp;
    text += methodHelp(subcommand.kind);
    text += commonHelp;
    return text;
}

}  // namespace korvat
