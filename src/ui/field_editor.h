#pragma once
// The one-line field editor every calculator screen types its values into, and the switch
// between insert and overwrite mode that goes with it.
//
//   EditMode mode = EditMode::insert;
//   console.locate(6, 5);                       // the field row, where the label left the cursor
//   const EditResult left = editField(console, keys, text, 40, 49, 1, mode);
//   // "0.1" + typing "0.05" + Enter  ->  text "0.05", {Outcome::Enter, changed true}
//   // "0.1" + Home, Right + Enter   ->  text "0.1", {Outcome::Enter, changed false}
//   // "0.1" + Ins + Enter            ->  mode EditMode::overwrite
//
// The editor converts and checks nothing: it keeps whatever bytes were typed, cut to the field.

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

// How a field was left: Enter, Esc, the Up or Down arrow, F9 or F10. None until a key leaves.
enum class Outcome { None, Enter, Esc, Up, Down, F9, F10 };

// Typed characters go in before the cursor (insert) or over the character under it (overwrite).
enum class EditMode { insert, overwrite };

// The cursor of a mode: insert a thin one (scan lines 10-12), overwrite a tall one (5-12).
void setCursorShape(Console& console, EditMode mode);
// Ins: the other mode, with its cursor shape. Position and visibility stay.
void toggleEditMode(Console& console, EditMode& mode);

struct EditResult {
    Outcome outcome;
    bool changed;  // a character was typed or deleted
};

// Edits `text` in the columns firstColumn..lastColumn of the cursor's row until a leaving key.
// The cursor starts at position startOffset of the field (1 = first column) when that lies in
// the field, otherwise just after the text. The first character typed before any movement or
// deletion replaces the whole old value. On leaving, the cursor goes to the field's first
// column (except on row 25, where it stays) and is hidden. Nothing is written outside the field.
// The cursor takes the shape of `mode`; Ins switches it. Gives the leaving key's outcome and
// whether the user changed the text. A text left as it was may still differ from the one passed
// in, which is cut to the field's width on entry.
EditResult editField(Console& console, Keyboard& keyboard, std::string& text, int firstColumn,
                     int lastColumn, int startOffset, EditMode& mode);
