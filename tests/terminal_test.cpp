#include "platform/terminal.h"

#include <gtest/gtest.h>

// Only for the KEY_ codes that the mapping is fed; these tests open no terminal.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct CodeCase {
    const char* name;
    int code;
    std::optional<Key> key;
};

TEST(Terminal, CursesKeyCodesBecomePcKeys) {
    const CodeCase cases[] = {
        {"F1", KEY_F(1), Key::extended(59)},     {"F9", KEY_F(9), Key::extended(67)},
        {"F10", KEY_F(10), Key::extended(68)},   {"F11", KEY_F(11), Key::extended(133)},
        {"F12", KEY_F(12), Key::extended(134)},  {"Home", KEY_HOME, Key::extended(71)},
        {"Up", KEY_UP, Key::extended(72)},       {"PgUp", KEY_PPAGE, Key::extended(73)},
        {"Left", KEY_LEFT, Key::extended(75)},   {"Right", KEY_RIGHT, Key::extended(77)},
        {"End", KEY_END, Key::extended(79)},     {"Down", KEY_DOWN, Key::extended(80)},
        {"PgDn", KEY_NPAGE, Key::extended(81)},  {"Ins", KEY_IC, Key::extended(82)},
        {"Del", KEY_DC, Key::extended(83)},      {"keypad 7", KEY_A1, Key::extended(71)},
        {"keypad 9", KEY_A3, Key::extended(73)}, {"keypad 1", KEY_C1, Key::extended(79)},
        {"keypad 3", KEY_C3, Key::extended(81)}, {"Backspace", KEY_BACKSPACE, Key::character(8)},
        {"keypad Enter", KEY_ENTER, Key::character(13)},
        {"shifted F1", KEY_F(13), std::nullopt}, {"mouse", KEY_MOUSE, std::nullopt},
        {"resize", KEY_RESIZE, std::nullopt},
        {"keypad +", keypadCharacterBase + '+', Key::character('+')},
        {"keypad /", keypadCharacterBase + '/', Key::character('/')},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(keyFromCursesCode(c.code), c.key) << c.name;
}

struct CharacterCase {
    char32_t typed;
    std::optional<Key> key;
};

TEST(Terminal, TypedCharactersBecomePcCharacters) {
    const CharacterCase cases[] = {
        {U'a', Key::character('a')},   {U'7', Key::character('7')}, {U'.', Key::character('.')},
        {U' ', Key::character(' ')},   {9, Key::character(9)},      {27, Key::character(27)},
        {8, Key::character(8)},        {127, Key::character(8)},    {U'\n', Key::character(10)},
        {U'\r', Key::character(13)},   {U'é', Key::character(130)}, {U'≈', Key::character(247)},
        {U'µ', Key::character(230)},   {0xA0, Key::character(255)}, {U'€', std::nullopt},
        {U'←', std::nullopt},  // its code, 27, would act as Esc
        {U'☺', std::nullopt},          {0, std::nullopt},
    };
    for (const CharacterCase& c : cases)
        EXPECT_EQ(keyFromCharacter(c.typed), c.key) << static_cast<unsigned>(c.typed);
}

struct GlyphCase {
    std::uint8_t code;
    char32_t glyph;
};

TEST(Cp437, CodesShowTheirUnicodeCharacters) {
    const GlyphCase cases[] = {
        {0, U' '},    {1, U'☺'},    {7, U'•'},    {27, U'←'},   {31, U'▼'},   {32, U' '},
        {65, U'A'},   {126, U'~'},  {127, U'⌂'},  {128, U'Ç'},  {158, U'₧'},  {176, U'░'},
        {179, U'│'},  {186, U'║'},  {196, U'─'},  {201, U'╔'},  {205, U'═'},  {219, U'█'},
        {224, U'α'},  {225, U'ß'},  {227, U'π'},  {230, U'µ'},  {234, U'Ω'},  {241, U'±'},
        {247, U'≈'},  {248, U'°'},  {253, U'²'},  {254, U'■'},  {255, 0xA0},
    };
    for (const GlyphCase& c : cases) {
        EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << int{c.code};
    }
}

TEST(Cp437, EveryCodeFromOneUpReadsBackFromItsCharacter) {
    for (int code = 1; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(byte)), byte) << code;
    }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
    for (char32_t ch : {U'€', U'ł', U'—', U'✓', char32_t{0x10FFFF}})
        EXPECT_EQ(unicodeToCp437(ch), std::nullopt) << static_cast<unsigned>(ch);
}

struct FallbackCase {
    std::uint8_t code;
    char ascii;
};

TEST(Cp437, AsciiStandsInWithoutUtf8) {
    const FallbackCase cases[] = {
        {0, ' '},   {65, 'A'},  {126, '~'}, {179, '|'}, {186, '|'}, {196, '-'}, {205, '-'},
        {201, '+'}, {197, '+'}, {188, '+'}, {176, '#'}, {219, '#'}, {247, '?'}, {1, '?'},
        {127, '?'},
    };
    for (const FallbackCase& c : cases) EXPECT_EQ(asciiFallback(c.code), c.ascii) << int{c.code};
}

TEST(Terminal, PcColoursTakeTheirCursesNumbers) {
    const int expected[16] = {
        COLOR_BLACK,      COLOR_BLUE,      COLOR_GREEN,       COLOR_CYAN,
        COLOR_RED,        COLOR_MAGENTA,   COLOR_YELLOW,      COLOR_WHITE,
        COLOR_BLACK + 8,  COLOR_BLUE + 8,  COLOR_GREEN + 8,   COLOR_CYAN + 8,
        COLOR_RED + 8,    COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8,
    };
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(cursesColor(pc), expected[pc]) << pc;
}

TEST(Terminal, CursorIsTallFromScanLineSevenUp) {
    const std::pair<int, CursorShape> cases[] = {
        {0, CursorShape::tall},  {5, CursorShape::tall},  {7, CursorShape::tall},
        {8, CursorShape::thin},  {10, CursorShape::thin}, {12, CursorShape::thin},
    };
    for (const auto& [first, shape] : cases) EXPECT_EQ(cursorShapeFor(first), shape) << first;
}

TEST(Terminal, CursorStyleEscapeGoesToXtermLikeTerminals) {
    const std::pair<const char*, bool> cases[] = {
        {"xterm", true},  {"xterm-256color", true}, {"screen-256color", true},
        {"tmux-256color", true}, {"rxvt-unicode", true}, {"linux", false},
        {"vt100", false}, {"dumb", false},
    };
    for (const auto& [name, takes] : cases) EXPECT_EQ(takesCursorStyleEscape(name), takes) << name;
}

struct WrapCase {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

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
