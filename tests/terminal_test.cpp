// The terminal's pure parts: typed characters, colours, cursor shapes, the small-window text.

#include <gtest/gtest.h>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/render.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace korvat {

namespace {

// An empty `key` means the typed character must give no key at all, which differs from giving a
// key with code 0.
struct CharacterCase {
    char32_t typed;
    std::optional<Key> key;
};

// Characters above 127 arrive as Unicode and leave with their code page number: é (U+00E9) becomes
// 130. Both 8 and 127 must come out as 8, since terminals differ in what Backspace sends. ☺ has a
// code too, 1 in the table below, yet gives no key, just as ← does.
TEST(Terminal, TypedCharactersBecomePcCharacters) {
    const CharacterCase cases[] = {
        {U'a', Key::character('a')}, {U'7', Key::character('7')}, {U'.', Key::character('.')},
        {U' ', Key::character(' ')}, {9, Key::character(9)},      {27, Key::character(27)},
        {8, Key::character(8)},      {127, Key::character(8)},    {U'\n', Key::character(10)},
        {U'\r', Key::character(13)}, {U'é', Key::character(130)}, {U'≈', Key::character(247)},
        {U'µ', Key::character(230)}, {0xA0, Key::character(255)}, {U'€', std::nullopt},
        {U'←', std::nullopt},  // its code, 27, would act as Esc
        {U'☺', std::nullopt},        {0, std::nullopt},
    };
    // The cast prints the code point as a number, which stays readable for control characters.
    for (const CharacterCase& c : cases)
        EXPECT_EQ(keyFromCharacter(c.typed), c.key) << static_cast<unsigned>(c.typed);
}

struct GlyphCase {
    std::uint8_t code;
    char32_t glyph;
};

// Codes 0 and 32 both show as a blank, while 1 to 31 show pictures instead of acting as control
// characters. 255 is the no-break space, distinct from the blank of 32.
TEST(Cp437, CodesShowTheirUnicodeCharacters) {
    const GlyphCase cases[] = {
        {0, U' '},   {1, U'☺'},   {7, U'•'},   {27, U'←'},  {31, U'▼'},  {32, U' '},
        {65, U'A'},  {126, U'~'}, {127, U'⌂'}, {128, U'Ç'}, {158, U'₧'}, {176, U'░'},
        {179, U'│'}, {186, U'║'}, {196, U'─'}, {201, U'╔'}, {205, U'═'}, {219, U'█'},
        {224, U'α'}, {225, U'ß'}, {227, U'π'}, {230, U'µ'}, {234, U'Ω'}, {241, U'±'},
        {247, U'≈'}, {248, U'°'}, {253, U'²'}, {254, U'■'}, {255, 0xA0},
    };
    for (const GlyphCase& c : cases) {
        EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << int{c.code};
    }
}

// The round trip starts at 1 because code 0 shares its blank with 32, and one character can read
// back as only one code. Every other code therefore needs a glyph of its own.
TEST(Cp437, EveryCodeFromOneUpReadsBackFromItsCharacter) {
    // The counter is an int because a `std::uint8_t` would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 1; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(byte)), byte) << code;
    }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
    // U+10FFFF is the last Unicode code point, so the lookup must also cope with values far beyond
    // its table.
    for (char32_t ch : {U'€', U'ł', U'—', U'✓', char32_t{0x10FFFF}})
        EXPECT_EQ(unicodeToCp437(ch), std::nullopt) << static_cast<unsigned>(ch);
}

struct FallbackCase {
    std::uint8_t code;
    char ascii;
};

// Single and double lines fall back to the same sign, corners and crossings to +, shades and
// blocks to #, and the rest to ?. 127 is a picture in this code page, so it gets ? although it is
// below 128.
TEST(Cp437, AsciiStandsInWithoutUtf8) {
    const FallbackCase cases[] = {
        {0, ' '},   {65, 'A'},  {126, '~'}, {179, '|'}, {186, '|'}, {196, '-'}, {205, '-'}, {201, '+'},
        {197, '+'}, {188, '+'}, {176, '#'}, {219, '#'}, {247, '?'}, {1, '?'},   {127, '?'},
    };
    for (const FallbackCase& c : cases) EXPECT_EQ(asciiFallback(c.code), c.ascii) << int{c.code};
}

TEST(Terminal, PcColoursTakeTheirCursesNumbers) {
    const int expected[16] = {
        // curses' COLOR_BLACK 0, COLOR_BLUE 4, COLOR_GREEN 2, COLOR_CYAN 6, COLOR_RED 1,
        // COLOR_MAGENTA 5, COLOR_YELLOW 3, COLOR_WHITE 7, then the same plus 8 for the bright half
        0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15,
    };
    // PC colours hold blue in bit 0 and red in bit 2, curses the other way round, so those two
    // bits swap and the bright bit stays: 3 (cyan) gives 6, and 12 (bright red) gives 9.
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(cursesColour(pc), expected[pc]) << pc;
}

TEST(Terminal, CursorIsTallFromScanLineSevenUp) {
    // The number is the cursor's first scan line; 7 and 8 pin the two sides of the switch from
    // tall to thin.
    const std::pair<int, CursorShape> cases[] = {
        {0, CursorShape::tall}, {5, CursorShape::tall},  {7, CursorShape::tall},
        {8, CursorShape::thin}, {10, CursorShape::thin}, {12, CursorShape::thin},
    };
    for (const auto& [first, shape] : cases) EXPECT_EQ(cursorShapeFor(first), shape) << first;
}

TEST(Terminal, CursorStyleEscapeGoesToXtermLikeTerminals) {
    // Names with a suffix, such as xterm-256color, must be accepted as well as the bare name.
    const std::pair<const char*, bool> cases[] = {
        {"xterm", true},        {"xterm-256color", true}, {"screen-256color", true}, {"tmux-256color", true},
        {"rxvt-unicode", true}, {"linux", false},         {"vt100", false},          {"dumb", false},
    };
    for (const auto& [name, takes] : cases) EXPECT_EQ(takesCursorStyleEscape(name), takes) << name;
}

struct WrapCase {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

// "enlarge this" is exactly 12 characters, so a line may fill the width completely. A word longer
// than the width is cut into pieces: at 4, "unbreakable" gives unbr, eaka, ble. Runs of blanks
// shrink to one, and a width of 0 gives no lines instead of looping.
TEST(Terminal, RequestTextWrapsAtBlanks) {
    const WrapCase cases[] = {
        {"enlarge this window", 12, {"enlarge this", "window"}},
        {"enlarge this window", 80, {"enlarge this window"}},
        {"enlarge this window", 7, {"enlarge", "this", "window"}},
        {"an unbreakable", 4, {"an", "unbr", "eaka", "ble"}},
        {"  spaced   out  ", 20, {"spaced out"}},
        {"", 10, {}},
        {"text", 0, {}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrapWords(c.text, c.width), c.lines) << c.text << " / " << c.width;
}

}  // namespace

namespace {

// Undoes wrapping at blanks, but a word cut in the middle gains a blank, so searching the result
// for "80x25" also proves that it stayed in one piece.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

TEST(Terminal, SmallWindowMessageFitsEveryWindow) {
    for (int width = 1; width <= 100; ++width) {
        for (int height = 1; height <= 30; ++height) {
            // Windows of 80x25 or more need no message; a wide but low one, such as 100x24, is
            // still checked.
            if (width >= 80 && height >= 25) continue;
            const std::vector<std::string> lines = tooSmallMessage(width, height);
            const std::string where = std::to_string(width) + "x" + std::to_string(height);
            EXPECT_LE(lines.size(), static_cast<std::size_t>(height)) << where;
            for (const std::string& line : lines)
                EXPECT_LE(line.size(), static_cast<std::size_t>(width)) << where << ": " << line;
            const std::string text = joined(lines);
            // "80x25" is five characters, so from this width on the needed size must appear uncut,
            // even in a single row.
            if (width >= 5) {
                EXPECT_NE(text.find("80x25"), std::string::npos) << where << ": " << text;
            }
            // "Ctrl-C" needs six columns; at five the shorter "^C" stands in, as the next test
            // shows.
            if (width >= 6 && height >= 4) {
                EXPECT_NE(text.find("Ctrl-C"), std::string::npos) << where << ": " << text;
            }
        }
    }
}

// As the window shrinks, shorter wordings take over. At width 30 the second wording wraps to three
// lines, so it fits height 3, while height 2 gets the next one, which wraps to two. At 3x1 nothing
// fits whole and the size itself is cut to "80x".
TEST(Terminal, SmallWindowMessageIsTheFullSentenceWhereItFits) {
    const struct {
        int width, height;
        std::string text;
    } cases[] = {
        {79, 25,
         "KORVAT needs a window of at least 80x25; this one has 79 by 25. Please enlarge"
         " it, or press Ctrl-C to end the program."},
        {40, 10,
         "KORVAT needs a window of at least 80x25; this one has 40 by 10. Please enlarge"
         " it, or press Ctrl-C to end the program."},
        {30, 3, "The window must be at least 80x25. Ctrl-C ends the program."},
        {30, 2, "At least 80x25. Ctrl-C ends the program."},
        {12, 2, "Need 80x25. Ctrl-C ends."},
        {6, 2, "80x25 Ctrl-C"},
        {5, 2, "80x25 ^C"},
        {5, 1, "80x25"},
        {3, 1, "80x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(tooSmallMessage(c.width, c.height)), c.text) << c.width << "x" << c.height;
}

}  // namespace

}  // namespace korvat
