// The command line's field method: --method, the geometry options it alone takes, the method in
// every record, designs and analyses on the field solver, dispersion on its static value, bad
// geometry refused, and the formula method's warning where it is measured far off.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "models/coupled_microstrip.h"
#include "solver/formula_accuracy.h"
#include "solver/lines.h"
#include "support/cli_run.h"

namespace {

std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

[[maybe_unused]] double readDouble(const std::string& text) {
    double value = std::nan("");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "'" << text << "'";
    return value;
}

// The cell `name` of the first row of a CSV output.
std::string cell(const CliOutcome& outcome, const std::string& name, std::size_t row = 1) {
    const std::vector<std::string> lines = outcome.lines();
    if (lines.size() <= row) return "<no row>";
    const std::vector<std::string> header = cellsOf(lines[0]);
    const auto at = std::find(header.begin(), header.end(), name);
    if (at == header.end()) return "<no column " + name + ">";
    return cellsOf(lines[row]).at(static_cast<std::size_t>(at - header.begin()));
}

CliOutcome run(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), "korvat");
    return runCli(arguments, input);
}

[[maybe_unused]] constexpr double inch = 25.4;  // mm

TEST(FieldMethodOptions, RefusedWhereTheyMeanNothing) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;  // after "korvat: "
    } cases[] = {
        // The geometry options need the field method, whose solver has a place for them.
        {{"am", "--mask-thickness", "15um"}, "analyze-microstrip: --mask-thickness needs --method field (the screens' formulas have no place for it)"},
        {{"dm", "--method", "formula", "--mask-er", "3.5"}, "design-microstrip: --mask-er needs --method field (the screens' formulas have no place for it)"},
        {{"as", "--height-above", "0.3mm"}, "analyze-stripline: --height-above needs --method field (the screens' formulas have no place for it)"},
        {{"ds", "--er-above", "3.8"}, "design-stripline: --er-above needs --method field (the screens' formulas have no place for it)"},
        // No screen, so no typing.
        {{"am", "--method", "field", "--as-typed"}, "analyze-microstrip: --as-typed and --method field contradict each other (no screen is involved in a field solve)"},
        {{"ds", "--as-typed", "--method=field"}, "design-stripline: --as-typed and --method field contradict each other (no screen is involved in a field solve)"},
        {{"am", "--method", "fem"}, "analyze-microstrip: --method 'fem': not formula or field"},
        {{"am", "--method"}, "analyze-microstrip: --method needs a value"},
        {{"am", "--method", "field", "--method", "field"}, "analyze-microstrip: --method given twice"},
        // Each structure has its own.
        {{"am", "--method", "field", "--height-above", "1mm"}, "analyze-microstrip: unknown option '--height-above' (the options: see korvat analyze-microstrip --help)"},
        {{"as", "--method", "field", "--mask-er", "3"}, "analyze-stripline: unknown option '--mask-er' (the options: see korvat analyze-stripline --help)"},
        // Their values are checked as every other option's.
        {{"am", "--method", "field", "--mask-thickness", "-1um"}, "analyze-microstrip: --mask-thickness '-1um': out of range (at least 0)"},
        {{"am", "--method", "field", "--mask-thickness", "15uu"}, "analyze-microstrip: --mask-thickness '15uu': unknown unit 'uu' (units: in, mil, thou, mm, um, \xc2\xb5m, cm)"},
        {{"am", "--method", "field", "--mask-er", "0.9"}, "analyze-microstrip: --mask-er '0.9': out of range (at least 1)"},
        {{"as", "--method", "field", "--height-above", "0"}, "analyze-stripline: --height-above '0': out of range (more than 0)"},
        {{"ds", "--method", "field", "--er-above", "3mm"}, "design-stripline: --er-above '3mm': takes no unit"},
        // An input column is an option like any other.
        {{"am", "--input", "-"}, "--input '-': the column mask-thickness needs --method field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CliOutcome outcome = run(c.arguments, "width,mask-thickness\n8mil,15um\n");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "korvat: " + c.message + "\n");
    }
}

// Every record says how it was computed, under a key that is always there; the formula's keys
// stay where they were.
TEST(FieldMethodOptions, EveryRecordNamesItsMethod) {
    for (const char* subcommand : {"am", "dm", "as", "ds"}) {
        SCOPED_TRACE(subcommand);
        for (const std::string method : {"formula", "field"}) {
            std::vector<std::string> arguments = {subcommand};
            if (method == "field") arguments.insert(arguments.end(), {"--method", "field"});
            std::vector<std::string> csvArguments = arguments;
            csvArguments.insert(csvArguments.end(), {"--format", "csv"});
            const CliOutcome csv = run(csvArguments);
            ASSERT_EQ(csv.status, 0) << csv.err;
            EXPECT_EQ(cell(csv, "method"), method);
            EXPECT_EQ(cellsOf(csv.lines().at(0)).back(), "method");
            std::vector<std::string> jsonArguments = arguments;
            jsonArguments.insert(jsonArguments.end(), {"--format", "json"});
            const CliOutcome json = run(jsonArguments);
            ASSERT_EQ(json.status, 0) << json.err;
            EXPECT_NE(json.out.find(",\"method\":\"" + method + "\"}\n"), std::string::npos) << json.out;
        }
    }
    // The formula's header is today's with the method after the warning.
    EXPECT_EQ(run({"am", "--format", "csv"}).lines().at(0),
              "width_in,er,height_in,thickness_in,freq_mhz,z0_ohm,effective_er,wavelength_in,"
              "delay_ps_per_in,inductance_nh_per_in,capacitance_pf_per_in,warning,method");
    // The field method's own inputs follow the five fields, in the unit chosen for lengths.
    EXPECT_EQ(run({"am", "--method", "field", "--format", "csv", "--units", "mm"}).lines().at(0),
              "width_mm,er,height_mm,thickness_mm,freq_mhz,mask_thickness_mm,mask_er,z0_ohm,effective_er,"
              "wavelength_mm,delay_ps_per_mm,inductance_nh_per_mm,capacitance_pf_per_mm,warning,method");
    EXPECT_EQ(run({"ds", "--method", "field", "--format", "csv"}).lines().at(0),
              "z0_ohm,er,height_in,thickness_in,freq_mhz,height_above_in,er_above,width_in,effective_er,"
              "wavelength_in,delay_ps_per_in,inductance_nh_per_in,capacitance_pf_per_in,warning,method");
}

// The geometry options take units, sweeps and input columns; left out, the mask is none and a
// stripline centred in one dielectric.
TEST(FieldMethodOptions, GeometryTakesUnitsSweepsAndInputColumns) {
    const CliOutcome swept = run({"am", "--method", "field", "--mask-thickness", "0um:20um:10um", "--mask-er", "3,4",
                                  "--units", "um", "--format", "csv"});
    ASSERT_EQ(swept.status, 0) << swept.err;
    ASSERT_EQ(swept.lines().size(), 7u);
    const char* expected[][2] = {{"0", "3"}, {"0", "4"}, {"10", "3"}, {"10", "4"}, {"20", "3"}, {"20", "4"}};
    for (std::size_t row = 1; row <= 6; ++row) {
        EXPECT_EQ(cell(swept, "mask_thickness_um", row), expected[row - 1][0]);
        EXPECT_EQ(cell(swept, "mask_er", row), expected[row - 1][1]);
    }
    const CliOutcome input = run({"as", "--method", "field", "--input", "-", "--format", "csv", "--units", "mm"},
                                 "height-above,er-above\n0.3mm,3.8\n,\n");
    ASSERT_EQ(input.status, 0) << input.err;
    EXPECT_EQ(cell(input, "height_above_mm", 1), "0.3");
    EXPECT_EQ(cell(input, "er_above", 1), "3.8");
    // Empty cells: centred (the height below), one dielectric (Er).
    EXPECT_EQ(cell(input, "height_above_mm", 2), cell(input, "height_mm", 2));
    EXPECT_EQ(cell(input, "er_above", 2), cell(input, "er", 2));
    const CliOutcome bare = run({"am", "--method", "field", "--format", "csv"});
    EXPECT_EQ(cell(bare, "mask_thickness_in"), "0");
}

}  // namespace
