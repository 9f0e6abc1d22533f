/*
 * Turns keys into edits of one field's text, cursor column and mode, and keeps that apart from the
 * console output. Edits leave notes for the next draw, how many cells to blank and whether to
 * write the text again, and draw carries them out and clears them. A key that leaves the field
 * returns an outcome and alters nothing. The text never outgrows the field, and one flag shared by
 * moving, deleting and typing decides whether a typed character replaces the old value.
 */
#include "ui/field_editor.h"

#include <algorithm>
#include <string_view>

namespace korvat {

namespace {

constexpr int lastScanLine = 12;
constexpr int insertFirstScanLine = 10;    // a thin cursor
constexpr int overwriteFirstScanLine = 5;  // a tall one
constexpr std::uint8_t firstTypedCharacter = 32;

// The cursor of a mode: insert a thin one (scan lines 10-12), overwrite a tall one (5-12).
void setCursorShape(Console& console, EditMode mode) {
    console.setCursorScanLines(mode == EditMode::insert ? insertFirstScanLine : overwriteFirstScanLine,
                               lastScanLine);
}

}  // namespace

FieldEditor::FieldEditor(int row, int firstColumn, int lastColumn, std::string text, int startOffset,
                         EditMode mode)
    : row_(row),
      first_(std::clamp(firstColumn, 1, consoleColumns)),
      last_(std::min(lastColumn, consoleColumns)),
      width_(std::max(0, last_ - first_ + 1)),
      text_(std::move(text)),
      mode_(mode) {
    // Cuts or pads to the width, then drops trailing blanks. For an all-blank text
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text goes.
    text_.resize(static_cast<std::size_t>(width_), ' ');
    text_.erase(text_.find_last_not_of(' ') + 1);
    cursor_ = startOffset >= 1 && startOffset <= width_ ? first_ + startOffset - 1 : endColumn();
}

std::optional<Outcome> FieldEditor::handle(Key key) {
    if (key.isExtended()) return handleExtended(key.scan);
    switch (key.ch) {
        case keyEnter: return Outcome::enter;
        case keyEsc: return Outcome::esc;
        case keyBackspace: backspace(); break;
        default:
            if (key.ch >= firstTypedCharacter) type(static_cast<char>(key.ch));
            break;
    }
    return std::nullopt;
}

void FieldEditor::draw(Console& console) {
    const auto write = [&](std::string_view s) {
        console.locate(row_, first_);
        console.print(s.substr(0, static_cast<std::size_t>(width_)));
    };
    setCursorShape(console, mode_);
    if (!drawn_) {
        // The text, then blanks to the field's end.
        static const std::string blanks(consoleColumns, ' ');
        drawn_ = true;
        console.locate(row_, first_);
        console.showCursor(true);
        write(text_);
        console.print(std::string_view(blanks).substr(0, static_cast<std::size_t>(width_) - text_.size()));
    }
    // Blanks go first, since the text is written over the same cells; the other order would wipe
    // it.
    if (blanksToDraw_ > 0) write(std::string(blanksToDraw_, ' '));
    if (textToDraw_) write(text_);
    blanksToDraw_ = 0;
    textToDraw_ = false;
    console.locate(row_, cursor_);
}

void FieldEditor::leave(Console& console) const {
    if (row_ < consoleRows) console.locate(row_, first_);
    console.showCursor(false);
}

std::optional<Outcome> FieldEditor::handleExtended(std::uint8_t code) {
    switch (code) {
        case scan::f9: return Outcome::f9;
        case scan::f10: return Outcome::f10;
        case scan::up: return Outcome::up;
        case scan::down: return Outcome::down;
        case scan::home: move(first_); break;
        case scan::end: move(endColumn()); break;
        case scan::left: move(std::max(first_, cursor_ - 1)); break;
        case scan::right:
            // At most one column past the text and never past the field; otherwise it stays.
            move(cursor_ + 1 <= std::min(last_, first_ + length()) ? cursor_ + 1 : cursor_);
            break;
        // Does not count as touching the field: the next typed character can still replace the
        // whole old value.
        case scan::ins: mode_ = mode_ == EditMode::insert ? EditMode::overwrite : EditMode::insert; break;
        case scan::del: deleteAtCursor(); break;
        default: break;  // F1, PgUp, PgDn and every other extended key mean nothing here
    }
    return std::nullopt;
}

void FieldEditor::move(int column) {
    // Set even when the column stays the same, so Home at the first column is enough to keep the
    // old value.
    touched_ = true;
    cursor_ = column;
}

void FieldEditor::deleteAtCursor() {
    touched_ = true;
    const auto k = textBeforeCursor();
    if (k < text_.size()) {
        text_.erase(k, 1);
        changed_ = true;
    }
    // One more than the new length, to cover the cell the last character left; write cuts any
    // excess at the field's end.
    blanksToDraw_ = text_.size() + 1;
    textToDraw_ = true;
}

void FieldEditor::backspace() {
    touched_ = true;
    if (cursor_ <= first_) return;
    const std::size_t oldLength = text_.size();
    const auto k = textBeforeCursor();
    // With the cursor further right than just after the text there is nothing to erase, and only
    // the cursor steps back.
    if (k <= text_.size()) {
        text_.erase(k - 1, 1);
        changed_ = true;
    }
    --cursor_;
    blanksToDraw_ = oldLength;
    textToDraw_ = true;
}

void FieldEditor::type(char c) {
    changed_ = true;
    if (!touched_) {
        touched_ = true;
        blanksToDraw_ = text_.size();
        text_.clear();
        cursor_ = first_;
    }
    const auto k = textBeforeCursor();
    // The cursor can only stand past the text when the caller started it there; the gap fills
    // with blanks so every character stays in the column it is shown in.
    if (k > text_.size()) text_.resize(k, ' ');
    // At the end of the text there is no character to overwrite, so both modes append.
    if (mode_ == EditMode::insert || k == text_.size()) {
        text_.insert(k, 1, c);
    } else {
        text_[k] = c;
    }
    ++cursor_;
    // Inserting into a full field pushes its last character out: at width 3, "abc" with d typed on
    // the last column becomes "abdc", then "abd", and the cursor stays there.
    if (text_.size() > static_cast<std::size_t>(width_)) text_.resize(static_cast<std::size_t>(width_));
    cursor_ = std::min(cursor_, std::max(first_, last_));
    textToDraw_ = true;
}

int FieldEditor::endColumn() const { return std::max(first_, std::min(first_ + length(), last_)); }

}  // namespace korvat
