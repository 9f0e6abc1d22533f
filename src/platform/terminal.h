#pragma once
// The real terminal, through ncurses: it shows the console's visible page at the top-left of the
// window and is the keyboard. The only code that knows curses exists.
//
//   Console console;
//   Terminal terminal(console);     // throws TerminalUnavailable without a usable terminal
//   Key key = terminal.waitKey();   // brings the screen up to date, then sleeps until a key
//   terminal.restore();             // also done by the destructor
//
// SIGINT, SIGTERM and SIGHUP are taken in the wait: the terminal is restored and the program ends
// by the signal. A window smaller than 80x25 shows a request to enlarge it, and keys typed then
// are ignored.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"

struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Terminal : public Keyboard {
public:
    explicit Terminal(Console& console);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    Key waitKey() override;

    // Cursor shown in its normal shape, echo and line mode back, curses ended. Nothing is drawn
    // afterwards; calling it again does nothing.
    void restore();

private:
    class Session;
    std::unique_ptr<Session> session_;
};

// The pure parts of the backend, for tests that have no terminal.

// Key codes above every curses code, for the keypad's operator keys: the code less this base is
// the character typed.
inline constexpr int keypadCharacterBase = 0x2000;

// A curses key code of a function or cursor key as the PC key; none for keys the PC lacks.
//   KEY_F(1) -> extended 59,  KEY_F(12) -> extended 134,  KEY_IC -> extended 82,
//   KEY_BACKSPACE -> character 8,  KEY_ENTER -> character 13,  KEY_F(13) -> none
std::optional<Key> keyFromCursesCode(int code);

// A typed character as the PC key; none when code page 437 has no such character.
//   'a' -> 97,  127 -> 8 (Backspace),  '\r' -> 13,  '\n' -> 10 (Ctrl-J),
//   U'é' -> 130,  U'≈' -> 247,  U'€' -> none
std::optional<Key> keyFromCharacter(char32_t ch);

// The curses colour (COLOR_BLACK ... COLOR_WHITE, + 8 for the bright half) of a PC colour 0-15:
//   1 blue -> 4,  4 red -> 1,  6 brown -> 3,  9 bright blue -> 12
int cursesColor(int pcColor);

// First scan line 7 or less is the tall (overwrite) cursor; below that, the thin one.
enum class CursorShape { thin, tall };
CursorShape cursorShapeFor(int firstScanLine);

// Whether a terminal of this name takes the DECSCUSR cursor-style escape although its terminfo
// entry does not say so: xterm and the terminals that copy it, screen and tmux.
bool takesCursorStyleEscape(std::string_view terminalName);

// The text broken at blanks into lines of at most `width` characters; a longer word is cut.
//   wrapWords("enlarge this window", 12) -> {"enlarge this", "window"}
std::vector<std::string> wrapWords(std::string_view text, int width);
