#pragma once
// The one-line field editor every calculator screen types its values into, and the switch
// between insert and overwrite mode that goes with it.
//
//   std::int16_t mode = 8;                      // anything above 7 starts in insert mode
//   console.locate(6, 5);                       // the field row, where the label left the cursor
//   editField(console, keys, text, outcome, 40, 49, 1, mode);
//   // "0.1" + typing "0.05" + Enter  ->  text "0.05", outcome Outcome::Enter, mode 10, true
//   // "0.1" + Home, Right + Enter   ->  text "0.1", outcome Outcome::Enter, false
//
// The editor converts and checks nothing: it keeps whatever bytes were typed, cut to the field.

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

// How a field was left: Enter, Esc, the Up or Down arrow, F9 or F10. None until a key leaves.
enum class Outcome { None, Enter, Esc, Up, Down, F9, F10 };

// The two values setCursorShape stores in an edit mode.
inline constexpr std::int16_t editModeInsert = 10;     // thin cursor, scan lines 10-12
inline constexpr std::int16_t editModeOverwrite = 5;   // tall cursor, scan lines 5-12

// Toggles the mode and gives the cursor its shape; a mode of 7 or less counts as overwrite, so
// it becomes insert, anything above 7 becomes overwrite. Position and visibility stay.
//   5 -> 10 (scan lines 10-12)    8 -> 5 (scan lines 5-12)    10 -> 5
void setCursorShape(Console& console, std::int16_t& editMode);

// Edits `text` in the columns firstColumn..lastColumn of the cursor's row until a leaving key.
// The cursor starts at position startOffset of the field (1 = first column) when that lies in
// the field, otherwise just after the text. The first character typed before any movement or
// deletion replaces the whole old value. On leaving, the cursor goes to the field's first
// column (except on row 25, where it stays) and is hidden. Nothing is written outside the field.
// Gives whether the user changed the text: typed a character or deleted one. A text left as it
// was may still differ from the one passed in, which is cut to the field's width on entry.
bool editField(Console& console, Keyboard& keyboard, std::string& text, Outcome& outcome,
               int firstColumn, int lastColumn, int startOffset, std::int16_t& editMode);
