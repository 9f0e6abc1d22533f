/*
 * Drives FieldEditor through scripted and random keys and checks the text, the cursor, the insert
 * or overwrite mode and the cells it writes on a Console. editInLoop plays the calling program: it
 * draws, feeds keys from a Keyboard and copies text and mode back after each one. A keyboard with
 * no keys left throws EndOfScript, which ends a run with the editor still inside the field, so its
 * state between keys can be examined. EditRun wraps this with a filled screen and a count of stray
 * cells, and the parameterised suites feed it tables of cases. Two special keyboards act between
 * keys: one overwrites the field, the other checks invariants.
 */
#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/key_script.h"
#include "support/param_name.h"
#include "support/scripted_keyboard.h"

namespace korvat {

namespace {

// strayCells cannot notice a stray write of this very character, so the fixed scripts below do not
// type it.
constexpr char backdrop = '#';
constexpr int defaultRow = 5;

// Exists only when a key left the field. If the keys run out, the exception skips it, and the
// caller's text and mode are what remains to look at.
struct EditResult {
    Outcome outcome;
    bool changed;
};

// The caller's loop, as a calculator runs it: draw, hand over each key and draw what it changed,
// leave. `text` and `mode` follow the editor key by key, so a run whose keys run out shows them.
EditResult editInLoop(Console& console, Keyboard& keyboard, std::string& text, int row, int first, int last,
                      int startOffset, EditMode& mode) {
    // Text and mode are passed by reference and hold the last completed key's state when waitKey
    // throws, because they are refreshed inside the loop and not after it.
    FieldEditor editor(row, first, last, text, startOffset, mode);
    editor.draw(console);
    // Drawing may already have cut the text or dropped trailing blanks. RandomKeyboard relies on
    // this copy: "0.0625" in a field one column wide must be down to one character before the
    // first key is asked for.
    text = editor.text();
    for (;;) {
        const std::optional<Outcome> left = editor.handle(keyboard.waitKey());
        text = editor.text();
        mode = editor.mode();
        if (left) {
            // The leaving key gets no draw of its own. Whatever the screen shows afterwards comes
            // from the draws for earlier keys and from leave, which parks and hides the cursor.
            editor.leave(console);
            return {*left, editor.changed()};
        }
        editor.draw(console);
    }
}

// The editor run on a console whose every cell holds '#', so a stray write shows anywhere.
struct EditRun {
    Console console;
    std::string text;
    std::optional<Outcome> outcome;  // none while no key has left the field
    // Both input and output: a test may set the mode the editor starts in, and the loop stores the
    // mode reached, even when the keys run out.
    EditMode mode = EditMode::insert;
    bool keysRanOut = false;
    bool changed = false;
    // Tests that need another place set row, first and last before run, since the loop, fieldCells
    // and strayCells all read them.
    int row = defaultRow;
    int first = 10;
    // Inclusive, so the default field is 17 - 10 + 1 = 8 columns wide.
    int last = 17;

    // startOffset counts from 1 at the field's first column, so the default puts the cursor on
    // column 10.
    void run(std::string_view script, int startOffset = 1) {
        for (int r = 1; r <= consoleRows; ++r) {
            console.locate(r, 1);
            console.print(std::string(consoleColumns, backdrop));
        }
        console.locate(row, 3);  // where a label would leave it
        ScriptedKeyboard keyboard;
        for (Key k : keysOf(script)) keyboard.push(k);
        try {
            const EditResult left = editInLoop(console, keyboard, text, row, first, last, startOffset, mode);
            outcome = left.outcome;
            changed = left.changed;
        } catch (const EndOfScript&) {
            // Outcome stays empty and changed stays false here, so changed says nothing about a
            // run that ended this way.
            keysRanOut = true;
        }
    }

    std::string fieldCells() const {
        std::string s;
        for (int c = first; c <= last; ++c) s += static_cast<char>(console.readChar(row, c));
        return s;
    }

    // Cells outside the field that are no longer the backdrop.
    int strayCells() const {
        // Compares characters and not colours. When last is less than first no cell counts as in
        // the field, so a single character written anywhere is stray.
        int stray = 0;
        for (int r = 1; r <= consoleRows; ++r)
            for (int c = 1; c <= consoleColumns; ++c) {
                const bool inField = r == row && c >= first && c <= last;
                if (!inField && console.readChar(r, c) != backdrop) ++stray;
            }
        return stray;
    }
};

// A keyboard that scribbles '~' over the field before handing out each key, so afterwards the
// field shows exactly the cells the editor wrote for the last key.
class ScribblingKeyboard : public Keyboard {
public:
    // The console must be the one the editor draws on, and the columns must match the editor's
    // field, or the marks would miss cells or spill outside it.
    ScribblingKeyboard(Console& console, int row, int first, int last, std::string_view script)
        : console_(console), row_(row), first_(first), last_(last), keys_(keysOf(script)) {}

    // With keys "ab" the order is: mark, a, draw, mark, b, draw, throw. The throw comes before any
    // marking, so the writes for b survive, while those for a and for the first draw are gone.
    Key waitKey() override {
        if (next_ == keys_.size()) throw EndOfScript{};
        const int column = console_.cursorColumn();
        console_.locate(row_, first_);
        console_.print(std::string(static_cast<std::size_t>(last_ - first_ + 1), '~'));
        // Puts back the column the editor had chosen, which printing the marks moved. The row is
        // taken to be the field's own.
        console_.locate(row_, column);
        return keys_[next_++];
    }

private:
    Console& console_;
    int row_, first_, last_;
    std::vector<Key> keys_;
    std::size_t next_ = 0;
};

// The cases turn on whether the text has been touched. The first typed character replaces an
// untouched text: "0.1" and 2 give "2". Moving or deleting keys touch it even when they have no
// effect, so {Left} on the first column and then 2 give "20.1". Ins and keys without a meaning do
// not touch it.
struct EditCase {
    const char* what;
    std::string initial;
    std::string keys;  // no leaving key: the run stops where the keys run out
    // What the caller's string holds after the last key, without the blanks that pad the field on
    // screen. Blanks typed or given at the front are kept.
    std::string text;
    // A screen column and not an offset: 10 is the first character. After the text "0.1" it is 13,
    // but a full field stops the cursor on 17, since column 18 is outside.
    int cursorColumn;
    EditMode mode;
    std::string shown;  // the field's columns 10-17
};

// GoogleTest prints the parameter through this operator when a case fails.
std::ostream& operator<<(std::ostream& os, const EditCase& c) {
    return os << c.what << ": \"" << c.initial << "\" + " << c.keys;
}

class EditorKeys : public testing::TestWithParam<EditCase> {};

// Full fields give the least obvious results. Typing 123456789 into an empty field fills eight
// columns, then 9 replaces 8 on the last one, giving "12345679" with the cursor still on 17.
// Inserting x on column 12 of "12345678" pushes the 8 out instead, giving "12x34567".
TEST_P(EditorKeys, EditsTheFieldInPlace) {
    const EditCase& c = GetParam();
    EditRun run;
    run.text = c.initial;
    run.run(c.keys);
    // Leaving would park and hide the cursor, so the checks below make sense only for a run that
    // stopped inside the field.
    ASSERT_TRUE(run.keysRanOut);
    EXPECT_EQ(run.text, c.text);
    EXPECT_EQ(run.console.cursorRow(), defaultRow);
    EXPECT_EQ(run.console.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(run.mode, c.mode);
    EXPECT_EQ(run.console.cursorFirstScanLine(), c.mode == EditMode::insert ? 10 : 5);
    EXPECT_EQ(run.console.cursorLastScanLine(), 12);
    EXPECT_TRUE(run.console.cursorVisible());
    EXPECT_EQ(run.fieldCells(), c.shown);
    EXPECT_EQ(run.strayCells(), 0);
    EXPECT_EQ(run.outcome, std::nullopt);
}

// Field in columns 10-17 (8 wide), insert mode on entry.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorKeys,
    testing::Values(
        EditCase{"entry shows the text", "0.1", "", "0.1", 10, EditMode::insert, "0.1     "},
        EditCase{"entry cuts a long text", "123456789012", "", "12345678", 10, EditMode::insert, "12345678"},
        EditCase{"entry drops trailing blanks", "  7.5      ", "", "  7.5", 10, EditMode::insert, "  7.5   "},
        EditCase{"all blanks is empty", "     ", "", "", 10, EditMode::insert, "        "},
        EditCase{"first key replaces", "0.1", "2", "2", 11, EditMode::insert, "2       "},
        EditCase{"typing a new value", "0.1", "0.05", "0.05", 14, EditMode::insert, "0.05    "},
        EditCase{"End then type appends", "0.1", "{End}2", "0.12", 14, EditMode::insert, "0.12    "},
        EditCase{"Home then type inserts", "0.1", "{Home}2", "20.1", 11, EditMode::insert, "20.1    "},
        EditCase{"Left on first column touches", "0.1", "{Left}2", "20.1", 11, EditMode::insert, "20.1    "},
        EditCase{"Right then type", "0.1", "{Right}5", "05.1", 12, EditMode::insert, "05.1    "},
        EditCase{"Del then type", "0.1", "{Del}5", "5.1", 11, EditMode::insert, "5.1     "},
        EditCase{"Backspace on first column touches", "0.1", "{BS}5", "50.1", 11, EditMode::insert,
                 "50.1    "},
        EditCase{"Ins alone does not touch", "0.1", "{Ins}2", "2", 11, EditMode::overwrite, "2       "},
        EditCase{"Ins twice is insert again", "0.1", "{Ins}{Ins}", "0.1", 10, EditMode::insert, "0.1     "},
        EditCase{"overwrite in the middle", "1234", "{End}{Left}{Left}{Ins}9", "1294", 13,
                 EditMode::overwrite, "1294    "},
        EditCase{"overwrite at the end appends", "12", "{Ins}{End}3", "123", 13, EditMode::overwrite,
                 "123     "},
        EditCase{"insert on a full field pushes the last out", "12345678", "{Home}{Right}{Right}x",
                 "12x34567", 13, EditMode::insert, "12x34567"},
        EditCase{"insert on the last column replaces it", "12345678", "{End}xy", "1234567y", 17,
                 EditMode::insert, "1234567y"},
        EditCase{"overwrite on the last column replaces it", "12345678", "{Ins}{End}xy", "1234567y", 17,
                 EditMode::overwrite, "1234567y"},
        EditCase{"typing past the width", "", "123456789", "12345679", 17, EditMode::insert, "12345679"},
        EditCase{"End on a full field stops on the last column", "12345678", "{End}", "12345678", 17,
                 EditMode::insert, "12345678"},
        EditCase{"Right stops one past the text", "0.1", "{End}{Right}{Right}", "0.1", 13, EditMode::insert,
                 "0.1     "},
        EditCase{"Right stops on the last column", "12345678",
                 "{Right}{Right}{Right}{Right}"
                 "{Right}{Right}{Right}{Right}{Right}",
                 "12345678", 17, EditMode::insert, "12345678"},
        EditCase{"Left stops on the first column", "0.1", "{Right}{Left}{Left}{Left}", "0.1", 10,
                 EditMode::insert, "0.1     "},
        EditCase{"Home", "0.1", "{End}{Home}", "0.1", 10, EditMode::insert, "0.1     "},
        EditCase{"Del under the cursor", "12345", "{Home}{Right}{Del}", "1345", 11, EditMode::insert,
                 "1345    "},
        EditCase{"Del on the first column", "12345", "{Del}{Del}", "345", 10, EditMode::insert, "345     "},
        EditCase{"Del after the text", "0.1", "{End}{Del}", "0.1", 13, EditMode::insert, "0.1     "},
        EditCase{"Del on the last column", "12345678", "{End}{Del}", "1234567", 17, EditMode::insert,
                 "1234567 "},
        EditCase{"Backspace at the end", "12345", "{End}{BS}{BS}", "123", 13, EditMode::insert, "123     "},
        EditCase{"Backspace in the middle", "12345", "{Home}{Right}{Right}{BS}", "1345", 11, EditMode::insert,
                 "1345    "},
        EditCase{"Del and Backspace on empty text", "", "{Del}{BS}", "", 10, EditMode::insert, "        "},
        EditCase{"keys that mean nothing", "0.1", "{F1}{PgUp}{PgDn}{Tab}{F2}{F12}{X:0}{^A}{^Z}{^J}", "0.1",
                 10, EditMode::insert, "0.1     "},
        EditCase{"keys that mean nothing do not touch", "0.1", "{F1}{Tab}{PgDn}7", "7", 11, EditMode::insert,
                 "7       "},
        EditCase{"code page bytes are typed", "0.1", "\xF7\x80\xFF\x7F", "\xF7\x80\xFF\x7F", 14,
                 EditMode::insert, "\xF7\x80\xFF\x7F    "},
        EditCase{"leading blank typed", "0.1", " 5", " 5", 12, EditMode::insert, " 5      "}),
    [](const testing::TestParamInfo<EditCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique, so two descriptions must still differ once their blanks are replaced: "Del
        // after the text" becomes "Del_after_the_text".
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct ModeCase {
    EditMode before;
    EditMode toggledOnce;  // by Ins
    int firstScanLine;     // of the toggled mode
    int entryScanLine;     // the editor starts in the mode given and gives the cursor its shape
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c) {
    return os << (c.before == EditMode::insert ? "insert" : "overwrite");
}

class EditModes : public testing::TestWithParam<ModeCase> {};

// The first run shows that Ins changes mode and shape without moving the cursor. The second gives
// no keys, so its shape can come only from the draw on entry.
TEST_P(EditModes, InsTogglesAndTheEditorSetsTheShape) {
    const ModeCase& c = GetParam();
    EditRun toggled;
    toggled.mode = c.before;
    toggled.text = "12";
    toggled.run("{End}{Ins}");
    EXPECT_EQ(toggled.mode, c.toggledOnce);
    EXPECT_EQ(toggled.console.cursorFirstScanLine(), c.firstScanLine);
    EXPECT_EQ(toggled.console.cursorLastScanLine(), 12);
    EXPECT_EQ(toggled.console.cursorRow(), defaultRow);
    EXPECT_EQ(toggled.console.cursorColumn(), 12);  // where End left it
    EXPECT_TRUE(toggled.console.cursorVisible());

    // A fresh console, so that no cursor shape is carried over from the run above.
    EditRun run;
    run.mode = c.before;
    run.text = "1";
    run.run("");
    EXPECT_EQ(run.mode, c.before);
    EXPECT_EQ(run.console.cursorFirstScanLine(), c.entryScanLine);
    EXPECT_EQ(run.console.cursorLastScanLine(), 12);
}

INSTANTIATE_TEST_SUITE_P(Table, EditModes,
                         testing::Values(ModeCase{EditMode::insert, EditMode::overwrite, 5, 10},
                                         ModeCase{EditMode::overwrite, EditMode::insert, 10, 5}),
                         PrintedName());

// The keys hold just the leaving key; the test puts the same edit before each of them.
struct LeaveCase {
    std::string keys;
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& os, const LeaveCase& c) { return os << c.keys; }

class LeavingKeys : public testing::TestWithParam<LeaveCase> {};

TEST_P(LeavingKeys, KeepTheTextAndParkAndHideTheCursor) {
    EditRun run;
    run.text = "0.1";
    // The edit turns "0.1" into "0." and then "0.7". The 9 is there to stay unread: if the key
    // under test did not leave the field, 9 would be typed and the script would run out.
    run.run("{End}{BS}7" + GetParam().keys + "9");
    EXPECT_FALSE(run.keysRanOut);
    EXPECT_EQ(run.outcome, GetParam().outcome);
    EXPECT_EQ(run.text, "0.7");
    // Leaving by Esc keeps the edit as well; the editor does not restore the old text, it only
    // reports the outcome.
    EXPECT_EQ(run.fieldCells(), "0.7     ");
    EXPECT_EQ(run.console.cursorRow(), defaultRow);
    // The edit left the cursor on column 13, so column 10 shows that leaving moved it back to the
    // field's start.
    EXPECT_EQ(run.console.cursorColumn(), 10);
    EXPECT_FALSE(run.console.cursorVisible());
    EXPECT_EQ(run.strayCells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LeavingKeys,
                         testing::Values(LeaveCase{"{Enter}", Outcome::enter},
                                         LeaveCase{"{Esc}", Outcome::esc}, LeaveCase{"{Up}", Outcome::up},
                                         LeaveCase{"{Down}", Outcome::down}, LeaveCase{"{F9}", Outcome::f9},
                                         LeaveCase{"{F10}", Outcome::f10}),
                         PrintedName());

// Whether the user changed the text: only a typed character or a deleted one counts, never a
// cursor movement, a mode switch or a key that does nothing.
struct ChangeCase {
    std::string initial;
    std::string keys;  // ends with a leaving key
    bool changed;
    std::string text;
};

std::ostream& operator<<(std::ostream& os, const ChangeCase& c) {
    return os << "\"" << c.initial << "\" + " << c.keys;
}

class ChangeReport : public testing::TestWithParam<ChangeCase> {};

// The report follows the edits made and not a comparison of texts: typing 0.1 over "0.1", or
// adding a 5 and deleting it, counts as a change although the text ends as it began. Cutting
// "123456789012" to eight characters on entry does not count, as no key did it.
TEST_P(ChangeReport, TellsWhetherTheTextWasChanged) {
    EditRun run;
    run.text = GetParam().initial;
    run.run(GetParam().keys);
    // The changed flag is filled in only when a key leaves the field, so a script without a
    // leaving key would make the next check meaningless.
    ASSERT_FALSE(run.keysRanOut);
    EXPECT_EQ(run.changed, GetParam().changed);
    EXPECT_EQ(run.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangeReport,
    testing::Values(ChangeCase{"0.1", "{Enter}", false, "0.1"},
                    ChangeCase{"0.1", "{Home}{End}{Left}{Right}{Esc}", false, "0.1"},
                    ChangeCase{"0.1", "{Ins}{Ins}{F1}{Tab}{PgUp}{^A}{Up}", false, "0.1"},
                    ChangeCase{"0.1", "{BS}{End}{Del}{F9}", false, "0.1"},  // nothing to delete
                    ChangeCase{"", "{Del}{BS}{F10}", false, ""},
                    ChangeCase{"123456789012", "{End}{Left}{Down}", false, "12345678"},  // cut
                    ChangeCase{"0.1", "{Del}{Enter}", true, ".1"},
                    ChangeCase{"0.1", "{End}{BS}{Enter}", true, "0."},
                    ChangeCase{"0.1", "5{Enter}", true, "5"},
                    ChangeCase{"0.1", "0.1{Enter}", true, "0.1"},  // typed over: an edit
                    ChangeCase{"0.1", "{End}5{BS}{Enter}", true, "0.1"},
                    ChangeCase{"0.1", "{Ins}{Home}0{Enter}", true, "0.1"}),
    PrintedName());

// The mode reached must outlive the editor, because the caller hands it to the next one. The
// cursor keeps the matching shape even while hidden.
TEST(FieldEditor, LeavesTheModeReachedInEditMode) {
    EditRun run;
    run.text = "0.1";
    run.run("{Ins}{Enter}");
    EXPECT_EQ(run.mode, EditMode::overwrite);
    EXPECT_EQ(run.console.cursorFirstScanLine(), 5);
}

// On this row leaving does not take the cursor back to column 10: it stays on 13, just after
// "0.1". A scroll would carry the field's text up to row 24, where strayCells would count it.
TEST(FieldEditor, OnRowTwentyFiveTheCursorStaysAndNothingScrolls) {
    EditRun run;
    run.row = 25;
    run.text = "0.1";
    run.run("{End}{F9}");
    EXPECT_EQ(run.outcome, Outcome::f9);
    EXPECT_EQ(run.console.cursorRow(), 25);
    EXPECT_EQ(run.console.cursorColumn(), 13);
    EXPECT_FALSE(run.console.cursorVisible());
    EXPECT_EQ(run.strayCells(), 0);
}

// The field has six columns. The letters a to f fill it, then g and h each replace the last one,
// giving "abcdeh" with the cursor held on 80. A character that wrapped would land on row 25 and be
// counted as stray.
TEST(FieldEditor, FieldEndingOnColumnEightyNeverWraps) {
    EditRun run;
    run.row = 24;
    run.first = 75;
    run.last = 80;
    run.run("abcdefgh");
    EXPECT_EQ(run.text, "abcdeh");
    EXPECT_EQ(run.fieldCells(), "abcdeh");
    EXPECT_EQ(run.console.cursorColumn(), 80);
    EXPECT_EQ(run.strayCells(), 0);
}

// The offset counts from 1, so 3 means column 10 + 3 - 1 = 12.
TEST(FieldEditor, StartOffsetInsideTheFieldPlacesTheCursor) {
    EditRun run;
    run.text = "12345";
    run.run("", 3);
    EXPECT_EQ(run.console.cursorColumn(), 12);
}

// Offsets 1 to 8 are inside the field, which makes 0 and 9 the nearest ones outside it. They put
// the cursor on 10 + 3 = 13, after "0.1". After a full text that would be 18, so it is held on 17.
TEST(FieldEditor, StartOffsetOutsideTheFieldGoesAfterTheText) {
    for (int offset : {0, -4, 9, 1000000}) {
        EditRun run;
        run.text = "0.1";
        run.run("", offset);
        EXPECT_EQ(run.console.cursorColumn(), 13) << offset;
    }
    EditRun full;
    full.text = "12345678";
    full.run("", 0);
    EXPECT_EQ(full.console.cursorColumn(), 17);
}

// Started past the end of the text, a typed character lands in the column the cursor is on.
TEST(FieldEditor, TypingPastTheTextFillsTheGapWithBlanks) {
    EditRun run;
    run.text = "12";
    // Offset 6 is column 15 and {Left} moves to 14. It also touches the text, so x joins "12" and
    // does not replace it. Columns 12 and 13 become blanks, and the cursor ends on 15.
    run.run("{Left}x", 6);
    EXPECT_EQ(run.text, "12  x");
    EXPECT_EQ(run.fieldCells(), "12  x   ");
    EXPECT_EQ(run.console.cursorColumn(), 15);
    EXPECT_EQ(run.strayCells(), 0);
}

// Pins how much of the field a key redraws. Deleting the 2 of "12345" writes "1345" and one blank
// over the old last character, five cells in all, and leaves three marks.
struct RedrawCase {
    std::string initial;
    std::string keys;   // the last key's writes are what shows
    std::string shown;  // '~' where the editor did not write for the last key
};

std::ostream& operator<<(std::ostream& os, const RedrawCase& c) {
    return os << "\"" << c.initial << "\" + " << c.keys;
}

class RedrawExtent : public testing::TestWithParam<RedrawCase> {};

TEST_P(RedrawExtent, WritesOnlyWhatTheKeyChanges) {
    Console console;
    // The screen is not filled with the backdrop here, because only the field's own cells are
    // examined.
    console.locate(defaultRow, 1);
    std::string text = GetParam().initial;
    EditMode mode = EditMode::insert;
    ScribblingKeyboard keyboard(console, defaultRow, 10, 17, GetParam().keys);
    // The throw is expected: a key that left the field would return normally and fail the test.
    EXPECT_THROW(editInLoop(console, keyboard, text, defaultRow, 10, 17, 1, mode), EndOfScript);
    std::string shown;
    for (int c = 10; c <= 17; ++c) shown += static_cast<char>(console.readChar(defaultRow, c));
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RedrawExtent,
    testing::Values(RedrawCase{"0.1", "5", "5  ~~~~~"},                     // old text's width blanked
                    RedrawCase{"0.1", "{End}2", "0.12~~~~"},                // the text only
                    RedrawCase{"12345", "{Home}{Right}{Del}", "1345 ~~~"},  // new length + 1
                    RedrawCase{"12345", "{End}{BS}", "1234 ~~~"},           // old length
                    RedrawCase{"12345", "{BS}", "~~~~~~~~"},                // first column: nothing
                    RedrawCase{"0.1", "{End}{Left}{Home}{Right}", "~~~~~~~~"},
                    RedrawCase{"0.1", "{Ins}", "~~~~~~~~"}, RedrawCase{"0.1", "{F1}", "~~~~~~~~"}),
    PrintedName());

TEST(FieldEditor, EntryBlanksTheWholeField) {
    EditRun run;
    run.text = "9";
    run.run("");
    EXPECT_EQ(run.fieldCells(), "9       ");
    // Column 17 lies past the text, so this checks that padding blanks take the console's
    // background colour too.
    EXPECT_EQ(run.console.cell(defaultRow, 17).bg, run.console.background());
}

// Hands out random keys, every byte and every scan code, and checks the field between keys.
class RandomKeyboard : public Keyboard {
public:
    // Both references must be to the objects the loop is changing, since the checks read the live
    // console and text. The count is the number of keys handed out before the run ends.
    RandomKeyboard(const EditRun& run, const std::string& text, int keys)
        : run_(run), text_(text), left_(keys) {}

    Key waitKey() override {
        // Zero for a field whose last column lies before its first. The text must then be empty,
        // while the cursor may still stand on the first column, hence the maximum in the column
        // check.
        const int width = std::max(0, run_.last - run_.first + 1);
        EXPECT_LE(text_.size(), static_cast<std::size_t>(width));
        EXPECT_EQ(run_.console.cursorRow(), run_.row);
        EXPECT_GE(run_.console.cursorColumn(), run_.first);
        EXPECT_LE(run_.console.cursorColumn(), std::max(run_.first, run_.last));
        // Comes after the checks, so the state left by the last key is checked too. With a count
        // of 5000 the checks run 5001 times.
        if (left_-- == 0) throw EndOfScript{};
        std::uint8_t code;
        do {
            // These codes are skipped before the kind of key is chosen, so they are left out both
            // as characters and as extended keys.
            code = static_cast<std::uint8_t>(random_() % 256);
        } while (code == keyEnter || code == keyEsc || code == scan::up || code == scan::down ||
                 code == scan::f9 || code == scan::f10);  // stay in the field
        // About one key in three is extended, enough to mix movement and deletion into the typing.
        return random_() % 3 == 0 ? Key::extended(code) : Key::character(code);
    }

private:
    const EditRun& run_;
    const std::string& text_;
    int left_;
    // A fixed seed gives the same keys on each run, so a failure can be repeated.
    std::mt19937 random_{12345};
};

struct FieldPlace {
    int row, first, last;
};

// GoogleTest finds this function by its name and the parameter's type, so it must stay in the same
// namespace as FieldPlace.
void PrintTo(const FieldPlace& p, std::ostream* os) {
    *os << "row " << p.row << " columns " << p.first << " to " << p.last;
}

class AnyKeySequence : public testing::TestWithParam<FieldPlace> {};

// Fills the screen itself because EditRun::run would use a scripted keyboard. The places include a
// single column, the last row at full width, and a field without columns, where any character the
// editor writes counts as stray.
TEST_P(AnyKeySequence, KeepsTheTextInTheFieldAndWritesNothingOutside) {
    EditRun run;
    run.row = GetParam().row;
    run.first = GetParam().first;
    run.last = GetParam().last;
    run.text = "0.0625";
    for (int r = 1; r <= consoleRows; ++r) {
        run.console.locate(r, 1);
        run.console.print(std::string(consoleColumns, backdrop));
    }
    run.console.locate(run.row, 1);
    // The same string goes to the loop below, which updates it after each key, so the keyboard
    // checks the current text.
    RandomKeyboard keyboard(run, run.text, 5000);
    EXPECT_THROW(editInLoop(run.console, keyboard, run.text, run.row, run.first, run.last, 1, run.mode),
                 EndOfScript);
    EXPECT_EQ(run.strayCells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AnyKeySequence,
                         testing::Values(FieldPlace{6, 40, 49}, FieldPlace{6, 40, 40}, FieldPlace{24, 75, 80},
                                         FieldPlace{25, 1, 80}, FieldPlace{6, 40, 39}),  // no columns at all
                         PrintedName());

}  // namespace

}  // namespace korvat
