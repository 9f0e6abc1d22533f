/*
 * Runs the main menu against an in-memory console, a scripted keyboard and a fixed clock, then
 * checks what was drawn and which keys end it. The menu loops until a quit key, so a test queues
 * its keys first and then calls runMenu(); a script that runs out throws, which tells "still
 * waiting" from "ended". The console keeps its contents afterwards for the checks on text, colours
 * and cursor. The last test draws the title panel directly, without the menu.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "app/title_panel.h"
#include "support/fixed_clock.h"
#include "support/screen_text.h"
#include "support/scripted_keyboard.h"

namespace korvat {

namespace {

// Members are initialised in the order they are declared, so devices has to come after the four
// objects it is built from.
struct MenuRig {
    Console console;
    ScriptedKeyboard keyboard;
    FixedClock clock{ClockReading{}};
    PrintFile printFile{"/nonexistent-directory"};
    Devices devices{console, keyboard, clock, printFile};

    // Runs the menu until the script runs out; true when the menu itself ended.
    bool runMenu() {
        try {
            mainMenu(devices);
            return true;
        } catch (const EndOfScript&) {
            // The menu asked for another key after the last one, so it had not ended. Other
            // exceptions pass through and fail the test.
            return false;
        }
    }
};

// Each test gets a new rig. MenuRig stays separate from the test class so that a test can create a
// second one to compare with.
struct MenuFixture : MenuRig, ::testing::Test {};

struct PlacedText {
    int row;
    int column;
    std::string text;
    int foreground;
};

// Rows and columns count from 1. The background is not listed, since the test expects 1 behind
// every text.
const PlacedText menuScreen[] = {
    {1, 26, "Transmission Line Calculator", 15},
    {1, 69, "Version 2.0", 7},
    {2, 69, "10-21-2001", 7},
    {3, 69, "11-03-1986", 7},
    {7, 14, "(1)     Analyze Microstrip", 7},
    {8, 14, "(2)     Design Microstrip", 7},
    {10, 14, "(3)     Analyze Stripline", 7},
    {11, 14, "(4)     Design Stripline", 7},
    {13, 14, "(Q)     Exit Program", 7},
    {7, 56, "Veltrona", 15},
    {8, 56, "RF System Consultants", 7},
    {10, 56, "Darvenholt", 7},
    {14, 56, "Wireless Design", 7},
    {15, 56, "RF System Analysis", 7},
    {16, 56, "Receivers", 7},
    {17, 56, "Transmitters", 7},
    {18, 56, "Frequency Synthesizers", 7},
    {19, 56, "Modulators", 7},
    {20, 56, "RF Modems", 7},
    {21, 56, "DSP", 7},
    {22, 56, "Spread Spectrum", 7},
    {23, 56, "Your System", 7},
};

TEST_F(MenuFixture, MenuScreenPlacesEveryTextInItsColours) {
    EXPECT_FALSE(runMenu());
    for (const PlacedText& p : menuScreen) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(textAt(console, p.row, p.column, static_cast<int>(p.text.size())), p.text);
        // Comparing text says nothing about colours, so each cell is checked, spaces included.
        for (int i = 0; i < static_cast<int>(p.text.size()); ++i) {
            EXPECT_EQ(console.cell(p.row, p.column + i).fg, p.foreground);
            EXPECT_EQ(console.cell(p.row, p.column + i).bg, 1);
        }
    }
    // Nothing else on the rows of the panel and the menu.
    EXPECT_EQ(rowText(console, 9), "");
    // Only columns 1 to 55 must be blank here, because a contact line starts at column 56 of this
    // row.
    EXPECT_EQ(textAt(console, 12, 1, 55), std::string(55, ' '));
    EXPECT_EQ(rowText(console, 24), "");
    EXPECT_EQ(rowText(console, 4), "");
    EXPECT_EQ(console.cell(24, 80).bg, 1);
    EXPECT_EQ(console.cursorRow(), 14);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(MenuFixture, ContactLinesFitBesideTheMenu) {
    runMenu();
    const struct {
        int row;
        std::string_view line;
    } contacts[] = {{11, "info@veltrona.example"}, {12, "(555) 555-0142"}};
    for (const auto& c : contacts) {
        const std::string line = rowText(console, c.row);
        // Stops the test before substr, which throws if the row has fewer than 55 characters.
        // Index 55 is column 56.
        ASSERT_GE(line.size(), 56u) << c.row;
        // The whole line from column 56: none of it moved to the next row.
        EXPECT_EQ(line.substr(55), c.line) << c.row;
    }
}

TEST_F(MenuFixture, RowTwentyFiveIsNeverCleared) {
    // Row 25 is filled before the menu draws; text from column 20 has 19 blanks before it.
    console.locate(25, 20);
    console.print("Press Esc to Exit to the Main Menu");
    runMenu();
    EXPECT_EQ(rowText(console, 25), std::string(19, ' ') + "Press Esc to Exit to the Main Menu");
}

TEST_F(MenuFixture, QuitKeysEndTheMenu) {
    // One rig serves all three keys, so the menu must also start again after it has ended.
    for (std::uint8_t quit : {std::uint8_t{'q'}, std::uint8_t{'Q'}, keyEsc}) {
        keyboard.push(Key::character(quit));
        EXPECT_TRUE(runMenu()) << int{quit};
    }
}

TEST_F(MenuFixture, OtherKeysAreIgnoredWithoutRedrawing) {
    keyboard.type("x5a0 ");
    keyboard.press(scan::f1);
    keyboard.press(scan::f10);
    keyboard.press(scan::up);
    keyboard.push(Key::character(keyEnter));
    // This second menu gets no keys, so its revision is the count for exactly one drawing.
    MenuRig untouched;
    untouched.runMenu();
    EXPECT_FALSE(runMenu());
    // An empty script shows that the menu read every key and did not stop early.
    EXPECT_EQ(keyboard.remaining(), 0u);
    // Only the first drawing touched the console.
    EXPECT_EQ(console.revision(), untouched.console.revision());
}

TEST(TitlePanel, LooksTheSameOnEveryRedraw) {
    Console first;
    showTitlePanel(first);
    Console second;
    showTitlePanel(second);
    // Drawing over an existing panel must leave the same text and put the cursor back, not
    // continue from where it stood.
    showTitlePanel(second);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(rowText(first, row), rowText(second, row));
    EXPECT_EQ(second.cursorRow(), 4);
    EXPECT_EQ(second.cursorColumn(), 1);
    EXPECT_EQ(second.foreground(), 7);
}

}  // namespace

}  // namespace korvat
