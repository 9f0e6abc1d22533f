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
#include "support/csv_output.h"

namespace korvat {

namespace {

// The cell `name` of row `row` (from 1) of a CSV output.
std::string cell(const CliOutcome& outcome, const std::string& name, std::size_t row = 1) {
    return csvTable(outcome).text(name, row - 1);
}

// Every digit of a double, as the writers print it: the shortest text that reads back as it.
void appendEveryDigitForTest(std::string& out, double value) {
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
    out.append(digits, end);
}

CliOutcome run(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), "korvat");
    return runCli(arguments, input);
}

constexpr double inch = 25.4;  // mm

TEST(FieldMethodOptions, RefusedWhereTheyMeanNothing) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;  // after "korvat: "
    } cases[] = {
        // The geometry options need the field method, whose solver has a place for them.
        {{"am", "--mask-thickness", "15um"},
         "analyze-microstrip: --mask-thickness needs --method field (the screens' formulas have no place for "
         "it)"},
        {{"dm", "--method", "formula", "--mask-er", "3.5"},
         "design-microstrip: --mask-er needs --method field (the screens' formulas have no place for it)"},
        {{"as", "--height-above", "0.3mm"},
         "analyze-stripline: --height-above needs --method field (the screens' formulas have no place for "
         "it)"},
        {{"ds", "--er-above", "3.8"},
         "design-stripline: --er-above needs --method field (the screens' formulas have no place for it)"},
        // No screen, so no typing.
        {{"am", "--method", "field", "--as-typed"},
         "analyze-microstrip: --as-typed and --method field contradict each other (no screen is involved in "
         "a field solve)"},
        {{"ds", "--as-typed", "--method=field"},
         "design-stripline: --as-typed and --method field contradict each other (no screen is involved in a "
         "field solve)"},
        {{"am", "--method", "fem"}, "analyze-microstrip: --method 'fem': not formula or field"},
        {{"am", "--method"}, "analyze-microstrip: --method needs a value"},
        {{"am", "--method", "field", "--method", "field"}, "analyze-microstrip: --method given twice"},
        // Each structure has its own.
        {{"am", "--method", "field", "--height-above", "1mm"},
         "analyze-microstrip: unknown option '--height-above' (the options: see korvat analyze-microstrip "
         "--help)"},
        {{"as", "--method", "field", "--mask-er", "3"},
         "analyze-stripline: unknown option '--mask-er' (the options: see korvat analyze-stripline --help)"},
        // Their values are checked as every other option's.
        {{"am", "--method", "field", "--mask-thickness", "-1um"},
         "analyze-microstrip: --mask-thickness '-1um': out of range (at least 0)"},
        {{"am", "--method", "field", "--mask-thickness", "15uu"},
         "analyze-microstrip: --mask-thickness '15uu': unknown unit 'uu' (units: in, mil, thou, mm, um, "
         "\xc2\xb5m, cm)"},
        {{"am", "--method", "field", "--mask-er", "0.9"},
         "analyze-microstrip: --mask-er '0.9': out of range (at least 1)"},
        {{"as", "--method", "field", "--height-above", "0"},
         "analyze-stripline: --height-above '0': out of range (more than 0)"},
        {{"ds", "--method", "field", "--er-above", "3mm"},
         "design-stripline: --er-above '3mm': takes no unit"},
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
    const CliOutcome swept = run({"am", "--method", "field", "--mask-thickness", "0um:20um:10um", "--mask-er",
                                  "3,4", "--units", "um", "--format", "csv"});
    ASSERT_EQ(swept.status, 0) << swept.err;
    ASSERT_EQ(swept.lines().size(), 7u);
    const char* expected[][2] = {{"0", "3"}, {"0", "4"}, {"10", "3"}, {"10", "4"}, {"20", "3"}, {"20", "4"}};
    for (std::size_t row = 1; row <= 6; ++row) {
        EXPECT_EQ(cell(swept, "mask_thickness_um", row), expected[row - 1][0]);
        EXPECT_EQ(cell(swept, "mask_er", row), expected[row - 1][1]);
    }
    const CliOutcome input =
        run({"as", "--method", "field", "--input", "-", "--format", "csv", "--units", "mm"},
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

// The field method's figures are the solver's, every digit of them, in every format.
TEST(FieldMethod, AnalysesAreTheSolversEveryDigit) {
    const solver::MicrostripGeometry masked{.W = 0.2 / inch,
                                            .t = 0.00137,
                                            .h = 0.2 / inch,
                                            .er = 4.4,
                                            .maskThickness = 0.015 / inch,
                                            .maskEr = 3.5};
    const auto microstrip = solver::solveMicrostrip(masked);
    ASSERT_TRUE(microstrip.ok()) << microstrip.refusal();
    const std::vector<std::string> am = {
        "am",  "--method", "field", "--width",          "0.2mm", "--height",  "0.2mm", "--thickness",
        "1oz", "--er",     "4.4",   "--mask-thickness", "15um",  "--mask-er", "3.5"};
    std::vector<std::string> csvArguments = am;
    csvArguments.insert(csvArguments.end(), {"--format", "csv"});
    const CliOutcome csv = run(csvArguments);
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(readDouble(cell(csv, "z0_ohm")), microstrip->z0);
    // 1 MHz on 0.2 mm: the dispersion law moves the static value by a few parts in 10^9.
    EXPECT_NEAR(readDouble(cell(csv, "effective_er")), microstrip->effectiveEr, 1e-7);
    const CliOutcome text = run(am);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("z0             = " + cell(csv, "z0_ohm") + " ohm\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("method         = field\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("warning        = none\n"), std::string::npos) << text.out;

    // An offset stripline with another dielectric above the strip.
    const solver::StriplineGeometry offset{.W = 0.15 / inch,
                                           .t = 0.018 / inch,
                                           .h = 0.2 / inch,
                                           .hAbove = 0.1 / inch,
                                           .er = 4.4,
                                           .erAbove = 3.8};
    const auto stripline = solver::solveStripline(offset);
    ASSERT_TRUE(stripline.ok()) << stripline.refusal();
    const CliOutcome as =
        run({"as", "--method", "field", "--width", "0.15mm", "--height", "0.2mm", "--thickness", "18um",
             "--height-above", "0.1mm", "--er", "4.4", "--er-above", "3.8", "--format", "json"});
    ASSERT_EQ(as.status, 0) << as.err;
    std::string z0;
    appendEveryDigitForTest(z0, stripline->z0);
    EXPECT_NE(as.out.find("\"z0_ohm\":{\"value\":" + z0 + ",\"shown\":\"" + z0 + "\"}"), std::string::npos)
        << as.out;
    std::string effectiveEr;
    appendEveryDigitForTest(effectiveEr, stripline->effectiveEr);
    EXPECT_NE(as.out.find("\"effective_er\":{\"value\":" + effectiveEr + ","), std::string::npos) << as.out;
}

// A field design's width, analysed by the field method, gives the wanted Z0 within 0.01 %; on
// thick copper over thin prepreg it is far from the closed form's width.
TEST(FieldMethod, DesignThenAnalysisGivesTheTargetWithinATenThousandth) {
    const struct {
        std::string design, analysis;
        std::vector<std::string> geometry;
    } cases[] = {
        {"dm", "am", {"--er", "4.4", "--height", "0.2mm", "--thickness", "1oz"}},
        {"dm",
         "am",
         {"--er", "3.66", "--height", "0.1mm", "--thickness", "18um", "--mask-thickness", "20um"}},
        {"ds", "as", {"--er", "4.4", "--height", "0.2mm", "--thickness", "1oz"}},
        {"ds",
         "as",
         {"--er", "4.2", "--height", "0.15mm", "--thickness", "18um", "--height-above", "0.3mm", "--er-above",
          "3.7"}},
    };
    for (const auto& c : cases) {
        for (const double target : {30.0, 50.0, 90.0}) {
            std::vector<std::string> design = {
                c.design, "--method", "field", "--z0", std::to_string(target), "--format", "csv"};
            design.insert(design.end(), c.geometry.begin(), c.geometry.end());
            SCOPED_TRACE(c.design + " " + std::to_string(target) + " " + c.geometry[1]);
            const CliOutcome designed = run(design);
            ASSERT_EQ(designed.status, 0) << designed.err;
            EXPECT_EQ(cell(designed, "warning"), "");
            const std::string width = cell(designed, "width_in");
            std::vector<std::string> analysis = {c.analysis, "--method", "field", "--width",
                                                 width,      "--format", "csv"};
            analysis.insert(analysis.end(), c.geometry.begin(), c.geometry.end());
            const CliOutcome analysed = run(analysis);
            ASSERT_EQ(analysed.status, 0) << analysed.err;
            EXPECT_NEAR(readDouble(cell(analysed, "z0_ohm")) / target, 1.0, 1e-4);
            // The design's own figures are the analysis's.
            EXPECT_EQ(cell(designed, "effective_er"), cell(analysed, "effective_er"));
        }
    }
    const std::vector<std::string> thin = {"--z0",  "50",          "--er", "4.4",      "--height",
                                           "0.2mm", "--thickness", "1oz",  "--format", "csv"};
    std::vector<std::string> formula = {"dm"}, field = {"dm", "--method", "field"};
    formula.insert(formula.end(), thin.begin(), thin.end());
    field.insert(field.end(), thin.begin(), thin.end());
    const double formulaWidth = readDouble(cell(run(formula), "width_in"));
    const double fieldWidth = readDouble(cell(run(field), "width_in"));
    EXPECT_GT(fieldWidth / formulaWidth, 1.1);
}

// A microstrip's effective Er at the frequency is Kirschning and Jansen's law on the solver's
// static value: at 1 Hz the static value itself, at 20 GHz the law's. A stripline has none.
TEST(FieldMethod, DispersionIsAppliedToTheSolvedStaticValue) {
    const solver::MicrostripGeometry g{.W = 0.3 / inch, .t = 0.035 / inch, .h = 0.2 / inch, .er = 4.4};
    const auto solved = solver::solveMicrostrip(g);
    ASSERT_TRUE(solved.ok()) << solved.refusal();
    auto effectiveErAt = [](const std::string& subcommand, const std::string& frequency,
                            std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {subcommand, "--method", "field",       "--width",  "0.3mm",
                                              "--height", "0.2mm",    "--thickness", "35um",     "--er",
                                              "4.4",      "--freq",   frequency,     "--format", "csv"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const CliOutcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return readDouble(cell(outcome, "effective_er"));
    };
    EXPECT_NEAR(effectiveErAt("am", "1Hz"), solved->effectiveEr, 1e-12);
    const double at20GHz = effectiveErAt("am", "20GHz");
    const double law = kirschningJansenDispersion(
        {.erStatic = solved->effectiveEr, .er = 4.4, .W = 0.3 / inch, .h = 0.2 / inch, .f = 20000});
    // The same law, on widths and heights that differ in the last digit (mm read, or divided).
    EXPECT_NEAR(at20GHz, law, 1e-12);
    EXPECT_GT(at20GHz, solved->effectiveEr + 0.01);
    EXPECT_LT(at20GHz, 4.4);
    // A stripline, even in two dielectrics, the same at every frequency.
    EXPECT_EQ(effectiveErAt("as", "1Hz", {"--er-above", "3"}),
              effectiveErAt("as", "20GHz", {"--er-above", "3"}));
    EXPECT_EQ(effectiveErAt("as", "20GHz"), 4.4);
}

// What the solver cannot represent is a bad value: status 2, one line, nothing computed; a
// design no width reaches is a warning with its figures unknown, never a NaN.
TEST(FieldMethod, BadGeometryIsRefusedWithStatusTwo) {
    const std::string cannot = "the field method cannot solve this case: ";
    const struct {
        std::vector<std::string> arguments;
        std::string message;  // after "korvat: "
    } cases[] = {
        {{"am", "--height", "0.2mm", "--mask-thickness", "0.3mm"},
         "analyze-microstrip: " + cannot + "the mask is thicker than the board"},
        {{"dm", "--height", "0.2mm", "--mask-thickness", "0.3mm"},
         "design-microstrip: " + cannot + "the mask is thicker than the board"},
        {{"am", "--width", "1e6mm", "--height", "1mm"},
         "analyze-microstrip: " + cannot +
             "the strip's width must lie between 1e-4 and 1e4 times the board's height"},
        {{"am", "--width", "1e-6mm", "--height", "1mm"},
         "analyze-microstrip: " + cannot +
             "the strip's width must lie between 1e-4 and 1e4 times the board's height"},
        {{"as", "--height-above", "1e-9mm"},
         "analyze-stripline: " + cannot +
             "the strip lies too close to a plane (under 1e-4 of the plane spacing)"},
        {{"ds", "--height", "1e-9mm", "--height-above", "1mm"},
         "design-stripline: " + cannot +
             "the strip lies too close to a plane (under 1e-4 of the plane spacing)"},
        {{"as", "--width", "1e6mm"},
         "analyze-stripline: " + cannot +
             "the strip's width must lie between 1e-4 and 100 times the plane spacing"},
        {{"am", "--thickness", "1", "--height", "0.01"},
         "analyze-microstrip: " + cannot +
             "the strip's thickness must be at most 10 times the board's height"},
        // In a sweep, before any case is written.
        {{"am", "--height", "0.2mm", "--mask-thickness", "0.1mm,0.3mm"},
         "analyze-microstrip: the field method cannot solve a case of the sweep: the mask is thicker than "
         "the board"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin() + 1, {"--method", "field"});
        for (const char* format : {"text", "csv"}) {
            std::vector<std::string> withFormat = arguments;
            withFormat.insert(withFormat.end(), {"--format", format});
            const CliOutcome outcome = run(withFormat);
            EXPECT_EQ(outcome.status, 2);
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err, "korvat: " + c.message + "\n");
        }
    }
    // A line of the input is a bad line: the others are computed, status 1.
    const CliOutcome input =
        run({"am", "--method", "field", "--height", "0.2mm", "--input", "-", "--format", "csv"},
            "mask-thickness\n10um\n0.3mm\n20um\n");
    EXPECT_EQ(input.status, 1);
    EXPECT_EQ(input.err, "korvat: standard input:3: the mask is thicker than the board\n");
    ASSERT_EQ(input.lines().size(), 3u);
    EXPECT_EQ(cell(input, "warning", 2), "");
    // No width gives 400 ohms on this board: the figures are unknown under a warning.
    const CliOutcome unreachable = run({"dm", "--method", "field", "--z0", "400", "--format", "json"});
    EXPECT_EQ(unreachable.status, 0) << unreachable.err;
    EXPECT_NE(unreachable.out.find("\"width_in\":{\"value\":null,"), std::string::npos) << unreachable.out;
    EXPECT_NE(unreachable.out.find("\"name\":\"z0-too-high\",\"text\":\"The field solver: no width between "),
              std::string::npos)
        << unreachable.out;
    EXPECT_EQ(unreachable.out.find("nan"), std::string::npos) << unreachable.out;
    // Nor 0.5 ohms, which would need a strip wider than 100 heights: not too high, a fault.
    const CliOutcome tooLow = run({"dm", "--method", "field", "--z0", "0.5", "--format", "csv"});
    EXPECT_EQ(tooLow.status, 0) << tooLow.err;
    EXPECT_EQ(cell(tooLow, "warning"), "model-fault");
    EXPECT_EQ(cell(tooLow, "width_in"), "");
}

// A sweep is solved in batches on every core and written in order: each row is the case
// computed alone.
TEST(FieldMethod, ASweepIsInOrderAndEachRowIsItsCaseAlone) {
    // Every value in um, so that a row's value read back is the very value swept.
    const CliOutcome sweep =
        run({"am", "--method", "field", "--width", "50um:620um:30um", "--height", "200um", "--mask-thickness",
             "10um,20um", "--units", "um", "--format", "csv"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const std::vector<std::string> lines = sweep.lines();
    ASSERT_EQ(lines.size(), 1u + 20 * 2);
    for (std::size_t row = 1; row < lines.size(); ++row) {
        const std::string width = cell(sweep, "width_um", row), mask = cell(sweep, "mask_thickness_um", row);
        SCOPED_TRACE(width + " " + mask);
        const CliOutcome alone = run({"am", "--method", "field", "--width", width + "um", "--height", "200um",
                                      "--mask-thickness", mask + "um", "--units", "um", "--format", "csv"});
        ASSERT_EQ(alone.lines().size(), 2u);
        EXPECT_EQ(alone.lines()[1], lines[row]);
    }
}

// Where the closed form is measured more than 1 % off the solver, a formula case says so in
// every format, naming the field method and the size of the error there; where the formula
// is good, and with the field method, nothing is said.
TEST(FormulaAccuracyWarning, WhereTheClosedFormIsMeasuredFarOff) {
    const struct {
        std::vector<std::string> arguments;
        solver::FormulaAccuracy measured;  // 0 where the formula holds
    } cases[] = {
        // The case: 1 oz copper on 0.2 mm prepreg; the formula's width is 0.011697 in.
        {{"dm", "--z0", "50", "--er", "4.4", "--height", "0.2mm", "--thickness", "1oz"},
         solver::microstripFormulaAccuracy(0.011697 / (0.2 / inch), 0.00137 / (0.2 / inch), 4.4, 0)},
        {{"am", "--width", "0.3mm", "--er", "4.4", "--height", "0.2mm", "--thickness", "1oz"},
         solver::microstripFormulaAccuracy(1.5, 0.00137 / (0.2 / inch), 4.4, 0)},
        // 1 oz on 1.6 mm: Z0 within 1 %, the effective Er 1.6 % off.
        {{"am", "--width", "1mm", "--er", "4.4", "--height", "1.6mm", "--thickness", "1oz"},
         solver::microstripFormulaAccuracy(1 / 1.6, 0.00137 / (1.6 / inch), 4.4, 0)},
        // A narrow stripline of thin copper (b = 2 h + t).
        {{"as", "--width", "0.0107", "--thickness", "0.00125"},
         solver::striplineFormulaAccuracy(0.0107 / 0.12625, 0.00125 / 0.12625)},
        {{"am"}, {}},
        {{"dm"}, {}},
        {{"as"}, {}},
        {{"ds"}, {}},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& argument : c.arguments) trace += argument + " ";
        SCOPED_TRACE(trace);
        auto with = [&](std::vector<std::string> extra) {
            std::vector<std::string> all = c.arguments;
            all.insert(all.end(), extra.begin(), extra.end());
            return run(all);
        };
        const bool z0Off = c.measured.z0Error > 0.01;
        const bool warns = z0Off || c.measured.effectiveErError > 0.01;
        const CliOutcome csv = with({"--format", "csv"});
        ASSERT_EQ(csv.status, 0) << csv.err;
        EXPECT_EQ(cell(csv, "warning"), warns ? "outside-accuracy" : "");
        const CliOutcome json = with({"--format", "json"});
        const CliOutcome text = with({});
        const CliOutcome asTyped = with({"--as-typed"});
        const CliOutcome table = with({"--freq", "1,2"});
        if (!warns) {
            for (const CliOutcome* outcome : {&json, &text, &asTyped, &table})
                EXPECT_EQ(outcome->out.find("outside-accuracy"), std::string::npos) << outcome->out;
            continue;
        }
        EXPECT_NE(json.out.find("\"warning\":{\"code\":105,\"name\":\"outside-accuracy\",\"text\":\"The "
                                "closed form is about "),
                  std::string::npos)
            << json.out;
        EXPECT_NE(table.out.find("  outside-accuracy\n"), std::string::npos) << table.out;
        for (const CliOutcome* outcome : {&json, &text, &asTyped}) {
            EXPECT_NE(outcome->out.find("--method field"), std::string::npos) << outcome->out;
            // The measured size: "about 8.8 % off the field solver in Z0" (or in Er eff, where
            // only that is off).
            const std::size_t about = outcome->out.find("about ");
            ASSERT_NE(about, std::string::npos) << outcome->out;
            const std::string off =
                z0Off ? " % off the field solver in Z0" : " % off the field solver in Er eff";
            const std::size_t end = outcome->out.find(off, about);
            ASSERT_NE(end, std::string::npos) << outcome->out;
            const double percent = readDouble(outcome->out.substr(about + 6, end - about - 6));
            const double expected = 100 * (z0Off ? c.measured.z0Error : c.measured.effectiveErError);
            EXPECT_NEAR(percent, expected, 0.05 * expected);
        }
        EXPECT_NE(text.out.find("warning      = outside-accuracy (105): The closed form is about "),
                  std::string::npos)
            << text.out;
        // The field method solves the cross-section: nothing to warn of.
        std::vector<std::string> field = c.arguments;
        field.insert(field.end(), {"--method", "field", "--format", "csv"});
        EXPECT_EQ(cell(run(field), "warning"), "");
    }
    // A warning of the screen's own stays: the thin strip the screen calls inaccurate.
    EXPECT_EQ(cell(run({"am", "--width", "0.0005", "--format", "csv"}), "warning"), "inaccurate");
}

}  // namespace

}  // namespace korvat
