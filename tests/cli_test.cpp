// The subcommands' options, sweeps, CSV input and output formats, run in the test process.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/cli_run.h"

namespace {

// The cells of one CSV line.
std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// The column `name` of every row of a CSV output.
std::vector<std::string> column(const CliOutcome& outcome, const std::string& name) {
    const std::vector<std::string> lines = outcome.lines();
    std::vector<std::string> values;
    if (lines.empty()) return values;
    const std::vector<std::string> header = cellsOf(lines[0]);
    const auto at = std::find(header.begin(), header.end(), name) - header.begin();
    for (std::size_t i = 1; i < lines.size(); ++i)
        values.push_back(cellsOf(lines[i]).at(static_cast<std::size_t>(at)));
    return values;
}

TEST(CommandLineErrors, OneLineNamingTheOptionAndTheTextThenStatusTwo) {
    const std::string lengths = "(units: in, mil, thou, mm, um, \xc2\xb5m, cm)";
    const struct {
        std::vector<std::string> arguments;
        std::string message;  // after "korvat: "
    } cases[] = {
        {{"am", "--width", "8mul"}, "analyze-microstrip: --width '8mul': unknown unit 'mul' " + lengths},
        {{"am", "--width=abc"}, "analyze-microstrip: --width 'abc': not a number"},
        {{"dm", "--er", "4.5mm"}, "design-microstrip: --er '4.5mm': takes no unit"},
        {{"as", "--freq", "3mHz"}, "analyze-stripline: --freq '3mHz': 'mHz' is millihertz; write MHz for megahertz"},
        {{"ds", "--thickness", "1e999"}, "design-stripline: --thickness '1e999': out of range"},
        {{"am", "--height", "1mm,,2mm"}, "analyze-microstrip: --height '': no value"},
        {{"am", "--z0", "50"}, "analyze-microstrip: unknown option '--z0' (the options: see korvat analyze-microstrip --help)"},
        {{"dm", "--width", "8mil"}, "design-microstrip: unknown option '--width' (the options: see korvat design-microstrip --help)"},
        {{"am", "--bogus"}, "analyze-microstrip: unknown option '--bogus' (the options: see korvat analyze-microstrip --help)"},
        {{"am", "8mil"}, "analyze-microstrip: unexpected argument '8mil'"},
        {{"am", "--width"}, "analyze-microstrip: --width needs a value"},
        {{"am", "--er", "4", "--er", "5"}, "analyze-microstrip: --er given twice"},
        {{"am", "--format", "xml"}, "analyze-microstrip: --format 'xml': not text, csv or json"},
        {{"am", "--precise=yes"}, "analyze-microstrip: --precise takes no value"},
        {{"dm", "--z0", "100:50:5"}, "design-microstrip: --z0 '100:50:5': a backwards range (the stop is below the start)"},
        {{"dm", "--z0", "50:100:0"}, "design-microstrip: --z0 '50:100:0': the step must be more than 0"},
        {{"dm", "--z0", "50:100:-5"}, "design-microstrip: --z0 '50:100:-5': the step must be more than 0"},
        {{"dm", "--z0", "50:100"}, "design-microstrip: --z0 '50:100': a range is start:stop:step"},
        {{"dm", "--z0", "50:60:1ohm:2"}, "design-microstrip: --z0 '50:60:1ohm:2': a range is start:stop:step"},
        {{"am", "--width", "1mil:2mil:1e-12mil"}, "analyze-microstrip: --width '1mil:2mil:1e-12mil': more than 10^8 points"},
        {{"am", "--width", "1:1000:1", "--er", "1:1000:1", "--freq", "1:101:1"}, "analyze-microstrip: more than 10^8 cases"},
        {{"am", "--input", "/nonexistent/cases.csv"}, "--input '/nonexistent/cases.csv': No such file or directory"},
        // Control characters are shown, not sent to the terminal.
        {{"am", "--width", "\x1b[2J"}, "analyze-microstrip: --width '\\x1b[2J': not a number"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"korvat"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.message);
        const CliOutcome outcome = runCli(arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "korvat: " + c.message + "\n");
    }
}

// Every point of a range, the stop included when within a millionth of a step; the stored
// values are rounded to the field's decimals unless --precise.
TEST(CommandLineSweeps, RangesListsAndTheirInclusiveEnds) {
    const struct {
        std::vector<std::string> arguments;
        std::string column;
        std::vector<std::string> values;
    } cases[] = {
        {{"dm", "--z0", "50"}, "z0_ohm", {"50"}},
        {{"dm", "--z0", "50,75,100ohm"}, "z0_ohm", {"50", "75", "100"}},
        {{"am", "--er", "0.1:0.3:0.1"}, "er", {"0.1", "0.2", "0.3"}},  // 0.1 + 2 * 0.1 is above 0.3
        {{"am", "--er", "1:2:0.3"}, "er", {"1", "1.3", "1.6", "1.9"}},
        {{"am", "--er", "2:2:1"}, "er", {"2"}},
        {{"am", "--er", "1:3:1,10"}, "er", {"1", "2", "3", "10"}},
        {{"am", "--freq", "0.5GHz:1.5GHz:500MHz"}, "freq_mhz", {"500", "1000", "1500"}},
        {{"am", "--height", "0.5mm:1.5mm:0.5mm"}, "height_in", {"0.01969", "0.03937", "0.05906"}},
        {{"am", "--precise", "--height", "0.5mm:1.5mm:0.5mm"}, "height_in",
         {"0.01968503937007874", "0.03937007874015748", "0.05905511811023623"}},
        {{"am", "--height", "0.031234567"}, "height_in", {"0.03123"}},
        {{"am", "--precise", "--height", "0.031234567"}, "height_in", {"0.031234567"}},
        // The exit rules apply with --precise too.
        {{"am", "--precise", "--width", "0,0.00005,0.0002"}, "width_in", {"0.0001", "0.0001", "0.0002"}},
        // Every combination, the option given last fastest.
        {{"am", "--width", "0.1,0.2", "--er", "4,5"}, "width_in", {"0.1", "0.1", "0.2", "0.2"}},
        {{"am", "--width", "0.1,0.2", "--er", "4,5"}, "er", {"4", "5", "4", "5"}},
        {{"am", "--er", "4,5", "--width", "0.1,0.2"}, "er", {"4", "4", "5", "5"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"korvat"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), {"--format", "csv"});
        std::string trace;
        for (const std::string& argument : c.arguments) trace += argument + " ";
        SCOPED_TRACE(trace);
        const CliOutcome outcome = runCli(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(column(outcome, c.column), c.values);
    }
}

TEST(CommandLineSweeps, AMilRangeHasEveryPointToItsStop) {
    const CliOutcome outcome =
        runCli({"korvat", "am", "--width", "4mil:20mil:0.5mil", "--format", "csv"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> widths = column(outcome, "width_in");
    ASSERT_EQ(widths.size(), 33u);
    EXPECT_EQ(widths.front(), "0.004");
    EXPECT_EQ(widths[1], "0.0045");
    EXPECT_EQ(widths.back(), "0.02");
}

TEST(CommandLineInput, ABadLineIsReportedAndSkippedTheOthersComputed) {
    const std::string input =
        "\xef\xbb\xbfwidth, height\r\n"
        "8mil,1.6mm\r\n"
        "\r\n"
        "8mul,1.6mm\r\n"
        "\"0.2 mm\",\r\n"
        "0.1\r\n"
        "0.1,\"1.6mm\r\n"
        "0.1,1.6mm\n";
    const CliOutcome outcome = runCli({"korvat", "am", "--input", "-", "--er", "4,5", "--format", "csv"}, input);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "korvat: standard input:4:1: width '8mul': unknown unit 'mul' (units: in, mil, thou, mm, "
              "um, \xc2\xb5m, cm)\n"
              "korvat: standard input:6:1: 1 cells where the header has 2\n"
              "korvat: standard input:7:5: a quoted cell without its closing quote\n");
    // Each good line with each Er of the command line; an empty cell keeps the start-up value.
    EXPECT_EQ(column(outcome, "width_in"),
              (std::vector<std::string>{"0.008", "0.008", "0.0079", "0.0079", "0.1", "0.1"}));
    EXPECT_EQ(column(outcome, "height_in"),
              (std::vector<std::string>{"0.06299", "0.06299", "0.0625", "0.0625", "0.06299", "0.06299"}));
    EXPECT_EQ(column(outcome, "er"), (std::vector<std::string>{"4", "5", "4", "5", "4", "5"}));
}

// A file named by --input: its name in the messages; a directory cannot be read.
TEST(CommandLineInput, AFileByItsName) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("korvat-cli-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string file = (directory / "cases.csv").string();
    {
        std::ofstream out(file);
        out << "z0,height\n50,0.2mm\n75 ohm,8mul\n";
    }
    const CliOutcome outcome = runCli({"korvat", "ds", "--input", file});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "korvat: " + file + ":3:8: height '8mul': unknown unit 'mul' (units: in, mil, "
                           "thou, mm, um, \xc2\xb5m, cm)\n");
    // One good line: the screen's block, not a table.
    EXPECT_TRUE(outcome.out.starts_with("                               Design Stripline\n")) << outcome.out;

    const CliOutcome unreadable = runCli({"korvat", "ds", "--input", directory.string()});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "korvat: " + directory.string() + ": Is a directory\n");
    std::filesystem::remove_all(directory);
}

TEST(CommandLineInput, AHeaderThatIsNotTheCalculatorsIsRefused) {
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        std::string message;
    } cases[] = {
        {{"dm"}, "z0,widht\n50,8mil\n",
         "standard input:1:4: 'widht' is not an option of this calculator (z0, er, height, thickness, freq)"},
        {{"am"}, "width,er,width\n", "standard input:1:10: 'width' named twice"},
        {{"am"}, "", "standard input: no header line (it names the options, such as width, er, height, thickness, freq)"},
        {{"am", "--width", "8mil"}, "width\n0.1\n", "--width is also a column of the input"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"korvat"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), {"--input", "-"});
        SCOPED_TRACE(c.message);
        const CliOutcome outcome = runCli(arguments, c.input);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "korvat: " + c.message + "\n");
    }
}

// A figure the screen shows as "?" is empty in CSV and null in JSON; the warning is named.
TEST(CommandLineFormats, UnknownFiguresAreEmptyOrNullNeverNumbers) {
    const CliOutcome csv = runCli({"korvat", "ds", "--z0", "50,150", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> lines = csv.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "z0_ohm,er,height_in,thickness_in,freq_mhz,width_in,width_cm,wavelength_in,wavelength_cm,"
              "delay_ps_per_in,delay_ps_per_mm,inductance_nh_per_in,inductance_nh_per_mm,"
              "capacitance_pf_per_in,capacitance_pf_per_mm,warning");
    EXPECT_EQ(lines[2], "150,4.8,0.0625,0.001,1,,,,,,,,,,,z0-too-high");
    EXPECT_EQ(column(csv, "width_in")[0], "0.05030969138619379");

    const CliOutcome json = runCli({"korvat", "dm", "--z0", "174", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"width_in\":{\"value\":null,\"shown\":\"?\"}"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"warning\":{\"code\":102,\"name\":\"z0-too-high\",\"text\":\"Specified Z0 is Too High\"}"),
              std::string::npos) << json.out;
    const CliOutcome thick = runCli({"korvat", "as", "--height", "0.01", "--thickness", "0.01", "--format", "json"});
    EXPECT_NE(thick.out.find("\"warning\":{\"code\":100,\"name\":\"thick-strip\",\"text\":\"Results may be "
                             "innaccurate due to the values chosen for the dielectric and/or conductor "
                             "thickness.\"}"),
              std::string::npos) << thick.out;
}

// One case: the screen's block, then the derived figures from Z0 and the effective Er.
TEST(CommandLineFormats, TextShowsTheDerivedFiguresAfterTheBlock) {
    const CliOutcome outcome = runCli({"korvat", "am"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = outcome.lines();
    ASSERT_GE(lines.size(), 4u);
    // 52.7444 ohms, Er eff 3.533: sqrt(3.533) / c = 6.27 ps/mm.
    EXPECT_EQ(lines[lines.size() - 3], "                      Delay = 159.247 ps/in, 6.27 ps/mm");
    EXPECT_EQ(lines[lines.size() - 2], "                 Inductance = 8.399 nH/in, 0.331 nH/mm");
    EXPECT_EQ(lines[lines.size() - 1], "                Capacitance = 3.019 pF/in, 0.119 pF/mm");

    const CliOutcome precise = runCli({"korvat", "am", "--precise"});
    EXPECT_NE(precise.out.find("      Z0 = 52.7443571392604\n"), std::string::npos) << precise.out;

    // Several cases: a header row and rows aligned with it, the warning last.
    const CliOutcome table = runCli({"korvat", "dm", "--z0", "40,50,60"});
    const std::vector<std::string> rows = table.lines();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].starts_with("    z0_ohm          er   height_in")) << rows[0];
    EXPECT_TRUE(rows[0].ends_with("  capacitance_pf_per_mm  warning")) << rows[0];
    for (const std::string& row : rows) EXPECT_EQ(row.rfind("  "), rows[0].rfind("  ")) << row;
    EXPECT_TRUE(rows[2].starts_with("        50         4.8      0.0625")) << rows[2];
}

}  // namespace
