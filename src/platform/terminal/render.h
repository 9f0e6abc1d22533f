#pragma once
// Drawing the console on the terminal through curses: colours, glyphs, the cursor's shape and
// the request to enlarge a small window. Curses itself is included only by the .cpp.
//
//   Renderer renderer(console, "xterm-256color");   // after curses has started
//   renderer.present(tooSmall);   // changed cells, the cursor and its shape, then doupdate
//   renderer.invalidate();        // the terminal's contents are lost: repaint every cell
//   renderer.leave();             // the terminal's own cursor shape back

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace korvat {

// The curses colour (COLOR_BLACK ... COLOR_WHITE, + 8 for the bright half) of a PC colour 0-15:
//   1 blue -> 4,  4 red -> 1,  6 brown -> 3,  9 bright blue -> 12
int cursesColour(int pcColour);

// First scan line 7 or less is the tall (overwrite) cursor; below that, the thin one.
enum class CursorShape { thin, tall };
CursorShape cursorShapeFor(int firstScanLine);

// Whether a terminal of this name takes the DECSCUSR cursor-style escape although its terminfo
// entry does not say so: xterm and the terminals that copy it, screen and tmux.
bool takesCursorStyleEscape(std::string_view terminalName);

// The text broken at blanks into lines of at most `width` characters; a longer word is cut.
//   wrapWords("enlarge this window", 12) -> {"enlarge this", "window"}
std::vector<std::string> wrapWords(std::string_view text, int width);

// The request shown in a window smaller than 80x25, as lines that fit it: the full sentence
// where there is room, shorter ones in narrow or low windows, always with "80x25" and, from
// 6x4 up, with how to end the program.
//   tooSmallMessage(79, 25) -> {"KORVAT needs a window of at least 80x25; this one has 79 by 25."
//                               " Please enlarge", "it, or press Ctrl-C to end the program."}
//   tooSmallMessage(12, 4)  -> {"At least", "80x25.", "Ctrl-C ends", "the program."}
std::vector<std::string> tooSmallMessage(int width, int height);

class Renderer {
public:
    Renderer(const Console& console, std::string_view terminalName);

    void invalidate();
    void present(bool tooSmall);
    void leave();
    // What sets the terminal's own cursor shape back; empty where the shape is never changed.
    const std::string& normalCursor() const { return normalCursor_; }

private:
    enum class Palette { none, eight, sixteen };

    void drawPage();
    void drawTooSmall();
    void placeCursor(bool tooSmall);
    void paint(int row, int column, const Cell& cell);
    short pairFor(int foreground, int background);

    const Console& console_;
    Palette palette_ = Palette::none;
    std::array<std::array<short, 8>, 16> pairs_{};  // 0: not yet allocated
    short nextPair_ = 1;
    std::array<wchar_t, 256> glyphs_{};

    // Cursor styles by escape; empty where the terminal has none and curs_set must do.
    std::string thinCursor_, tallCursor_, normalCursor_;
    std::optional<CursorShape> sentShape_;

    bool requestShown_ = false;  // the request to enlarge the window, for the current size
    Page shown_{};
    bool shownValid_ = false;
    std::uint64_t shownRevision_ = 0;
};

// Writes bytes to the terminal past curses; they follow whatever curses has flushed.
void sendToTerminal(std::string_view bytes);

}  // namespace korvat
