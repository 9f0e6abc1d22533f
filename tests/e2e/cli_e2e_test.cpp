// The command line: --help, -h and --version answer without a terminal, and so do the
// subcommands, which run a calculator for scripts; any other argument is refused with one line
// and status 2 before the terminal is touched. Units typed into the screens' fields.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "tmux_session.h"

namespace korvat {

namespace e2e {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CommandLine, HelpIsAUsageOnStandardOutput) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
    } cases[] = {
        {{"--help"}, {}},
        {{"-h"}, {}},
        {{"--help"}, {"TERM"}},     // no terminal type either
        {{"--version", "-h"}, {}},  // help wins, whatever the order
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {korvatBinary()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.arguments.front() + (c.environment.empty() ? "" : ", TERM unset"));
        const Outcome outcome = runProgram(argv, c.environment);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.err, "");
        const std::vector<std::string> lines = linesOf(outcome.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "Usage: korvat [-h | --help | --version]");
        // Short of the last column, where an 80-column terminal would wrap.
        for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
        // What it is, its subcommands, the keys, the print file, the statuses.
        for (const char* part :
             {"transmission-line calculator", "korvat SUBCOMMAND [OPTION...]", "analyze-microstrip (am)",
              "design-microstrip (dm)", "analyze-stripline (as)", "design-stripline (ds)",
              "Analyze Microstrip", "Design Stripline", "Q, Esc", "F10", "korvat.prn", "Exit status: 0",
              "128+n when ended by signal n"})
            EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
    }
}

TEST(CommandLine, VersionIsTheOneOnTheTitlePanel) {
    for (const std::vector<std::string>& environment :
         {std::vector<std::string>{}, std::vector<std::string>{"TERM"}}) {
        const Outcome outcome = runProgram({korvatBinary(), "--version"}, environment);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.out, "korvat 2.0\nCopyright (c) 2026 the KORVAT developers; MIT License\n");
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(CommandLine, AnyOtherArgumentIsOneLineOnStandardErrorAndStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        std::string named;  // as the message shows it
    } cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"-v"}, "'-v'"},
        {{"input.txt"}, "'input.txt'"},
        {{"analyse-microstrip"}, "'analyse-microstrip'"},
        {{"--width", "8mil"}, "'--width'"},  // an option of a subcommand, without one
        {{""}, "''"},
        {{"--help", "extra"}, "'extra'"},
        {{"--version", "--verbose"}, "'--verbose'"},
        // Control characters are shown, not sent to whatever displays the message.
        {{"\x1b[2J\x07"}, "'\\x1b[2J\\x07'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {korvatBinary()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.named);
        const Outcome outcome = runProgram(argv);
        EXPECT_EQ(outcome.exitStatus, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "korvat: unknown argument " + c.named + " (not a subcommand); see korvat --help\n");
    }
}

// In a terminal a bad argument writes its line and nothing else: no escape sequence reaches
// the terminal and its modes are as they were.
TEST(CommandLine, BadArgumentInATerminalLeavesItUntouched) {
    TmuxSession tmux("stty -a >before; read go; " + shellQuote(korvatBinary()) +
                     " --bogus; echo EXIT=$?; stty -a >after; cmp -s before after && echo SAME" +
                     std::string(holdPane));
    ASSERT_TRUE(tmux.started());
    const std::filesystem::path written = tmux.directory() / "written";
    tmux.recordOutput(written);
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("SAME"));
    // The recording lags the screen.
    std::string bytes;
    EXPECT_TRUE(tmux.waitFor(
        [&](const std::string&) { return (bytes = fileBytes(written)).find("SAME") != std::string::npos; },
        defaultTimeout, "the recorded output"));
    EXPECT_NE(bytes.find("korvat: unknown argument '--bogus'"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("EXIT=2"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
}

TEST(CommandLine, HelpInATerminalIsPrintedAndTheShellGoesOn) {
    TmuxSession tmux(shellQuote(korvatBinary()) + " --help; echo EXIT=$?" + std::string(holdPane));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor("EXIT=0"));
    EXPECT_NE(tmux.screen().find("ended by signal n.\nEXIT=0"), std::string::npos) << tmux.screen();
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
}

// A subcommand writes only to its standard output and error: no terminal is needed, and none
// is touched when there is one.
TEST(Subcommands, RunWithoutATerminal) {
    const Outcome outcome =
        runProgram({korvatBinary(), "am", "--width", "8mil", "--height", "1.6mm"}, {"TERM"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> lines = linesOf(outcome.out);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Analyze Microstrip");
    EXPECT_EQ(lines[1], "width        = 0.008 in");
    EXPECT_EQ(lines[3], "height       = 0.0629921 in");
    EXPECT_EQ(lines[6], "z0           = 133.571 ohm");
    EXPECT_EQ(outcome.out.find('\x1b'), std::string::npos);
}

TEST(Subcommands, HelpListsTheOptionsWithUnitsAndStartUpValues) {
    for (const char* subcommand : {"design-microstrip", "dm"}) {
        const Outcome outcome = runProgram({korvatBinary(), subcommand, "--help"}, {"TERM"});
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.err, "");
        const std::vector<std::string> lines = linesOf(outcome.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "Usage: korvat design-microstrip [OPTION...]   (or korvat dm)");
        for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
        for (const char* part : {"--z0 Z",
                                 "[50 ohm]",
                                 "--er ER",
                                 "[4.8]",
                                 "--height LEN",
                                 "the board's",
                                 "[0.0625 in]",
                                 "--thickness LEN",
                                 "1.37 mil",
                                 "[0.001 in]",
                                 "--freq F",
                                 "[1 MHz]",
                                 "mil or thou, mm, um",
                                 "GHz",
                                 "--format csv",
                                 "--format json",
                                 "--precise",
                                 "--as-typed",
                                 "--units U",
                                 "--input FILE",
                                 "sqrt(Er eff) / c",
                                 "Z0 sqrt(Er eff) / c",
                                 "sqrt(Er eff) / (Z0 c)",
                                 "299 792 458 m/s",
                                 "11811.023",
                                 "more than 0",
                                 "at least 1",
                                 "104 model-fault",
                                 "Exit status"})
            EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
    }
    const Outcome stripline = runProgram({korvatBinary(), "as", "--help"});
    EXPECT_NE(stripline.out.find("from each ground plane"), std::string::npos) << stripline.out;
    EXPECT_NE(stripline.out.find("--width LEN"), std::string::npos) << stripline.out;
}

// JSON lines that a real parser reads.
TEST(Subcommands, JsonIsReadByPython) {
    const Outcome outcome =
        runProgram({"bash", "-c",
                    shellQuote(korvatBinary()) +
                        " dm --z0 40:60:10,300 --format json | python3 -m json.tool --json-lines"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    for (const char* part : {"\"z0_ohm\": 40,", "\"z0_ohm\": 300,", "\"shown\": \"0.1097\"",
                             "\"value\": null", "\"code\": 103", "\"name\": \"z0-too-high\""})
        EXPECT_NE(outcome.out.find(part), std::string::npos) << part << "\n" << outcome.out;
}

// The differential pair of the README, run as a user would: a 90 ohm USB pair's width on 0.2 mm
// of FR-4 under 1 oz copper, in text and as JSON a real parser reads.
TEST(Subcommands, DifferentialPairDesignAsInTheReadme) {
    const Outcome text = runProgram({korvatBinary(), "dcm", "--zdiff", "90", "--gap", "0.2mm", "--er", "4.4",
                                     "--height", "0.2mm", "--thickness", "1oz", "--units", "mm"},
                                    {"TERM"});
    EXPECT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_EQ(text.err, "");
    const std::vector<std::string> lines = linesOf(text.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Design Coupled Microstrip");
    for (const char* part : {"\nwidth             = 0.30", "\nzdiff             = 89.99", "width_low_5pct",
                             "width_high_10pct", "method            = field", "warning           = none"})
        EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;
    const Outcome json =
        runProgram({"bash", "-c",
                    shellQuote(korvatBinary()) +
                        " dcm --zdiff 90 --gap 0.2mm --er 4.4 --height 0.2mm --thickness 1oz --format json |"
                        " python3 -c 'import json, sys; c = json.loads(sys.stdin.read());"
                        " print(round(c[\"zdiff_ohm\"][\"value\"], 2), c[\"method\"])'"});
    EXPECT_EQ(json.exitStatus, 0) << json.err;
    EXPECT_EQ(json.out, "90.0 field\n");
}

// A reader that stops early ends the program quietly: no message, status 0, and it does not
// go on computing the rest.
TEST(Subcommands, AClosedPipeEndsQuietly) {
    for (const char* format : {"csv", "text", "json"}) {
        SCOPED_TRACE(format);
        const Outcome outcome =
            runProgram({"bash", "-c",
                        shellQuote(korvatBinary()) + " am --width 0.001:100:0.0001 --format " + format +
                            " | head -3; echo \"status=${PIPESTATUS[0]}\""});
        EXPECT_EQ(outcome.err, "");
        const std::vector<std::string> lines = linesOf(outcome.out);
        ASSERT_EQ(lines.size(), 4u) << outcome.out;
        EXPECT_EQ(lines[3], "status=0");
    }
}

// A sweep of 10^7 cases into `head -1` ends once the reader has gone: the CPU time the shell's
// children used (the program and head) is a small part of what the whole sweep takes (about
// 2 us a case, 20 s).
TEST(Subcommands, AHugeSweepIntoHeadEndsAtOnce) {
    const Outcome outcome =
        runProgram({"bash", "-c",
                    shellQuote(korvatBinary()) +
                        " am --er 1:10:1 --width 1mil:1000.999mil:0.001mil --format csv | head -1;"
                        " echo \"status=${PIPESTATUS[0]}\"; times"});
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> lines = linesOf(outcome.out);
    ASSERT_EQ(lines.size(), 4u) << outcome.out;
    EXPECT_TRUE(lines[0].starts_with("width_in,er,")) << lines[0];
    EXPECT_EQ(lines[1], "status=0");
    // times: the shell's user and system time, then its children's: "0m0.041s 0m0.005s".
    double minutes[2] = {}, seconds[2] = {};
    ASSERT_EQ(std::sscanf(lines[3].c_str(), "%lfm%lfs %lfm%lfs", &minutes[0], &seconds[0], &minutes[1],
                          &seconds[1]),
              4)
        << lines[3];
    const double cpu = 60 * (minutes[0] + minutes[1]) + seconds[0] + seconds[1];
    EXPECT_LT(cpu, 2.0) << lines[3];
}

// A file-size limit is a failed write, said on standard error with status 1, not a signal.
TEST(Subcommands, AFileSizeLimitIsAWriteErrorWithStatusOne) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("korvat-fsize-" + std::to_string(::getpid()) + ".csv"))
            .string();
    const Outcome outcome = runProgram({"bash", "-c",
                                        "ulimit -f 16; " + shellQuote(korvatBinary()) +
                                            " am --width 1mil:100mil:0.001mil --format csv > " +
                                            shellQuote(file) + "; echo \"status=$?\""});
    EXPECT_EQ(outcome.err, "korvat: cannot write the output: File too large\n");
    EXPECT_EQ(outcome.out, "status=1\n");
    std::filesystem::remove(file);
}

// --help and --version that cannot be written say so.
TEST(CommandLine, AHelpThatCannotBeWrittenSaysSo) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"},
          std::vector<std::string>{"am", "--help"}}) {
        std::string command = shellQuote(korvatBinary());
        for (const std::string& argument : arguments) command += " " + argument;
        SCOPED_TRACE(command);
        const Outcome outcome = runProgram({"bash", "-c", command + " > /dev/full; echo \"status=$?\""});
        EXPECT_EQ(outcome.err, "korvat: cannot write the output: No space left on device\n");
        EXPECT_EQ(outcome.out, "status=1\n");
    }
}

// An endless line read under a memory limit ends the input with a message, not by SIGABRT.
TEST(Subcommands, AnEndlessInputUnderAMemoryLimitIsRefused) {
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer reserves more address space than the limit allows.
    const std::string limit;
#else
    const std::string limit = "ulimit -v 400000; ";
#endif
    const Outcome outcome = runProgram(
        {"bash", "-c", limit + shellQuote(korvatBinary()) + " am --input /dev/zero; echo \"status=$?\""});
    EXPECT_EQ(outcome.err, "korvat: /dev/zero: a header line longer than a megabyte\n");
    EXPECT_EQ(outcome.out, "status=2\n");
}

// A sweep of more than a second shows how far it is on a terminal's standard error, and takes
// the line away at the end; the output itself is elsewhere.
TEST(Subcommands, ALongSweepShowsItsProgressOnATerminal) {
    TmuxSession tmux(shellQuote(korvatBinary()) +
                     " am --er 1:10:1 --width 1mil:1000.999mil:0.001mil --format csv > /dev/null;"
                     " echo EXIT=$?" +
                     std::string(holdPane));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor("of 10000000 cases"));
    EXPECT_NE(tmux.screen().find("korvat: "), std::string::npos);
    ASSERT_TRUE(tmux.waitFor("EXIT=0", std::chrono::seconds(60)));
    EXPECT_EQ(tmux.screen().find("cases"), std::string::npos) << tmux.screen();
}

// Thick copper on thin prepreg, as a working engineer would try it: the closed form's 50 ohm
// width warns that it is far off and names the field method, which solves that width to about
// 55 ohms and finds a 50 ohm strip some 19 % wider.
TEST(Subcommands, TheFormulaWarnsOutsideItsAccuracyAndTheFieldMethodSolves) {
    const std::vector<std::string> board = {"--er", "4.4", "--height", "0.2mm", "--thickness", "1oz"};
    auto korvat = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), korvatBinary());
        arguments.insert(arguments.end(), board.begin(), board.end());
        return runProgram(arguments);
    };
    const Outcome formula = korvat({"dm", "--z0", "50"});
    EXPECT_EQ(formula.exitStatus, 0) << formula.err;
    EXPECT_NE(formula.out.find("width        = 0.011697 in\n"), std::string::npos) << formula.out;
    EXPECT_NE(formula.out.find("warning      = outside-accuracy (105): The closed form is about "),
              std::string::npos)
        << formula.out;
    EXPECT_NE(formula.out.find("--method field"), std::string::npos) << formula.out;

    const Outcome csv = korvat({"dm", "--z0", "50", "--format", "csv"});
    const std::vector<std::string> csvLines = linesOf(csv.out);
    ASSERT_EQ(csvLines.size(), 2u) << csv.out;
    // width_in is the sixth column of a design.
    std::istringstream cells(csvLines[1]);
    std::string width;
    for (int i = 0; i < 6; ++i) std::getline(cells, width, ',');
    const Outcome analysed = korvat({"am", "--method", "field", "--width", width, "--format", "csv"});
    EXPECT_EQ(analysed.exitStatus, 0) << analysed.err;
    const std::vector<std::string> analysedLines = linesOf(analysed.out);
    ASSERT_EQ(analysedLines.size(), 2u) << analysed.out;
    std::istringstream row(analysedLines[1]);
    std::string z0;
    for (int i = 0; i < 8; ++i) std::getline(row, z0, ',');  // after the five fields and the mask's two
    EXPECT_GT(std::stod(z0), 54.0) << analysed.out;
    EXPECT_LT(std::stod(z0), 56.0) << analysed.out;

    const Outcome field = korvat({"dm", "--method", "field", "--z0", "50", "--units", "mm"});
    EXPECT_EQ(field.exitStatus, 0) << field.err;
    EXPECT_NE(field.out.find("width          = 0.353"), std::string::npos) << field.out;
    EXPECT_NE(field.out.find("method         = field\n"), std::string::npos) << field.out;
    EXPECT_NE(field.out.find("warning        = none\n"), std::string::npos) << field.out;
}

TEST(Subcommands, ABadValueWritesNothingAndStatusTwo) {
    const Outcome outcome = runProgram({korvatBinary(), "am", "--width", "0.1,8mul"});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "korvat: analyze-microstrip: --width '8mul': unknown unit 'mul' (units: in, "
              "mil, thou, mm, um, \xc2\xb5m, cm)\n");
}

// A length or frequency typed with a unit on the screen: converted before the field's exit rule
// and rounding, the µ typed as UTF-8 too.
TEST(UnitsOnTheScreens, MetricValuesTypedIntoTheFields) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor("Transmission Line Calculator"));
    tmux.type("1");
    ASSERT_TRUE(tmux.waitFor("Calculated Values:"));
    tmux.sendKeys({"Down", "Down"});
    ASSERT_TRUE(tmux.waitFor("The Distance Between the Ground Plane"));
    tmux.type("1.6mm");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Z0 = 52.9829"));
    EXPECT_EQ(tmux.row(8).substr(15, 30), "Dielectric Thickness = 0.06299");
    tmux.type("35\u00b5m");
    tmux.sendKeys({"Enter"});
    tmux.type("10GHz");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Operating Freq (MHz) = 10000"));
    EXPECT_EQ(tmux.row(9).substr(16, 29), "Conductor Thickness = 0.0014 ");
    // The same values from the command line give the same figures.
    const Outcome outcome = runProgram(
        {korvatBinary(), "am", "--as-typed", "--height", "1.6mm", "--thickness", "35um", "--freq", "10GHz"});
    const std::vector<std::string> lines = linesOf(outcome.out);
    ASSERT_GE(lines.size(), 14u);
    for (int row : {15, 16, 17, 18}) {
        const std::string& line = lines[static_cast<std::size_t>(row - 4)];
        EXPECT_EQ(tmux.row(row).substr(0, line.size()), line) << "row " << row;
    }
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Transmission Line Calculator"));
    tmux.type("q");
    ASSERT_TRUE(tmux.waitFor("EXIT=0"));
}

}  // namespace
}  // namespace e2e

}  // namespace korvat
