#include "platform/terminal/session.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>  // setupterm; it defines capability macros such as `lines`

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal.h"
#include "platform/terminal/signals.h"

namespace {

// A lone Esc is told from the start of a sequence by this much silence after it.
constexpr int escapeGapMs = 50;

// The key strings that terminfo gives for this terminal type.
std::vector<KeyString> terminfoKeys() {
    struct Named {
        const char* name;
        Key key;
    };
    static constexpr std::array<Named, 29> names = {{
        {"kf1", Key::extended(scan::f1)},       {"kf2", Key::extended(scan::f2)},
        {"kf3", Key::extended(scan::f3)},       {"kf4", Key::extended(scan::f4)},
        {"kf5", Key::extended(scan::f5)},       {"kf6", Key::extended(scan::f6)},
        {"kf7", Key::extended(scan::f7)},       {"kf8", Key::extended(scan::f8)},
        {"kf9", Key::extended(scan::f9)},       {"kf10", Key::extended(scan::f10)},
        {"kf11", Key::extended(scan::f11)},     {"kf12", Key::extended(scan::f12)},
        {"kcuu1", Key::extended(scan::up)},     {"kcud1", Key::extended(scan::down)},
        {"kcub1", Key::extended(scan::left)},   {"kcuf1", Key::extended(scan::right)},
        {"khome", Key::extended(scan::home)},   {"kend", Key::extended(scan::end)},
        {"kich1", Key::extended(scan::ins)},    {"kdch1", Key::extended(scan::del)},
        {"kpp", Key::extended(scan::pageUp)},   {"knp", Key::extended(scan::pageDown)},
        {"kbs", Key::character(keyBackspace)},  {"kent", Key::character(keyEnter)},
        // The keypad's corners and centre, by what is printed on them.
        {"ka1", Key::character('7')},           {"ka3", Key::character('9')},
        {"kb2", Key::character('5')},           {"kc1", Key::character('1')},
        {"kc3", Key::character('3')},
    }};
    std::vector<KeyString> keys;
    for (const Named& n : names) {
        std::string bytes = terminfoString(n.name);
        if (!bytes.empty()) keys.push_back({std::move(bytes), n.key});
    }
    return keys;
}

constexpr int neededRows = consoleRows;
constexpr int neededColumns = consoleColumns;

}  // namespace

TerminalSession::TerminalSession(Console& console) : console_(console) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        throw TerminalUnavailable("needs a terminal: standard input and output must be a terminal");
    const char* type = std::getenv("TERM");
    const std::string typeName = type != nullptr ? type : "";
    if (typeName.empty()) throw TerminalUnavailable("needs a terminal: TERM is not set");

    // The terminal type is checked before curses starts, so that a refusal draws nothing.
    int found = 0;
    if (setupterm(typeName.c_str(), STDOUT_FILENO, &found) != OK)
        throw TerminalUnavailable("cannot use the terminal type '" + typeName + "'");
    const bool placesCursor = !terminfoString("cup").empty();
    del_curterm(cur_term);
    if (!placesCursor)
        throw TerminalUnavailable("the terminal type '" + typeName + "' cannot place the cursor");

    termios shellModes{};
    if (::tcgetattr(STDIN_FILENO, &shellModes) != 0)
        throw TerminalUnavailable("cannot read the terminal's modes");
    try {
        // Installed before curses starts, so that curses keeps its own handlers off them.
        terminal_signals::install(shellModes);
    } catch (const std::runtime_error& e) {
        throw TerminalUnavailable(e.what());
    }
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        terminal_signals::release();
        throw TerminalUnavailable("cannot use the terminal type '" + typeName + "'");
    }
    active_ = true;

    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Only for the keypad transmit mode that curses sends and takes back on leaving and on
    // suspending; the bytes themselves are read and decoded here.
    keypad(stdscr, TRUE);
    typeahead(-1);
    // Flow control off, so that Ctrl-S cannot freeze the screen; curses keeps these modes as
    // the program's and the shell's own comes back on leaving.
    termios modes{};
    if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }

    decoder_.emplace(terminfoKeys(), localeIsUtf8());
    renderer_.emplace(console_, typeName);
    layout(true);
    terminal_signals::setTerminalActive(true);
}

void TerminalSession::restore() {
    if (!active_) return;
    active_ = false;
    terminal_signals::setTerminalActive(false);
    renderer_->leave();
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    terminal_signals::release();
}

Key TerminalSession::waitKey() {
    for (;;)
        if (const auto key = nextInput(false)) return *key;
}

void TerminalSession::waitAnyKey() { nextInput(true); }

std::optional<Key> TerminalSession::nextInput(bool anyInput) {
    for (;;) {
        takeSignals();
        if (input_.empty()) {
            renderer_->present(tooSmall_);
            readMore(-1);  // no timeout: the program sleeps until a key or a signal
            continue;
        }
        const DecodedInput decoded = decoder_->decode(input_, gapPassed_);
        if (!decoded.complete()) {
            if (!readMore(escapeGapMs)) gapPassed_ = true;
            continue;
        }
        input_.erase(0, decoded.length);
        gapPassed_ = false;
        if (tooSmall_) continue;  // typed while the window is too small: ignored
        if (decoded.key || anyInput) return decoded.key;
    }
}

// False when the time ran out with nothing read and no signal.
bool TerminalSession::readMore(int timeoutMs) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_signals::wakeFd(), POLLIN, 0}};
    const int ready = ::poll(watched, 2, timeoutMs);
    if (ready < 0) {
        if (errno == EINTR) return true;
        throw std::runtime_error("cannot wait for the keyboard");
    }
    if (ready == 0) return false;
    if (watched[0].revents & POLLIN) {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n > 0) {
            input_.append(bytes, static_cast<std::size_t>(n));
            gapPassed_ = false;
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            endBySignal(SIGHUP);  // the terminal is gone
        }
    } else if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        endBySignal(SIGHUP);
    }
    return true;
}

void TerminalSession::takeSignals() {
    bool resized = false;
    for (int number : terminal_signals::takePending()) {
        if (number == SIGWINCH) {
            resized = true;
        } else if (number == SIGCONT) {
            // Someone may have drawn over the screen while the program was stopped.
            renderer_->invalidate();
        } else if (number == SIGTSTP) {
            suspend();
            resized = true;
        } else {
            endBySignal(number);
        }
    }
    if (!resized) return;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    layout();
}

// Ctrl-Z: the terminal as leaving leaves it, then stopped; on continuing, curses takes the
// terminal back at the next update and every cell is drawn again.
void TerminalSession::suspend() {
    renderer_->leave();
    endwin();
    terminal_signals::setTerminalActive(false);
    terminal_signals::stopUntilContinued();
    terminal_signals::setTerminalActive(true);
    // Leaving took the keypad out of transmit mode; curses puts the rest back at the next update.
    keypad(stdscr, TRUE);
    layout(true);
}

void TerminalSession::endBySignal(int number) {
    restore();
    terminal_signals::endBy(number);
}

void TerminalSession::layout(bool force) {
    if (!force && LINES == laidOutRows_ && COLS == laidOutColumns_) return;
    laidOutRows_ = LINES;
    laidOutColumns_ = COLS;
    tooSmall_ = LINES < neededRows || COLS < neededColumns;
    // After a resize the terminal's contents are not to be trusted: repaint every cell.
    renderer_->invalidate();
    prepareLeaving();
}

// What a signal handler writes to give the terminal back when the program is not in the
// terminal code: attributes off, the cursor to the last row in its normal shape, the keypad
// back in its usual mode, the shell's screen back.
void TerminalSession::prepareLeaving() {
    std::string bytes = terminfoString("sgr0");
    if (const std::string cup = terminfoString("cup"); !cup.empty())
        bytes += tiparm(cup.c_str(), LINES - 1, 0);
    bytes += terminfoString("cnorm");
    bytes += renderer_->normalCursor();
    bytes += terminfoString("rmkx");
    bytes += terminfoString("rmcup");
    terminal_signals::setLeaveBytes(bytes);
}
