#include "ui/field_editor.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr int lastScanLine = 12;
constexpr int insertFirstScanLine = 10;     // a thin cursor
constexpr int overwriteFirstScanLine = 5;  // a tall one
constexpr std::uint8_t firstTypedCharacter = 32;

// One call's working state: the field's place on the screen, the cursor column and whether the
// user has moved in or edited the field yet. Every write starts at the field's first column and
// is cut at its last, so nothing can land outside the field.
class FieldEdit {
public:
    FieldEdit(Console& console, std::string& text, int firstColumn, int lastColumn,
              EditMode& editMode)
        : console_(console),
          text_(text),
          editMode_(editMode),
          row_(console.cursorRow()),
          first_(std::clamp(firstColumn, 1, consoleColumns)),
          last_(std::min(lastColumn, consoleColumns)),
          width_(std::max(0, last_ - first_ + 1)) {}

    void begin(int startOffset) {
        console_.locate(row_, first_);
        console_.showCursor(true);
        text_.resize(static_cast<std::size_t>(width_), ' ');
        write(text_);
        text_.erase(text_.find_last_not_of(' ') + 1);
        cursor_ = startOffset >= 1 && startOffset <= width_ ? first_ + startOffset - 1
                                                            : endColumn();
        place();
    }

    // Handles one key; gives the outcome when the key leaves the field.
    std::optional<Outcome> handle(Key key) {
        if (key.isExtended()) return handleExtended(key.scan);
        switch (key.ch) {
        case keyEnter: return Outcome::Enter;
        case keyEsc: return Outcome::Esc;
        case keyBackspace: backspace(); break;
        default:
            if (key.ch >= firstTypedCharacter) type(static_cast<char>(key.ch));
            break;
        }
        return std::nullopt;
    }

    bool changed() const { return changed_; }

    void leave() {
        if (row_ < consoleRows) console_.locate(row_, first_);
        console_.showCursor(false);
    }

private:
    std::optional<Outcome> handleExtended(std::uint8_t code) {
        switch (code) {
        case scan::f9: return Outcome::F9;
        case scan::f10: return Outcome::F10;
        case scan::up: return Outcome::Up;
        case scan::down: return Outcome::Down;
        case scan::home: move(first_); break;
        case scan::end: move(endColumn()); break;
        case scan::left: move(std::max(first_, cursor_ - 1)); break;
        case scan::right:
            // At most one column past the text and never past the field; otherwise it stays.
            move(cursor_ + 1 <= std::min(last_, first_ + length()) ? cursor_ + 1 : cursor_);
            break;
        case scan::ins: toggleEditMode(console_, editMode_); break;
        case scan::del: deleteAtCursor(); break;
        default: break;  // F1, PgUp, PgDn and every other extended key mean nothing here
        }
        return std::nullopt;
    }

    void move(int column) {
        touched_ = true;
        cursor_ = column;
        place();
    }

    void deleteAtCursor() {
        touched_ = true;
        const auto k = textBeforeCursor();
        if (k < text_.size()) {
            text_.erase(k, 1);
            changed_ = true;
        }
        blank(text_.size() + 1);
        write(text_);
        place();
    }

    void backspace() {
        touched_ = true;
        if (cursor_ <= first_) return;
        const std::size_t oldLength = text_.size();
        const auto k = textBeforeCursor();
        if (k <= text_.size()) {
            text_.erase(k - 1, 1);
            changed_ = true;
        }
        --cursor_;
        blank(oldLength);
        write(text_);
        place();
    }

    void type(char c) {
        changed_ = true;
        if (!touched_) {
            touched_ = true;
            blank(text_.size());
            text_.clear();
            cursor_ = first_;
        }
        const auto k = textBeforeCursor();
        // The cursor can only stand past the text when the caller started it there; the gap
        // fills with blanks so every character stays in the column it is shown in.
        if (k > text_.size()) text_.resize(k, ' ');
        if (editMode_ == EditMode::insert || k == text_.size()) {
            text_.insert(k, 1, c);
        } else {
            text_[k] = c;
        }
        ++cursor_;
        if (text_.size() > static_cast<std::size_t>(width_)) text_.resize(static_cast<std::size_t>(width_));
        cursor_ = std::min(cursor_, std::max(first_, last_));
        write(text_);
        place();
    }

    // Just after the text, but not beyond the field's last column.
    int endColumn() const { return std::max(first_, std::min(first_ + length(), last_)); }
    int length() const { return static_cast<int>(text_.size()); }
    std::size_t textBeforeCursor() const { return static_cast<std::size_t>(cursor_ - first_); }

    void write(std::string_view s) {
        console_.locate(row_, first_);
        console_.print(s.substr(0, static_cast<std::size_t>(width_)));
    }
    void blank(std::size_t count) { write(std::string(count, ' ')); }
    void place() { console_.locate(row_, cursor_); }

    Console& console_;
    std::string& text_;
    EditMode& editMode_;
    const int row_;
    const int first_;
    const int last_;
    const int width_;
    int cursor_ = 0;
    bool touched_ = false;
    bool changed_ = false;  // a character was typed or deleted; moving the cursor is no change
};

}  // namespace

void setCursorShape(Console& console, EditMode mode) {
    console.setCursorScanLines(mode == EditMode::insert ? insertFirstScanLine : overwriteFirstScanLine,
                               lastScanLine);
}

void toggleEditMode(Console& console, EditMode& mode) {
    mode = mode == EditMode::insert ? EditMode::overwrite : EditMode::insert;
    setCursorShape(console, mode);
}

EditResult editField(Console& console, Keyboard& keyboard, std::string& text, int firstColumn,
                     int lastColumn, int startOffset, EditMode& mode) {
    setCursorShape(console, mode);
    FieldEdit field(console, text, firstColumn, lastColumn, mode);
    field.begin(startOffset);
    for (;;) {
        if (const auto left = field.handle(keyboard.waitKey())) {
            field.leave();
            return {*left, field.changed()};
        }
    }
}
