/*
 * Draws the title, help box and key legend on a console model, then reads back characters, colours
 * and cursor position. Each test starts from a freshly cleared console, so expected rows can be
 * written out as whole strings. Help texts and titles are checked through parameter tables that
 * give the expected column. Rows and columns count from 1, and a row's text is compared without
 * the blanks at its right end.
 */
#include "ui/screen_frame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "screens/help_texts.h"
#include "support/param_name.h"
#include "support/screen_text.h"

namespace korvat {

namespace {

// The colour is set before the clear, so that the blank cells take it too. Tests rely on this when
// they expect foreground 7 on background 1 in cells that nothing was printed to.
Console calculatorConsole() {
    Console c;
    c.setColour(palette::normalText);
    c.cls();
    return c;
}

// Column 1 stays blank and the asterisks fill columns 2 to 79, so column 80 is never written.
const std::string border = " " + std::string(78, '*');
// Asterisks stand in columns 2 and 79 with 76 blanks between them, which leaves columns 3 to 78
// for a help text.
const std::string emptyMiddle = " *" + std::string(76, ' ') + "*";

struct HelpCase {
    std::string_view help;
    std::string text;
    // Screen column of the first letter, counted from 1.
    int column;
};

std::ostream& operator<<(std::ostream& os, const HelpCase& h) { return os << "help " << h.text; }

class HelpTexts : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpTexts, SitInTheBoxAtTheirColumn) {
    const HelpCase& h = GetParam();
    Console c = calculatorConsole();
    showTitleAndHelpBox(c, h.help, "Analyze Microstrip");
    std::string middle = emptyMiddle;
    // Columns count from 1 and string positions from 0, so column 18 becomes position 17.
    // Replacing as many characters as the text has keeps the right asterisk in column 79.
    middle.replace(static_cast<std::size_t>(h.column - 1), h.text.size(), h.text);
    EXPECT_EQ(rowText(c, 3), middle);
    EXPECT_EQ(textAt(c, 3, h.column, h.text.size()), h.text);
    EXPECT_EQ(c.cell(3, h.column).fg, 7);
    EXPECT_EQ(c.cell(3, h.column).bg, 1);
    // The cursor must rest just behind the text: 26 letters from column 27 end in column 52 and
    // leave it at 53.
    EXPECT_EQ(c.cursorRow(), 3);
    EXPECT_EQ(c.cursorColumn(), h.column + static_cast<int>(h.text.size()));
    EXPECT_EQ(c.foreground(), 7);
    EXPECT_EQ(c.background(), 1);
}

// The shorter texts are centred on column 40 with ties to the even column: 45 letters give 40 -
// 22.5 = 17.5, hence 18. The two texts of 75 letters start in column 3, right behind the asterisk.
// The blank after \xF7 also ends the escape, which would otherwise swallow a following hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpTexts,
    testing::Values(
        HelpCase{help::dielectricConstant, "The Board Dielectric Constant (FR-4 is \xF7 4.8)", 18},
        HelpCase{help::striplineDielectric,
                 "The Distance Between Each Ground Plane and the Stripline Conductor (inches)", 3},
        HelpCase{help::striplineConductor, "The Thickness of the Stripline Conductor (inches)", 16},
        HelpCase{help::frequency, "The Operating Frequency in MHz", 25},
        HelpCase{help::striplineWidth, "The Width of the Stripline Conductor (Inches)", 18},
        HelpCase{help::microstripDielectric,
                 "The Distance Between the Ground Plane and the Microstrip Conductor (inches)", 3},
        HelpCase{help::microstripConductor, "The Thickness of the Microstrip Conductor (inches)", 15},
        HelpCase{help::microstripWidth, "The Width of the Microstrip Conductor (inches)", 17},
        HelpCase{help::impedance, "The Desired Line Impedance", 27}),
    PrintedName());

// The byte is the 40th character of a text starting in column 18, so it lands in 18 + 39 = 57. It
// must read back as 247, not as a negative char.
TEST(FieldHelp, TextOneHoldsCodePageByte247) {
    Console c = calculatorConsole();
    showTitleAndHelpBox(c, help::dielectricConstant, "Analyze Microstrip");
    EXPECT_EQ(c.readChar(3, 57), 247);
    EXPECT_EQ(c.readChar(3, 62), ')');
}

TEST(FieldHelp, LongTextsFillTheBoxBetweenItsAsterisks) {
    Console c = calculatorConsole();
    showTitleAndHelpBox(c, help::microstripDielectric, "Analyze Microstrip");
    EXPECT_EQ(c.readChar(3, 2), '*');
    EXPECT_EQ(c.readChar(3, 3), 'T');
    EXPECT_EQ(c.readChar(3, 77), ')');
    EXPECT_EQ(c.readChar(3, 78), ' ');
    EXPECT_EQ(c.readChar(3, 79), '*');
}

TEST(FieldHelp, NoTextDrawsTheTitleAndAnEmptyBox) {
    Console c = calculatorConsole();
    showTitleAndHelpBox(c, help::none, "Design Stripline");
    EXPECT_EQ(rowText(c, 1), std::string(30, ' ') + " Design Stripline");
    EXPECT_EQ(rowText(c, 2), border);
    EXPECT_EQ(rowText(c, 3), emptyMiddle);
    EXPECT_EQ(rowText(c, 4), border);
    EXPECT_EQ(c.foreground(), 7);
    EXPECT_EQ(c.background(), 1);
}

TEST(FieldHelp, ANewTextReplacesALongerOne) {
    Console c = calculatorConsole();
    showTitleAndHelpBox(c, help::striplineDielectric, "Analyze Stripline");
    showTitleAndHelpBox(c, help::frequency, "Analyze Stripline");
    std::string middle = emptyMiddle;
    // Position 24 is column 25. The earlier text covered columns 3 to 77, so the box has to be
    // blanked on both sides of the new one.
    middle.replace(24, 30, "The Operating Frequency in MHz");
    EXPECT_EQ(rowText(c, 3), middle);
}

TEST(FieldHelp, BoxIsDrawnInTheColoursInForceAndScrollsNothing) {
    Console c = calculatorConsole();
    c.locate(24, 1);
    c.print("results below");
    // Differs from the colours of the clear, so a box drawn with fixed colours would show up here.
    c.setColour(3, 0);
    showTitleAndHelpBox(c, help::none, "Analyze Microstrip");
    EXPECT_EQ(c.cell(2, 2).fg, 3);
    EXPECT_EQ(c.cell(2, 2).bg, 0);
    EXPECT_EQ(c.cell(3, 79).fg, 3);
    EXPECT_EQ(rowText(c, 24), "results below");
    EXPECT_EQ(rowText(c, 5), "");
}

struct TitleCase {
    std::string title;
    int column;  // of the blank before the title
};

std::ostream& operator<<(std::ostream& os, const TitleCase& t) { return os << t.title; }

class Titles : public testing::TestWithParam<TitleCase> {};

// The blank on either side of the title carries the title's colour 15 as well, while the cell
// before the first blank keeps the colour of the cleared screen.
TEST_P(Titles, AreCentredWithTiesToEven) {
    const TitleCase& t = GetParam();
    Console c = calculatorConsole();
    showTitleAndHelpBox(c, help::none, t.title);
    const std::string shown = " " + t.title + " ";
    EXPECT_EQ(textAt(c, 1, t.column, shown.size()), shown);
    EXPECT_EQ(rowText(c, 1), std::string(static_cast<std::size_t>(t.column - 1), ' ') + " " + t.title);
    for (int col = t.column; col < t.column + static_cast<int>(shown.size()); ++col) {
        EXPECT_EQ(c.cell(1, col).fg, 15);
        EXPECT_EQ(c.cell(1, col).bg, 1);
    }
    EXPECT_EQ(c.cell(1, t.column - 1).fg, 7);
}

// The width counted is the title plus its two blanks: 18 letters give 40 - 20 / 2 = 30. The halves
// round both ways, 30.5 down to 30 and 37.5 up to 38, which plain rounding up or cutting off would
// miss.
INSTANTIATE_TEST_SUITE_P(Table, Titles,
                         testing::Values(TitleCase{"Analyze Microstrip", 30},  // 40 - 10
                                         TitleCase{"Analyze Stripline", 30},   // 40 - 9.5
                                         TitleCase{"Design Microstrip", 30},   // 40 - 9.5
                                         TitleCase{"Design Stripline", 31},    // 40 - 9
                                         TitleCase{"Abc", 38},                 // 40 - 2.5
                                         TitleCase{"Abcde", 36}),              // 40 - 3.5
                         PrintedName());

// The 42 letters of the first line run from column 20 to 61. The cursor stays behind the last
// letter in row 25, since a line feed there could scroll the screen.
TEST(KeyLegend, ThreeLinesFromTheGivenColumn) {
    Console c = calculatorConsole();
    showKeyLegend(c, 20);
    EXPECT_EQ(rowText(c, 23), std::string(19, ' ') + "Press F9 to Calc and Stay on the Same Line");
    EXPECT_EQ(rowText(c, 24), std::string(19, ' ') + "Press F10 to Save These Results to a File");
    EXPECT_EQ(rowText(c, 25), std::string(19, ' ') + "Press Esc to Exit to the Main Menu");
    EXPECT_EQ(c.readChar(23, 61), 'e');
    EXPECT_EQ(c.readChar(24, 60), 'e');
    EXPECT_EQ(c.readChar(25, 53), 'u');
    EXPECT_EQ(c.cursorRow(), 25);
    EXPECT_EQ(c.cursorColumn(), 54);
}

TEST(KeyLegend, ClearsNothingAndScrollsNothing) {
    Console c = calculatorConsole();
    c.locate(1, 1);
    c.print(" Title");
    c.locate(23, 1);
    c.print(std::string(80, 'x'));
    showKeyLegend(c, 20);
    EXPECT_EQ(rowText(c, 1), " Title");
    EXPECT_EQ(textAt(c, 23, 1, 19), std::string(19, 'x'));
    EXPECT_EQ(textAt(c, 23, 62, 19), std::string(19, 'x'));
}

// A clear wipes row 23 but leaves row 25 standing, so the legend's last line outlives it.
TEST(KeyLegend, WrittenInTheColoursInForceAndRowTwentyFiveSurvivesAClear) {
    Console c = calculatorConsole();
    showKeyLegend(c, 1);
    EXPECT_EQ(c.cell(25, 1).fg, 7);
    EXPECT_EQ(c.cell(25, 1).bg, 1);
    c.cls();
    EXPECT_EQ(rowText(c, 23), "");
    EXPECT_EQ(rowText(c, 25), "Press Esc to Exit to the Main Menu");
}

}  // namespace

}  // namespace korvat
