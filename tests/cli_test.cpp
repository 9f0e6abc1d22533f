// The subcommands' options, sweeps, CSV input and output formats, run in the test process.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "models/microstrip.h"
#include "models/stripline.h"
#include "support/cli_run.h"
#include "support/csv_output.h"

namespace korvat {

namespace {

// The column `name` of every row of a CSV output.
std::vector<std::string> column(const CliOutcome& outcome, const std::string& name) {
    // The column is found by its header name, so a test does not depend on where it stands. The
    // cells stay text, which lets a test check the printed digits as well as the value.
    return csvTable(outcome).column(name);
}

// The messages are pinned word for word. The short names am, dm, as and ds come back as the full
// subcommand names, while a file that cannot be opened is reported with no subcommand in front.
TEST(CommandLineErrors, OneLineNamingTheOptionAndTheTextThenStatusTwo) {
    // The micro sign is written as its two UTF-8 bytes. The letter m after it is no hex digit, so
    // the escape ends there; a letter from a to f would be swallowed by it.
    const std::string lengths = "(units: in, mil, thou, mm, um, \xc2\xb5m, cm)";
    // Some cases sit just past a limit: 1000 widths by 1000 Er by 101 frequencies are 1.01e8
    // cases, although each range alone is small. 1e-323mil is still a nonzero double until the
    // division by 1000 takes it to zero, and 1e308GHz overflows only on becoming MHz.
    const struct {
        // What follows the program name; the loop below puts korvat in front.
        std::vector<std::string> arguments;
        // The quoted text is the piece at fault: the list 1mm,,2mm is quoted as '' for its empty
        // element and 0:50:5 as '0' for its start, but a range that is wrong as a whole, such as
        // 100:50:5, is quoted in full.
        std::string message;  // after "korvat: "
    } cases[] = {
        {{"am", "--width", "8mul"}, "analyze-microstrip: --width '8mul': unknown unit 'mul' " + lengths},
        {{"am", "--width=abc"}, "analyze-microstrip: --width 'abc': not a number"},
        {{"dm", "--er", "4.5mm"}, "design-microstrip: --er '4.5mm': takes no unit"},
        {{"as", "--freq", "3mHz"},
         "analyze-stripline: --freq '3mHz': 'mHz' is millihertz; write MHz for megahertz"},
        {{"ds", "--thickness", "1e999"}, "design-stripline: --thickness '1e999': out of range"},
        {{"am", "--height", "1mm,,2mm"}, "analyze-microstrip: --height '': no value"},
        {{"am", "--z0", "50"},
         "analyze-microstrip: unknown option '--z0' (the options: see korvat analyze-microstrip --help)"},
        {{"dm", "--width", "8mil"},
         "design-microstrip: unknown option '--width' (the options: see korvat design-microstrip --help)"},
        {{"am", "--bogus"},
         "analyze-microstrip: unknown option '--bogus' (the options: see korvat analyze-microstrip --help)"},
        {{"am", "8mil"}, "analyze-microstrip: unexpected argument '8mil'"},
        {{"am", "--width"}, "analyze-microstrip: --width needs a value"},
        {{"am", "--er", "4", "--er", "5"}, "analyze-microstrip: --er given twice"},
        {{"am", "--format", "xml"}, "analyze-microstrip: --format 'xml': not text, csv or json"},
        {{"am", "--precise=yes"}, "analyze-microstrip: --precise takes no value"},
        {{"am", "--as-typed", "--precise"},
         "analyze-microstrip: --as-typed and --precise contradict each other (--precise is the default)"},
        {{"am", "--units", "cm"}, "analyze-microstrip: --units 'cm': not in, mil, mm or um"},
        {{"am", "--", "8mil"}, "analyze-microstrip: unexpected argument '8mil'"},
        {{"am", "--", "--width", "8mil"}, "analyze-microstrip: unexpected argument '--width'"},
        // Values that mean nothing for a line are refused, naming the range, in every mode.
        {{"am", "--width", "-5"}, "analyze-microstrip: --width '-5': out of range (more than 0)"},
        {{"am", "--as-typed", "--width", "0"}, "analyze-microstrip: --width '0': out of range (more than 0)"},
        {{"am", "--height", "0mm"}, "analyze-microstrip: --height '0mm': out of range (more than 0)"},
        {{"as", "--thickness", "-1mil"},
         "analyze-stripline: --thickness '-1mil': out of range (more than 0)"},
        {{"as", "--freq", "-1GHz"}, "analyze-stripline: --freq '-1GHz': out of range (more than 0)"},
        {{"dm", "--z0", "-50"}, "design-microstrip: --z0 '-50': out of range (more than 0)"},
        {{"ds", "--z0", "0:50:5"}, "design-stripline: --z0 '0': out of range (more than 0)"},
        {{"am", "--er", "0.5"}, "analyze-microstrip: --er '0.5': out of range (at least 1)"},
        {{"am", "--er", "0"}, "analyze-microstrip: --er '0': out of range (at least 1)"},
        // Out of range once converted.
        {{"am", "--freq", "1e308GHz"}, "analyze-microstrip: --freq '1e308GHz': out of range"},
        {{"am", "--width", "1e-323mil"}, "analyze-microstrip: --width '1e-323mil': out of range"},
        {{"dm", "--z0", "100:50:5"},
         "design-microstrip: --z0 '100:50:5': a backwards range (the stop is below the start)"},
        {{"dm", "--z0", "50:100:0"}, "design-microstrip: --z0 '50:100:0': the step must be more than 0"},
        {{"dm", "--z0", "50:100:-5"}, "design-microstrip: --z0 '50:100:-5': the step must be more than 0"},
        {{"dm", "--z0", "50:100"}, "design-microstrip: --z0 '50:100': a range is start:stop:step"},
        {{"dm", "--z0", "50:60:1ohm:2"},
         "design-microstrip: --z0 '50:60:1ohm:2': a range is start:stop:step"},
        {{"am", "--width", "1mil:2mil:1e-12mil"},
         "analyze-microstrip: --width '1mil:2mil:1e-12mil': more than 10^8 points"},
        {{"am", "--width", "1:1000:1", "--er", "1:1000:1", "--freq", "1:101:1"},
         "analyze-microstrip: more than 10^8 cases"},
        {{"am", "--input", "/nonexistent/cases.csv"},
         "--input '/nonexistent/cases.csv': No such file or directory"},
        // Control characters are shown, not sent to the terminal.
        {{"am", "--width", "\x1b[2J"}, "analyze-microstrip: --width '\\x1b[2J': not a number"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"korvat"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The cases have no titles, so the expected message tells which one failed.
        SCOPED_TRACE(c.message);
        const CliOutcome outcome = runCli(arguments);
        EXPECT_EQ(outcome.status, 2);
        // A refused command must leave the output empty, so that a program reading it never takes
        // the start of a table for a result.
        EXPECT_EQ(outcome.out, "");
        // The whole error stream is compared, so a second message or a usage text after the first
        // line fails the case.
        EXPECT_EQ(outcome.err, "korvat: " + c.message + "\n");
    }
}

// Every point of a range, the stop included when within a millionth of a step; the values are
// stored as given unless --as-typed, which rounds them to the field's decimals.
TEST(CommandLineSweeps, RangesListsAndTheirInclusiveEnds) {
    // The stop's tolerance in numbers: in 1:2.9999995:1 the third point would be 3, which passes
    // the stop by 5e-7 of a step, so the stop itself is printed. In 1:2.995:1 it would pass by
    // 5e-3 of a step, and the range ends at 2.
    const struct {
        // Units are converted before the value is stored: 1oz counts as a thickness of 1.37 mil,
        // which is 34.798 um when printed in that unit.
        std::vector<std::string> arguments;
        // A case looks at one column only, so the combinations of two options take two cases.
        // Widths 0.1,0.2 followed by Er 4,5 give the rows (0.1, 4), (0.1, 5), (0.2, 4), (0.2, 5),
        // checked once by width and once by Er.
        std::string column;
        // The decimals kept by --as-typed depend on the field. A height keeps five, so 0.5mm,
        // which is 0.019685 in, becomes 0.01969; a width keeps four, so 0.00004 would round to 0
        // and is raised to 0.0001, while 0.00005 rounds up to it.
        std::vector<std::string> values;
    } cases[] = {
        {{"dm", "--z0", "50"}, "z0_ohm", {"50"}},
        {{"dm", "--z0", "50,75,100ohm"}, "z0_ohm", {"50", "75", "100"}},
        {{"am", "--er", "1.1:1.3:0.1"}, "er", {"1.1", "1.2", "1.3"}},  // 1.1 + 2 * 0.1 is above 1.3
        {{"am", "--height", "0.1:0.3:0.1"}, "height_in", {"0.1", "0.2", "0.3"}},
        {{"am", "--er", "1:2:0.3"}, "er", {"1", "1.3", "1.6", "1.9"}},
        {{"am", "--er", "2:2:1"}, "er", {"2"}},
        {{"am", "--er", "1:3:1,10"}, "er", {"1", "2", "3", "10"}},
        {{"am", "--freq", "0.5GHz:1.5GHz:500MHz"}, "freq_mhz", {"500", "1000", "1500"}},
        // The stop only within a millionth of a step.
        {{"am", "--er", "1:2.995:1"}, "er", {"1", "2"}},
        {{"am", "--er", "1:2.9999995:1"}, "er", {"1", "2", "2.9999995"}},
        {{"am", "--as-typed", "--height", "0.5mm:1.5mm:0.5mm"},
         "height_in",
         {"0.01969", "0.03937", "0.05906"}},
        {{"am", "--height", "0.5mm:1.5mm:0.5mm"},
         "height_in",
         {"0.01968503937007874", "0.03937007874015748", "0.05905511811023623"}},
        {{"am", "--precise", "--height", "0.5mm:1.5mm:0.5mm"},
         "height_in",
         {"0.01968503937007874", "0.03937007874015748", "0.05905511811023623"}},
        // Points of a range in the unit of its start, and back in that unit when printed so.
        {{"am", "--width", "0.1mm:0.3mm:0.05mm", "--units", "mm"},
         "width_mm",
         {"0.1", "0.15", "0.2", "0.25", "0.3"}},
        {{"am", "--width", "4mil:5mil:0.5mil", "--units", "mil"}, "width_mil", {"4", "4.5", "5"}},
        {{"am", "--thickness", "1oz", "--units", "um"}, "thickness_um", {"34.798"}},
        {{"am", "--as-typed", "--height", "0.031234567"}, "height_in", {"0.03123"}},
        {{"am", "--height", "0.031234567"}, "height_in", {"0.031234567"}},
        // The exit rules with --as-typed: a width below 0.0001 becomes 0.0001.
        {{"am", "--as-typed", "--width", "0.00004,0.00005,0.0002"},
         "width_in",
         {"0.0001", "0.0001", "0.0002"}},
        {{"am", "--width", "0.00004"}, "width_in", {"0.00004"}},
        // Long numbers are values, not keystrokes past the field's 20 columns.
        {{"am", "--height", "6.2500000000000000e-02"}, "height_in", {"0.0625"}},
        {{"am", "--as-typed", "--height", "6.2500000000000000e-02"}, "height_in", {"0.0625"}},
        {{"am", "--width", "1.00000000000000000000e-3"}, "width_in", {"0.001"}},
        {{"am", "--as-typed", "--width", "0000000000000000000000.1"}, "width_in", {"0.1"}},
        {{"am", "--as-typed", "--width", "0.1000000000000000055511151231257827"}, "width_in", {"0.1"}},
        // Every combination, the option given last fastest.
        {{"am", "--width", "0.1,0.2", "--er", "4,5"}, "width_in", {"0.1", "0.1", "0.2", "0.2"}},
        {{"am", "--width", "0.1,0.2", "--er", "4,5"}, "er", {"4", "5", "4", "5"}},
        {{"am", "--er", "4,5", "--width", "0.1,0.2"}, "er", {"4", "4", "5", "5"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"korvat"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // CSV is used because the text form shows six significant digits, where a value such as
        // 0.30000000000000004 would pass for 0.3.
        arguments.insert(arguments.end(), {"--format", "csv"});
        std::string trace;
        for (const std::string& argument : c.arguments) trace += argument + " ";
        // The arguments name the case here, since several cases expect the same column and the
        // same values.
        SCOPED_TRACE(trace);
        const CliOutcome outcome = runCli(arguments);
        // An ASSERT, because a refused command prints no table to look the column up in; the error
        // text says why it was refused. It also ends the test, so the cases after it are not run.
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(column(outcome, c.column), c.values);
    }
}

// From 4 to 20 mil by 0.5 are 32 steps and so 33 points; a count cut short by rounding would lose
// the 20. The longest expected texts, such as 0.0045 and 0.0195, have six characters, which is the
// bound put on every width at the end.
TEST(CommandLineSweeps, AMilRangeHasEveryPointToItsStop) {
    const CliOutcome outcome = runCli({"korvat", "am", "--width", "4mil:20mil:0.5mil", "--format", "csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> widths = column(outcome, "width_in");
    ASSERT_EQ(widths.size(), 33u);
    EXPECT_EQ(widths.front(), "0.004");
    EXPECT_EQ(widths[1], "0.0045");
    EXPECT_EQ(widths.back(), "0.02");
    // Every point has the digits of its decimal value, none left over from adding the steps.
    for (const std::string& width : widths) EXPECT_LE(width.size(), 6u) << width;
}

TEST(CommandLineInput, ABadLineIsReportedAndSkippedTheOthersComputed) {
    const std::string input =
        "\xef\xbb\xbfwidth, height\r\n"
        "8mil,1.6mm\r\n"
        "\r\n"
        "8mul,1.6mm\r\n"
        "\"0.2 mm\",\r\n"
        "0.1\r\n"
        "0.1,-1mm\n"
        "6.2500000000000000e-02,1.6mm\n";
    // Er is not in the header, so its two values from the command line are combined with each line
    // of the input.
    const CliOutcome outcome =
        runCli({"korvat", "am", "--input", "-", "--er", "4,5", "--format", "csv"}, input);
    // Status 1 means the run went through with some lines left out; status 2 is kept for a command
    // refused as a whole.
    EXPECT_EQ(outcome.status, 1);
    // The place is the line, then the column where the cell begins, counted from 1: in 0.1,-1mm
    // the height begins at 5. A bad line is reported once, not once for each Er it would have been
    // combined with.
    EXPECT_EQ(outcome.err,
              "korvat: standard input:4:1: width '8mul': unknown unit 'mul' (units: in, mil, thou, mm, "
              "um, \xc2\xb5m, cm)\n"
              "korvat: standard input:6:1: 1 cells where the header has 2\n"
              "korvat: standard input:7:5: height '-1mm': out of range (more than 0)\n");
    // Each good line with each Er of the command line; an empty cell keeps the start-up value.
    EXPECT_EQ(column(outcome, "width_in"),
              (std::vector<std::string>{"0.008", "0.008", "0.007874015748031498", "0.007874015748031498",
                                        "0.0625", "0.0625"}));
    // 1.6mm is 1.6 / 25.4 = 0.06299 in. The middle pair comes from the line with the empty height
    // cell, so its 0.0625 is the start-up height and not a value read from the input.
    EXPECT_EQ(column(outcome, "height_in"),
              (std::vector<std::string>{"0.06299212598425198", "0.06299212598425198", "0.0625", "0.0625",
                                        "0.06299212598425198", "0.06299212598425198"}));
    // Er runs fastest within each input line, so the rows keep the order of the lines and a reader
    // can match them up.
    EXPECT_EQ(column(outcome, "er"), (std::vector<std::string>{"4", "5", "4", "5", "4", "5"}));
}

// A quoted cell may hold line ends: they are its own, never a new case. An open quote at the end
// of the input is a bad line.
TEST(CommandLineInput, AQuotedCellSpanningLinesIsOneCell) {
    const struct {
        std::string input;
        // Empty when no line of the input is bad; the expected status is derived from this.
        std::string err;
        // The good lines only, whether they stand before or after the bad cell: the 0.3 ahead of
        // the unclosed quote is still computed.
        std::vector<std::string> widths;
    } cases[] = {
        {"width\n\"0.1\n0.2\n\"\n0.3\n",
         "korvat: standard input:2:1: width '0.1\\x0a0.2\\x0a': unknown unit '\\x0a0.2\\x0a' (units: in, "
         "mil, "
         "thou, mm, um, \xc2\xb5m, cm)\n",
         {"0.3"}},
        {"width\n0.3\n\"0.1\n0.2\n",
         "korvat: standard input:3:1: a quoted cell without its closing quote\n",
         {"0.3"}},
        {"width\n\"0.1\"\n\"0.2\"\n", "", {"0.1", "0.2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const CliOutcome outcome = runCli({"korvat", "am", "--input", "-", "--format", "csv"}, c.input);
        // A message means that a line was skipped, hence status 1; without one the run must end
        // with 0.
        EXPECT_EQ(outcome.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(column(outcome, "width_in"), c.widths);
    }
}

// A line without end is no table of cases: the input ends there, as bad, and memory stays small.
TEST(CommandLineInput, AnEndlessLineEndsTheInput) {
    // Three megabytes of digits with no line end, three times the limit, so the reader has to give
    // up before the input itself runs out.
    const std::string input = "width\n0.1\n" + std::string(3 << 20, '7');
    const CliOutcome outcome = runCli({"korvat", "am", "--input", "-", "--format", "csv"}, input);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "korvat: standard input:3: a line longer than a megabyte; the rest of the input is not read\n");
    // The line before the endless one is still computed and printed.
    EXPECT_EQ(column(outcome, "width_in"), (std::vector<std::string>{"0.1"}));
}

// A file named by --input: its name in the messages; a directory cannot be read.
TEST(CommandLineInput, AFileByItsName) {
    // The process number in the name keeps test processes running at the same time out of each
    // other's directory.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("korvat-cli-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string file = (directory / "cases.csv").string();
    {
        // The inner block closes the stream, which writes the text to disk before the command
        // opens the file.
        std::ofstream out(file);
        // Seven characters, 75 ohm and its comma, stand before 8mul, hence column 8 in the
        // message. The blank between 75 and ohm is accepted.
        out << "z0,height\n50,0.2mm\n75 ohm,8mul\n";
    }
    const CliOutcome outcome = runCli({"korvat", "ds", "--input", file});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "korvat: " + file +
                               ":3:8: height '8mul': unknown unit 'mul' (units: in, mil, "
                               "thou, mm, um, \xc2\xb5m, cm)\n");
    // One good line: a block, not a table.
    EXPECT_TRUE(outcome.out.starts_with("Design Stripline\nz0           = 50 ohm\n")) << outcome.out;

    // Reading the output back is refused, as cat refuses it.
    {
        // The file now holds one good case, so the refusal below can only come from where the
        // output goes.
        std::ofstream out(file);
        out << "z0\n50\n";
    }
    // Opened for appending because mode w would empty the input before the command looks at it.
    // The command gets this output as an open stream and not by name, so it cannot find the clash
    // by comparing paths.
    std::FILE* same = std::fopen(file.c_str(), "a");
    const std::vector<std::string> arguments = {"korvat", "ds", "--input", file};
    // These pointers borrow the text of arguments, which must stay alive and unchanged until the
    // call returns.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::FILE* err = std::tmpfile();
    // Called directly, because this case needs an output stream of its own choosing.
    EXPECT_EQ(answerCommandLine(4, argv.data(), stdin, same, err), 2);
    std::fclose(same);
    // The temporary file vanishes when it is closed, so it is read before the fclose.
    EXPECT_EQ(readWhole(err), "korvat: --input '" + file + "': it is the output too\n");
    std::fclose(err);

    // On Linux a directory can be opened for reading and fails only at the first read, unlike the
    // missing file among the command line errors, which fails at the opening.
    const CliOutcome unreadable = runCli({"korvat", "ds", "--input", directory.string()});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "korvat: " + directory.string() + ": Is a directory\n");
    // The checks above are EXPECTs, so a failed one still lets the test reach this removal.
    std::filesystem::remove_all(directory);
}

// A bad header refuses the whole input with status 2, where a bad line is merely skipped, since
// without sound names no cell below it can be given to an option.
TEST(CommandLineInput, AHeaderThatIsNotTheCalculatorsIsRefused) {
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        // The options listed are those of the subcommand: z0 comes first for a design, width for
        // an analysis. The place is again line and column, so the second width of width,er,width
        // is at 10. A clash with an option of the command line has no place in the input and is
        // told without one.
        std::string message;
    } cases[] = {
        {{"dm"},
         "z0,widht\n50,8mil\n",
         "standard input:1:4: 'widht' is not an option of this calculator (z0, er, height, thickness, freq)"},
        {{"am"}, "width,er,width\n", "standard input:1:10: 'width' named twice"},
        {{"am"},
         "",
         "standard input: no header line (it names the options, such as width, er, height, thickness, freq)"},
        {{"am", "--width", "8mil"}, "width\n0.1\n", "--width is also a column of the input"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"korvat"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Standard input is named after the case's own options, so in the last case --width has
        // already been given when the header brings the same name.
        arguments.insert(arguments.end(), {"--input", "-"});
        SCOPED_TRACE(c.message);
        const CliOutcome outcome = runCli(arguments, c.input);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "korvat: " + c.message + "\n");
    }
}

// A figure that is unknown is empty in CSV and null in JSON; the warning is named.
TEST(CommandLineFormats, UnknownFiguresAreEmptyOrNullNeverNumbers) {
    // 50 ohm can be reached with the start-up values and 150 cannot, so one table holds a row with
    // figures and a row without.
    const CliOutcome csv = runCli({"korvat", "ds", "--z0", "50,150", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> lines = csv.lines();
    ASSERT_EQ(lines.size(), 3u);
    // The five inputs come first, then the results, each with its unit in its name. In a design z0
    // is an input and the width a result.
    EXPECT_EQ(lines[0],
              "z0_ohm,er,height_in,thickness_in,freq_mhz,width_in,wavelength_in,"
              "delay_ps_per_in,inductance_nh_per_in,capacitance_pf_per_in,warning,method");
    // The five inputs are followed by five empty cells, one for each result and derived figure, so
    // the warning still stands under its own heading.
    EXPECT_EQ(lines[2], "150,4.8,0.0625,0.001,1,,,,,,z0-too-high,formula");
    // The row that can be computed keeps its figure next to the one that cannot.
    EXPECT_EQ(column(csv, "width_in")[0], "0.05030969138619379");

    const CliOutcome json = runCli({"korvat", "dm", "--z0", "300", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // A result in JSON is a pair, the number and the text shown for it; an unknown one is null as
    // a number and a question mark as text.
    EXPECT_NE(json.out.find("\"width_in\":{\"value\":null,\"shown\":\"?\"}"), std::string::npos) << json.out;
    // A derived figure is a bare number with no shown text, so here it is a bare null.
    EXPECT_NE(json.out.find("\"delay_ps_per_in\":null,"), std::string::npos) << json.out;
    EXPECT_NE(
        json.out.find(
            "\"warning\":{\"code\":103,\"name\":\"z0-too-high\",\"text\":\"Specified Z0 is Too High\"}"),
        std::string::npos)
        << json.out;
}

// One identity (code, name) per cause, the same in every subcommand and format; a model that
// cannot compute the line leaves no figure of an earlier case behind.
TEST(CommandLineWarnings, OneIdentityPerCause) {
    // The last six cases are finite, positive inputs that pass the range checks of the command
    // line and still defeat the model, so the fault has to come out as a warning and not as a
    // refusal or a wild number.
    const struct {
        std::vector<std::string> arguments;
        std::string name;
        int code;
        // A warning does not by itself mean that there are no figures. An inaccurate analysis
        // keeps them, and so does a thick strip when it is analyzed, but a thick strip met in a
        // design leaves no width to give.
        bool figuresKnown;
    } cases[] = {
        {{"am"}, "", 0, true},
        {{"am", "--width", "0.0005"}, "inaccurate", 102, true},
        {{"am", "--thickness", "0.00005"}, "inaccurate", 102, true},
        {{"as", "--height", "0.01", "--thickness", "0.01"}, "thick-strip", 100, true},
        {{"dm", "--z0", "50", "--thickness", "0.05"}, "thick-strip", 100, false},
        {{"dm", "--z0", "300"}, "z0-too-high", 103, false},
        {{"ds", "--z0", "150"}, "z0-too-high", 103, false},
        {{"am", "--width", "1e16"}, "model-fault", 104, false},
        {{"am", "--height", "1e300"}, "model-fault", 104, false},
        {{"am", "--freq", "1e308"}, "model-fault", 104, false},
        {{"as", "--freq", "1e-320"}, "model-fault", 104, false},
        {{"am", "--width", "1e300", "--er", "9"}, "model-fault", 104, false},
        {{"am", "--as-typed", "--width", "1e16"}, "model-fault", 104, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"korvat"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string trace;
        for (const std::string& argument : c.arguments) trace += argument + " ";
        SCOPED_TRACE(trace);
        // Works on a copy of the arguments, so the three formats are asked about the same case and
        // no --format carries over into the next call.
        auto with = [&](std::vector<std::string> extra) {
            std::vector<std::string> all = arguments;
            all.insert(all.end(), extra.begin(), extra.end());
            return runCli(all);
        };
        const CliOutcome csv = with({"--format", "csv"});
        // A warning is an answer about the line and not a failed command, so the status is 0 even
        // for a model fault.
        ASSERT_EQ(csv.status, 0) << csv.err;
        // Each case is a single line of input values, so the header is followed by one row, at
        // index 1.
        const std::vector<std::string> row = cellsOf(csv.lines().at(1));
        // The warning, then the method.
        ASSERT_GE(row.size(), 2u);
        EXPECT_EQ(row[row.size() - 2], c.name);
        EXPECT_EQ(row.back(), "formula");
        // The header gives a failure the name of its column. The loop below begins at 5, after the
        // inputs, and its i + 2 stops it before the warning and the method, which are never judged
        // as figures.
        const std::vector<std::string> header = cellsOf(csv.lines().at(0));
        const auto results = std::find_if(header.begin(), header.end(), [](const std::string& name) {
            return name.starts_with("z0_") || name.starts_with("width_");
        });
        // The results and derived figures stand after the five inputs.
        for (std::size_t i = 5; i + 2 < row.size(); ++i)
            EXPECT_EQ(row[i].empty(), !c.figuresKnown) << header[i];
        (void)results;
        // JSON carries the warning even when there is none, as code 0 with an empty name.
        const CliOutcome json = with({"--format", "json"});
        EXPECT_NE(
            json.out.find("\"warning\":{\"code\":" + std::to_string(c.code) + ",\"name\":\"" + c.name + "\""),
            std::string::npos)
            << json.out;
        // Only the start of a named warning is compared, as its explanation follows the colon.
        const CliOutcome text = with({});
        const std::string line = c.name.empty()
                                     ? "warning      = none\n"
                                     : "warning      = " + c.name + " (" + std::to_string(c.code) + "): ";
        EXPECT_NE(text.out.find(line), std::string::npos) << text.out;
    }
}

// Every digit in CSV and JSON: each figure reads back as the very double the model gives.
TEST(CommandLineFormats, CsvAndJsonHoldEveryDigitOfTheExactValues) {
    // The model is called directly with the same line, the 2.4GHz given as 2400 because it takes
    // MHz. The inputs have more digits than the screen's fields keep, so rounding on the way in
    // would change the result.
    const MicrostripAnalysis expected =
        microstripAnalysis({.f = 2400, .h = 0.0123456789, .t = 0.00137, .W = 0.0234567891, .er = 4.35}, {});
    const CliOutcome csv =
        runCli({"korvat", "am", "--width", "0.0234567891", "--er", "4.35", "--height", "0.0123456789",
                "--thickness", "0.00137", "--freq", "2.4GHz", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(column(csv, "width_in"), std::vector<std::string>{"0.0234567891"});
    EXPECT_EQ(column(csv, "height_in"), std::vector<std::string>{"0.0123456789"});
    // Exact equality and no tolerance: a single digit too few in the output would read back as a
    // neighbouring double.
    EXPECT_EQ(readDouble(column(csv, "z0_ohm").at(0)), expected.outputs.z0);
    EXPECT_EQ(readDouble(column(csv, "effective_er").at(0)), expected.outputs.effectiveEr);
    EXPECT_EQ(readDouble(column(csv, "wavelength_in").at(0)), expected.outputs.wavelength);
    const CliOutcome json =
        runCli({"korvat", "am", "--width", "0.0234567891", "--er", "4.35", "--height", "0.0123456789",
                "--thickness", "0.00137", "--freq", "2.4GHz", "--format", "json"});
    // The digits of the CSV cell are looked for as text, so both formats must print the number
    // alike. The comma after them keeps a longer number from matching.
    EXPECT_NE(json.out.find("\"z0_ohm\":{\"value\":" + column(csv, "z0_ohm").at(0) + ","), std::string::npos)
        << json.out;
}

// Analyze Stripline's figures per length from its Z0 and Er itself (a uniform dielectric), with
// the speed of light 299 792 458 m/s.
TEST(CommandLineFormats, StriplineDelayInductanceAndCapacitance) {
    const struct { double width, er; } cases[] = {{0.1, 4.8}, {0.02, 2.2}, {0.005, 10.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The frequency, height and thickness here are the start-up values, which the commands
        // below leave unset; if those changed, the two sides would describe different lines.
        const StriplineAnalysis line =
            striplineAnalysis({.f = 1, .h = 0.0625, .t = 0.001, .W = c.width, .er = c.er}, {});
        // std::to_string writes six decimals, which is enough for these widths and Er; a case with
        // more decimals would be cut short and no longer match the model's input.
        const CliOutcome csv = runCli({"korvat", "as", "--width", std::to_string(c.width), "--er",
                                       std::to_string(c.er), "--format", "csv"});
        ASSERT_EQ(csv.status, 0) << csv.err;
        // A wave in a uniform dielectric is slower than light by the square root of Er. For 4.8
        // this is 2.19089 / 299792458 = 7.308e-9 s/m, or about 185.6 ps per inch.
        const double secondsPerMetre = std::sqrt(c.er) / 299792458.0;
        const double metresPerInch = 0.0254;
        // Equal to within four units in the last place, which leaves room for the factors being
        // multiplied in another order.
        EXPECT_DOUBLE_EQ(readDouble(column(csv, "z0_ohm").at(0)), line.outputs.z0);
        EXPECT_DOUBLE_EQ(readDouble(column(csv, "delay_ps_per_in").at(0)),
                         secondsPerMetre * metresPerInch * 1e12);
        // The inductance per length is Z0 times the delay, and the capacitance below is the delay
        // divided by Z0, so that the square root of their ratio gives Z0 back.
        EXPECT_DOUBLE_EQ(readDouble(column(csv, "inductance_nh_per_in").at(0)),
                         line.outputs.z0 * secondsPerMetre * metresPerInch * 1e9);
        EXPECT_DOUBLE_EQ(readDouble(column(csv, "capacitance_pf_per_in").at(0)),
                         secondsPerMetre / line.outputs.z0 * metresPerInch * 1e12);
        const CliOutcome mm = runCli({"korvat", "as", "--width", std::to_string(c.width), "--er",
                                      std::to_string(c.er), "--format", "csv", "--units", "mm"});
        // Per millimetre the factor is 1e-3 for the length times 1e12 for picoseconds, hence 1e9.
        // The unit in the column names changes with --units, for derived figures as well as for
        // lengths.
        EXPECT_DOUBLE_EQ(readDouble(column(mm, "delay_ps_per_mm").at(0)), secondsPerMetre * 1e9);
        EXPECT_DOUBLE_EQ(readDouble(column(mm, "width_mm").at(0)), c.width * 25.4);
    }
}

// One case: a line per figure, 6 significant digits, from the record; with --as-typed the
// screen's block first.
TEST(CommandLineFormats, TextIsALinePerFigure) {
    const CliOutcome outcome = runCli({"korvat", "am", "--width", "0.123456789"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = outcome.lines();
    ASSERT_EQ(lines.size(), 13u);  // the title, 11 figures, the warning
    EXPECT_EQ(lines[0], "Analyze Microstrip");
    EXPECT_EQ(lines[1], "width        = 0.123457 in");
    EXPECT_EQ(lines[5], "freq         = 1 MHz");
    EXPECT_TRUE(lines[6].starts_with("z0           = 46.6112 ohm")) << lines[6];
    EXPECT_EQ(lines[12], "warning      = none");
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("D"), std::string::npos) << line;

    const CliOutcome typed = runCli({"korvat", "am", "--as-typed", "--width", "0.123456789"});
    // The screen rounds the width to its four decimals, 0.1235, where the figures above gave
    // 0.123457.
    EXPECT_NE(typed.out.find("                         Line width = 0.1235\n"), std::string::npos)
        << typed.out;
    // The line end in front ties the match to a label at the start of a line, as in the list of
    // figures, so both forms must be in the output.
    EXPECT_NE(typed.out.find("\ndelay        = "), std::string::npos) << typed.out;
}

// Several cases: a header row and rows aligned with it, however long the values, the warning last.
TEST(CommandLineFormats, TableColumnsStayAligned) {
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--as-typed"},
          std::vector<std::string>{"--precise"}, std::vector<std::string>{"--units", "um"}}) {
        // The widths mix short, long and very large texts, and 1e16 is one the model cannot
        // compute, so a row without figures has to line up too.
        std::vector<std::string> arguments = {"korvat", "am", "--width",
                                              "0.00011,0.1,123456.789,1e16,0.12345678912345"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const CliOutcome table = runCli(arguments);
        ASSERT_EQ(table.status, 0) << table.err;
        const std::vector<std::string> rows = table.lines();
        ASSERT_EQ(rows.size(), 6u);
        // The last heading, found together with the two blanks that part it from the column
        // before, so the index is that of the first blank.
        const std::size_t warningColumn = rows[0].rfind("  warning");
        for (std::size_t r = 1; r < rows.size(); ++r) {
            // Both blanks must be there and the text must begin right under its heading: a value
            // too wide for its column would spill into them, and a narrow one would shift the
            // warning left.
            EXPECT_EQ(rows[r].find_first_not_of(' ', warningColumn), warningColumn + 2) << rows[r];
            // The character just before the two blanks must be filled, so the column before the
            // warning is aligned to the right in every row.
            EXPECT_EQ(rows[r].substr(warningColumn - 1, 3).find_first_not_of(' ') == 0, true) << rows[r];
        }
    }
}

// With nothing after them the two dashes are harmless; an argument placed behind them is refused
// as unexpected, as the command line errors show.
TEST(CommandLineOptions, TwoDashesEndTheOptions) {
    const CliOutcome outcome = runCli({"korvat", "am", "--width", "8mil", "--"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out.starts_with("Analyze Microstrip\nwidth        = 0.008 in\n")) << outcome.out;
}

}  // namespace

}  // namespace korvat
