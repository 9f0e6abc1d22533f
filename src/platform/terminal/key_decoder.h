#pragma once
// Bytes from the keyboard as PC keys. Pure: the terminal type's own key strings come in as data,
// so the decoder knows nothing of curses and runs in tests without a terminal.
//
//   KeyDecoder decoder({{"\033OP", Key::extended(scan::f1)}}, true);
//   decoder.decode("\033[D", false)   -> {3 bytes, Left}
//   decoder.decode("\033[1;5D", false) -> {6 bytes, nothing}   (Ctrl-Left: read whole, ignored)
//   decoder.decode("\033[", false)    -> {0 bytes}               (wait for the rest)
//   decoder.decode("\033", true)      -> {1 byte, Esc}          (no more came within the gap)
//
// Accepted besides the terminal type's strings, whatever TERM says:
//   cursor keys   ESC [ A-D, ESC O A-D
//   Home, End     ESC [ H/F, ESC O H/F, ESC [ 1~/4~, ESC [ 7~/8~
//   Ins, Del      ESC [ 2~, ESC [ 3~;  PgUp, PgDn  ESC [ 5~, ESC [ 6~
//   F1-F4         ESC O P-S, ESC [ 11~-14~, ESC [ [ A-D (and ESC [ [ E for F5)
//   F5-F12        ESC [ 15~, 17~-21~, 23~, 24~
//   keypad        ESC O p-y the digits, n '.', k '+', m '-', j '*', o '/', X '=', l ',', M Enter
//   by its code   ESC [ code u (kitty, fixterms): ESC [ 27 u Esc, ESC [ 97 u 'a', ...
// and the 8-bit CSI (U+009B, or the byte 0x9B without UTF-8) as ESC [.
// A key with a modifier (ESC [ 1 ; 5 D), any other control or SS3 sequence, Alt with a key
// (ESC and a character), a terminal's report or string (ESC ] ... BEL) is read whole and gives
// no key. Without a terminator within the gap, a string introducer counts as Alt with a key.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace korvat {

// One key string of the terminal type, as terminfo names it (kf1, kcuu1, ...).
struct KeyString {
    std::string bytes;
    Key key;
};

struct DecodedInput {
    std::size_t length = 0;  // bytes used; 0 while the input so far may still grow into more
    std::optional<Key> key;  // none for input that is read and does nothing
    bool complete() const { return length > 0; }
};

class KeyDecoder {
public:
    // `utf8`: the keyboard sends UTF-8; otherwise every byte above 127 is a Latin-1 character.
    explicit KeyDecoder(std::vector<KeyString> terminalKeys = {}, bool utf8 = true);

    // The first input in `bytes`. `gapFollows` says that nothing more arrived within the gap, so
    // a prefix is taken for what it is rather than waited on. `bytes` must not be empty.
    DecodedInput decode(std::string_view bytes, bool gapFollows) const;

private:
    DecodedInput decodeCharacter(std::string_view bytes, bool gapFollows) const;
    DecodedInput decodeEscape(std::string_view bytes, bool gapFollows) const;
    std::optional<DecodedInput> matchTerminalKey(std::string_view bytes, bool gapFollows) const;

    std::vector<KeyString> terminalKeys_;
    bool utf8_;
};

// A typed character as the PC key; none when code page 437 has no such character.
//   'a' -> 97,  127 -> 8 (Backspace),  '\r' -> 13,  '\n' -> 10 (Ctrl-J),
//   U'é' -> 130,  U'≈' -> 247,  U'€' -> none
std::optional<Key> keyFromCharacter(char32_t ch);

}  // namespace korvat
