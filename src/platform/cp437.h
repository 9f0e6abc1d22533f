#pragma once
// Code page 437, the console's character set, as Unicode.
//
//   cp437ToUnicode(65)   -> U'A'
//   cp437ToUnicode(247)  -> U'≈'
//   cp437ToUnicode(1)    -> U'☺'    (the control range shows its glyphs)
//   cp437ToUnicode(0)    -> U' '    (an empty cell is a blank)
//   unicodeToCp437(U'≈') -> 247
//   unicodeToCp437(U'€') -> nothing

#include <cstdint>
#include <optional>

namespace korvat {

char32_t cp437ToUnicode(std::uint8_t code);

// The code whose glyph is the character; a blank is 32, never 0.
std::optional<std::uint8_t> unicodeToCp437(char32_t ch);

// A plain ASCII stand-in for terminals without UTF-8: lines and corners of the box-drawing
// range as '|', '-', '+', shades and blocks as '#', everything else outside 32-126 as '?'.
//
//   asciiFallback(65) -> 'A',  asciiFallback(205) -> '-',  asciiFallback(201) -> '+'
char asciiFallback(std::uint8_t code);

}  // namespace korvat
