/*
 * Checks the 25-row, 80-column text console by writing to a fresh Console and reading back row
 * text, single cells and the cursor. Together the tests pin one layout rule: rows 1 to 24 clear
 * and scroll as a window, while row 25 stays where it is. They also fix where text goes that would
 * pass column 80, and that page 0 keeps its text and cursor while page 1 is in use.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/param_name.h"
#include "support/screen_text.h"

namespace korvat {

namespace {

TEST(Console, ClearCoversRowsOneToTwentyFourAndHomesTheCursor) {
    Console c;
    c.locate(25, 1);
    c.print("legend");
    // Set only after the legend is printed, so row 25 keeps background 0 and the cleared row 24
    // gets 1; the two colour checks tell them apart.
    c.setColour(palette::normalText);
    c.cls();
    EXPECT_EQ(rowText(c, 25), "legend");
    EXPECT_EQ(c.cell(24, 80).bg, 1);
    EXPECT_EQ(c.cell(25, 1).bg, 0);
    EXPECT_EQ(c.cursorRow(), 1);
    EXPECT_EQ(c.cursorColumn(), 1);
}

TEST(Console, LineEndOnRowTwentyFourScrollsTheWindowOnly) {
    Console c;
    c.locate(1, 1);
    c.print("top");
    c.locate(2, 1);
    c.print("second");
    c.locate(25, 5);
    c.print("bottom");
    c.locate(24, 1);
    // The line end scrolls rows 1 to 24 up by one: "second" goes from row 2 to 1 and "last" from
    // 24 to 23.
    c.printLine("last");
    EXPECT_EQ(rowText(c, 1), "second");
    EXPECT_EQ(rowText(c, 23), "last");
    EXPECT_EQ(rowText(c, 24), "");
    EXPECT_EQ(rowText(c, 25), "    bottom");
    EXPECT_EQ(c.cursorRow(), 24);
    EXPECT_EQ(c.cursorColumn(), 1);
}

TEST(Console, WritingOnRowTwentyFiveNeverScrolls) {
    Console c;
    c.locate(1, 1);
    c.print("keep");
    c.locate(25, 20);
    c.print("Press Esc to Exit to the Main Menu");
    EXPECT_EQ(rowText(c, 1), "keep");
    EXPECT_EQ(c.cursorRow(), 25);
}

struct FitCase {
    int column;
    std::string text;
    int row;       // row where the text starts
    int startCol;  // column where the text starts
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.text.size() << " characters at column " << c.column;
}

class ConsoleFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ConsoleFit, TextThatDoesNotFitMovesToTheNextRowFirst) {
    const FitCase& k = GetParam();
    Console c;
    c.locate(5, k.column);
    c.print(k.text);
    EXPECT_EQ(c.readChar(k.row, k.startCol), static_cast<std::uint8_t>(k.text[0]));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleFit,
                         ::testing::Values(FitCase{75, "123456", 5, 75},  // exactly fits up to column 80
                                           FitCase{76, "123456", 6, 1},   // one too long: next row
                                           FitCase{1, std::string(85, 'x'), 5, 1}
                                           // from column 1 it wraps in place
                                           ),
                         PrintedName());

TEST(Console, WritingColumnEightyThenALineEndGoesDownOneRow) {
    Console c;
    c.locate(3, 1);
    // The 80 stars end exactly at column 80. Reaching the edge and the line end must count as one
    // move, to row 4 and not row 5.
    c.printLine(std::string(80, '*'));
    EXPECT_EQ(c.cursorRow(), 4);
    EXPECT_EQ(c.cursorColumn(), 1);
}

TEST(Console, SecondPageKeepsTheFirstUnchanged) {
    Console c;
    c.setColour(palette::normalText);
    c.locate(6, 10);
    c.print("field");
    c.usePage(1);
    c.setColour(palette::greenNotice);
    c.cls();
    c.locate(9, 18);
    c.print("notice");
    EXPECT_EQ(rowText(c, 9), std::string(17, ' ') + "notice");
    c.usePage(0);
    EXPECT_EQ(rowText(c, 6), "         field");
    EXPECT_EQ(rowText(c, 9), "");
    // Page 0 resumes its own cursor: five characters from column 10 leave it at column 15.
    EXPECT_EQ(c.cursorRow(), 6);
    EXPECT_EQ(c.cursorColumn(), 15);
}

TEST(Console, EmptyCellReadsAsBlank) {
    Console c;
    c.locate(2, 1);
    c.print(std::string(1, '\0'));
    EXPECT_EQ(c.readChar(2, 1), ' ');
    EXPECT_EQ(c.cell(2, 1).ch, 0);
}

TEST(Console, BlinkingForegroundIsKept) {
    Console c;
    c.setColour(palette::blinkingWarning);
    c.print("W");
    EXPECT_EQ(c.cell(1, 1).fg, 31);
}

}  // namespace

}  // namespace korvat
