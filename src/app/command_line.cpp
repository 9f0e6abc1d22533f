#include "app/command_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/version.h"
#include "cli/command.h"
#include "cli/diagnostics.h"
#include "cli/options.h"
#include "core/printable.h"

namespace korvat {

namespace {

constexpr std::string_view usageHead =
    "Usage: korvat [-h | --help | --version]\n"
    "       korvat SUBCOMMAND [OPTION...]\n"
    "\n"
    "KORVAT is a full-screen transmission-line calculator for printed-circuit and\n"
    "RF design. Without arguments it runs in a terminal of at least 80 columns by\n"
    "25 rows: pick a calculator from the main menu. Lengths are in inches,\n"
    "frequencies in MHz, impedances in ohms; a length or frequency field also\n"
    "takes a number with a unit (1.6mm, 8mil, 10GHz).\n"
    "\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Subcommands run one calculator without a terminal, for scripts, on the values\n"
    "as given (or, with --as-typed, as its screen takes them) and print its figures,\n"
    "by the screens' closed forms or, with --method field, a field solver on the\n"
    "cross-section (korvat SUBCOMMAND --help for the options):\n";

constexpr std::string_view usage =
    "\n"
    "Main menu:\n"
    "  1            Analyze Microstrip: Z0, effective Er and wavelength\n"
    "  2            Design Microstrip: the strip width that gives a wanted Z0\n"
    "  3            Analyze Stripline: Z0 and wavelength\n"
    "  4            Design Stripline: the strip width that gives a wanted Z0\n"
    "  Q, Esc       end the program\n"
    "\n"
    "In a calculator:\n"
    "  typing       the first character typed into a field replaces its value\n"
    "  Home, End, Left, Right\n"
    "               move within the field\n"
    "  Del, Backspace\n"
    "               delete under / before the cursor\n"
    "  Ins          switch between insert and overwrite\n"
    "  Enter, Down  recalculate and go to the next field\n"
    "  Up           recalculate and go to the previous field\n"
    "  F9           recalculate and stay on the field\n"
    "  F10          recalculate and append the screen to the print file\n"
    "  Esc          return to the main menu\n"
    "\n"
    "Print file: korvat.prn in the current directory, only ever appended to: one\n"
    "block of text lines (CR LF) per F10.\n"
    "\n"
    "Exit status: 0 when ended with Q or Esc, and after --help or --version;\n"
    "1 without a usable terminal or after an unexpected error; 2 for a bad\n"
    "argument; 128+n when ended by signal n.\n";

// The subcommands from their own table, one line each.
std::string subcommandLines() {
    std::string lines;
    for (const Subcommand& subcommand : subcommands()) {
        std::string name =
            "  " + std::string(subcommand.name) + " (" + std::string(subcommand.shortName) + ")";
        // A name too long for the column puts its summary on the next line, under the others.
        if (name.size() >= 27) name += "\n";
        name.resize(name.back() == '\n' ? name.size() + 27 : 27, ' ');
        lines += name + std::string(subcommand.summary) + "\n";
    }
    lines += "The differential pairs (acm, dcm, acs, dcs) take the field solver by default.\n";
    return lines;
}

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* in, std::FILE* out,
                                     std::FILE* err) {
    if (argc <= 1) return std::nullopt;
    if (const auto status = runSubcommand(argc, argv, in, out, err)) return status;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument != "--version") {
            std::fprintf(err, "korvat: unknown argument '%s' (not a subcommand); see korvat --help\n",
                         printable(argument).c_str());
            return badArgumentStatus;
        }
    }
    Output output(out);
    if (help) {
        output.write(std::string(usageHead) + subcommandLines() + std::string(usage));
    } else {
        output.write("korvat " + std::string(programVersion) +
                     "\nCopyright (c) 2026 the KORVAT developers; MIT License\n");
    }
    // A full disk must not pass for an answer given; a closed pipe ends quietly.
    return outputStatus(output, err);
}

}  // namespace korvat
