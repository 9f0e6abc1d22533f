#pragma once
// The one-line field editor every calculator screen types its values into, and the switch
// between insert and overwrite mode that goes with it.
//
//   FieldEditor editor(6, 40, 59, "0.1");        // row 6, columns 40-59, insert mode
//   editor.draw(console);
//   while (!(left = editor.handle(keys.waitKey()))) editor.draw(console);
//   editor.leave(console);
//   // "0.1" + typing "0.05" + Enter  ->  text "0.05", Outcome::enter, changed true
//   // "0.1" + Home, Right + Enter   ->  text "0.1", Outcome::enter, changed false
//   // "0.1" + Ins + Enter            ->  mode EditMode::overwrite
//
// handle() touches no console, so the same editing runs without a screen. The editor converts
// and checks nothing: it keeps whatever bytes were typed, cut to the field.

#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"  // Key

namespace korvat {

// How a field was left: Enter, Esc, the Up or Down arrow, F9 or F10 (handle() gives none until
// a key leaves).
enum class Outcome { enter, esc, up, down, f9, f10 };

// Typed characters go in before the cursor (insert) or over the character under it (overwrite).
// The cursor shows which: insert a thin one (scan lines 10-12), overwrite a tall one (5-12).
enum class EditMode { insert, overwrite };

// One edit of a field in the columns firstColumn..lastColumn of `row` (cut to the console).
// The text is cut to the field's width. The cursor starts at position startOffset of the field
// (1 = first column) when that lies in the field, otherwise just after the text. The first
// character typed before any movement or deletion replaces the whole old value.
class FieldEditor {
public:
    FieldEditor(int row, int firstColumn, int lastColumn, std::string text, int startOffset = 1,
                EditMode mode = EditMode::insert);

    // Handles one key; gives the outcome when the key leaves the field. Ins switches the mode.
    std::optional<Outcome> handle(Key key);

    // Shows the field: the first time all of it (the text, then blanks to the field's end),
    // after that what the last key changed; then the cursor, shown, in the mode's shape at its
    // column. Nothing is written outside the field.
    void draw(Console& console);
    // The cursor to the field's first column (except on row 25, where it stays), hidden.
    void leave(Console& console) const;

    const std::string& text() const { return text_; }
    bool changed() const { return changed_; }  // a character was typed or deleted
    EditMode mode() const { return mode_; }
    int cursorColumn() const { return cursor_; }

private:
    std::optional<Outcome> handleExtended(std::uint8_t code);
    void move(int column);
    void deleteAtCursor();
    void backspace();
    void type(char c);
    // Just after the text, but not beyond the field's last column.
    int endColumn() const;
    int length() const { return static_cast<int>(text_.size()); }
    std::size_t textBeforeCursor() const { return static_cast<std::size_t>(cursor_ - first_); }

    int row_;
    int first_;
    int last_;
    int width_;
    std::string text_;
    EditMode mode_;
    int cursor_ = 0;
    bool drawn_ = false;
    std::size_t blanksToDraw_ = 0;  // cells from the first column blanked before the text
    bool textToDraw_ = false;
    bool touched_ = false;  // the user has moved in or edited the field
    bool changed_ = false;  // a character was typed or deleted; moving the cursor is no change
};

}  // namespace korvat
