#pragma once
// The screens' own header: where a field sits, what it does to its value as the screen opens
// and as the user leaves it, and how its row is drawn.

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "screens/calculator_table.h"

namespace korvat {

int fieldRow(int index);
int fieldColumn(const Field& field);
// The editor's columns: from just after the label (drawn without its last blank) for 20 columns.
int editFirstColumn(const Field& field);
int editLastColumn(const Field& field);

// The value as the screen opens. A rule that stores the value as its rounded text gives that
// text, which the field then shows; otherwise the field shows the value's text.
std::optional<std::string> applyEntryRule(const Field& field, double& value);

// The one rule for a value left in a field: the exit rule's replacement when it applies to the
// value, then the rounding to the field's decimals; the text returned is what the field shows,
// and its value what the field stores. `readFrom` is the text the value was read from, when it
// was typed: a text and the value it reads as round alike, so a value given without a text
// ends the same as any text of it typed.
std::string settledFieldText(const Field& field, double value, const std::string* readFrom = nullptr);

// The text a field is left with after typing: `text` read as a number, then settled. A text that
// cannot be read at all (a type marker that does not fit, an overflow) would otherwise leave 0 in
// the field; the field keeps its value instead.
std::string settledTypedText(const Field& field, std::string text, const std::string& textBeforeEdit);

// The field's row: blanks, then the label and the text from the field's column to the end of
// the row, cut there.
void drawFieldRow(Console& console, int index, const Field& field, std::string_view label,
                  std::string_view text);

}  // namespace korvat
