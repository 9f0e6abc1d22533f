/*
 * Runs whole calculator visits on a console model with a scripted keyboard, then checks screen
 * rows, stored values and the printed report. Keys are queued first and consumed by a run, which
 * ends either when the screen returns or when the script is used up. The stored values and the
 * report outlast a run, so a test can make several visits and see what one leaves for the next.
 * Parameter tables cover the limits, the refusals, and the rows and values after editing. In the
 * report, a line's index equals its screen row from row 5 on, as long as it is the first block in
 * the file.
 */
#include "screens/screens.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/param_name.h"
#include "support/screen_devices.h"
#include "support/screen_text.h"
#include "support/soak_keyboard.h"

namespace korvat {

namespace {

// One calculator visit on the console model, driven by scripted keys.
struct ScreenRig : ::testing::Test, ScreenDevices {
    // Shared by all runs of a test, which is how a width designed on one screen reaches another.
    // GoogleTest builds a new fixture for every test, so nothing carries over between tests.
    DesignValues values;

    ScreenRig() : ScreenDevices("screens") {}

    using Screen = CalculatorKind;

    // Runs the screen until the keys run out (it is then waiting in a field); true when it returned.
    bool run(Screen screen) {
        // The exception unwinds out of the calculator at the point where it asked for one key too
        // many. Screen, values and report stay as they were at that moment, and that is what the
        // tests inspect. Another exception is not caught here and fails the test.
        try {
            runCalculator(devices, values, screen);
            return true;
        } catch (const EndOfScript&) {
            return false;
        }
    }
    // Types a value over the current field and leaves it with Enter.
    void enter(std::string_view text) {
        // This only queues the keys; nothing is stored or drawn until the next run.
        keyboard.type(text);
        keyboard.push(Key::character(keyEnter));
    }
    // Takes keys in written form, with special keys in braces, such as "{F10}{Sp}".
    void script(std::string_view keys) {
        for (Key key : keysOf(keys)) keyboard.push(key);
    }
    // A visit starts on field 0, so this many presses from the start lead to the field with that
    // index; beyond field 4 the index wraps.
    void down(int times) {
        for (int i = 0; i < times; ++i) keyboard.press(scan::down);
    }
    // Rows count from 1; the five input fields, 0 to 4, stand in rows 6 to 10.
    std::string row(int r) const { return rowText(console, r); }
    std::vector<std::string> reportLines() const { return printFileLines(printed()); }
};

// Builds the expected text of a row that starts in the given column: column 34 puts 33 blanks in
// front. The column must be at least 1, because 0 would turn into a huge length and throw.
std::string at(int column, std::string_view text) { return std::string(column - 1, ' ') + std::string(text); }

using AnalyzeMicrostrip = ScreenRig;

// With no keys queued, the run draws everything, calculates once and stops in field 0. The
// centimetre row is the inch row times 2.54: 6283.885 gives 15961.068. Rows 20 and 21 are kept for
// the warning and stay empty here.
TEST_F(AnalyzeMicrostrip, FirstPassFromTheStartUpValues) {
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(row(1), at(30, " Analyze Microstrip"));
    EXPECT_EQ(row(3), " *" + std::string(14, ' ') + "The Width of the Microstrip Conductor (inches)" +
                          std::string(16, ' ') + "*");
    EXPECT_EQ(row(6), at(25, " Line width =") + " 0.1");
    EXPECT_EQ(row(7), at(34, "Er = 4.8"));
    EXPECT_EQ(row(8), at(16, "Dielectric Thickness = 0.0625"));
    EXPECT_EQ(row(9), at(16, " Conductor Thickness = 0.001"));
    EXPECT_EQ(row(10), at(15, " Operating Freq (MHz) = 1"));
    EXPECT_EQ(row(13), at(20, "Calculated Values:"));
    EXPECT_EQ(row(15), at(20, "      Z0 = 52.7444"));
    EXPECT_EQ(row(16), at(16, "Effective Er = 3.533"));
    EXPECT_EQ(row(17), at(20, "   Lamda = 6283.885 inches"));
    EXPECT_EQ(row(18), at(31, "15961.068 cm"));
    EXPECT_EQ(row(20), "");
    EXPECT_EQ(row(21), "");
    EXPECT_EQ(row(23), at(20, "Press F9 to Calc and Stay on the Same Line"));
    EXPECT_EQ(row(24), at(20, "Press F10 to Save These Results to a File"));
    EXPECT_EQ(row(25), at(20, "Press Esc to Exit to the Main Menu"));
    EXPECT_EQ(console.cell(13, 20).fg, 15);
    EXPECT_EQ(console.cell(15, 31).fg, 7);
    EXPECT_EQ(console.cell(15, 31).bg, 1);
    EXPECT_EQ(console.cursorRow(), 6);
    EXPECT_EQ(console.cursorColumn(), 39);  // the editor is waiting at the start of field 0
    // The stored result keeps its full precision; only the text on row 15 is rounded to 52.7444.
    EXPECT_DOUBLE_EQ(values.z0, 52.74435713926035);
}

// Enter stores the text, redraws the field in its resting form and opens the next one, so the
// script ends with Er under the editor.
TEST_F(AnalyzeMicrostrip, LeavingAFieldRedrawsItAtRestWithItsTail) {
    enter("0.05");
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(row(6), at(25, " Line width = 0.05"));
    EXPECT_EQ(row(7), at(34, "Er =") + " 4.8");  // now editing Er
    EXPECT_DOUBLE_EQ(values.lineWidth, 0.05);
    EXPECT_EQ(console.cell(7, 39).bg, 1);
}

// A typed 0 is replaced by 0.0001, which is itself small enough to bring up the warning. Only the
// word WARNING, from column 4, has foreground 31; the message from column 14 is back to 7.
TEST_F(AnalyzeMicrostrip, ZeroWidthBecomesTheSmallestAndWarns) {
    enter("0");
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_DOUBLE_EQ(values.lineWidth, 0.0001);
    EXPECT_EQ(row(6), at(25, " Line width = 0.0001"));
    EXPECT_EQ(row(20), "   WARNING:  Results may be innaccurate due to the values chosen");
    EXPECT_EQ(row(21), "             for the width and/or thicknesses");
    EXPECT_EQ(console.cell(20, 4).fg, 31);
    EXPECT_EQ(console.cell(20, 14).fg, 7);
}

struct ThresholdCase {
    // Index from the top of the screen, 0 for the width to 4 for the frequency.
    int field;
    const char* typed;
    double stored;
    // Whether row 20 must hold a text after the value is entered.
    bool warning;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
    // The order must follow the field index, since it picks the name shown for a case.
    static constexpr const char* fields[] = {"width", "er", "height", "thickness", "freq"};
    *os << fields[c.field] << " " << c.typed;
}

class AnalyzeMicrostripThresholds : public ScreenRig, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(AnalyzeMicrostripThresholds, ExitRulesAndWarning) {
    const ThresholdCase& k = GetParam();
    down(k.field);
    enter(k.typed);
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    // Maps the field index to the stored value, so its order has to match the order of the fields
    // on the screen.
    const double DesignValues::*member[] = {&DesignValues::lineWidth, &DesignValues::er,
                                            &DesignValues::dielectricThickness,
                                            &DesignValues::conductorThickness, &DesignValues::frequency};
    EXPECT_DOUBLE_EQ(values.*member[k.field], k.stored);
    EXPECT_EQ(row(20).empty(), !k.warning) << row(20);
}

// Each limit is tested on both sides: width 0.001 still warns and 0.0011 does not. Typed values
// are rounded to four decimals before the check, so thickness 0.00009 becomes 0.0001 and passes
// without a warning. A width of -5 keeps its magnitude, and "abc" counts as 0 and so becomes the
// smallest Er.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyzeMicrostripThresholds,
    ::testing::Values(ThresholdCase{0, "0.0001", 0.0001, true}, ThresholdCase{0, "0.00009", 0.0001, true},
                      ThresholdCase{0, "0.001", 0.001, true}, ThresholdCase{0, "0.0011", 0.0011, false},
                      ThresholdCase{0, "-5", 5, false}, ThresholdCase{1, "0", 0.000001, false},
                      ThresholdCase{2, "0", 0.000001, true}, ThresholdCase{2, "0.001", 0.001, true},
                      ThresholdCase{3, "0", 0.000001, true}, ThresholdCase{3, "0.0001", 0.0001, false},
                      ThresholdCase{3, "0.00009", 0.0001, false}, ThresholdCase{4, "0", 0.000001, false},
                      ThresholdCase{1, "abc", 0.000001, false}),
    PrintedName());

// The row shows 0.0001, yet the warning appears, because the check uses the stored 0.00009. Typing
// the same number gives no warning, since it is then rounded first.
TEST_F(AnalyzeMicrostrip, SharedConductorBelowATenThousandthWarns) {
    values.conductorThickness = 0.00009;  // fields 1 to 4 are not rounded at entry
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(row(9), at(16, " Conductor Thickness = 0.0001"));
    EXPECT_EQ(row(20), "   WARNING:  Results may be innaccurate due to the values chosen");
}

// 1e400 lies beyond the largest double, about 1.8e308, and the percent sign belongs to no number.
// Such texts are dropped, unlike "abc", which counts as 0. Z0 is still that of the start-up
// values.
TEST_F(AnalyzeMicrostrip, UnreadableTextKeepsTheFieldsValue) {
    down(1);
    enter("1.5%");
    down(1);
    enter("1e400");
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_DOUBLE_EQ(values.er, 4.8);
    EXPECT_DOUBLE_EQ(values.dielectricThickness, 0.0625);
    EXPECT_EQ(row(7), at(34, "Er = 4.8"));
    EXPECT_EQ(row(15), at(20, "      Z0 = 52.7444"));
}

TEST_F(AnalyzeMicrostrip, LongTypedTextLeavesNoTraceBehindTheRoundedValue) {
    struct Case {
        int field;
        const char* typed;  // 20 characters, up to the editor's last column, 58
        // Start of the field's label, which is followed by the value in column 39.
        int column;
        const char* atRest;
    };
    const Case cases[] = {
        {2, "0.06250000000000000", 16, "Dielectric Thickness = 0.0625"},
        // Value and tail end at column 57: only column 58 is left to blank.
        {4, "10000000.12344444449", 15, " Operating Freq (MHz) = 10000000.1234"},
    };
    // Values persist from one case to the next, but each visit starts again on field 0, so the
    // presses are counted from the top. Field 2 is checked on row 8.
    for (const auto& c : cases) {
        down(c.field);
        enter(c.typed);
        EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));  // a fresh visit for each case
        EXPECT_EQ(row(6 + c.field), at(c.column, c.atRest)) << c.typed;
    }
}

// Up from field 0 leads to field 4, and the help box follows the field. The second run is a new
// visit that starts on field 0 again, so its Up and Down cross the edge in both directions.
TEST_F(AnalyzeMicrostrip, FieldIndexWrapsBothWays) {
    keyboard.press(scan::up);
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(row(10), at(15, " Operating Freq (MHz) =") + " 1");
    EXPECT_EQ(textAt(console, 3, 25, 30), "The Operating Frequency in MHz");
    // Up to the last field, then Down past it: back on the first.
    keyboard.press(scan::up);
    keyboard.press(scan::down);
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(row(6), at(25, " Line width =") + " 0.1");
    EXPECT_EQ(textAt(console, 3, 17, 46), "The Width of the Microstrip Conductor (inches)");
}

TEST_F(AnalyzeMicrostrip, EnterOnTheLastFieldGoesBackToTheFirst) {
    down(4);
    keyboard.push(Key::character(keyEnter));
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(row(6), at(25, " Line width =") + " 0.1");
}

// Esc stores the open field before leaving, without an Enter. The run returns true, and the title
// and result rows are empty because the screen has been cleared.
TEST_F(AnalyzeMicrostrip, EscStoresTheTypedValueAndReturns) {
    down(1);
    keyboard.type("3.2");
    keyboard.push(Key::character(keyEsc));
    EXPECT_TRUE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_DOUBLE_EQ(values.er, 3.2);
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(15), "");
}

// The width is the field that is cleaned up as soon as the screen opens: the sign is dropped and
// 0.123456 is rounded to four decimals, 0.1235. No key is needed for this.
TEST_F(AnalyzeMicrostrip, NegativeWidthAtEntryIsShownAndStoredAsItsRoundedMagnitude) {
    values.lineWidth = -0.123456;
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_DOUBLE_EQ(values.lineWidth, 0.1235);
}

// F9 stores the typed text itself, so the new Z0 already belongs to width 0.05.
TEST_F(AnalyzeMicrostrip, F9RecalculatesAndStays) {
    keyboard.type("0.05");
    keyboard.press(scan::f9);
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(row(6), at(25, " Line width =") + " 0.05");
    EXPECT_EQ(row(15), at(20, "      Z0 = 74.5363"));
}

TEST_F(AnalyzeMicrostrip, F10AppendsNineteenRowsAndShowsTheNotice) {
    keyboard.press(scan::f10);
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(console.activePage(), 1);
    keyboard.push(Key::character(' '));
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));  // a fresh visit: the file keeps its block
    const std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 4u + 1 + 15 + 3);
    EXPECT_EQ(lines[0], "Veltrona Transmission Line Design");
    EXPECT_EQ(lines[1], "10-21-2001");
    EXPECT_EQ(lines[2], "14:03:08");
    EXPECT_EQ(lines[4], at(30, " Analyze Microstrip"));
    EXPECT_EQ(lines[6], at(25, " Line width = 0.1"));
    EXPECT_EQ(lines[18], at(31, "15961.068 cm"));
    EXPECT_EQ(lines[19], "");  // row 19
    EXPECT_EQ(lines[21], std::string(46, '='));
}

// With a warning the block reaches down to row 21, two lines more than without. The blank
// dismisses the notice and brings page 0 back.
TEST_F(AnalyzeMicrostrip, ReportWithTheWarningHoldsBothWarningLines) {
    keyboard.type("0");
    keyboard.press(scan::f10);
    keyboard.push(Key::character(' '));
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(console.activePage(), 0);
    const std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 4u + 1 + 17 + 3);
    EXPECT_EQ(lines[21], "             for the width and/or thicknesses");
}

using DesignMicrostrip = ScreenRig;

TEST_F(DesignMicrostrip, FirstPassFromTheStartUpValues) {
    EXPECT_FALSE(run(CalculatorKind::designMicrostrip));
    EXPECT_EQ(row(1), at(30, " Design Microstrip"));
    EXPECT_EQ(textAt(console, 3, 27, 26), "The Desired Line Impedance");
    EXPECT_EQ(row(6), at(33, " Z0 =") + " 50");
    // The first drawing writes this label with a small d. Leaving the field redraws it with a
    // capital, which tells the tests whether the field has been visited.
    EXPECT_EQ(row(8), at(16, "dielectric Thickness = 0.0625"));
    EXPECT_EQ(row(15), at(18, "Line Width = 0.1097 inches"));
    // Calculated from the unrounded width: 0.109742 times 2.54 is 0.278745, shown as 0.2787. The
    // shown 0.1097 would have given 0.2786.
    EXPECT_EQ(row(16), at(31, "0.2787 cm"));
    EXPECT_EQ(row(17), at(16, "Effective Er = 3.559"));
    EXPECT_EQ(row(18), at(20, "   Lamda = 6260.582 inches"));
    EXPECT_EQ(row(19), at(31, "15901.878 cm"));
    EXPECT_EQ(row(21), "");
    EXPECT_NEAR(values.lineWidth, 0.109742, 5e-7);
}

struct DesignCase {
    const char* z0;
    // Empty where the design is refused; the test does not read it then.
    const char* width;
    bool tooHigh;
};

void PrintTo(const DesignCase& c, std::ostream* os) { *os << "Z0 " << c.z0; }

class DesignMicrostripImpedances : public ScreenRig, public ::testing::WithParamInterface<DesignCase> {};

TEST_P(DesignMicrostripImpedances, WidthOrTooHigh) {
    enter(GetParam().z0);
    EXPECT_FALSE(run(CalculatorKind::designMicrostrip));
    // A refused design shows question marks in place of each result checked here, and the warning
    // stands on row 21, because the results reach down to row 19.
    if (GetParam().tooHigh) {
        EXPECT_EQ(row(15), at(18, "Line Width = ? inches"));
        EXPECT_EQ(row(16), at(31, "? cm"));
        EXPECT_EQ(row(17), at(16, "Effective Er = ?"));
        EXPECT_EQ(row(19), at(31, "? cm"));
        EXPECT_EQ(row(21), "   WARNING:  Specified Z0 is Too High");
        EXPECT_EQ(console.cell(21, 4).fg, 31);
    } else {
        EXPECT_EQ(row(15), at(18, "Line Width = ") + GetParam().width + " inches");
        EXPECT_EQ(row(21), "");
    }
}

// The refusal sets in between 173.5 and 173.8, so the two cases hold the limit from both sides.
INSTANTIATE_TEST_SUITE_P(Cases, DesignMicrostripImpedances,
                         ::testing::Values(DesignCase{"172", "0.0019", false},
                                           DesignCase{"173.5", "0.0018", false},  // check 69.4
                                           DesignCase{"173.8", "", true},         // check 70.2
                                           DesignCase{"174", "", true}, DesignCase{"100", "0.0229", false},
                                           DesignCase{"100000", "", true}),
                         PrintedName());

// The impedance stays at 50 and only the conductor is thickened to 0.05, yet the same warning text
// appears. F10 then saves from the last field, so the report holds the refused results too.
TEST_F(DesignMicrostrip, ThickStripShowsQuestionMarksAndTheTooHighWarningInTheReport) {
    down(3);
    enter("0.05");
    keyboard.press(scan::f10);
    keyboard.push(Key::character(' '));
    EXPECT_FALSE(run(CalculatorKind::designMicrostrip));
    EXPECT_EQ(row(15), at(18, "Line Width = ? inches"));
    EXPECT_EQ(row(17), at(16, "Effective Er = ?"));
    EXPECT_EQ(row(21), "   WARNING:  Specified Z0 is Too High");
    const std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 4u + 1 + 17 + 3);  // rows 1 and 5 to 21
    EXPECT_EQ(lines[21], "   WARNING:  Specified Z0 is Too High");
}

// The width in centimetres takes row 16, so the wavelength ends one row lower than in the
// analysis, on 19 instead of 18.
TEST_F(DesignMicrostrip, ReportWithoutWarningHoldsTheCentimetreWavelength) {
    keyboard.press(scan::f10);
    keyboard.push(Key::character(' '));
    EXPECT_FALSE(run(CalculatorKind::designMicrostrip));
    const std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 4u + 1 + 15 + 3);  // rows 1 and 5 to 19
    EXPECT_EQ(lines[19], at(31, "15901.878 cm"));
}

// A negative impedance becomes the minimum 0.001 and does not keep its magnitude as a line width
// does. After the first Enter the editor is in field 1, so one Down reaches the dielectric in
// field 2.
TEST_F(DesignMicrostrip, ExitRulesForImpedanceAndDielectric) {
    enter("-3");
    down(1);
    enter("0.0004");
    EXPECT_FALSE(run(CalculatorKind::designMicrostrip));
    EXPECT_DOUBLE_EQ(values.z0, 0.001);
    EXPECT_DOUBLE_EQ(values.dielectricThickness, 0.001);
    EXPECT_EQ(row(8), at(16, "Dielectric Thickness = 0.001"));
}

TEST_F(DesignMicrostrip, ThinDielectricIsRaisedAtEntry) {
    values.dielectricThickness = 0.0005;
    EXPECT_FALSE(run(CalculatorKind::designMicrostrip));
    // The minimum applied on entry is the float 0.001f, about 0.00100000004750 as a double.
    // EXPECT_DOUBLE_EQ allows only four units in the last place, so the plain double 0.001 would
    // not match.
    EXPECT_DOUBLE_EQ(values.dielectricThickness, static_cast<double>(0.001f));
    EXPECT_EQ(row(8), at(16, "dielectric Thickness = 0.001"));
}

// The analysis rounds the width it takes over from 0.109742 to 0.1097. The slightly narrower strip
// gives 50.0101 and not exactly 50.
TEST_F(DesignMicrostrip, DesignedWidthAnalysesBackToTheWantedImpedance) {
    keyboard.push(Key::character(keyEsc));
    EXPECT_TRUE(run(CalculatorKind::designMicrostrip));
    EXPECT_FALSE(run(CalculatorKind::analyzeMicrostrip));
    EXPECT_EQ(row(6), at(25, " Line width =") + " 0.1097");
    EXPECT_EQ(row(15), at(20, "      Z0 = 50.0101"));
}

// Effective Er 0.5000000045 (Z0 50) and 0.50000000007 (Z0 10) against Er 0.5: above by a few
// parts in a billion, and by 7e-11, still refused.
TEST_F(DesignMicrostrip, EffectiveErAboveErByTheSmallestAmountIsRefused) {
    struct Case {
        double z0, er;
        bool refused;
    };
    // The last case uses the ordinary Er of 4.8 and must pass, which shows that the refusal does
    // not come from the high frequency.
    for (const Case c : {Case{50, 0.5, true}, Case{10, 0.5, true}, Case{50, 4.8, false}}) {
        SCOPED_TRACE("Z0 " + std::to_string(c.z0));
        // Starts each case from fresh values, so that nothing calculated in the previous one can
        // influence it.
        values = DesignValues{};
        values.z0 = c.z0;
        values.er = c.er;
        values.frequency = 1e8;
        EXPECT_FALSE(run(CalculatorKind::designMicrostrip));
        EXPECT_EQ(row(21) == "   WARNING:  Specified Z0 is Too High", c.refused) << c.er << ": " << row(21);
        EXPECT_EQ(row(15) == at(18, "Line Width = ? inches"), c.refused) << c.er << ": " << row(15);
    }
}

// The dielectric thickness is the one field with five decimals, on every calculator.
TEST_F(ScreenRig, DielectricThicknessKeepsFiveDecimals) {
    // 0.03125 is 1/32 and exact in binary, so EXPECT_EQ can compare it directly. Rounding to four
    // decimals would lose the last digit.
    for (CalculatorKind kind : calculatorKinds) {
        values = DesignValues{};
        down(2);
        enter("0.03125");
        EXPECT_FALSE(run(kind));
        EXPECT_EQ(values.dielectricThickness, 0.03125) << calculatorTitle(kind);
        EXPECT_EQ(row(8), at(16, "Dielectric Thickness = 0.03125")) << calculatorTitle(kind);
    }
}

using AnalyzeStripline = ScreenRig;

// The heading and results start one row lower than in the microstrip analysis, and there is no
// effective Er row. The wavelength in centimetres still ends on row 18.
TEST_F(AnalyzeStripline, FirstPassFromTheStartUpValues) {
    EXPECT_FALSE(run(CalculatorKind::analyzeStripline));
    EXPECT_EQ(row(1), at(30, " Analyze Stripline"));
    EXPECT_EQ(textAt(console, 3, 18, 45), "The Width of the Stripline Conductor (Inches)");
    EXPECT_EQ(row(8), at(16, "dielectric Thickness = 0.0625"));
    EXPECT_EQ(row(13), "");
    EXPECT_EQ(row(14), at(20, "Calculated Values:"));
    EXPECT_EQ(row(16), at(20, "      Z0 = 34.199"));
    EXPECT_EQ(row(17), at(20, "   Lamda = 5390.97 inches"));
    EXPECT_EQ(row(18), at(31, "13693.064 cm"));
    EXPECT_EQ(row(20), "");
}

// Unlike the microstrip analysis, which replaces a typed 0 by 0.0001, this screen accepts it and
// calculates an impedance.
TEST_F(AnalyzeStripline, ZeroWidthIsKept) {
    enter("0");
    EXPECT_FALSE(run(CalculatorKind::analyzeStripline));
    EXPECT_EQ(values.lineWidth, 0.0);
    EXPECT_EQ(row(16), at(20, "      Z0 = 124.639"));
}

// The first Enter moves from the dielectric to the conductor, so the same text goes into fields 2
// and 3. The block then holds row 1 and rows 5 to 21.
TEST_F(AnalyzeStripline, ThickConductorWarnsAndReportsTwentyOneRows) {
    down(2);
    enter("0.01");
    enter("0.01");
    keyboard.press(scan::f10);
    keyboard.push(Key::character(' '));
    EXPECT_FALSE(run(CalculatorKind::analyzeStripline));
    EXPECT_EQ(row(8), at(16, "Dielectric Thickness = 0.01"));
    EXPECT_EQ(row(16), at(20, "      Z0 = 7.367"));
    EXPECT_EQ(row(20), "   WARNING:  Results may be innaccurate due to the values chosen");
    EXPECT_EQ(row(21), "             for the dielectric and/or conductor thickness.");
    ASSERT_EQ(reportLines().size(), 4u + 1 + 17 + 3);
}

// Rows 5 to 18 make 14 lines, so the block stops right after the centimetre wavelength.
TEST_F(AnalyzeStripline, ReportWithoutWarningEndsWithRowEighteen) {
    keyboard.press(scan::f10);
    keyboard.push(Key::character(' '));
    EXPECT_FALSE(run(CalculatorKind::analyzeStripline));
    const std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), 4u + 1 + 14 + 3);
    EXPECT_EQ(lines[18], at(31, "13693.064 cm"));
}

using DesignStripline = ScreenRig;

TEST_F(DesignStripline, FirstPassFromTheStartUpValues) {
    EXPECT_FALSE(run(CalculatorKind::designStripline));
    EXPECT_EQ(row(1), at(31, " Design Stripline"));
    EXPECT_EQ(row(6), at(33, " Z0 =") + " 50");
    EXPECT_EQ(row(15), at(18, "Line Width = 0.0503 inches"));
    EXPECT_EQ(row(16), at(31, "0.1278 cm"));
    EXPECT_EQ(row(17), at(20, "   Lamda = 5390.97 inches"));
    EXPECT_EQ(row(18), at(31, "13693.064 cm"));
    // The tolerance is half a unit of the last digit given.
    EXPECT_NEAR(values.lineWidth, 0.0503097, 5e-8);
}

struct StriplineDesignCase {
    const char* z0;
    const char* width;
    // Trailing zeros are dropped in the shown text: 0.0067 inches is 0.0170 cm and appears as
    // 0.017.
    const char* centimetres;
};

void PrintTo(const StriplineDesignCase& c, std::ostream* os) { *os << "Z0 " << c.z0; }

class DesignStriplineImpedances : public ScreenRig,
                                  public ::testing::WithParamInterface<StriplineDesignCase> {};

TEST_P(DesignStriplineImpedances, WidthAndCentimetres) {
    enter(GetParam().z0);
    EXPECT_FALSE(run(CalculatorKind::designStripline));
    EXPECT_EQ(row(15), at(18, "Line Width = ") + GetParam().width + " inches");
    EXPECT_EQ(row(16), at(31, GetParam().centimetres) + " cm");
    // The text is wrapped in a std::string because == on two char pointers would compare
    // addresses. A refused design also sets the stored width to 0, so no earlier width remains.
    if (std::string(GetParam().width) == "?") {
        EXPECT_EQ(row(17), at(20, "   Lamda = ? inches"));
        EXPECT_EQ(row(20), "   WARNING:  Specified Z0 is Too High");
        EXPECT_EQ(values.lineWidth, 0.0);
    } else {
        EXPECT_EQ(row(20), "");
    }
}

// 150 and 0 are both refused with the same warning, so the text does not tell which end of the
// range was missed.
INSTANTIATE_TEST_SUITE_P(Cases, DesignStriplineImpedances,
                         ::testing::Values(StriplineDesignCase{"75", "0.019", "0.0483"},
                                           StriplineDesignCase{"100", "0.0067", "0.017"},
                                           StriplineDesignCase{"150", "?", "?"},
                                           StriplineDesignCase{"0", "?", "?"}),
                         PrintedName());

TEST_F(DesignStripline, ReportsEndWithRowEighteenOrTwenty) {
    keyboard.press(scan::f10);
    keyboard.push(Key::character(' '));
    enter("150");
    keyboard.press(scan::up);
    keyboard.press(scan::f10);
    keyboard.push(Key::character(' '));
    EXPECT_FALSE(run(CalculatorKind::designStripline));
    const std::vector<std::string> lines = reportLines();
    ASSERT_EQ(lines.size(), (4u + 1 + 14 + 3) + (4u + 1 + 16 + 3));
    EXPECT_EQ(lines[18], at(31, "13693.064 cm"));
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[lines.size() - 4], "   WARNING:  Specified Z0 is Too High");
}

// Raising on entry and the rule on leaving differ: the first gives the float 0.001f, the second
// the double 0.001. Both show as 0.001, so only the stored value tells them apart.
TEST_F(DesignStripline, ThinDielectricIsRaisedAndExitRuleKeepsItAboveAThousandth) {
    values.dielectricThickness = 0.0005;
    EXPECT_FALSE(run(CalculatorKind::designStripline));
    EXPECT_EQ(row(8), at(16, "dielectric Thickness = 0.001"));
    down(2);
    enter("0.0004");
    EXPECT_FALSE(run(CalculatorKind::designStripline));
    EXPECT_DOUBLE_EQ(values.dielectricThickness, 0.001);
}

// Only the rounded 0.0503 of the designed 0.0503097 is analysed, hence 50.005 and not 50.
TEST_F(DesignStripline, DesignedWidthCarriesToTheAnalysis) {
    keyboard.push(Key::character(keyEsc));
    EXPECT_TRUE(run(CalculatorKind::designStripline));
    EXPECT_FALSE(run(CalculatorKind::analyzeStripline));
    EXPECT_EQ(row(6), at(25, " Line width =") + " 0.0503");
    EXPECT_EQ(row(16), at(20, "      Z0 = 50.005"));
}

// A test name from a case's description.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // GoogleTest needs unique names, and "long value, Esc" becomes "long_value__Esc". Descriptions
    // that differ only in punctuation would therefore clash. The cast keeps isalnum away from
    // negative char values, for which its behaviour is undefined.
    std::string name = info.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// A row rewritten with a shorter text keeps nothing of the longer one, and a text too long for
// its tail to fit leaves nothing on the next row; on the screen and in the report alike.
struct RowCase {
    const char* what;
    ScreenRig::Screen screen;
    const char* keys;
    // Screen row and its whole expected text. The same number indexes the report, so rows must be
    // 5 or higher.
    std::vector<std::pair<int, std::string>> rows;
};

std::ostream& operator<<(std::ostream& os, const RowCase& c) { return os << c.what; }

class RowsShowTheLastText : public ScreenRig, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowsShowTheLastText, OnTheScreenAndInTheReport) {
    script(GetParam().keys);
    // Saving comes after the keys of the case, so the report copies the final state of the screen.
    script("{F10}{Sp}");
    EXPECT_FALSE(run(GetParam().screen));
    const std::vector<std::string> lines = reportLines();
    // 22 lines is the shortest block, one without a warning. Stopping here keeps the indexing
    // below within the vector.
    ASSERT_GE(lines.size(), 22u);
    for (const auto& [r, text] : GetParam().rows) {
        EXPECT_EQ(row(r), text) << "row " << r;
        EXPECT_EQ(lines[static_cast<std::size_t>(r)], text) << "report, row " << r;
    }
}

// Up from field 0 reaches the frequency; 1e-100 in place of 1 makes the wavelength 1e100 times
// longer, from 6283.885 to 6.28D+103. The width typed in the second case has 21 characters, one
// more than the editor's columns 39 to 58 hold, so 14 digits come back instead of 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowsShowTheLastText,
    ::testing::Values(
        RowCase{"Z0 after a longer Z0",
                CalculatorKind::analyzeStripline,
                "1.23456789012345e100{Enter}{Up}1.23456789012345e10{Enter}",
                {{16, at(20, "      Z0 = 4.35557548269276D-10")}, {17, at(20, "   Lamda = 5390.97 inches")}}},
        RowCase{"width typed longer than the editor",
                CalculatorKind::analyzeStripline,
                "0.0000123456789012345{Enter}",
                {{6, at(25, " Line width = 1.2345678901235D-05")}, {7, at(34, "Er = 4.8")}}},
        RowCase{"a long wavelength keeps its units on its rows",
                CalculatorKind::analyzeMicrostrip,
                "{Up}1e-100{Enter}",
                {{17, at(20, "   Lamda = 6.28388463811418D+103 inches")},
                 {18, at(31, "1.59610667410988D+104 cm")},
                 {19, ""}}},
        RowCase{"wavelength after a longer one",
                CalculatorKind::analyzeMicrostrip,
                "{Up}1e-100{Enter}{Up}1{Enter}",
                {{17, at(20, "   Lamda = 6283.885 inches")}, {18, at(31, "15961.068 cm")}, {19, ""}}}),
    caseName<RowCase>);

// Leaving a field without typing or deleting anything stores nothing: the value stays exactly
// as it was, also when its text is longer than the editor or has more digits than it shows.
struct VisitCase {
    const char* what;
    ScreenRig::Screen screen;
    // The stored value that is preset before the visit and compared after it.
    double DesignValues::*member;
    double start;
    const char* keys;
    double stored;
    int row;
    std::string shown;
};

std::ostream& operator<<(std::ostream& os, const VisitCase& c) { return os << c.what; }

class FieldVisits : public ScreenRig, public ::testing::WithParamInterface<VisitCase> {};

TEST_P(FieldVisits, StoreOnlyWhatWasEdited) {
    const VisitCase& c = GetParam();
    values.*c.member = c.start;
    script(c.keys);
    // The result is ignored because the case with Esc returns while the others run out of keys.
    run(c.screen);
    // Compares exactly, not within a few units in the last place, since an unedited value must not
    // change at all.
    EXPECT_EQ(values.*c.member, c.stored);
    EXPECT_EQ(row(c.row), c.shown);
}

// Its text, 1.23456789012345D+100, has 21 characters against the editor's 20, so a value read back
// from the editor could not be the same.
constexpr double longWidth = 1.23456789012345e100;
const std::string longWidthAtRest = at(25, " Line width = 1.23456789012345D+100");

// Without an edit the exit rules are skipped too, so a stored 0 stays 0 although a typed 0 would
// become 0.0001. Once a character is deleted, the editor's text counts and the huge width turns
// into 1.2346. Er 4.80001234 shows as 4.8, and typing that same text stores exactly 4.8. After Esc
// the expected row is empty, since the screen is cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldVisits,
    ::testing::Values(
        VisitCase{"long value, leaving keys", CalculatorKind::analyzeStripline, &DesignValues::lineWidth,
                  longWidth, "{Enter}{Up}{Down}{Up}{Up}{Down}{F9}{F10}{Sp}{Enter}", longWidth, 6,
                  longWidthAtRest},
        VisitCase{"long value, cursor moves only", CalculatorKind::analyzeStripline, &DesignValues::lineWidth,
                  longWidth, "{End}{Left}{Left}{Home}{Right}{Ins}{Enter}", longWidth, 6, longWidthAtRest},
        VisitCase{"long value, keys that delete nothing", CalculatorKind::analyzeStripline,
                  &DesignValues::lineWidth, longWidth, "{Home}{BS}{F1}{Tab}{PgDn}{Enter}", longWidth, 6,
                  longWidthAtRest},
        VisitCase{"long value, Esc", CalculatorKind::analyzeStripline, &DesignValues::lineWidth, longWidth,
                  "{Esc}", longWidth, 6, ""},
        VisitCase{"long value edited: the editor's text is read as before", CalculatorKind::analyzeStripline,
                  &DesignValues::lineWidth, longWidth, "{End}{BS}{Enter}", 1.2346, 6,
                  at(25, " Line width = 1.2346")},
        VisitCase{"more digits than shown", CalculatorKind::analyzeMicrostrip, &DesignValues::er, 4.80001234,
                  "{Down}{Enter}", 4.80001234, 7, at(34, "Er = 4.8")},
        VisitCase{"raised dielectric", CalculatorKind::designStripline, &DesignValues::dielectricThickness,
                  0.0005, "{Down}{Down}{Enter}", 0.0010000000474974513, 8,
                  at(16, "Dielectric Thickness = 0.001")},
        VisitCase{"a stored zero is not replaced", CalculatorKind::analyzeMicrostrip,
                  &DesignValues::lineWidth, 0.0, "{Enter}", 0.0, 6, at(25, " Line width = 0")},
        VisitCase{"typing the same text is an edit", CalculatorKind::analyzeMicrostrip, &DesignValues::er,
                  4.80001234, "{Down}4.8{Enter}", 4.8, 7, at(34, "Er = 4.8")}),
    caseName<VisitCase>);

}  // namespace

}  // namespace korvat
