#pragma once
// The screens' own header: where a field sits, what it does to its value as the screen opens
// and as the user leaves it, and how its row is drawn.

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "screens/calculator_table.h"

int fieldRow(int index);
int fieldColumn(const Field& field);
// The editor's columns: from just after the label (drawn without its last blank) for 20 columns.
int editFirstColumn(const Field& field);
int editLastColumn(const Field& field);

// The value as the screen opens. A rule that stores the value as its rounded text gives that
// text, which the field then shows; otherwise the field shows the value's text.
std::optional<std::string> applyEntryRule(const Field& field, double& value);

// The text a field is left with, once its exit rule has had its say. A text that cannot be read
// at all (a type marker that does not fit, an overflow) would otherwise leave 0 in the field; the
// field keeps its value instead.
std::string applyExitRule(const Field& field, std::string text, const std::string& textBeforeEdit);
// The same for a number: the exit rule's replacement, read, when the rule applies.
double applyExitRule(const Field& field, double value);

// The field's row: blanks, then the label and the text from the field's column to the end of
// the row, cut there.
void drawFieldRow(Console& console, int index, const Field& field, std::string_view label,
                  std::string_view text);

// Writes `text` from (row, column) and blanks the rest of the row, all on that row: whatever an
// earlier, longer text left there is covered, and nothing spills onto the next row.
void writeWholeRow(Console& console, int row, int column, std::string_view text);
// Rows are cleared up to column 79; column 80 keeps what it held.
void clearRow(Console& console, int row);
