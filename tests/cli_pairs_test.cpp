// The differential pairs' subcommands (acm, dcm, acs, dcs): Zdiff and Zcommon exactly 2 Zodd and
// Zeven / 2, the same keys as every subcommand, the figures those of the solver and the coupled
// closed forms, designs that analyse back to their target, refusals that name the width or the
// gap, the tolerance ranges in every format, and the formula method refusing what only the field
// solver can represent.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "models/coupled_microstrip.h"
#include "models/coupled_stripline.h"
#include "solver/lines.h"
#include "support/cli_run.h"
#include "support/csv_output.h"

namespace korvat {

namespace {

// The program name goes in front so that the list looks like argv, which lets each test start with
// the subcommand. The second parameter is the text on standard input, read when a test passes
// "--input -". The vector is taken by value, so the caller's list stays as it was.
CliOutcome run(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), "korvat");
    return runCli(arguments, input);
}

// Appends the format option to a copy of the arguments and parses what comes back. Exit status 0
// is part of the check, so this helper suits only runs that must succeed. Tests of refusals call
// run() and look at the status and standard error themselves.
CsvTable csv(std::vector<std::string> arguments) {
    arguments.push_back("--format");
    arguments.push_back("csv");
    const CliOutcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return csvTable(outcome);
}

// Each option here holds a single value, so a board adds no rows to a sweep. The number of rows
// comes only from what a test adds.
const std::vector<std::string> microstripBoard = {"--er", "4.4", "--height", "0.2mm", "--thickness", "1oz"};
const std::vector<std::string> striplineBoard = {"--er", "3.8", "--height", "0.15mm", "--thickness", "0.5oz"};

// Joins two argument lists, keeping their order. The subcommand must therefore lead the first
// list. Since the first list is a copy, the shared boards can be passed without being changed.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PairFigures, ZdiffAndZcommonAreExactlyTwiceZoddAndHalfZeven) {
    for (const char* subcommand : {"acm", "acs"}) {
        for (const char* method : {"field", "formula"}) {
            // Two widths by two gaps give the four rows asserted below, one for each combination.
            const CsvTable t =
                csv(with({subcommand, "--method", method, "--width", "4mil,8mil", "--gap", "3mil,20mil"},
                         subcommand == std::string("acm") ? microstripBoard : striplineBoard));
            // An assertion that ends the test, because the loop below would otherwise check the
            // wrong number of rows.
            ASSERT_EQ(t.rows.size(), 4u) << subcommand << " " << method;
            for (std::size_t r = 0; r < t.rows.size(); ++r) {
                const double zOdd = t.value("zodd_ohm", r), zEven = t.value("zeven_ohm", r);
                // Compared without tolerance on purpose. Doubling and halving a binary
                // floating-point number only shifts its exponent, so no rounding enters, provided
                // the printed figures read back as the same doubles. Fewer printed digits would
                // break this line and the next.
                EXPECT_EQ(t.value("zdiff_ohm", r), 2 * zOdd) << subcommand << " " << method;
                EXPECT_EQ(t.value("zcommon_ohm", r), zEven / 2) << subcommand << " " << method;
                // The difference, sum and quotient each round, so this needs a small tolerance,
                // unlike the two lines above. Modes of 40 and 60 ohm, for instance, give 20 / 100
                // = 0.2.
                EXPECT_NEAR(t.value("coupling", r), (zEven - zOdd) / (zEven + zOdd), 1e-15);
                // The odd mode lies below the strip alone, the even mode above it.
                EXPECT_LT(zOdd, t.value("z0_ohm", r));
                EXPECT_GT(zEven, t.value("z0_ohm", r));
                EXPECT_EQ(t.text("method", r), method);
            }
        }
    }
}

// Checks that the command line passes its inputs on in the right units and reports the right
// member of each result, by calling the solver and the closed forms directly with the same
// geometry. In those calls 1oz becomes 0.00137 in and 2GHz becomes 2000, in MHz.
TEST(PairFigures, TheSolversAndTheClosedFormsOwn) {
    // 5/5/5 mil on Er 4.4 with 1 oz copper, at 2 GHz; in inches, as the command line holds them.
    const std::vector<std::string> pair = {"--width",     "5mil", "--gap", "5mil", "--height", "5mil",
                                           "--thickness", "1oz",  "--er",  "4.4",  "--freq",   "2GHz"};
    // No --method is given, so this also relies on the field solver being the default.
    const CsvTable field = csv(with({"acm"}, pair));
    // (5mil reaches the solver as 5 * 0.001 in: equal to some 1e-16.)
    const auto same = [](double a, double b) { return std::fabs(a / b - 1) < 1e-12; };
    // The solver is given no frequency. The impedances below are compared with this static
    // solution as they stand, while the effective Er is first raised to 2 GHz.
    const auto solved =
        solver::solveMicrostripPair({.line = {.W = 0.005, .t = 0.00137, .h = 0.005, .er = 4.4}, .S = 0.005});
    ASSERT_TRUE(solved) << solved.refusal();
    EXPECT_PRED2(same, field.value("zodd_ohm"), solved->odd.z0);
    EXPECT_PRED2(same, field.value("zeven_ohm"), solved->even.z0);
    // The static Er_eff of each mode raised to 2 GHz by Kirschning and Jansen's law.
    EXPECT_PRED2(same, field.value("effective_er_odd"),
                 kirschningJansenDispersion(
                     {.erStatic = solved->odd.effectiveEr, .er = 4.4, .W = 0.005, .h = 0.005, .f = 2000}));
    // The z0_ohm column describes the same strip with no neighbour, so it is compared with the
    // single-line solver and not with either mode of the pair.
    EXPECT_PRED2(same, field.value("z0_ohm"),
                 solver::solveMicrostrip({.W = 0.005, .t = 0.00137, .h = 0.005, .er = 4.4})->z0);

    const CsvTable formula = csv(with({"acm", "--method", "formula"}, pair));
    const CoupledAnalysis a =
        coupledMicrostripAnalysis({.f = 2000, .h = 0.005, .t = 0.00137, .W = 0.005, .S = 0.005, .er = 4.4});
    EXPECT_PRED2(same, formula.value("zodd_ohm"), a.result.zOdd);
    EXPECT_PRED2(same, formula.value("effective_er_even"), a.result.erEven);
    EXPECT_PRED2(same, formula.value("z0_ohm"), a.result.zSingle);

    const CsvTable stripline = csv({"acs", "--method", "formula", "--width", "5mil", "--gap", "5mil",
                                    "--height", "6mil", "--thickness", "0.7mil", "--er", "4"});
    const CoupledAnalysis s =
        coupledStriplineAnalysis({.h = 0.006, .t = 0.0007, .W = 0.005, .S = 0.005, .er = 4});
    // The tolerance is scaled by the expected value, which makes it a relative one like that of
    // the checks above.
    EXPECT_NEAR(stripline.value("zeven_ohm"), s.result.zEven, 1e-12 * s.result.zEven);
    // A stripline lies wholly inside one dielectric here, so the effective Er of a mode is the Er
    // of the board itself, with no rounding to allow for.
    EXPECT_EQ(stripline.value("effective_er_odd"), 4);
    // The delay per length follows the mode's Er_eff: sqrt(4) / c per inch, in ps.
    EXPECT_NEAR(stripline.value("delay_odd_ps_per_in"), 2 * 0.0254 / 299792458.0 * 1e12, 1e-12);
}

// Scripts read these columns by name, so a renamed key is a break in the interface. The runs give
// no dimensions and so rest on the default inputs. The unit chosen by --units becomes the suffix
// of the length keys, and without it the suffix is "in".
TEST(PairColumns, TheSameKeyForTheSameQuantityInEverySubcommand) {
    const CsvTable single = csv({"am", "--units", "mm"});
    const CsvTable pair = csv({"acm", "--units", "mm"});
    // The inputs the single line has, the pair has by the same names, then its own.
    for (const char* key :
         {"width_mm", "er", "height_mm", "thickness_mm", "freq_mhz", "z0_ohm", "effective_er"}) {
        EXPECT_TRUE(single.has(key)) << key;
        EXPECT_TRUE(pair.has(key)) << key;
    }
    for (const char* key :
         {"gap_mm", "zodd_ohm", "zeven_ohm", "zdiff_ohm", "zcommon_ohm", "effective_er_odd",
          "effective_er_even", "coupling", "wavelength_odd_mm", "wavelength_even_mm", "delay_odd_ps_per_mm",
          "delay_even_ps_per_mm", "mask_thickness_mm", "mask_er", "method"})
        EXPECT_TRUE(pair.has(key)) << key;
    EXPECT_TRUE(csv({"acs"}).has("height_above_in"));
    // A design reports the dimension it solved under the input's own name, the target apart.
    const CsvTable width = csv(with({"dcm", "--gap", "0.2mm", "--zdiff", "90"}, microstripBoard));
    EXPECT_TRUE(width.has("width_in") && width.has("gap_in") && width.has("target_zdiff_ohm") &&
                width.has("zdiff_ohm"));
    // has() cannot show a repeated column, so the header is counted. A design could otherwise
    // print the solved width both as an input and as a result.
    EXPECT_EQ(std::count(width.header.begin(), width.header.end(), "width_in"), 1);
    EXPECT_EQ(std::count(width.header.begin(), width.header.end(), "zdiff_ohm"), 1);
    const CsvTable gap = csv(with({"dcs", "--width", "4mil", "--zdiff", "100"}, striplineBoard));
    // The tolerance columns take their stem from the dimension that was solved: with the width
    // given, they describe the gap.
    EXPECT_TRUE(gap.has("gap_in") && gap.has("gap_low_5pct_in") && !gap.has("width_low_5pct_in"));
}

// One design and the analysis that undoes it. The fields are kept as text because they go straight
// into command lines and column names. The two subcommands must belong to the same kind of line,
// and the solved dimension must be the one not given.
struct DesignCase {
    const char* design;
    const char* analysis;
    const char* given;  // "--gap" or "--width"
    const char* givenValue;
    // Written without dashes because it serves as a stem: "width" yields the option "--width" and
    // the columns "width_in" and "width_low_5pct_in".
    const char* solved;  // "width" or "gap"
    const char* zdiff;
    const char* method;
};

// Both kinds of line, both solved dimensions and both methods occur, though not in every
// combination. The targets must be reachable on the boards above, since csv() expects success.
const DesignCase designCases[] = {
    {"dcm", "acm", "--gap", "0.2mm", "width", "90", "field"},
    {"dcm", "acm", "--width", "0.15mm", "gap", "100", "field"},
    {"dcm", "acm", "--gap", "0.2mm", "width", "90", "formula"},
    {"dcs", "acs", "--gap", "0.15mm", "width", "100", "field"},
    {"dcs", "acs", "--width", "0.1mm", "gap", "85", "formula"},
};

std::vector<std::string> boardOf(const DesignCase& c) {
    // The std::string makes this a comparison of characters. Two const char pointers would be
    // compared by address.
    return c.design == std::string("dcm") ? microstripBoard : striplineBoard;
}

TEST(PairDesign, TheSolvedDimensionAnalysesBackToTheTarget) {
    for (const DesignCase& c : designCases) {
        SCOPED_TRACE(std::string(c.design) + " " + c.given + " " + c.method);
        const CsvTable d = csv(
            with({c.design, "--method", c.method, "--zdiff", c.zdiff, c.given, c.givenValue}, boardOf(c)));
        const double target = readDouble(c.zdiff);
        // This bounds the error of the search itself: for a 90 ohm target, at most 0.009 ohm.
        EXPECT_LE(std::fabs(d.value("zdiff_ohm") / target - 1), 1e-4);
        // The solved dimension, analysed: the same Zdiff.
        const std::string solved = d.text(std::string(c.solved) + "_in");
        const CsvTable a = csv(with(
            {c.analysis, "--method", c.method, c.given, c.givenValue, "--" + std::string(c.solved), solved},
            boardOf(c)));
        EXPECT_LE(std::fabs(a.value("zdiff_ohm") / target - 1), 1e-4);
        // Far tighter than the check against the target. The design must report the Zdiff of the
        // dimension it prints, not the target or the figure from an earlier step of its search.
        EXPECT_NEAR(a.value("zdiff_ohm"), d.value("zdiff_ohm"), 1e-9 * target);
    }
}

TEST(PairDesign, TheRangesKeepZdiffWithinFiveAndTenPercent) {
    for (const DesignCase& c : designCases) {
        SCOPED_TRACE(std::string(c.design) + " " + c.given + " " + c.method);
        const std::vector<std::string> arguments =
            with({c.design, "--method", c.method, "--zdiff", c.zdiff, c.given, c.givenValue}, boardOf(c));
        const CsvTable d = csv(arguments);
        const std::string s = c.solved;
        const double value = d.value(s + "_in");
        const double low5 = d.value(s + "_low_5pct_in"), high5 = d.value(s + "_high_5pct_in");
        const double low10 = d.value(s + "_low_10pct_in"), high10 = d.value(s + "_high_10pct_in");
        EXPECT_LT(low10, low5);
        EXPECT_LT(low5, value);
        EXPECT_LT(value, high5);
        // Not strict like the others, because both upper ends can stop at the same search limit.
        EXPECT_LE(high5, high10);
        // At each end of the 5 % range Zdiff is 5 % off (unless the end is the search's).
        const double target = readDouble(c.zdiff);
        const double h = readDouble(d.text("height_in"));
        for (const std::string& end : {s + "_low_5pct_in", s + "_high_5pct_in"}) {
            // An end at the limit of 100 h was cut off before Zdiff had moved by 5 %, so the check
            // below does not apply to it. The factor 99.99 leaves room for rounding: for a height
            // of 0.2 mm, ends from about 0.787 in are skipped.
            if (d.value(end) >= 99.99 * h) continue;
            const CsvTable a =
                csv(with({c.analysis, "--method", c.method, c.given, c.givenValue, "--" + s, d.text(end)},
                         boardOf(c)));
            // The absolute value serves both ends, since Zdiff is above the target at one and
            // below it at the other. It also serves both dimensions, as Zdiff falls with a wider
            // strip but rises with a wider gap. For 90 ohm the deviation must be 4.5 ohm, give or
            // take 0.018.
            EXPECT_NEAR(std::fabs(a.value("zdiff_ohm") / target - 1), 0.05, 2e-4);
        }
        // The same ranges in the text and JSON forms.
        const CliOutcome text = run(arguments);
        EXPECT_NE(text.out.find(s + "_low_5pct"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find(s + "_high_10pct"), std::string::npos) << text.out;
        std::vector<std::string> json = arguments;
        json.insert(json.end(), {"--format", "json"});
        const CliOutcome j = run(json);
        // The number is searched for as the text of the CSV cell, so the two formats must print
        // the same digits and not merely close values.
        EXPECT_NE(j.out.find("\"" + s + "_low_5pct_in\":{\"value\":" + d.text(s + "_low_5pct_in")),
                  std::string::npos)
            << j.out;
        EXPECT_NE(j.out.find("\"" + s + "_high_10pct_in\":{\"value\":" + d.text(s + "_high_10pct_in")),
                  std::string::npos)
            << j.out;
    }
}

// A refusal has a fixed form: exit status 2, nothing on standard output, and a single line on
// standard error that holds each of the listed fragments. The cases cover a missing or doubled
// dimension, and targets out of reach for both the field and the formula method.
TEST(PairDesign, RefusalsNameTheWidthOrTheGap) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> words;  // in the one line on standard error
    } cases[] = {
        {{"dcm", "--zdiff", "90"}, {"neither --width nor --gap", "exactly one"}},
        {{"dcs", "--zdiff", "90", "--width", "4mil", "--gap", "4mil"},
         {"both --width and --gap", "exactly one"}},
        {{"dcm", "--zdiff", "900", "--gap", "0.2mm", "--height", "0.2mm"},
         {"--zdiff 900", "no width between"}},
        {{"dcm", "--method", "formula", "--zdiff", "900", "--gap", "0.2mm", "--height", "0.2mm"},
         {"--zdiff 900", "no width from 0.001 h to 100 h"}},
        {{"dcs", "--zdiff", "300", "--width", "0.1mm", "--height", "0.2mm"},
         {"--zdiff 300", "no gap between"}},
        {{"dcs", "--method", "formula", "--zdiff", "500", "--width", "0.1mm", "--height", "0.2mm"},
         {"--zdiff 500", "no gap from 0.001 h to 100 h"}},
    };
    for (const auto& c : cases) {
        const CliOutcome outcome = run(c.arguments);
        SCOPED_TRACE(outcome.err);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        // Counting newlines proves that the message is one complete line, ended and not followed
        // by more.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
        for (const std::string& word : c.words) EXPECT_NE(outcome.err.find(word), std::string::npos) << word;
    }
    // In a sweep the case no width reaches has unknown figures under a warning; the others are
    // designed.
    const CsvTable sweep = csv(with({"dcm", "--zdiff", "90,900", "--gap", "0.2mm"}, microstripBoard));
    ASSERT_EQ(sweep.rows.size(), 2u);
    EXPECT_EQ(sweep.text("warning", 0), "");
    EXPECT_EQ(sweep.text("width_in", 1), "");
    EXPECT_EQ(sweep.text("warning", 1), "z0-too-high");
}

// Each kind of line is tried as analysis and as design. The option must be refused by name, since
// ignoring it would give figures for a different board.
TEST(PairMethod, TheFormulaRefusesTheMaskAndOffsetOptions) {
    const struct {
        std::vector<std::string> arguments;
        std::string option;
    } cases[] = {
        {{"acm", "--method", "formula", "--mask-thickness", "15um"}, "--mask-thickness"},
        {{"dcm", "--method", "formula", "--zdiff", "90", "--gap", "5mil", "--mask-er", "3.3"}, "--mask-er"},
        {{"acs", "--method", "formula", "--height-above", "8mil"}, "--height-above"},
        {{"dcs", "--method", "formula", "--zdiff", "90", "--gap", "5mil", "--er-above", "3.3"}, "--er-above"},
    };
    for (const auto& c : cases) {
        const CliOutcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.option;
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(c.option + " needs --method field"), std::string::npos) << outcome.err;
    }
    // The same as a column of the input.
    const CliOutcome input =
        run({"acm", "--method", "formula", "--input", "-"}, "width,mask-thickness\n5mil,15um\n");
    EXPECT_EQ(input.status, 2);
    EXPECT_NE(input.err.find("needs --method field"), std::string::npos) << input.err;
    // With the field method (the default) they are solved: a mask lowers Zodd and Zeven.
    const CsvTable bare = csv({"acm", "--width", "5mil", "--gap", "5mil", "--height", "5mil"});
    const CsvTable masked =
        csv({"acm", "--width", "5mil", "--gap", "5mil", "--height", "5mil", "--mask-thickness", "15um"});
    EXPECT_EQ(bare.text("method"), "field");
    // The mask replaces air above the strips with a dielectric, which raises the capacitance of
    // both modes and so lowers their impedances.
    EXPECT_LT(masked.value("zodd_ohm"), bare.value("zodd_ohm"));
    EXPECT_LT(masked.value("zeven_ohm"), bare.value("zeven_ohm"));
    // A pair has no screen to type into.
    EXPECT_EQ(run({"acm", "--as-typed"}).status, 2);
}

// Checks that the options for the upper layer default to the lower one, and that different values
// move the figures the right way.
TEST(PairMethod, AnOffsetStriplineTakesItsUpperDielectric) {
    const CsvTable centred =
        csv({"acs", "--width", "4mil", "--gap", "5mil", "--height", "5mil", "--er", "4"});
    const CsvTable same = csv({"acs", "--width", "4mil", "--gap", "5mil", "--height", "5mil", "--er", "4",
                               "--height-above", "5mil", "--er-above", "4"});
    // Exact equality, because spelling out the default values must lead to the very same
    // calculation.
    EXPECT_EQ(centred.value("zodd_ohm"), same.value("zodd_ohm"));
    const CsvTable offset = csv({"acs", "--width", "4mil", "--gap", "5mil", "--height", "5mil", "--er", "4",
                                 "--height-above", "10mil", "--er-above", "3"});
    // The upper plane is farther away and the upper Er is lower. Both reduce the capacitance, so
    // the impedance rises.
    EXPECT_GT(offset.value("zodd_ohm"), centred.value("zodd_ohm"));
    EXPECT_LT(offset.value("effective_er_odd"), 4);
    // The field lies partly in Er 4 and partly in Er 3, so the effective value must fall strictly
    // between them.
    EXPECT_GT(offset.value("effective_er_odd"), 3);
}

TEST(PairHelp, EachSubcommandListsItsOptions) {
    for (const char* subcommand : {"acm", "dcm", "acs", "dcs"}) {
        const CliOutcome outcome = run({subcommand, "--help"});
        EXPECT_EQ(outcome.status, 0);
        // At most 79 characters, so that no line wraps on a terminal of 80 columns.
        for (const std::string& line : outcome.lines()) EXPECT_LE(line.size(), 79u) << line;
        for (const char* part :
             {"--width LEN", "--gap LEN", "--er ER", "--height LEN", "--thickness LEN", "--freq F",
              "--method field", "--method formula", "Kirschning", "Cohn", "zdiff = 2 zodd",
              "zcommon = zeven / 2", "--format json", "--units U", "--input FILE", "Exit status"})
            EXPECT_NE(outcome.out.find(part), std::string::npos) << subcommand << ": " << part;
    }
    // The loop above looks for what the four help texts share. These lines look for options that
    // belong to particular subcommands, and for the long and short name in the general help.
    EXPECT_NE(run({"dcm", "--help"}).out.find("--zdiff Z"), std::string::npos);
    EXPECT_NE(run({"dcm", "--help"}).out.find("--mask-thickness LEN"), std::string::npos);
    EXPECT_NE(run({"acs", "--help"}).out.find("--height-above LEN"), std::string::npos);
    EXPECT_NE(run({"--help"}).out.find("design-coupled-stripline (dcs)"), std::string::npos);
}

}  // namespace

}  // namespace korvat
