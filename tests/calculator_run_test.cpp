/*
 * Checks that a calculator driven without a screen gives the same values, result lines, warnings
 * and report image as the interactive one. The first tests pin single figures and the field order.
 * The two random tests then compare paths fed with the same entries: values against typed texts,
 * and the run against the screen's own loop on scripted keys. State carries over from entry to
 * entry, so a step on one side needs its counterpart on the other before anything is compared.
 */
#include "screens/calculator_run.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/units.h"
#include "screens/screens.h"
#include "support/screen_devices.h"
#include "support/screen_text.h"

namespace korvat {

namespace {

// Stricter than ==: 0.0 and -0.0 differ here, and a NaN equals a NaN of the same bits. A lost sign
// or a last-digit difference therefore fails.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSameValues(const DesignValues& a, const DesignValues& b, const std::string& where) {
    // The members are listed by hand, so one added to DesignValues goes unchecked until it is
    // added here.
    for (double DesignValues::*member :
         {&DesignValues::er, &DesignValues::frequency, &DesignValues::dielectricThickness,
          &DesignValues::conductorThickness, &DesignValues::lineWidth, &DesignValues::z0})
        EXPECT_TRUE(sameBits(a.*member, b.*member)) << where << ": " << a.*member << " vs " << b.*member;
}

TEST(CalculatorRun, OpensAsTheScreenDoes) {
    const CalculatorRun run(CalculatorKind::analyzeMicrostrip, DesignValues{});
    EXPECT_DOUBLE_EQ(run.values().z0, 52.74435713926035);
    EXPECT_EQ(run.results().warning, Warning::none);
    EXPECT_TRUE(run.warningLines().empty());
    const std::vector<ShownResult> lines = run.resultLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].label, "      Z0 = ");
    EXPECT_EQ(lines[0].text, "52.7444");
    EXPECT_EQ(lines[2].text, "6283.885");
    EXPECT_EQ(lines[2].unit, " inches");
    EXPECT_EQ(lines[3].text, "15961.068");
    // The title with its two blanks takes 20 columns, so it begins at 40 - 10 = 30; that column is
    // itself a blank, which leaves 30 blanks before the first letter.
    EXPECT_EQ(run.reportImage().front(), std::string(30, ' ') + "Analyze Microstrip");
    EXPECT_EQ(run.reportImage().size(), 1u + 15);  // rows 1 and 5 to 19
}

TEST(CalculatorRun, TypedTextMeetsTheExitRuleAndTheWarningShows) {
    CalculatorRun run(CalculatorKind::analyzeMicrostrip, DesignValues{});
    // Field 0 of this kind is the line width. The exit rule lifts the 0 to 0.0001 as the field is
    // left, and the results follow without a separate call.
    run.enter(0, "0");
    EXPECT_EQ(run.values().lineWidth, 0.0001);
    EXPECT_EQ(run.results().warning, Warning::inaccurate);
    EXPECT_EQ(run.resultLines()[0].text, "242.7088");
    EXPECT_EQ(run.warningLines(),
              (std::vector<std::string_view>{"Results may be innaccurate due to the values chosen",
                                             "             for the width and/or thicknesses"}));
    const std::vector<std::string> image = run.reportImage();
    ASSERT_EQ(image.size(), 1u + 17);  // rows 1 and 5 to 21
    // Rows 2 to 4 are not in the image, so from index 1 on an index is its row minus 4: image[2]
    // is row 6, and image[17] below is row 21.
    EXPECT_EQ(image[2], std::string(24, ' ') + " Line width = 0.0001");
    EXPECT_EQ(image[17], "             for the width and/or thicknesses");
}

TEST(CalculatorRun, FieldsInScreenOrder) {
    const auto& fields = calculatorFields(CalculatorKind::designStripline);
    EXPECT_EQ(fields[0].value, &DesignValues::z0);
    EXPECT_EQ(fields[2].value, &DesignValues::dielectricThickness);
    EXPECT_EQ(fields[2].decimals, 5);
    EXPECT_EQ(fields[4].label, " Operating Freq (MHz) = ");
    EXPECT_EQ(calculatorFields(CalculatorKind::analyzeMicrostrip)[0].value, &DesignValues::lineWidth);
    EXPECT_EQ(calculatorTitle(CalculatorKind::analyzeStripline), "Analyze Stripline");
}

// A value set is stored as it is: no exit rule, no rounding, its sign kept.
TEST(CalculatorRun, ASetValueIsStoredAsItIs) {
    const struct {
        CalculatorKind kind;
        int field;
        double value;
    } cases[] = {
        {CalculatorKind::analyzeMicrostrip, 0, 0.123456789},
        {CalculatorKind::analyzeMicrostrip, 0, 0.00005},  // below the width's exit rule
        {CalculatorKind::analyzeMicrostrip, 1, 0},        // Er 0 would become 0.000001
        {CalculatorKind::designMicrostrip, 2, 0.0002},    // below 0.001
        {CalculatorKind::analyzeStripline, 0, -0.3},
    };
    for (const auto& c : cases) {
        CalculatorRun run(c.kind, DesignValues{});
        run.setValue(c.field, c.value);
        // Recalculating comes before the check, so that a rule applied while computing, and not
        // just one applied while storing, would show up.
        run.recalculate();
        EXPECT_TRUE(sameBits(run.values().*calculatorFields(c.kind)[static_cast<std::size_t>(c.field)].value,
                             c.value))
            << calculatorTitle(c.kind) << " field " << c.field << " " << c.value;
    }
}

// Random texts short enough to type into a field: digits with a point somewhere, a sign, an
// exponent, a unit; at most 17 significant digits, so that the text has one value. Among them
// the values where the fields' rules and roundings turn: thresholds and halves.
std::string randomText(std::mt19937& random, UnitKind unit) {
    static const char* const special[] = {"0",
                                          "0.0001",
                                          "0.00009999",
                                          "0.00005",
                                          "0.001",
                                          "0.0009999",
                                          "0.00099999999",
                                          "0.12345",
                                          "0.12355",
                                          "0.031245",
                                          "-0.00001",
                                          "-5",
                                          "1e-4",
                                          "9.99995e-5",
                                          "0.000001",
                                          "1e300",
                                          "1e-300",
                                          "12345678901234567",
                                          "0.1000000000000000",
                                          "2.5e-1",
                                          ".5",
                                          "5.",
                                          "0.00000049999999"};
    std::string text;
    const unsigned form = random() % 4;
    if (form == 0) {
        text = special[random() % std::size(special)];
    } else if (form == 1) {
        // A random double, as the shortest text that reads back as it (when short enough).
        const double value = std::pow(10.0, std::uniform_real_distribution<double>(-6, 4)(random));
        // to_chars writes no terminating zero, so the text is taken up to the returned pointer.
        // The shortest form of a double needs at most 24 characters, well within 40.
        char digits[40];
        text.assign(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    } else {
        if (random() % 6 == 0) text += '-';
        const int digits = 1 + static_cast<int>(random() % 17);
        // The point may fall at 0 to digits. With the digits 123, 0 gives .123 and 1 gives 1.23,
        // while 3 is not reached by the loop and leaves 123 without a point.
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int i = 0; i < digits; ++i) {
            if (i == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        // Exponents run from -8 to 4. The cast comes before the subtraction, since an unsigned
        // remainder below 8 would wrap round.
        if (random() % 4 == 0) text += "e" + std::to_string(static_cast<int>(random() % 13) - 8);
    }
    if (unit == UnitKind::length && random() % 3 == 0) {
        static const char* const units[] = {"mm", "mil", "um", "cm", "in"};
        text += units[random() % std::size(units)];
    } else if (unit == UnitKind::frequency && random() % 3 == 0) {
        static const char* const units[] = {"GHz", "kHz", "Hz"};
        text += units[random() % std::size(units)];
    } else if (unit == UnitKind::conductorThickness && random() % 4 == 0) {
        text += "oz";
    }
    // The cut can fall inside the exponent or the unit: a sign, 17 digits and a point are 19
    // characters, so of e-8 just the e is left. A text that no longer reads takes the caller's
    // branch for refused readings.
    return text.substr(0, 20);
}

// The value path and the typing path: the same entries, once as values (what the command line
// hands the seam) and once as texts typed key by key, store bit-identical values and give the
// same report image.
TEST(CalculatorRun, AValueEnteredIsWhatTypingItsTextDoes) {
    // The fixed seed repeats the sequence from run to run. All draws come from this one generator,
    // so a draw added or moved changes the trials after it.
    std::mt19937 random(23);
    int compared = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const CalculatorKind kind = calculatorKinds[random() % calculatorKinds.size()];
        CalculatorRun typed(kind, DesignValues{});
        CalculatorRun valued(kind, DesignValues{});
        std::string where = std::string(calculatorTitle(kind));
        const int entries = 1 + static_cast<int>(random() % 5);
        for (int e = 0; e < entries; ++e) {
            const int index = static_cast<int>(random() % 5);
            const FieldInfo& field = calculatorFields(kind)[static_cast<std::size_t>(index)];
            const std::string text = randomText(random, field.unit);
            const QuantityReading reading = readQuantity(text, field.unit);
            where += " [" + std::to_string(index) + "] \"" + text + "\"";
            if (!reading.ok) {
                // No value to hand over: the field is left as it is on both.
                typed.enter(index, "");
                valued.leaveAsItIs(index);
                continue;
            }
            typed.enter(index, text);
            valued.enterValue(index, screenValue(reading));
            ++compared;
        }
        expectSameValues(typed.values(), valued.values(), where);
        // Stops at the first differing image and shows all the entries so far: they build on each
        // other, so the last one alone may not reproduce the difference.
        ASSERT_EQ(typed.reportImage(), valued.reportImage()) << where;
    }
    // Refused texts compare nothing. Of about 9000 entries (3000 trials of 1 to 5) more than 5000
    // must have been readable, or the test has lost its substance.
    EXPECT_GT(compared, 5000);
}

// The screen and the run side by side: the same entries, typed as keys on the screen, must leave
// the same values, result lines and report image.
struct Rig : ScreenDevices {
    Rig() : ScreenDevices("run") {}
    // The report's image rows.
    std::vector<std::string> reportedImage() const { return reportBlock(printFileLines(printed())); }
};

const char* const typedTexts[] = {
    "",
    "0",
    "-5",
    "0.00009",
    "1e-4",
    "abc",
    "1.5%",
    "1e400",
    "&HFF",
    "3 . 2",
    "0.0625",
    "0.03125",
    "123456789012345678901234",
    "-0.0001",
    "75",
    "200",
    ".5",
    "1D3",
    "0.0011",
    "1e8",
    "0.5",
    "9999999",
    "0.000001",
    "-1e-9",
    "12.3456789",
};

TEST(CalculatorRun, AgreesWithTheScreen) {
    std::mt19937 random(18);
    for (CalculatorKind kind : calculatorKinds) {
        for (int trial = 0; trial < 40; ++trial) {
            Rig rig;
            DesignValues screenValues;
            CalculatorRun run(kind, DesignValues{});
            int index = 0;
            std::string where = std::string(calculatorTitle(kind)) + " trial " + std::to_string(trial);
            const int entries = 1 + static_cast<int>(random() % 6);
            for (int e = 0; e < entries; ++e) {
                const int target = static_cast<int>(random() % 5);
                // Walks down to the target, wrapping after field 4: from 3 to 1 takes three
                // presses, leaving 3, 4 and 0. Nothing is typed in the fields passed, which the
                // run mirrors with empty entries.
                for (; index != target; index = (index + 1) % 5) {
                    rig.keyboard.press(scan::down);
                    run.enter(index, "");
                }
                const char* typed = typedTexts[random() % std::size(typedTexts)];
                rig.keyboard.type(typed);
                rig.keyboard.push(Key::character(keyEnter));
                run.enter(index, typed);
                // Enter moves the screen on to the next field, and index must follow or the later
                // presses would reach the wrong one.
                index = (index + 1) % 5;
                where += std::string(" [") + std::to_string(target) + "] \"" + typed + "\"";
            }
            rig.keyboard.press(scan::f10);
            rig.keyboard.push(Key::character(' '));
            // F10 also leaves the field the cursor is in, so the run needs an empty entry there
            // before the two are compared.
            run.enter(index, "");
            // The screen loop starts here and reads the keys queued above. It ends by running out
            // of them, so the exception is the expected end and not a failure.
            EXPECT_THROW(runCalculator(rig.devices, screenValues, kind), EndOfScript);
            expectSameValues(screenValues, run.values(), where);
            // Guards against a missing or nearly empty report, and stops before the comparison.
            ASSERT_GT(rig.reportedImage().size(), 10u) << where;
            EXPECT_EQ(rig.reportedImage(), run.reportImage()) << where;
            // Each result line is its row of the screen.
            const std::vector<ShownResult> lines = run.resultLines();
            for (const ShownResult& line : lines) {
                const std::string shown = std::string(line.label) + line.text + std::string(line.unit);
                bool found = false;
                // The order and the exact row are not checked here, just that some result row ends
                // with the line; ends_with allows for whatever stands to its left.
                for (int row = 13; row <= 19; ++row)
                    found = found || rowText(rig.console, row).ends_with(shown);
                EXPECT_TRUE(found) << where << ": " << shown;
                EXPECT_EQ(line.unknown, line.text == "?");
            }
            for (std::string_view line : run.warningLines()) {
                const bool found =
                    rowText(rig.console, 20).ends_with(line) || rowText(rig.console, 21).ends_with(line);
                EXPECT_TRUE(found) << where << ": " << line;
            }
        }
    }
}

}  // namespace

}  // namespace korvat
