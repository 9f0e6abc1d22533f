#include "platform/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>  // setupterm; it defines capability macros such as `lines`

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/cp437.h"

// ---------------------------------------------------------------------------------------------
// Pure mappings

std::optional<Key> keyFromCursesCode(int code) {
    if (code > keypadCharacterBase && code < keypadCharacterBase + 128)
        return Key::character(static_cast<std::uint8_t>(code - keypadCharacterBase));
    if (code >= KEY_F(1) && code <= KEY_F(10))
        return Key::extended(static_cast<std::uint8_t>(scan::f1 + (code - KEY_F(1))));
    switch (code) {
        case KEY_F(11): return Key::extended(scan::f11);
        case KEY_F(12): return Key::extended(scan::f12);
        case KEY_HOME: case KEY_A1: return Key::extended(scan::home);
        case KEY_UP: return Key::extended(scan::up);
        case KEY_PPAGE: case KEY_A3: return Key::extended(scan::pageUp);
        case KEY_LEFT: return Key::extended(scan::left);
        case KEY_RIGHT: return Key::extended(scan::right);
        case KEY_END: case KEY_C1: return Key::extended(scan::end);
        case KEY_DOWN: return Key::extended(scan::down);
        case KEY_NPAGE: case KEY_C3: return Key::extended(scan::pageDown);
        case KEY_IC: return Key::extended(scan::ins);
        case KEY_DC: return Key::extended(scan::del);
        case KEY_BACKSPACE: return Key::character(keyBackspace);
        case KEY_ENTER: return Key::character(keyEnter);
        default: return std::nullopt;
    }
}

std::optional<Key> keyFromCharacter(char32_t ch) {
    if (ch == 127 || ch == keyBackspace) return Key::character(keyBackspace);
    // Enter arrives as a carriage return; a line feed is Ctrl-J, a control character like others.
    if (ch == 0) return std::nullopt;  // would read as an extended key
    if (ch < 128) return Key::character(static_cast<std::uint8_t>(ch));
    // Only the upper half: a typed arrow glyph must not turn into a control key such as Esc.
    const std::optional<std::uint8_t> code = unicodeToCp437(ch);
    if (!code || *code < 128) return std::nullopt;
    return Key::character(*code);
}

int cursesColor(int pcColor) {
    // The PC numbers blue 1 and red 4, curses the other way round; same for cyan and brown.
    static constexpr std::array<int, 8> base = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                                COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};
    return base[pcColor & 7] + (pcColor & 8);
}

CursorShape cursorShapeFor(int firstScanLine) {
    return firstScanLine <= 7 ? CursorShape::tall : CursorShape::thin;
}

bool takesCursorStyleEscape(std::string_view terminalName) {
    static constexpr std::array<std::string_view, 9> families = {
        "xterm", "screen", "tmux", "rxvt", "alacritty", "foot", "kitty", "vte", "gnome"};
    for (std::string_view family : families)
        if (terminalName.starts_with(family)) return true;
    return false;
}

std::vector<std::string> wrapWords(std::string_view text, int width) {
    std::vector<std::string> wrapped;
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
        while (word.size() > w) {
            wrapped.emplace_back(word.substr(0, w));
            word.remove_prefix(w);
        }
        line = std::string(word);
    }
    if (!line.empty()) wrapped.push_back(line);
    return wrapped;
}

// ---------------------------------------------------------------------------------------------
// Signals reach the wait through a pipe, so nothing but write() runs inside a handler.

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void noteSignal(int number) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

constexpr std::array<int, 4> caughtSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

void catchSignals() {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        throw TerminalUnavailable("cannot set up signal handling");
    struct sigaction action {};
    action.sa_handler = noteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Installed before curses starts, so that curses keeps its own handlers off these signals.
    for (int number : caughtSignals) sigaction(number, &action, nullptr);
}

void releaseSignals() {
    for (int number : caughtSignals) std::signal(number, SIG_DFL);
}

bool usable(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

constexpr int neededRows = consoleRows;
constexpr int neededColumns = consoleColumns;

}  // namespace

// ---------------------------------------------------------------------------------------------
// One curses session on the program's terminal.

class Terminal::Session {
public:
    explicit Session(Console& console);
    ~Session() { restore(); }

    Key waitKey();
    void restore();

private:
    void present();
    void drawPage();
    void drawTooSmall();
    void placeCursor();
    void layout();
    void takeSignals();
    void defineKeypadKeys();
    bool followedAtOnce();
    void skipEscapeSequence();
    [[noreturn]] void endBySignal(int number);
    void paint(int row, int column, const Cell& cell);
    short pairFor(int foreground, int background);
    void sendRaw(const std::string& bytes);

    enum class Palette { none, eight, sixteen };

    Console& console_;
    SCREEN* screen_ = nullptr;
    bool active_ = false;
    Palette palette_ = Palette::none;
    std::array<std::array<short, 8>, 16> pairs_{};  // 0: not yet allocated
    short nextPair_ = 1;
    std::array<wchar_t, 256> glyphs_{};

    // Cursor styles by escape; empty where the terminal has none and curs_set must do.
    std::string thinCursor_, tallCursor_, normalCursor_;
    std::optional<CursorShape> sentShape_;

    bool tooSmall_ = false;
    bool requestShown_ = false;  // the request to enlarge the window, for the current size
    int laidOutRows_ = -1, laidOutColumns_ = -1;
    Page shown_{};
    bool shownValid_ = false;
    std::uint64_t shownRevision_ = 0;
};

Terminal::Session::Session(Console& console) : console_(console) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        throw TerminalUnavailable("needs a terminal: standard input and output must be a terminal");
    const char* type = std::getenv("TERM");
    const std::string typeName = type != nullptr ? type : "";
    if (typeName.empty()) throw TerminalUnavailable("needs a terminal: TERM is not set");

    // The terminal type is checked before curses starts, so that a refusal draws nothing.
    int found = 0;
    if (setupterm(typeName.c_str(), STDOUT_FILENO, &found) != OK)
        throw TerminalUnavailable("cannot use the terminal type '" + typeName + "'");
    const bool placesCursor = usable(tigetstr("cup"));
    del_curterm(cur_term);
    if (!placesCursor)
        throw TerminalUnavailable("the terminal type '" + typeName + "' cannot place the cursor");

    catchSignals();
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        releaseSignals();
        throw TerminalUnavailable("cannot use the terminal type '" + typeName + "'");
    }
    active_ = true;

    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    defineKeypadKeys();
    nodelay(stdscr, TRUE);
    set_escdelay(50);

    if (has_colors() && start_color() == OK && COLORS >= 8) {
        palette_ = COLORS >= 16 ? Palette::sixteen : Palette::eight;
        // Every console cell has colours of its own; the terminal's defaults are left for the
        // rest of the window, which also lets curses clear the screen with one short escape.
        use_default_colors();
    }

    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int code = 0; code < 256; ++code) {
        const auto u = static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(code)));
        glyphs_[code] = utf8 && ::wcwidth(u) == 1
                            ? u
                            : static_cast<wchar_t>(asciiFallback(static_cast<std::uint8_t>(code)));
    }

    // Cursor styles as DECSCUSR numbers them: 3 blinking underline, 1 blinking block, 0 the
    // terminal's default. They blink as the PC's hardware cursor does.
    const char* styles = tigetstr("Ss");
    if (usable(styles)) {
        thinCursor_ = tiparm(styles, 3);
        tallCursor_ = tiparm(styles, 1);
        const char* reset = tigetstr("Se");
        normalCursor_ = usable(reset) ? reset : tiparm(styles, 0);
    } else if (takesCursorStyleEscape(typeName)) {
        thinCursor_ = "\033[3 q";
        tallCursor_ = "\033[1 q";
        normalCursor_ = "\033[0 q";
    }
    layout();
}

void Terminal::Session::restore() {
    if (!active_) return;
    active_ = false;
    curs_set(1);
    if (sentShape_) sendRaw(normalCursor_);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    releaseSignals();
}

Key Terminal::Session::waitKey() {
    for (;;) {
        takeSignals();
        wint_t ch = 0;
        const int got = wget_wch(stdscr, &ch);
        if (got == ERR) {
            present();
            pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
            // No timeout: the program sleeps until a key or a signal arrives.
            if (::poll(watched, 2, -1) < 0 && errno != EINTR)
                throw std::runtime_error("cannot wait for the keyboard");
            if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) endBySignal(SIGHUP);
            continue;
        }
        std::optional<Key> key;
        if (got == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                layout();
                continue;
            }
            key = keyFromCursesCode(static_cast<int>(ch));
        } else if (ch == keyEsc && followedAtOnce()) {
            // Esc with more bytes behind it is Alt with a key, or a sequence curses does not
            // know: an extended key the calculators have no use for, not the Esc key.
            skipEscapeSequence();
            continue;
        } else {
            key = keyFromCharacter(static_cast<char32_t>(ch));
        }
        if (key && !tooSmall_) return *key;
    }
}

// The numeric keypad in application mode sends ESC O and a letter. Where the terminal type does
// not name these, they are taken as a PC keypad with Num Lock off: digits move, operators type.
void Terminal::Session::defineKeypadKeys() {
    struct KeypadKey {
        char letter;
        int code;
    };
    static constexpr std::array<KeypadKey, 16> keys = {{
        {'p', KEY_IC},    {'q', KEY_END},   {'r', KEY_DOWN},  {'s', KEY_NPAGE},
        {'t', KEY_LEFT},  {'u', KEY_B2},    {'v', KEY_RIGHT}, {'w', KEY_HOME},
        {'x', KEY_UP},    {'y', KEY_PPAGE}, {'n', KEY_DC},    {'M', KEY_ENTER},
        {'k', keypadCharacterBase + '+'},   {'m', keypadCharacterBase + '-'},
        {'j', keypadCharacterBase + '*'},   {'o', keypadCharacterBase + '/'},
    }};
    for (const KeypadKey& k : keys) {
        const char sequence[] = {'\033', 'O', k.letter, '\0'};
        if (key_defined(sequence) == 0) define_key(sequence, k.code);
    }
}

bool Terminal::Session::followedAtOnce() {
    wint_t next = 0;
    const int got = wget_wch(stdscr, &next);
    if (got == ERR) return false;
    if (got == KEY_CODE_YES) {
        ungetch(static_cast<int>(next));
        return false;
    }
    unget_wch(static_cast<wchar_t>(next));
    return true;
}

// Reads the rest of an ESC sequence: ESC [ parameters final, ESC O letter, or ESC and one key.
void Terminal::Session::skipEscapeSequence() {
    wint_t ch = 0;
    if (wget_wch(stdscr, &ch) != OK) return;
    if (ch == 'O') {
        wget_wch(stdscr, &ch);
    } else if (ch == '[') {
        while (wget_wch(stdscr, &ch) == OK && !(ch >= 0x40 && ch <= 0x7E)) {
        }
    }
}

void Terminal::Session::takeSignals() {
    unsigned char numbers[16];
    ssize_t count;
    bool resized = false;
    while ((count = ::read(signalPipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (numbers[i] == SIGWINCH) {
                resized = true;
            } else {
                endBySignal(numbers[i]);
            }
        }
    }
    if (!resized) return;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    layout();
}

void Terminal::Session::endBySignal(int number) {
    restore();
    // The default action of these signals ends the process without a core dump, so the parent
    // sees the ordinary death by that signal.
    std::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(number);
    ::_exit(128 + number);
}

void Terminal::Session::layout() {
    if (LINES == laidOutRows_ && COLS == laidOutColumns_) return;
    laidOutRows_ = LINES;
    laidOutColumns_ = COLS;
    tooSmall_ = LINES < neededRows || COLS < neededColumns;
    // After a resize the terminal's contents are not to be trusted: repaint every cell.
    werase(stdscr);
    clearok(curscr, TRUE);
    shownValid_ = false;
    requestShown_ = false;
}

void Terminal::Session::present() {
    if (tooSmall_) {
        drawTooSmall();
    } else if (!shownValid_ || console_.revision() != shownRevision_) {
        drawPage();
    }
    placeCursor();
    wnoutrefresh(stdscr);
    doupdate();
    if (tooSmall_ || !console_.cursorVisible()) return;
    const CursorShape shape = cursorShapeFor(console_.cursorFirstScanLine());
    if (!thinCursor_.empty() && sentShape_ != shape) {
        sendRaw(shape == CursorShape::tall ? tallCursor_ : thinCursor_);
        sentShape_ = shape;
    }
}

void Terminal::Session::drawPage() {
    const Page& page = console_.visiblePage();
    for (int r = 0; r < consoleRows; ++r) {
        for (int c = 0; c < consoleColumns; ++c) {
            const Cell& cell = page[r][c];
            if (shownValid_ && shown_[r][c] == cell) continue;
            paint(r, c, cell);
            shown_[r][c] = cell;
        }
    }
    shownValid_ = true;
    shownRevision_ = console_.revision();
}

void Terminal::Session::drawTooSmall() {
    if (requestShown_) return;
    werase(stdscr);
    const std::string request = "KORVAT needs a window of at least 80 columns by 25 rows; this one"
                                " has " + std::to_string(COLS) + " by " + std::to_string(LINES) +
                                ". Please enlarge it.";
    const std::vector<std::string> text = wrapWords(request, COLS);
    const int top = std::max(0, (LINES - static_cast<int>(text.size())) / 2);
    for (std::size_t i = 0; i < text.size() && top + static_cast<int>(i) < LINES; ++i) {
        const int left = std::max(0, (COLS - static_cast<int>(text[i].size())) / 2);
        mvwaddnstr(stdscr, top + static_cast<int>(i), left, text[i].c_str(), COLS - left);
    }
    requestShown_ = true;
}

void Terminal::Session::placeCursor() {
    if (tooSmall_ || !console_.cursorVisible()) {
        curs_set(0);
        return;
    }
    wmove(stdscr, console_.cursorRow() - 1, console_.cursorColumn() - 1);
    const bool tall = cursorShapeFor(console_.cursorFirstScanLine()) == CursorShape::tall;
    // Without cursor-style escapes the "very visible" cursor stands in for the tall one.
    curs_set(tall && thinCursor_.empty() ? 2 : 1);
}

void Terminal::Session::paint(int row, int column, const Cell& cell) {
    const int foreground = cell.fg & 15;
    attr_t attributes = cell.fg >= 16 ? A_BLINK : A_NORMAL;
    short pair = 0;
    switch (palette_) {
        case Palette::sixteen:
            pair = pairFor(foreground, cell.bg);
            break;
        case Palette::eight:
            pair = pairFor(foreground & 7, cell.bg);
            if (foreground >= 8) attributes |= A_BOLD;
            break;
        case Palette::none:
            if (foreground >= 8) attributes |= A_BOLD;
            if (cell.bg != 0 && (foreground & 7) == 0) attributes |= A_REVERSE;
            break;
    }
    const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
    cchar_t shown;
    setcchar(&shown, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &shown);
}

short Terminal::Session::pairFor(int foreground, int background) {
    short& pair = pairs_[foreground][background & 7];
    if (pair != 0) return pair;
    // Pairs are made as colours come into use: eight-colour terminals often have only 63.
    if (nextPair_ >= COLOR_PAIRS) return 0;
    pair = nextPair_++;
    init_pair(pair, static_cast<short>(cursesColor(foreground)),
              static_cast<short>(cursesColor(background)));
    return pair;
}

void Terminal::Session::sendRaw(const std::string& bytes) {
    // curses has flushed its own output by now, so these bytes follow it in order.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// ---------------------------------------------------------------------------------------------

Terminal::Terminal(Console& console) : session_(std::make_unique<Session>(console)) {}

Terminal::~Terminal() = default;

Key Terminal::waitKey() { return session_->waitKey(); }

void Terminal::restore() { session_->restore(); }
