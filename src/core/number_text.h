#pragma once
// Numbers as text: the one form in which the system writes a double, the rules by which it reads
// one back from any text, and the rounding with which the screens show a value.
//
//   numberToText(7)            -> " 7"        numberToText(-0.25)   -> "-.25"
//   numberToText(1.0 / 3)      -> " .333333333333333"
//   numberToText(1.5e-15)      -> " 1.5D-15"  numberToText(1e100)   -> " 1D+100"
//
//   textToNumber("  3.25")     -> 3.25        textToNumber("1 000") -> 1000
//   textToNumber("&HFFFF")     -> -1          textToNumber("12abc") -> 12
//   textToNumber("1e400")      -> fault 6     textToNumber("1.5%")  -> fault 13
//
//   roundForDisplay(" 50.1236", 3)  -> "50.124"    roundForDisplay(" 50.1235", 3) -> "50.123"
//   roundForDisplay("-3.14159", 3)  -> "3.142"     roundForDisplay(" .00005", 4)  -> "0.00005"
//   roundForDisplay("-.00001", 3)   -> "-.00001"   roundForDisplay(" 1D-20", 4)   -> "1D-20"
//
//   displayText(52.74435713926035, 4)      -> "52.7444"   (a result as the screens show it)
//   enteredValueText(0.12345678901234567, 4) -> "0.1235"  (what typing "0.12345678901234567" leaves)
//   numberToPlainText(0.25)                -> ".25"       (numberToText without its sign blank)

#include <string>
#include <string_view>

namespace korvat {

// The sign position (" " or "-") and at most 15 significant digits: the exact value is rounded
// half up to 16 digits, and those to 15. Fixed notation while at most 15 digits stand on either
// side of the point, otherwise d.dddD+xx. Zero of either sign is " 0". Never fails.
std::string numberToText(double value);

// Reads a decimal, "&H" hexadecimal or "&O"/"&" octal number from the start of `text`; blanks
// inside a decimal number are ignored and reading stops quietly at the first character that
// does not fit. Text without a number gives 0. Raises RuntimeFault 6 when the value is too large
// for a double and 13 when a type marker after the number does not fit it.
double textToNumber(std::string_view text);

// Replaces `text` by its value rounded to `decimals` places (a remainder of exactly one half is
// not rounded up), without blanks or sign, with "0" before the point of values between 0 and 1.
// A nonzero value that would show as 0 is shown in full with its sign instead. Its steps run under
// a trap of its own: a failing step is skipped and the next goes on. Returns the last fault
// recorded (0 if none); the screens show the text whatever it was. Never throws.
int roundForDisplay(std::string& text, int decimals);

// A value as the screens show it: its number text, rounded to `decimals` by roundForDisplay.
std::string displayText(double value, int decimals);

// The text roundForDisplay leaves for any text that reads as `value`: the value itself rounded,
// without passing through its 15-digit number text first. So a field given a value and a field
// given a text of that value show and store the same.
std::string enteredValueText(double value, int decimals);

// The number text without the blank of a positive value's sign position: "7", "-.25", "1D+100".
std::string numberToPlainText(double value);

}  // namespace korvat
