// The four calculators in a real terminal, driven as a user drives them: the first screens,
// editing a field, moving between fields, warnings, values carried from one screen to the
// next, F10 reports and their notices, and leaving for the menu and the shell.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "tmux_session.h"

namespace korvat {

namespace e2e {
namespace {

// open() waits for this text before it types a choice, so that the key reaches the menu and not
// the screen before it.
constexpr const char* menuTitle = "Transmission Line Calculator";

// ---------------------------------------------------------------- rows of the plain screen

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Rows 1 to 25 of a captured screen, trailing blanks dropped; index 0 is row 1.
std::vector<std::string> rowsOf(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream lines(screen);
    std::string line;
    while (rows.size() < 25 && std::getline(lines, line)) rows.push_back(trimRight(line));
    // Pads a short capture with empty rows, so callers can index rows 1 to 25 without checking the
    // size.
    rows.resize(25);
    return rows;
}

// One screen row as a whole: blanks up to `column`, then `text`, nothing after it.
struct Line {
    int row;
    int column;
    std::string text;
};

// Columns count from 1, so column − 1 blanks come first. {6, 25, " Line width = 0.1"} gives 24
// blanks, the label's own blank, and the value at column 39. Trimming both sides makes an empty
// text mean a blank row, whatever its column.
std::string expectedRow(const Line& line) { return trimRight(std::string(line.column - 1, ' ') + line.text); }

::testing::AssertionResult rowsMatch(const std::string& screen, const std::vector<Line>& lines) {
    const std::vector<std::string> rows = rowsOf(screen);
    // Gathers each differing row instead of stopping at the first, so one failure message shows
    // the whole difference.
    std::ostringstream wrong;
    for (const Line& line : lines) {
        const std::string& shown = rows[line.row - 1];
        if (shown != expectedRow(line)) {
            wrong << "row " << line.row << ": \"" << shown << "\", expected \"" << expectedRow(line)
                  << "\"\n";
        }
    }
    if (wrong.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.str() << "the screen was:\n" << screen;
}

// Waits until every listed row shows exactly its text.
::testing::AssertionResult showsRows(const TmuxSession& tmux, const std::vector<Line>& lines) {
    if (tmux.waitFor([&](const std::string& s) { return bool(rowsMatch(s, lines)); }))
        return ::testing::AssertionSuccess();
    // The wait has run out, so the screen is read once more and compared for its message. If the
    // rows have become right in the meantime, this still succeeds.
    return rowsMatch(tmux.screen(), lines);
}

// The key legend that every calculator keeps on rows 23 to 25.
const std::vector<Line> legend = {
    {23, 20, "Press F9 to Calc and Stay on the Same Line"},
    {24, 20, "Press F10 to Save These Results to a File"},
    {25, 20, "Press Esc to Exit to the Main Menu"},
};

// Row 3, the middle of the help box: asterisks in columns 2 and 79, the text from `column`.
Line help(int column, const std::string& text) {
    int width = 0;
    // Counts characters and not bytes: UTF-8 continuation bytes have the top bits 10 and are
    // skipped. The "≈" in erHelp is three bytes but one column; counting bytes would put the
    // closing asterisk two columns too far left.
    for (unsigned char c : text) width += (c & 0xC0) != 0x80;
    std::string row = " *";
    // " *" fills columns 1 and 2, so column − 3 blanks bring the text to `column`. The later fill
    // of 79 − column − width blanks ends at column 78, and the asterisk lands in column 79. For
    // the 75-character text at column 3 that fill is a single blank.
    row.append(static_cast<std::size_t>(std::max(0, column - 3)), ' ');
    row += text;
    row.append(static_cast<std::size_t>(std::max(0, 79 - column - width)), ' ');
    row += '*';
    return {3, 1, row};
}

// Joins row lists into one expectation, so that a wait covers all of them in the same capture. A
// braced list cannot be an operand of +, which is why callers spell out std::vector<Line>{...}.
std::vector<Line> operator+(std::vector<Line> a, const std::vector<Line>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------- colours of the screen

// One character cell with the attributes that capture-pane -e gave it.
struct Cell {
    std::string glyph;
    // 39 and 49 are the SGR codes for the default foreground and background, so a fresh Cell is
    // also the state after a reset.
    std::string fg = "39", bg = "49";
    bool blink = false;
};

// Applies the parameters of one SGR sequence to the pen, from left to right, because a list such
// as "0;5;97;44" first resets and then builds on the reset. Colours are kept as their parameter
// text, so the checks compare strings. Codes without a branch, bold (1) among them, leave the pen
// as it is.
void applySgr(Cell& pen, const std::string& parameters) {
    std::vector<std::string> p;
    std::string part;
    std::istringstream in(parameters);
    while (std::getline(in, part, ';')) p.push_back(part);
    // ESC [ m without parameters means a reset, the same as 0.
    if (p.empty()) p.push_back("0");
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int n = p[i].empty() ? 0 : std::stoi(p[i]);
        if (n == 0) {
            pen = Cell{};
        } else if (n == 5) {
            pen.blink = true;
        } else if (n == 25) {
            pen.blink = false;
        } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97) || n == 39) {
            pen.fg = p[i];
        } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107) || n == 49) {
            pen.bg = p[i];
        } else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == "5") {
            (n == 38 ? pen.fg : pen.bg) = p[i] + ";5;" + p[i + 2];
            // Steps over the mode and the palette index. Otherwise the index would be read as a
            // code of its own: in "38;5;5" the last 5 would switch blinking on. The RGB form below
            // skips its mode and three components for the same reason.
            i += 2;
        } else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == "2") {
            (n == 38 ? pen.fg : pen.bg) = p[i] + ";2;" + p[i + 2] + ";" + p[i + 3] + ";" + p[i + 4];
            i += 4;
        }
    }
}

// tmux carries the attributes from one line of the capture to the next, so the pen is too.
std::vector<std::vector<Cell>> cellsOf(const std::string& coloured) {
    // Starts with one empty row, so that rows.back() exists before the first line feed.
    std::vector<std::vector<Cell>> rows(1);
    Cell pen;
    for (std::size_t i = 0; i < coloured.size();) {
        const unsigned char c = coloured[i];
        if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c == 0x1b && i + 1 < coloured.size() && coloured[i + 1] == '[') {
            // Looks for the final byte of the sequence, 0x40 to 0x7e. Only a final 'm' changes the
            // pen; other sequences are passed over and make no cell, which keeps the column count
            // right. In a sequence that is cut off, end reaches the size and the loop then stops.
            std::size_t end = i + 2;
            while (end < coloured.size() && (coloured[end] < 0x40 || coloured[end] > 0x7e)) ++end;
            if (end < coloured.size() && coloured[end] == 'm')
                applySgr(pen, coloured.substr(i + 2, end - i - 2));
            i = end + 1;
        } else {
            // The UTF-8 lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx
            // three, otherwise four. Each character becomes one cell, so index + 1 is the screen
            // column as long as glyphs are one column wide.
            const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            Cell cell = pen;
            cell.glyph = coloured.substr(i, length);
            rows.back().push_back(cell);
            i += length;
        }
    }
    return rows;
}

// Row and column count from 1. A position past the captured text gives a default Cell instead of a
// read out of bounds; its colours 39 and 49 then fail a check for blue, green or red.
Cell cellAt(const std::vector<std::vector<Cell>>& cells, int row, int column) {
    if (row - 1 < static_cast<int>(cells.size()) && column - 1 < static_cast<int>(cells[row - 1].size()))
        return cells[row - 1][column - 1];
    return Cell{};
}

// The same colour can be written as basic code 97 or as entry 15 of the 256-colour palette, so
// both forms count. lightGrey does the same with 37 and entry 7.
bool brightWhite(const std::string& fg) { return fg == "97" || fg == "38;5;15"; }
bool lightGrey(const std::string& fg) { return fg == "37" || fg == "38;5;7"; }

// Every cell of `length` from (row, column) has the given colours and blink state.
::testing::AssertionResult coloured(const TmuxSession& tmux, int row, int column, int length,
                                    bool (*foreground)(const std::string&), const std::string& background,
                                    bool blink) {
    // Takes one capture and does not wait. Call it only after showsRows has seen the text, or a
    // half-drawn screen may be judged. The background is compared as SGR text: "44" is blue, "42"
    // green and "41" red.
    const std::string capture = tmux.colouredScreen();
    const auto cells = cellsOf(capture);
    for (int c = column; c < column + length; ++c) {
        const Cell cell = cellAt(cells, row, c);
        if (!foreground(cell.fg) || cell.bg != background || cell.blink != blink) {
            return ::testing::AssertionFailure()
                   << "row " << row << " column " << c << " ('" << cell.glyph << "'): fg " << cell.fg
                   << " bg " << cell.bg << " blink " << cell.blink << "\n"
                   << capture;
        }
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- driving the program

// A step of typing: literal text, or one tmux key name.
struct Key {
    // Tells typed characters from key names: tmux would take "Up" or "Home" as a key, while text()
    // must send its letters.
    bool literal;
    std::string text;
};
Key text(std::string t) { return {true, std::move(t)}; }
Key key(std::string name) { return {false, std::move(name)}; }

void press(TmuxSession& tmux, const std::vector<Key>& keys) {
    for (const Key& k : keys) {
        // "-5" is not a key name, so tmux sends its characters one by one even without the literal
        // mode.
        if (k.literal && k.text.starts_with('-')) {
            // Given to tmux as an argument, a leading minus would read as an option.
            tmux.sendKeys({"--", k.text});
        } else if (k.literal) {
            tmux.type(k.text);
        } else {
            tmux.sendKeys({k.text});
        }
    }
}

struct Calculator {
    const char* choice;
    const char* title;
    int titleColumn;
};

const Calculator analyzeMicrostrip{"1", "Analyze Microstrip", 30};
const Calculator designMicrostrip{"2", "Design Microstrip", 30};
const Calculator analyzeStripline{"3", "Analyze Stripline", 30};
const Calculator designStripline{"4", "Design Stripline", 31};

// The title is drawn with a blank before it, so its first letter is at titleColumn + 1, where the
// colour check of FirstScreenTest begins.
Line titleLine(const Calculator& c) { return {1, c.titleColumn, std::string(" ") + c.title}; }

// From the menu into a calculator; waits for its title and the legend.
void open(TmuxSession& tmux, const Calculator& calculator) {
    // ASSERT_ macros only return from the function they are in. Callers therefore wrap this in
    // ASSERT_NO_FATAL_FAILURE, or the test would go on with the wrong screen.
    ASSERT_TRUE(tmux.waitFor(menuTitle));
    tmux.type(calculator.choice);
    // The title row is what proves the change of screen: row 25 of the legend stays visible on the
    // menu after a calculator is left, so it alone would prove nothing.
    ASSERT_TRUE(showsRows(tmux, std::vector<Line>{titleLine(calculator)} + legend));
}

void start(TmuxSession& tmux, const Calculator& calculator) {
    ASSERT_TRUE(tmux.started());
    ASSERT_NO_FATAL_FAILURE(open(tmux, calculator));
}

// The cursor as (row, column), both from 1.
std::pair<int, int> cursor(const TmuxSession& tmux) {
    // tmux counts from 0. The row and the column come from two separate queries, so a moving
    // cursor can give a mixed pair; callers that wait for a position simply ask again.
    return {std::stoi(tmux.format("#{cursor_y}")) + 1, std::stoi(tmux.format("#{cursor_x}")) + 1};
}

::testing::AssertionResult editingRow(const TmuxSession& tmux, int row) {
    // Values start at column 39 on each field: " Line width = " is 14 characters from column 25, "
    // Z0 = " is 6 from column 33, and "Er = " is 5 from column 34. Waiting for the cursor there
    // shows that a field is ready, so tests do this before they type.
    if (tmux.waitFor([&](const std::string&) { return cursor(tmux) == std::pair{row, 39}; }))
        return ::testing::AssertionSuccess();
    const auto [r, c] = cursor(tmux);
    return ::testing::AssertionFailure()
           << "cursor at row " << r << " column " << c << ", expected row " << row << " column 39";
}

// ---------------------------------------------------------------- the menu

TEST(Calculators, MenuShowsItsChoicesAndIgnoresOtherKeys) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    const std::vector<Line> menu = {
        {1, 26, "Transmission Line Calculator               Version 2.0"},
        {7, 14, "(1)     Analyze Microstrip                Veltrona"},
        {8, 14, "(2)     Design Microstrip                 RF System Consultants"},
        {10, 14, "(3)     Analyze Stripline                 Darvenholt"},
        {13, 14, "(Q)     Exit Program"},
    };
    ASSERT_TRUE(showsRows(tmux, menu));
    // Row 11 goes on with the maker's address, which is not fixed here.
    EXPECT_EQ(tmux.row(11).substr(0, 37), std::string(13, ' ') + "(4)     Design Stripline");
    for (const char* ignored : {"x", "5", "F1", "Down", "Enter", "F10", "BSpace"}) tmux.sendKeys({ignored});
    // A choice after the ignored keys proves that they have all been read.
    tmux.type("3");
    ASSERT_TRUE(showsRows(tmux, {titleLine(analyzeStripline)}));
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(showsRows(tmux, menu));
    EXPECT_EQ(tmux.screen().find("EXIT="), std::string::npos);
}

// ---------------------------------------------------------------- first screens

struct FirstScreen {
    const char* name;
    Calculator calculator;
    std::vector<Line> rows;
    int headingRow;  // "Calculated Values:"
};

// GoogleTest finds PrintTo through the type of its argument. Without it a failing case would be
// shown as a dump of the struct's bytes instead of its name.
void PrintTo(const FirstScreen& c, std::ostream* os) { *os << c.name; }

class FirstScreenTest : public ::testing::TestWithParam<FirstScreen> {};

TEST_P(FirstScreenTest, ShowsTheStartUpValuesAndTheirResults) {
    const FirstScreen& c = GetParam();
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, c.calculator));
    EXPECT_TRUE(showsRows(tmux, std::vector<Line>{titleLine(c.calculator)} + c.rows + legend));
    EXPECT_TRUE(editingRow(tmux, 6));
    // tmux reports 1 while the cursor is visible.
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
    // Title and heading bright white on blue, the rest light grey on blue.
    EXPECT_TRUE(coloured(tmux, 1, c.calculator.titleColumn + 1,
                         static_cast<int>(std::string(c.calculator.title).size()), brightWhite, "44", false));
    // The lengths are those of the texts: "Calculated Values:" has 18 characters, "Er = 4.8" has 8
    // and the F9 legend has 42. A longer span would run into cells that have other text or
    // colours.
    EXPECT_TRUE(coloured(tmux, c.headingRow, 20, 18, brightWhite, "44", false));
    EXPECT_TRUE(coloured(tmux, 7, 34, 8, lightGrey, "44", false));
    EXPECT_TRUE(coloured(tmux, 23, 20, 42, lightGrey, "44", false));
}

// Centimetres are inches times 2.54, as in 6283.885 × 2.54 ≈ 15961.068. For the designed
// microstrip 0.1097 × 2.54 would give 0.2786, so the 0.2787 shown has to come from the width
// before rounding. Lines with an empty text matter too: they demand that the rows kept for
// warnings are blank at the start.
INSTANTIATE_TEST_SUITE_P(
    Calculators, FirstScreenTest,
    ::testing::Values(FirstScreen{"AnalyzeMicrostrip",
                                  analyzeMicrostrip,
                                  {help(17, "The Width of the Microstrip Conductor (inches)"),
                                   {5, 1, ""},
                                   {6, 25, " Line width = 0.1"},
                                   {7, 34, "Er = 4.8"},
                                   {8, 16, "Dielectric Thickness = 0.0625"},
                                   {9, 16, " Conductor Thickness = 0.001"},
                                   {10, 15, " Operating Freq (MHz) = 1"},
                                   {13, 20, "Calculated Values:"},
                                   {15, 20, "      Z0 = 52.7444"},
                                   {16, 16, "Effective Er = 3.533"},
                                   {17, 20, "   Lamda = 6283.885 inches"},
                                   {18, 31, "15961.068 cm"},
                                   {20, 1, ""},
                                   {21, 1, ""}},
                                  13},
                      FirstScreen{"DesignMicrostrip",
                                  designMicrostrip,
                                  {help(27, "The Desired Line Impedance"),
                                   {6, 33, " Z0 = 50"},
                                   {7, 34, "Er = 4.8"},
                                   {8, 16, "dielectric Thickness = 0.0625"},
                                   {9, 16, " Conductor Thickness = 0.001"},
                                   {10, 15, " Operating Freq (MHz) = 1"},
                                   {13, 20, "Calculated Values:"},
                                   {15, 18, "Line Width = 0.1097 inches"},
                                   {16, 31, "0.2787 cm"},
                                   {17, 16, "Effective Er = 3.559"},
                                   {18, 20, "   Lamda = 6260.582 inches"},
                                   {19, 31, "15901.878 cm"},
                                   {21, 1, ""}},
                                  13},
                      FirstScreen{"AnalyzeStripline",
                                  analyzeStripline,
                                  {help(18, "The Width of the Stripline Conductor (Inches)"),
                                   {6, 25, " Line width = 0.1"},
                                   {8, 16, "dielectric Thickness = 0.0625"},
                                   {14, 20, "Calculated Values:"},
                                   {15, 1, ""},
                                   {16, 20, "      Z0 = 34.199"},
                                   {17, 20, "   Lamda = 5390.97 inches"},
                                   {18, 31, "13693.064 cm"},
                                   {20, 1, ""}},
                                  14},
                      FirstScreen{"DesignStripline",
                                  designStripline,
                                  {help(27, "The Desired Line Impedance"),
                                   {6, 33, " Z0 = 50"},
                                   {8, 16, "dielectric Thickness = 0.0625"},
                                   {13, 20, "Calculated Values:"},
                                   {15, 18, "Line Width = 0.0503 inches"},
                                   {16, 31, "0.1278 cm"},
                                   {17, 20, "   Lamda = 5390.97 inches"},
                                   {18, 31, "13693.064 cm"},
                                   {20, 1, ""}},
                                  13}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- editing a field

// Keys typed into the line width of Analyze Microstrip (0.1 at start), then Enter; the rows
// that the stored value shows.
struct Edit {
    const char* name;
    std::vector<Key> keys;
    std::vector<Line> rows;
};

void PrintTo(const Edit& c, std::ostream* os) { *os << c.name; }

class EditTest : public ::testing::TestWithParam<Edit> {};

TEST_P(EditTest, LeavesTheFieldWithTheEditedValue) {
    const Edit& c = GetParam();
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, analyzeMicrostrip));
    ASSERT_TRUE(editingRow(tmux, 6));
    press(tmux, c.keys);
    // Enter is sent here for each case, so a key list must end inside the field it edits. Enter
    // stores the value and moves on, and the expected rows are those after both; erHelp in a case
    // shows the move to the next field.
    tmux.sendKeys({"Enter"});
    EXPECT_TRUE(showsRows(tmux, c.rows));
}

const Line widthHelp = help(17, "The Width of the Microstrip Conductor (inches)");
const Line erHelp = help(18, "The Board Dielectric Constant (FR-4 is \u2248 4.8)");

Line width(const std::string& value) { return {6, 25, " Line width = " + value}; }

// The field starts as "0.1" with the cursor on its first character. Right and 7 insert to "07.1",
// stored as 7.1; with Ins first the 7 overwrites the point, "071", stored as 71. BSpace at the
// first column deletes nothing but counts as an edit, so 3 is then inserted, giving 30.1, instead
// of replacing the text. Ins does not count as an edit: the 5 after it still replaces everything.
// Of the 22 digits typed 20 are kept, hence the exponent 19.
INSTANTIATE_TEST_SUITE_P(
    Calculators, EditTest,
    ::testing::Values(
        Edit{"FirstKeystrokeReplaces",
             {text("0.1097")},
             {width("0.1097"), {15, 20, "      Z0 = 50.0101"}, erHelp}},
        Edit{"RightThenTypeInserts", {key("Right"), text("7")}, {width("7.1"), erHelp}},
        Edit{"InsRightThenTypeOverwrites", {key("IC"), key("Right"), text("7")}, {width("71"), erHelp}},
        Edit{"InsAloneLeavesTheFieldUntouched", {key("IC"), text("5")}, {width("5")}},
        Edit{"EndBackspaceThenType", {key("End"), key("BSpace"), text("2")}, {width("0.2")}},
        Edit{"HomeThenDelTwice", {key("Home"), key("DC"), key("DC")}, {width("1")}},
        Edit{"BackspaceOnTheFirstColumnTouches", {key("BSpace"), text("3")}, {width("30.1")}},
        Edit{"DelAfterTheEndChangesNothing",
             {key("End"), key("DC")},
             {width("0.1"), {15, 20, "      Z0 = 52.7444"}}},
        Edit{"LeftStopsAtTheFirstColumn",
             {key("End"), key("Left"), key("Left"), key("Left"), key("Left"), key("Left"), text("9")},
             {width("90.1")}},
        Edit{"ExponentWithD", {text("2.5D-3")}, {width("0.0025")}},
        Edit{"MinusSignIsDropped", {text("-5")}, {width("5")}},
        Edit{"ZeroBecomesTheSmallestWidth", {text("0")}, {width("0.0001")}},
        Edit{
            "TextLongerThanTheFieldIsCut", {text("1234567890123456789012")}, {width("1.23456789012346D+19")}},
        Edit{"HexadecimalDielectricConstant",
             {key("Down"), text("&H5")},
             {{7, 34, "Er = 5"}, {8, 16, "Dielectric Thickness = 0.0625"}}},
        Edit{"ZeroDielectricConstant", {key("Down"), text("0")}, {{7, 34, "Er = 0.000001"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// While a field is edited, its value is shown as typed, before any rounding.
TEST(Calculators, TypedTextShowsWhileEditing) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, analyzeMicrostrip));
    ASSERT_TRUE(editingRow(tmux, 6));
    tmux.type("12abc");
    EXPECT_TRUE(showsRows(tmux, {width("12abc")}));
    // Five characters typed from column 39 leave the cursor at column 44.
    EXPECT_TRUE(tmux.waitFor([&](const std::string&) { return cursor(tmux) == std::pair{6, 44}; }));
    tmux.sendKeys({"Home"});
    EXPECT_TRUE(tmux.waitFor([&](const std::string&) { return cursor(tmux) == std::pair{6, 39}; }));
    tmux.sendKeys({"Enter"});
    // Leaving the field reads the number at the front of the text, 12, and the letters after it
    // are dropped.
    EXPECT_TRUE(showsRows(tmux, {width("12"), erHelp}));
}

// Ins toggles the cursor between thin (insert) and tall (overwrite). tmux 3.3 does not report
// the shape, so the program's own cursor-style sequences are read from the pane's output.
class PaneOutput {
public:
    // The file name joins the process id and the object's address, so tests running at the same
    // time do not write into each other's file. Only output from after the construction is caught,
    // so build this before sending the keys whose effect is to be read.
    explicit PaneOutput(const TmuxSession& tmux)
        : socket_(tmux.format("#{socket_path}")),
          file_(std::filesystem::temp_directory_path() /
                ("korvat-e2e-output-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        run({"pipe-pane", "-t", "e2e", "-O", "cat >> " + shellQuote(file_.string())});
    }
    ~PaneOutput() {
        // pipe-pane without a command closes the pipe, and the file is removed after that. The
        // error_code form of remove reports failure without throwing, which a destructor must not
        // do.
        run({"pipe-pane", "-t", "e2e"});
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
    PaneOutput(const PaneOutput&) = delete;
    PaneOutput& operator=(const PaneOutput&) = delete;

    // The parameter of the last DECSCUSR (ESC [ n SP q) written so far, -1 for none.
    int lastCursorStyle() const {
        static const std::regex style("\x1b\\[([0-9]*) q");
        const std::string out = fileBytes(file_);
        // −1 counts as neither tall nor thin, so a wait on either shape cannot succeed before the
        // program has written a style. The whole file is scanned on each call and the last match
        // wins; an empty parameter stands for 0.
        int last = -1;
        for (auto m = std::sregex_iterator(out.begin(), out.end(), style); m != std::sregex_iterator(); ++m)
            last = (*m)[1].str().empty() ? 0 : std::stoi((*m)[1].str());
        return last;
    }
    std::size_t size() const { return fileBytes(file_).size(); }

private:
    void run(std::vector<std::string> args) const {
        // Names the socket of the session under test, so the command reaches that tmux server and
        // not the user's default one.
        args.insert(args.begin(), {"tmux", "-S", socket_});
        runProgram(args, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TMUX"});
    }
    std::string socket_;
    std::filesystem::path file_;
};

// In DECSCUSR 1 and 2 are blocks, 3 and 4 underlines, 5 and 6 bars, with odd numbers blinking.
// Style 0, the terminal's default, fits neither function because its shape is not known.
bool tallCursor(int style) { return style == 1 || style == 2; }
bool thinCursor(int style) { return style >= 3 && style <= 6; }

TEST(Calculators, InsTogglesOverwriteAndTheCursorShape) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, analyzeMicrostrip));
    ASSERT_TRUE(editingRow(tmux, 6));
    PaneOutput output(tmux);
    // Repeats the check until the shape arrives, since the sequence reaches the file some time
    // after the key is sent.
    const auto styleIs = [&](bool (*shape)(int)) {
        return tmux.waitFor([&](const std::string&) { return shape(output.lastCursorStyle()); });
    };
    tmux.sendKeys({"IC"});
    EXPECT_TRUE(styleIs(tallCursor)) << "after one Ins: " << output.lastCursorStyle();
    tmux.sendKeys({"IC"});
    EXPECT_TRUE(styleIs(thinCursor)) << "after two: " << output.lastCursorStyle();
    // Overwrite is kept within the field, and the next field starts in insert mode again.
    tmux.sendKeys({"IC", "End"});
    // At the end there is nothing to overwrite, so 5 is added to make 0.15. After Home the 9
    // replaces the 0 and gives 9.15; in insert mode it would have been 90.15.
    tmux.type("5");
    EXPECT_TRUE(showsRows(tmux, {width("0.15")}));
    tmux.sendKeys({"Home"});
    tmux.type("9");
    EXPECT_TRUE(showsRows(tmux, {width("9.15")}));
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(showsRows(tmux, {width("9.15"), erHelp}));
    EXPECT_TRUE(styleIs(thinCursor)) << "on the next field: " << output.lastCursorStyle();
    // Right keeps "4.8" and moves to the point, where the 7 is inserted: 47.8. If overwrite had
    // carried over from the width field, the point would be lost and the result would be 478.
    tmux.sendKeys({"Right"});
    tmux.type("7");
    EXPECT_TRUE(showsRows(tmux, {{7, 34, "Er = 47.8"}}));
}

// ---------------------------------------------------------------- moving between fields

TEST(Calculators, EnterUpAndDownMoveBetweenFieldsAndWrap) {
    // The steps form one walk from row 6, each starting where the last one ended, so their order
    // matters. Up from row 6 wraps to row 10, and Down or Enter from row 10 wraps to row 6. The
    // final F9 must stay on row 9. Since a wrong step would spoil all that follow, the checks in
    // the loop are ASSERTs.
    const struct {
        const char* key;
        int row;
        Line help;
        Line label;  // the row of the field being edited
    } walk[] = {
        {"Up", 10, help(25, "The Operating Frequency in MHz"), {10, 15, " Operating Freq (MHz) = 1"}},
        {"Down", 6, widthHelp, width("0.1")},
        {"Enter", 7, erHelp, {7, 34, "Er = 4.8"}},
        {"Down",
         8,
         help(3, "The Distance Between the Ground Plane and the Microstrip Conductor (inches)"),
         {8, 16, "Dielectric Thickness = 0.0625"}},
        {"Enter",
         9,
         help(15, "The Thickness of the Microstrip Conductor (inches)"),
         {9, 16, " Conductor Thickness = 0.001"}},
        {"Enter", 10, help(25, "The Operating Frequency in MHz"), {10, 15, " Operating Freq (MHz) = 1"}},
        {"Enter", 6, widthHelp, width("0.1")},
        {"Up", 10, help(25, "The Operating Frequency in MHz"), {10, 15, " Operating Freq (MHz) = 1"}},
        {"Up",
         9,
         help(15, "The Thickness of the Microstrip Conductor (inches)"),
         {9, 16, " Conductor Thickness = 0.001"}},
        {"F9",
         9,
         help(15, "The Thickness of the Microstrip Conductor (inches)"),
         {9, 16, " Conductor Thickness = 0.001"}},
    };
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, analyzeMicrostrip));
    ASSERT_TRUE(editingRow(tmux, 6));
    for (const auto& step : walk) {
        SCOPED_TRACE(std::string(step.key) + " to row " + std::to_string(step.row));
        tmux.sendKeys({step.key});
        ASSERT_TRUE(showsRows(tmux, {step.help, step.label}));
        ASSERT_TRUE(editingRow(tmux, step.row));
    }
    // Moving alone changes no value.
    EXPECT_TRUE(showsRows(tmux, {{15, 20, "      Z0 = 52.7444"}}));
}

TEST(Calculators, F9RecalculatesAndStaysOnTheField) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, analyzeMicrostrip));
    ASSERT_TRUE(editingRow(tmux, 6));
    const struct {
        const char* typed;
        std::vector<Line> rows;
    } steps[] = {
        {"0.1097", {width("0.1097"), widthHelp, {15, 20, "      Z0 = 50.0101"}}},
        // A new edit of the same field starts afresh: the first keystroke replaces again.
        {"0.1",
         {width("0.1"),
          widthHelp,
          {15, 20, "      Z0 = 52.7444"},
          {16, 16, "Effective Er = 3.533"},
          {17, 20, "   Lamda = 6283.885 inches"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        tmux.type(step.typed);
        tmux.sendKeys({"F9"});
        EXPECT_TRUE(showsRows(tmux, step.rows));
        // Typing "0.1097" leaves the cursor at column 45, so finding it at column 39 again shows
        // that F9 began a new edit of the same field.
        EXPECT_TRUE(editingRow(tmux, 6));
    }
}

// ---------------------------------------------------------------- values carried over

TEST(Calculators, ValuesCarryFromOneScreenToTheNext) {
    // The first two cases press nothing: opening a design screen is enough to replace the starting
    // width of 0.1 with the designed one. The Z0 of 50.0101 is what a typed 0.1097 gives as well,
    // so the width carried over is the rounded one on the screen.
    const struct {
        const char* name;
        Calculator from;
        std::vector<Key> keys;  // on the first screen, before Esc
        Calculator to;
        std::vector<Line> rows;
    } cases[] = {
        {"designed microstrip width",
         designMicrostrip,
         {},
         analyzeMicrostrip,
         {width("0.1097"), {15, 20, "      Z0 = 50.0101"}}},
        {"designed stripline width",
         designStripline,
         {},
         analyzeStripline,
         {width("0.0503"), {16, 20, "      Z0 = 50.005"}}},
        {"analysed impedance",
         analyzeMicrostrip,
         {text("0.1097"), key("Enter")},
         designMicrostrip,
         {{6, 33, " Z0 = 50.0101"}}},
        // Esc keeps what was typed so far: it is stored before the screen is left.
        {"width typed before Esc", analyzeStripline, {text("0.0503")}, analyzeMicrostrip, {width("0.0503")}},
        {"board values",
         analyzeMicrostrip,
         {key("Down"), text("2.2"), key("Enter"), text("0.031"), key("Enter")},
         analyzeStripline,
         {{7, 34, "Er = 2.2"}, {8, 16, "dielectric Thickness = 0.031"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new session, so it starts from the start-up values and not from those
        // the case before left behind.
        TmuxSession tmux(korvatThenReport());
        ASSERT_NO_FATAL_FAILURE(start(tmux, c.from));
        ASSERT_TRUE(editingRow(tmux, 6));
        press(tmux, c.keys);
        tmux.sendKeys({"Escape"});
        ASSERT_NO_FATAL_FAILURE(open(tmux, c.to));
        EXPECT_TRUE(showsRows(tmux, c.rows));
    }
}

// ---------------------------------------------------------------- warnings

struct Warning {
    const char* name;
    Calculator calculator;
    std::vector<Key> keys;
    std::vector<Line> rows;
    int warningRow;
    // Starts with Up because the Enter at the end of `keys` has already moved on. In the
    // thick-conductor case that Enter wraps from the last field to the first, and Up wraps back.
    std::vector<Key> correction;
    std::vector<Line> corrected;
};

void PrintTo(const Warning& c, std::ostream* os) { *os << c.name; }

class WarningTest : public ::testing::TestWithParam<Warning> {};

TEST_P(WarningTest, ShowsTheBlinkingWarningUntilCorrected) {
    const Warning& c = GetParam();
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, c.calculator));
    ASSERT_TRUE(editingRow(tmux, 6));
    press(tmux, c.keys);
    ASSERT_TRUE(showsRows(tmux, c.rows));
    // "   WARNING:  " blinks in bright white on blue; the message after it does not blink.
    EXPECT_TRUE(coloured(tmux, c.warningRow, 4, 8, brightWhite, "44", true));
    // The warning text starts at column 1: three blanks, "WARNING:" in columns 4 to 11, two
    // blanks, and the message from column 14. The blink therefore has to end before column 14.
    EXPECT_TRUE(coloured(tmux, c.warningRow, 14, 10, lightGrey, "44", false));
    press(tmux, c.correction);
    EXPECT_TRUE(showsRows(tmux, c.corrected));
}

const std::string tooHigh = "   WARNING:  Specified Z0 is Too High";

// The expected texts repeat the screen letter for letter, "innaccurate" included. A design that
// has no solution shows ? in place of each result, not the numbers of the design before. The
// warning is on row 21 in Design Microstrip and row 20 in Design Stripline. The corrected rows
// list the warning rows as empty, so a warning left standing fails the test.
INSTANTIATE_TEST_SUITE_P(
    Calculators, WarningTest,
    ::testing::Values(
        Warning{"AnalyzeMicrostripZeroWidth",
                analyzeMicrostrip,
                {text("0"), key("Enter")},
                {width("0.0001"),
                 {20, 1, "   WARNING:  Results may be innaccurate due to the values chosen"},
                 {21, 1, "             for the width and/or thicknesses"}},
                20,
                {key("Up"), text("0.1"), key("Enter")},
                {width("0.1"), {15, 20, "      Z0 = 52.7444"}, {20, 1, ""}, {21, 1, ""}}},
        Warning{"AnalyzeStriplineThickConductor",
                analyzeStripline,
                {key("Down"), key("Down"), text("0.01"), key("Enter"), text("0.01"), key("Enter")},
                {{16, 20, "      Z0 = 7.367"},
                 {20, 1, "   WARNING:  Results may be innaccurate due to the values chosen"},
                 {21, 1, "             for the dielectric and/or conductor thickness."}},
                20,
                {key("Up"), text("0.001"), key("Enter")},
                {{9, 16, " Conductor Thickness = 0.001"}, {20, 1, ""}, {21, 1, ""}}},
        Warning{"DesignMicrostripZ0TooHigh",
                designMicrostrip,
                {text("174"), key("Enter")},
                {{6, 33, " Z0 = 174"},
                 {15, 18, "Line Width = ? inches"},
                 {16, 31, "? cm"},
                 {17, 16, "Effective Er = ?"},
                 {18, 20, "   Lamda = ? inches"},
                 {19, 31, "? cm"},
                 {20, 1, ""},
                 {21, 1, tooHigh}},
                21,
                {key("Up"), text("50"), key("Enter")},
                {{15, 18, "Line Width = 0.1097 inches"}, {19, 31, "15901.878 cm"}, {21, 1, ""}}},
        Warning{"DesignStriplineZ0TooHigh",
                designStripline,
                {text("150"), key("Enter")},
                {{6, 33, " Z0 = 150"},
                 {15, 18, "Line Width = ? inches"},
                 {16, 31, "? cm"},
                 {17, 20, "   Lamda = ? inches"},
                 {18, 31, "? cm"},
                 {20, 1, tooHigh}},
                20,
                {key("Up"), text("50"), key("Enter")},
                {{15, 18, "Line Width = 0.0503 inches"}, {18, 31, "13693.064 cm"}, {20, 1, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- reports

const std::string heading = "Veltrona Transmission Line Design";
const std::string rule(46, '=');

// The file's lines, after checking that every line ends in CR LF and nothing else.
::testing::AssertionResult crlfLines(const std::string& bytes, std::vector<std::string>& lines) {
    lines.clear();
    if (!bytes.empty() && !bytes.ends_with("\r\n"))
        return ::testing::AssertionFailure() << "the file does not end with CR LF";
    std::size_t from = 0;
    while (from < bytes.size()) {
        // Always finds a match: the check above ensures that the bytes end with CR LF, and `from`
        // is at a line's start. Without that check end could be npos, and end + 2 would wrap round
        // to 1 and send the loop back.
        const std::size_t end = bytes.find("\r\n", from);
        const std::string line = bytes.substr(from, end - from);
        // Catches what the search for the pair leaves inside a line: "a\r\r\n" gives the line
        // "a\r", whose extra CR is reported.
        if (line.find_first_of("\r\n") != std::string::npos)
            return ::testing::AssertionFailure() << "a bare CR or LF in line " << lines.size() + 1;
        lines.push_back(line);
        from = end + 2;
    }
    return ::testing::AssertionSuccess();
}

std::string dateText(std::time_t t) {
    // Room for the 10 characters of a date such as 01-31-2024 and the closing null.
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%m-%d-%Y", std::localtime(&t));
    return buffer;
}

int secondOfDay(std::time_t t) {
    const std::tm* tm = std::localtime(&t);
    // Local time as seconds since midnight, so 01:02:03 is 3723. The date is lost here, and
    // blockMatches allows for a midnight in between.
    return tm->tm_hour * 3600 + tm->tm_min * 60 + tm->tm_sec;
}

// One block at `lines[first]`: heading, date and time between `before` and `after`, the screen
// rows 1 and 5 to `lastRow`, and the closing lines.
::testing::AssertionResult blockMatches(const std::vector<std::string>& lines, std::size_t first,
                                        const std::vector<std::string>& screenRows, int lastRow,
                                        std::time_t before, std::time_t after) {
    // Entries 1 and 2 only hold the places of the date and the time, which the loop checks by
    // rules of their own. The others are compared as text.
    std::vector<std::string> expected = {heading, "", "", ""};
    expected.push_back(screenRows[0]);
    // Rows 2 to 4, the help box, are left out of a report, so the block goes from the title
    // straight to row 5.
    for (int row = 5; row <= lastRow; ++row) expected.push_back(screenRows[row - 1]);
    expected.insert(expected.end(), {"", rule, ""});
    if (lines.size() < first + expected.size())
        return ::testing::AssertionFailure() << "the file has only " << lines.size() << " lines";
    std::ostringstream wrong;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& got = lines[first + i];
        if (i == 1) {
            // Either date is accepted, since midnight may pass between the two readings of the
            // clock.
            if (got != dateText(before) && got != dateText(after))
                wrong << "date \"" << got << "\", expected " << dateText(after) << "\n";
        } else if (i == 2) {
            static const std::regex clock("([01][0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9])");
            std::smatch m;
            if (!std::regex_match(got, m, clock)) {
                wrong << "time \"" << got << "\"\n";
            } else {
                const int at = std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
                // A second of slack each side for the rounding of hundredths.
                const int sinceBefore = (at - secondOfDay(before) + 1 + 86400) % 86400;
                // sinceBefore is shifted by one second and taken modulo a day, so it survives
                // midnight: with `before` at 23:59:59 and a report at 00:00:01 it is (1 − 86399 +
                // 1 + 86400) % 86400 = 3. With 2 seconds between `before` and `after` the span is
                // 5, so this passes. The 3 allows for that shift and for a time up to two seconds
                // after `after`.
                const int span = static_cast<int>(after - before) + 3;
                if (sinceBefore > span) wrong << "time " << got << " is not the time of the F10\n";
            }
        } else if (got != expected[i]) {
            wrong << "line " << first + i + 1 << ": \"" << got << "\", expected \"" << expected[i] << "\"\n";
        }
    }
    if (wrong.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.str();
}

// The notice prints the file name in capitals, while the file the tests open is korvat.prn in
// lower case. The empty rows 1 and 10 show that the calculator's own text has gone from the page.
const std::vector<Line> appendedNotice = {
    {1, 1, ""},
    {9, 18, "Results Appended to the File:  [KORVAT.PRN]"},
    {10, 1, ""},
    {12, 29, "Press a Key to Continue"},
};

// The same text is expected whether opening or writing fails; UnwritableTest covers both.
const std::vector<Line> printFileError = {
    {7, 25, "DOS Cannot Open the Print File"}, {8, 1, ""},  {10, 25, "Another Application May Be Using"},
    {11, 25, "the Print File [KORVAT.PRN]"},   {12, 1, ""}, {13, 25, "Press a Key to Continue"},
};

struct Report {
    const char* name;
    Calculator calculator;
    std::vector<Key> keys;  // after which the screen shows `ready`
    std::vector<Line> ready;
    int lastRow;          // the last screen row in the report
    // The cases use keys that do something in a calculator, such as Escape, F10 and Up, to show
    // that the notice swallows the key instead of passing it on.
    const char* dismiss;  // the key that ends the notice
};

void PrintTo(const Report& c, std::ostream* os) { *os << c.name; }

class ReportTest : public ::testing::TestWithParam<Report> {};

TEST_P(ReportTest, F10AppendsTheScreenAndShowsTheGreenNotice) {
    const Report& c = GetParam();
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, c.calculator));
    ASSERT_TRUE(editingRow(tmux, 6));
    press(tmux, c.keys);
    ASSERT_TRUE(showsRows(tmux, c.ready));
    // Taken before F10 because both captures serve twice: as the screen that must come back after
    // the notice, and as the source of the report's expected lines.
    const std::string screen = tmux.screen(), colours = tmux.colouredScreen();
    const auto [cursorRow, cursorColumn] = cursor(tmux);
    const std::filesystem::path file = tmux.directory() / "korvat.prn";
    EXPECT_FALSE(std::filesystem::exists(file));

    // Read just before F10 is sent, and again once the notice is up, so the time in the report has
    // to fall between the two readings.
    const std::time_t before = std::time(nullptr);
    tmux.sendKeys({"F10"});
    ASSERT_TRUE(showsRows(tmux, appendedNotice));
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(coloured(tmux, 9, 18, 43, brightWhite, "42", false));
    EXPECT_TRUE(coloured(tmux, 12, 29, 23, brightWhite, "42", false));

    // The key that ends the notice does nothing else: the screen comes back as it was.
    tmux.sendKeys({c.dismiss});
    // The whole capture has to match. Had the closing Escape also reached the calculator, the menu
    // would be here instead.
    EXPECT_TRUE(tmux.waitFor([&](const std::string& s) { return s == screen; }));
    EXPECT_EQ(tmux.colouredScreen(), colours);
    EXPECT_EQ(cursor(tmux), std::pair(cursorRow, cursorColumn));
    // A first keystroke replaces the value, so the field must read exactly "7" from column 39,
    // which is index 38. This shows that the notice did not count as an edit or move to another
    // field.
    tmux.type("7");
    EXPECT_TRUE(tmux.waitFor([&](const std::string& s) {
        return rowsOf(s)[cursorRow - 1].substr(38) == "7";
    })) << "typing goes on in the field on row "
        << cursorRow;

    std::vector<std::string> lines;
    ASSERT_TRUE(crlfLines(fileBytes(file), lines));
    // Uses the capture from before F10, because the 7 typed since has changed the field on the
    // screen.
    EXPECT_TRUE(blockMatches(lines, 0, rowsOf(screen), c.lastRow, before, after));
    // Heading, date, time, blank, title, blank, rule and blank are 8 lines, and rows 5 to lastRow
    // add lastRow − 4. With lastRow 19 that is 23.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.lastRow + 4)) << "exactly one block";
}

// lastRow grows with a warning: from 19 to 21 in the microstrip screens, from 18 to 21 in Analyze
// Stripline and to 20 in Design Stripline. In the ShorterZ0 case the first width gives a Z0 ending
// in D-100 and the second one ending in D-10, a character shorter; a leftover 0 would turn the new
// value back into D-100.
INSTANTIATE_TEST_SUITE_P(
    Calculators, ReportTest,
    ::testing::Values(
        Report{"AnalyzeMicrostrip", analyzeMicrostrip, {}, {{15, 20, "      Z0 = 52.7444"}}, 19, "x"},
        // Every report holds its screen's last result line, the wavelength in centimetres.
        Report{"DesignMicrostrip", designMicrostrip, {}, {{19, 31, "15901.878 cm"}}, 19, "Escape"},
        Report{"AnalyzeStripline", analyzeStripline, {}, {{18, 31, "13693.064 cm"}}, 18, "Up"},
        Report{"DesignStripline", designStripline, {}, {{18, 31, "13693.064 cm"}}, 18, "F10"},
        Report{"AnalyzeMicrostripWarning",
               analyzeMicrostrip,
               {text("0"), key("Enter")},
               {{21, 1, "             for the width and/or thicknesses"}},
               21,
               "Enter"},
        Report{"AnalyzeStriplineWarning",
               analyzeStripline,
               {key("Down"), key("Down"), text("0.01"), key("Enter"), text("0.01"), key("Enter")},
               {{21, 1, "             for the dielectric and/or conductor thickness."}},
               21,
               "F9"},
        Report{"DesignMicrostripWarning",
               designMicrostrip,
               {text("174"), key("Enter")},
               {{21, 1, tooHigh}},
               21,
               "Down"},
        Report{"DesignStriplineWarning",
               designStripline,
               {text("150"), key("Enter")},
               {{20, 1, tooHigh}},
               20,
               "DC"},
        // A row rewritten with a shorter text keeps nothing of the longer one.
        Report{"ShorterZ0AfterALongerOne",
               analyzeStripline,
               {text("1.23456789012345e100"), key("Enter"), key("Up"), text("1.23456789012345e10"),
                key("Enter")},
               {{16, 20, "      Z0 = 4.35557548269276D-10"}},
               18,
               "x"},
        Report{"WidthTypedLongerThanTheEditor",
               analyzeStripline,
               {text("0.0000123456789012345"), key("Enter")},
               {{6, 25, " Line width = 1.2345678901235D-05"}, {16, 20, "      Z0 = 124.581"}},
               18,
               "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Passing through a field without typing or deleting keeps its value exactly, even one whose
// text is longer than the editor shows: Z0 stays that of the full width.
TEST(Calculators, VisitingAFieldKeepsItsValue) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, analyzeStripline));
    ASSERT_TRUE(editingRow(tmux, 6));
    tmux.type("1.23456789012345e100");
    tmux.sendKeys({"Enter"});
    const std::vector<Line> longWidth = {{6, 25, " Line width = 1.23456789012345D+100"},
                                         {16, 20, "      Z0 = 4.35557548271295D-100"}};
    ASSERT_TRUE(showsRows(tmux, longWidth));
    // The stored text has 21 characters and the editor shows 20, so the last 0 of the exponent is
    // missing and D+100 looks like D+10. If the visit stored the shown text, the width would drop
    // from about 1e100 to 1e10.
    tmux.sendKeys({"Up"});
    ASSERT_TRUE(showsRows(tmux, {{6, 25, " Line width = 1.23456789012345D+10"}}));  // the editor
    // Moves the cursor, recalculates with F9, leaves by Enter, returns, wraps to the last field
    // and back, and leaves again, all without typing or deleting. The walk ends on the Er field,
    // row 7.
    tmux.sendKeys({"End", "Left", "Home", "Right", "F9", "Enter", "Up", "Up", "Down", "Enter"});
    ASSERT_TRUE(showsRows(tmux, longWidth + std::vector<Line>{{7, 34, "Er = 4.8"}}));
    EXPECT_TRUE(editingRow(tmux, 7));
}

TEST(Calculators, TwoReportsGiveTwoBlocks) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_NO_FATAL_FAILURE(start(tmux, analyzeMicrostrip));
    ASSERT_TRUE(editingRow(tmux, 6));
    const std::filesystem::path file = tmux.directory() / "korvat.prn";
    const std::time_t before = std::time(nullptr);
    std::vector<std::string> screens;
    std::string first;
    // The second report is of a changed screen, so the blocks are told apart.
    for (const char* value : {"0.1", "0.1097"}) {
        tmux.type(value);
        // F9 stores the value but stays on the width field, so the next value typed replaces this
        // one without any move.
        tmux.sendKeys({"F9"});
        ASSERT_TRUE(showsRows(tmux, {width(value)}));
        screens.push_back(tmux.screen());
        tmux.sendKeys({"F10"});
        ASSERT_TRUE(showsRows(tmux, appendedNotice));
        tmux.sendKeys({"Space"});
        // The calculator must be back before the next value is typed, or its first character would
        // be taken as the key that ends the notice.
        ASSERT_TRUE(tmux.waitFor([&](const std::string& s) { return s == screens.back(); }));
        // Keeps the file as it was after the first report only; the complete file must later begin
        // with these bytes.
        if (first.empty()) first = fileBytes(file);
    }
    const std::time_t after = std::time(nullptr);
    const std::string bytes = fileBytes(file);
    EXPECT_TRUE(bytes.starts_with(first)) << "the first block is kept as it was";
    std::vector<std::string> lines;
    ASSERT_TRUE(crlfLines(bytes, lines));
    // Each block is 19 + 4 = 23 lines, so the second one starts at index 23.
    ASSERT_EQ(lines.size(), 2u * (19 + 4));
    EXPECT_TRUE(blockMatches(lines, 0, rowsOf(screens[0]), 19, before, after));
    EXPECT_TRUE(blockMatches(lines, 23, rowsOf(screens[1]), 19, before, after));
}

// A print file that cannot be written: the red notice, and nothing changed.
struct Unwritable {
    const char* name;
    // Puts the obstacle at the path of the print file; `unchanged` then tells whether it is still
    // there, untouched, after F10.
    void (*make)(const std::filesystem::path&);
    bool (*unchanged)(const std::filesystem::path&);
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class UnwritableTest : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableTest, F10ShowsTheRedNoticeAndChangesNothing) {
    const Unwritable& c = GetParam();
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    const std::filesystem::path file = tmux.directory() / "korvat.prn";
    // Has to come after the session has started, since the path lies in its directory, and before
    // the first F10.
    c.make(file);
    ASSERT_NO_FATAL_FAILURE(open(tmux, analyzeStripline));
    ASSERT_TRUE(editingRow(tmux, 6));
    ASSERT_TRUE(showsRows(tmux, {{16, 20, "      Z0 = 34.199"}}));
    const std::string screen = tmux.screen(), colours = tmux.colouredScreen();

    tmux.sendKeys({"F10"});
    ASSERT_TRUE(showsRows(tmux, printFileError));
    EXPECT_TRUE(coloured(tmux, 7, 25, 30, brightWhite, "41", false));
    EXPECT_TRUE(coloured(tmux, 13, 25, 23, brightWhite, "41", false));
    tmux.sendKeys({"x"});
    EXPECT_TRUE(tmux.waitFor([&](const std::string& s) { return s == screen; }));
    EXPECT_EQ(tmux.colouredScreen(), colours);
    EXPECT_TRUE(c.unchanged(file));
    EXPECT_TRUE(editingRow(tmux, 6));

    // Once the obstacle is gone, the next F10 writes the report.
    std::filesystem::remove(file);
    // remove takes away the empty directory or the symbolic link itself, not the link's target.
    // The same running program can then create the file, so an earlier failure must not stick.
    tmux.sendKeys({"F10"});
    ASSERT_TRUE(showsRows(tmux, appendedNotice));
    tmux.sendKeys({"x"});
    EXPECT_TRUE(tmux.waitFor([&](const std::string& s) { return s == screen; }));
    std::vector<std::string> lines;
    ASSERT_TRUE(crlfLines(fileBytes(file), lines));
    // One block of lastRow 18: the failed F10 must not have left a part of a report to be written
    // now.
    EXPECT_EQ(lines.size(), 18u + 4u);
    EXPECT_EQ(tmux.screen().find("EXIT="), std::string::npos);
}

// The two cases fail at different points. A directory cannot be opened for writing at all, while
// /dev/full opens normally and refuses each write with "no space left", so the second one needs
// the result of the write to be checked.
INSTANTIATE_TEST_SUITE_P(
    Calculators, UnwritableTest,
    ::testing::Values(
        Unwritable{"Directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
                   [](const std::filesystem::path& p) {
                       // Still a directory and still empty: it was not replaced, and nothing was
                       // created inside it.
                       return std::filesystem::is_directory(p) && std::filesystem::is_empty(p);
                   }},
        Unwritable{"DiskFull",
                   [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/full", p); },
                   [](const std::filesystem::path& p) {
                       // The link must survive as a link, so the program may not put a regular
                       // file in its place.
                       return std::filesystem::is_symlink(p) &&
                              std::filesystem::read_symlink(p) == "/dev/full";
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- leaving

TEST(Calculators, EscReturnsToTheMenuAndQEndsTheProgram) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    const std::vector<Line> menu = {
        {1, 26, "Transmission Line Calculator               Version 2.0"},
        {7, 14, "(1)     Analyze Microstrip                Veltrona"},
        {13, 14, "(Q)     Exit Program"},
        {24, 1, ""},
        // Clearing the menu leaves row 25 alone, so the legend's last line stays.
        {25, 20, "Press Esc to Exit to the Main Menu"},
    };
    // One session visits all four calculators, so each round also shows that the menu still works
    // after the round before.
    for (const Calculator& c : {analyzeMicrostrip, designMicrostrip, analyzeStripline, designStripline}) {
        SCOPED_TRACE(c.title);
        ASSERT_NO_FATAL_FAILURE(open(tmux, c));
        ASSERT_TRUE(editingRow(tmux, 6));
        tmux.sendKeys({"Escape"});
        ASSERT_TRUE(showsRows(tmux, menu));
        EXPECT_TRUE(rowsMatch(tmux.screen(), {{2, 69, "10-21-2001"}, {23, 56, "Your System"}}));
    }
    // The menu prints the choice as (Q), and the lower-case letter has to work too.
    tmux.type("q");
    expectRestored(tmux, 0);
}

}  // namespace
}  // namespace e2e

}  // namespace korvat
