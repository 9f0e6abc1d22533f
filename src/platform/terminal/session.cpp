#include "platform/terminal/session.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>  // setupterm; it defines capability macros such as `lines`

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "core/printable.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/unavailable.h"

namespace korvat {

namespace {

// A lone Esc is told from the start of a sequence by this much silence after it.
constexpr int escapeGapMs = 50;
// Without a controlling terminal the window's size is looked at this often while waiting.
constexpr int sizeCheckMs = 250;
constexpr char ctrlL = 12;

// The key strings that terminfo gives for this terminal type.
std::vector<KeyString> terminfoKeys() {
    struct Named {
        const char* name;
        Key key;
    };
    static constexpr std::array<Named, 29> names = {{
        {"kf1", Key::extended(scan::f1)},
        {"kf2", Key::extended(scan::f2)},
        {"kf3", Key::extended(scan::f3)},
        {"kf4", Key::extended(scan::f4)},
        {"kf5", Key::extended(scan::f5)},
        {"kf6", Key::extended(scan::f6)},
        {"kf7", Key::extended(scan::f7)},
        {"kf8", Key::extended(scan::f8)},
        {"kf9", Key::extended(scan::f9)},
        {"kf10", Key::extended(scan::f10)},
        {"kf11", Key::extended(scan::f11)},
        {"kf12", Key::extended(scan::f12)},
        {"kcuu1", Key::extended(scan::up)},
        {"kcud1", Key::extended(scan::down)},
        {"kcub1", Key::extended(scan::left)},
        {"kcuf1", Key::extended(scan::right)},
        {"khome", Key::extended(scan::home)},
        {"kend", Key::extended(scan::end)},
        {"kich1", Key::extended(scan::ins)},
        {"kdch1", Key::extended(scan::del)},
        {"kpp", Key::extended(scan::pageUp)},
        {"knp", Key::extended(scan::pageDown)},
        {"kbs", Key::character(keyBackspace)},
        {"kent", Key::character(keyEnter)},
        // The keypad's corners and centre, by what is printed on them.
        {"ka1", Key::character('7')},
        {"ka3", Key::character('9')},
        {"kb2", Key::character('5')},
        {"kc1", Key::character('1')},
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

// The reason a call failed, for the one line on standard error, when errno says more than
// the step that failed: too many open files, above all.
std::string because(int error) {
    if (error != EMFILE && error != ENFILE && error != ENOMEM) return "";
    return std::string(": ") + std::strerror(error);
}

// Reading the terminal type's description takes a file descriptor: without a free one, that is
// what failed, whatever curses makes of it.
void needFreeDescriptor(const std::string& shownType) {
    const int probe = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (probe >= 0) {
        ::close(probe);
        return;
    }
    throw TerminalUnavailable("cannot read the description of the terminal type " + shownType + ": " +
                              std::strerror(errno));
}

// Whether the descriptor is open for reading (or writing) at all.
bool openFor(int fd, bool writing) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    const int mode = flags & O_ACCMODE;
    return mode == O_RDWR || mode == (writing ? O_WRONLY : O_RDONLY);
}

// The window's size as the terminal itself says; {0, 0} when it does not say.
winsize windowSize() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
    return size;
}

// What puts the terminal back as leaving does: attributes off, the cursor to the last row in
// its normal shape, the keypad back in its usual mode, the shell's screen back.
std::string leavingBytes(int rows, const std::string& normalCursor) {
    std::string bytes = terminfoString("sgr0");
    if (const std::string cup = terminfoString("cup"); !cup.empty() && rows > 0)
        bytes += tiparm(cup.c_str(), rows - 1, 0);
    bytes += terminfoString("cnorm");
    bytes += normalCursor;
    bytes += terminfoString("rmkx");
    bytes += terminfoString("rmcup");
    return bytes;
}

}  // namespace

TerminalSession::TerminalSession(Console& console) : console_(console) {
    // Each checked before the terminal is touched, so that a refusal changes nothing on it.
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        throw TerminalUnavailable("needs a terminal: standard input and output must be a terminal");
    if (!openFor(STDIN_FILENO, false))
        throw TerminalUnavailable("needs a terminal: standard input is not open for reading");
    if (!openFor(STDOUT_FILENO, true))
        throw TerminalUnavailable("needs a terminal: standard output is not open for writing");
    const char* type = std::getenv("TERM");
    const std::string typeName = type != nullptr ? type : "";
    if (typeName.empty()) throw TerminalUnavailable("needs a terminal: TERM is not set");
    const std::string shownType = "'" + printable(typeName) + "'";

    int found = 0;
    needFreeDescriptor(shownType);
    errno = 0;
    if (setupterm(typeName.c_str(), STDOUT_FILENO, &found) != OK)
        throw TerminalUnavailable("cannot use the terminal type " + shownType + because(errno));
    const bool placesCursor = !terminfoString("cup").empty();
    const std::string firstLeaving = leavingBytes(windowSize().ws_row, "");
    del_curterm(cur_term);
    if (!placesCursor)
        throw TerminalUnavailable("the terminal type " + shownType + " cannot place the cursor");

    termios shellModes{};
    if (::tcgetattr(STDIN_FILENO, &shellModes) != 0)
        throw TerminalUnavailable("cannot read the terminal's modes");
    ownsTerminal_ = ::tcgetsid(STDIN_FILENO) == ::getsid(0);
    interruptByte_ = static_cast<char>(shellModes.c_cc[VINTR]);
    quitByte_ = static_cast<char>(shellModes.c_cc[VQUIT]);
    try {
        // Installed before curses starts, so that curses keeps its own handlers off them.
        terminal_signals::install(shellModes);
    } catch (const std::runtime_error& e) {
        throw TerminalUnavailable(e.what());
    }
    // Started in the background: the terminal's modes are the foreground job's until `fg`.
    if (!terminal_signals::inForeground()) terminal_signals::stopUntilForeground(SIGTTOU);

    // The terminal is the program's from before curses touches it, so that an ending signal
    // at any moment from here on puts it back.
    terminal_signals::setLeaveBytes(firstLeaving);
    noted_ = terminal_signals::enter(terminal_signals::State::on);
    // The window's size from the terminal, never from LINES and COLUMNS.
    use_env(FALSE);
    use_tioctl(TRUE);
    try {
        needFreeDescriptor(shownType);
        errno = 0;
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr)
            throw TerminalUnavailable("cannot start curses on the terminal type " + shownType +
                                      because(errno));
    } catch (const TerminalUnavailable&) {
        terminal_signals::enter(terminal_signals::State::off);
        terminal_signals::release();
        throw;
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
    // Flow control off, so that Ctrl-S cannot freeze the screen, and the output as drawing
    // needs it: no carriage returns made into line feeds, no letters made capitals, no fill
    // or delays. Curses keeps these modes as the program's and the shell's own come back on
    // leaving and on Ctrl-Z.
    termios modes{};
    if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        modes.c_oflag &= ~static_cast<tcflag_t>(OCRNL | OLCUC | ONOCR | ONLRET | OFILL | OFDEL | NLDLY |
                                                CRDLY | TABDLY | BSDLY | VTDLY | FFDLY);
        // Without a controlling terminal Ctrl-C signals nobody: it is read as a byte instead.
        if (!ownsTerminal_) modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }
    terminal_signals::pausePoint("modes-set");

    decoder_.emplace(terminfoKeys(), localeIsUtf8());
    renderer_.emplace(console_, typeName);
    layout(true);
}

void TerminalSession::restore() {
    if (!active_) return;
    active_ = false;
    // Still on while curses leaves: an ending signal meanwhile puts the terminal back itself.
    renderer_->leave();
    terminal_signals::pausePoint("leaving");
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    terminal_signals::enter(terminal_signals::State::off);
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
            // No timeout: the program sleeps until a key or a signal.
            if (!readMore(ownsTerminal_ ? -1 : sizeCheckMs)) measure();
            continue;
        }
        const DecodedInput decoded = decoder_->decode(input_, gapPassed_);
        if (!decoded.complete()) {
            if (!readMore(escapeGapMs)) gapPassed_ = true;
            continue;
        }
        input_.erase(0, decoded.length);
        gapPassed_ = false;
        if (decoded.key && *decoded.key == Key::character(ctrlL)) {
            // Redraws every cell, whatever another program has written over them.
            renderer_->invalidate();
            continue;
        }
        if (tooSmall_) continue;  // typed while the window is too small: ignored
        if (decoded.key || anyInput) {
            terminal_signals::pausePoint("key");
            return decoded.key;
        }
    }
}

// False when the time ran out with nothing read and no signal.
bool TerminalSession::readMore(int timeoutMs) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_signals::wakeFd(), POLLIN, 0}};
    terminal_signals::beginWait();
    const int ready = ::poll(watched, 2, timeoutMs);
    const int error = errno;
    terminal_signals::pausePoint("woken");
    // Back on before anything else: a signal noted during the wait that ends the program
    // ends it here.
    for (int number : terminal_signals::enter(terminal_signals::State::on)) noted_.push_back(number);
    if (ready < 0) {
        if (error == EINTR) return true;
        throw std::runtime_error("cannot wait for the keyboard");
    }
    if (ready == 0) return false;
    if (watched[0].revents & POLLIN) {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n > 0) {
            const std::string_view read(bytes, static_cast<std::size_t>(n));
            if (!ownsTerminal_ && interruptByte_ != 0 && read.find(interruptByte_) != read.npos)
                terminal_signals::endBy(SIGINT);
            if (!ownsTerminal_ && quitByte_ != 0 && read.find(quitByte_) != read.npos)
                terminal_signals::endBy(SIGQUIT);
            input_.append(read);
            gapPassed_ = false;
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            terminal_signals::endBy(SIGHUP);  // the terminal is gone
        }
    } else if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        terminal_signals::endBy(SIGHUP);
    }
    return true;
}

void TerminalSession::takeSignals() {
    for (int number : terminal_signals::enter(terminal_signals::State::on)) noted_.push_back(number);
    const std::vector<int> numbers = std::move(noted_);
    noted_.clear();
    bool resized = false, continued = false;
    for (int number : numbers) {
        if (number == SIGWINCH) {
            resized = true;
        } else if (number == SIGCONT) {
            continued = true;
        } else if (number == SIGTSTP) {
            suspend();
            resized = true;
        }
    }
    if (continued) {
        // Stopped from outside and continued in the background: the terminal is the
        // foreground job's until `fg`. Someone may have drawn over the screen meanwhile.
        if (!terminal_signals::inForeground()) terminal_signals::stopUntilForeground(SIGTTOU);
        renderer_->invalidate();
        resized = true;
    }
    if (resized) measure();
}

// Ctrl-Z: the terminal as leaving leaves it, then stopped until continued in the foreground;
// then curses takes the terminal back at the next update and every cell is drawn again.
void TerminalSession::suspend() {
    renderer_->leave();
    terminal_signals::pausePoint("suspending");
    endwin();
    for (int number : terminal_signals::enter(terminal_signals::State::off)) noted_.push_back(number);
    terminal_signals::stopUntilForeground(SIGTSTP);
    for (int number : terminal_signals::enter(terminal_signals::State::on)) noted_.push_back(number);
    // Leaving took the keypad out of transmit mode; curses puts the rest back at the next update.
    keypad(stdscr, TRUE);
    layout(true);
}

// The window's size, from the terminal itself.
void TerminalSession::measure() {
    const winsize size = windowSize();
    if (size.ws_row > 0 && (size.ws_row != LINES || size.ws_col != COLS))
        resizeterm(size.ws_row, size.ws_col);
    layout();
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

// What a signal handler writes to give the terminal back, for the current size and cursor.
void TerminalSession::prepareLeaving() {
    terminal_signals::setLeaveBytes(leavingBytes(LINES, renderer_->normalCursor()));
}

}  // namespace korvat
