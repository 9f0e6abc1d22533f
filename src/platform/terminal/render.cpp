/*
 * Draws the console's visible page, or a request to enlarge the window, through curses, and writes
 * cursor-shape escapes to the terminal itself. present() draws what is out of date, places the
 * cursor, flushes curses and then sends the shape if it differs from the last one sent. The cells,
 * revision and shape last shown are remembered between calls to keep output small. Curses must be
 * running before a Renderer is constructed, and invalidate() must come between showing the request
 * and showing the page, or after a resize, because the remembered state would otherwise suppress
 * drawing.
 */
#include "platform/terminal/render.h"

// Must precede curses.h, which declares cchar_t, setcchar and mvwadd_wch only with wide-character
// support on.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/terminal/terminfo.h"

namespace korvat {

int cursesColour(int pcColour) {
    // The PC numbers blue 1 and red 4, curses the other way round; same for cyan and brown.
    static constexpr std::array<int, 8> base = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // Bit 3 is the bright half in both numberings: PC 9 becomes 4 + 8 = 12.
    return base[pcColour & 7] + (pcColour & 8);
}

CursorShape cursorShapeFor(int firstScanLine) {
    return firstScanLine <= 7 ? CursorShape::tall : CursorShape::thin;
}

// Matches by prefix, so "xterm-256color" counts as "xterm". The constructor asks only when
// terminfo has no style string.
bool takesCursorStyleEscape(std::string_view terminalName) {
    static constexpr std::array<std::string_view, 9> families = {
        "xterm", "screen", "tmux", "rxvt", "alacritty", "foot", "kitty", "vte", "gnome"};
    for (std::string_view family : families)
        if (terminalName.starts_with(family)) return true;
    return false;
}

// Greedy wrapping: runs of spaces collapse, and a word longer than the width is cut. At width 3,
// "abcdefgh" gives "abc", "def", "gh".
std::vector<std::string> wrapWords(std::string_view text, int width) {
    std::vector<std::string> wrapped;
    // At width 0 the cutting loop below would remove nothing and never end.
    if (width < 1) return wrapped;
    const auto w = static_cast<std::size_t>(width);
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        std::size_t stop = text.find(' ', start);
        if (stop == std::string_view::npos) stop = text.size();
        std::string_view word = text.substr(start, stop - start);
        at = stop;
        if (!line.empty() && line.size() + 1 + word.size() <= w) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) wrapped.push_back(line);
        // Strictly greater, so a non-empty remainder is left to start the line that following
        // words may join.
        while (word.size() > w) {
            wrapped.emplace_back(word.substr(0, w));
            word.remove_prefix(w);
        }
        line = std::string(word);
    }
    if (!line.empty()) wrapped.push_back(line);
    return wrapped;
}

namespace {

std::size_t longestWord(std::string_view text) {
    std::size_t longest = 0, at = 0;
    while (at <= text.size()) {
        const std::size_t stop = std::min(text.find(' ', at), text.size());
        longest = std::max(longest, stop - at);
        // After the last word this steps past the size, which ends the loop.
        at = stop + 1;
    }
    return longest;
}

}  // namespace

// A 6 by 2 window gets "80x25" over "Ctrl-C": the longer texts have wider words or need more
// lines.
std::vector<std::string> tooSmallMessage(int width, int height) {
    if (width < 1 || height < 1) return {};
    const std::string texts[] = {
        "KORVAT needs a window of at least 80x25; this one has " + std::to_string(width) + " by " +
            std::to_string(height) +
            ". Please enlarge it, or press Ctrl-C to end the"
            " program.",
        "The window must be at least 80x25. Ctrl-C ends the program.",
        "At least 80x25. Ctrl-C ends the program.",
        "Need 80x25. Ctrl-C ends.",
        "80x25 Ctrl-C",
        "80x25 ^C",
        "80x25",
    };
    // The longest text whose words all fit whole.
    for (const std::string& text : texts) {
        std::vector<std::string> wrapped = wrapWords(text, width);
        // The word check is needed besides the height, since wrapWords cuts long words and the
        // pieces could still fit.
        if (longestWord(text) <= static_cast<std::size_t>(width) &&
            wrapped.size() <= static_cast<std::size_t>(height))
            return wrapped;
    }
    // Not even the shortest text fits, so it is cut: 3 by 1 shows "80x".
    std::vector<std::string> wrapped = wrapWords(texts[std::size(texts) - 1], width);
    wrapped.resize(std::min(wrapped.size(), static_cast<std::size_t>(height)));
    return wrapped;
}

// Continues after partial writes and interruptions; on any other failure the remaining bytes are
// dropped without a report.
void sendToTerminal(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

Renderer::Renderer(const Console& console, std::string_view terminalName) : console_(console) {
    // COLORS has a value only after start_color(), so the order of these tests matters.
    if (has_colors() && start_color() == OK && COLORS >= 8) {
        palette_ = COLORS >= 16 ? Palette::sixteen : Palette::eight;
        // Every console cell has colours of its own; the terminal's defaults are left for the
        // rest of the window, which also lets curses clear the screen with one short escape.
        use_default_colors();
    }

    const bool utf8 = localeIsUtf8();
    for (int code = 0; code < 256; ++code) {
        const auto u = static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(code)));
        // A glyph that is not exactly one column wide would shift the rest of its row, so it gets
        // the fallback character.
        glyphs_[code] = utf8 && ::wcwidth(u) == 1
                            ? u
                            : static_cast<wchar_t>(asciiFallback(static_cast<std::uint8_t>(code)));
    }

    // Cursor styles as DECSCUSR numbers them: 3 blinking underline, 1 blinking block, 0 the
    // terminal's default. They blink as the PC's hardware cursor does.
    const std::string styles = terminfoString("Ss");
    if (!styles.empty()) {
        thinCursor_ = tiparm(styles.c_str(), 3);
        tallCursor_ = tiparm(styles.c_str(), 1);
        const std::string reset = terminfoString("Se");
        normalCursor_ = !reset.empty() ? reset : tiparm(styles.c_str(), 0);
    } else if (takesCursorStyleEscape(terminalName)) {
        thinCursor_ = "\033[3 q";
        tallCursor_ = "\033[1 q";
        normalCursor_ = "\033[0 q";
    }
}

void Renderer::invalidate() {
    werase(stdscr);
    // Makes the next refresh repaint the whole screen instead of trusting what curses believes is
    // there.
    clearok(curscr, TRUE);
    shownValid_ = false;
    requestShown_ = false;
    sentShape_.reset();
}

// The style is reset only if one was sent, and forgetting it makes a second call send nothing.
void Renderer::leave() {
    curs_set(1);
    if (sentShape_) sendToTerminal(normalCursor_);
    sentShape_.reset();
}

void Renderer::present(bool tooSmall) {
    if (tooSmall) {
        drawTooSmall();
    } else if (!shownValid_ || console_.revision() != shownRevision_) {
        drawPage();
    }
    // Runs after drawing, which moves the window's cursor, and before wnoutrefresh(), which takes
    // over its position.
    placeCursor(tooSmall);
    wnoutrefresh(stdscr);
    doupdate();
    if (tooSmall || !console_.cursorVisible()) return;
    const CursorShape shape = cursorShapeFor(console_.cursorFirstScanLine());
    if (!thinCursor_.empty() && sentShape_ != shape) {
        // curses has flushed its own output by now, so these bytes follow it in order.
        sendToTerminal(shape == CursorShape::tall ? tallCursor_ : thinCursor_);
        sentShape_ = shape;
    }
}

void Renderer::drawPage() {
    const Page& page = console_.visiblePage();
    for (int r = 0; r < consoleRows; ++r) {
        for (int c = 0; c < consoleColumns; ++c) {
            const Cell& cell = page[r][c];
            // A new revision may touch few cells, so unchanged ones are skipped here.
            if (shownValid_ && shown_[r][c] == cell) continue;
            paint(r, c, cell);
            shown_[r][c] = cell;
        }
    }
    shownValid_ = true;
    shownRevision_ = console_.revision();
}

void Renderer::drawTooSmall() {
    if (requestShown_) return;
    werase(stdscr);
    const std::vector<std::string> text = tooSmallMessage(COLS, LINES);
    // Centred, rounding up and left: 2 lines in a 25-line window start at row 11.
    const int top = std::max(0, (LINES - static_cast<int>(text.size())) / 2);
    for (std::size_t i = 0; i < text.size() && top + static_cast<int>(i) < LINES; ++i) {
        const int left = std::max(0, (COLS - static_cast<int>(text[i].size())) / 2);
        mvwaddnstr(stdscr, top + static_cast<int>(i), left, text[i].c_str(), COLS - left);
    }
    requestShown_ = true;
}

void Renderer::placeCursor(bool tooSmall) {
    if (tooSmall || !console_.cursorVisible()) {
        curs_set(0);
        return;
    }
    // The console counts rows and columns from 1, curses from 0.
    wmove(stdscr, console_.cursorRow() - 1, console_.cursorColumn() - 1);
    const bool tall = cursorShapeFor(console_.cursorFirstScanLine()) == CursorShape::tall;
    // Without cursor-style escapes the "very visible" cursor stands in for the tall one.
    curs_set(tall && thinCursor_.empty() ? 2 : 1);
}

void Renderer::paint(int row, int column, const Cell& cell) {
    // The low four bits are the colour and 16 adds blinking: 30 is a blinking 14, which eight
    // colours show as bold 6.
    const int foreground = cell.fg & 15;
    attr_t attributes = cell.fg >= 16 ? A_BLINK : A_NORMAL;
    short pair = 0;
    switch (palette_) {
        case Palette::sixteen: pair = pairFor(foreground, cell.bg); break;
        case Palette::eight:
            pair = pairFor(foreground & 7, cell.bg);
            if (foreground >= 8) attributes |= A_BOLD;
            break;
        case Palette::none:
            if (foreground >= 8) attributes |= A_BOLD;
            // Without colours, black text on a coloured background is told apart by reversing it.
            if (cell.bg != 0 && (foreground & 7) == 0) attributes |= A_REVERSE;
            break;
    }
    const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
    cchar_t shown;
    setcchar(&shown, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &shown);
}

// Returns the curses pair for two PC colours, making it on first use. A table entry of 0 means not
// made yet, since curses keeps pair 0 for the default colours; 0 is also the answer once the pairs
// run out.
short Renderer::pairFor(int foreground, int background) {
    short& pair = pairs_[foreground][background & 7];
    if (pair != 0) return pair;
    // Pairs are made as colours come into use: eight-colour terminals often have only 63.
    if (nextPair_ >= COLOR_PAIRS) return 0;
    // pair is a reference into the table, so this also remembers the number for later cells.
    pair = nextPair_++;
    init_pair(pair, static_cast<short>(cursesColour(foreground)),
              static_cast<short>(cursesColour(background)));
    return pair;
}

}  // namespace korvat
