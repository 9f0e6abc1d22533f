#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace korvat {

namespace terminal_signals {

namespace {

int wakePipe[2] = {-1, -1};
termios shellModes_{};
volatile sig_atomic_t state = static_cast<sig_atomic_t>(State::off);
volatile sig_atomic_t continues = 0;  // SIGCONTs received, to tell a stop that did not happen
char leaveBytes[1024];
volatile sig_atomic_t leaveLength = 0;
// For crash signals: a stack overflow leaves no room on the usual one.
alignas(16) char crashStack[64 * 1024];

// Faults and aborts: the program cannot go on, so the terminal is put back from the handler.
constexpr std::array<int, 7> crashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Only noted for the wait: a new window size, a continue, Ctrl-Z.
constexpr std::array<int, 3> notedSignals = {SIGWINCH, SIGCONT, SIGTSTP};

bool isCrash(int number) {
    return std::find(crashSignals.begin(), crashSignals.end(), number) != crashSignals.end();
}

bool isNoted(int number) {
    return std::find(notedSignals.begin(), notedSignals.end(), number) != notedSignals.end();
}

// Every signal with a handler, and the set of those blocked while the state changes (all but
// the crash signals), computed once so that the handlers only read them: nothing is allocated
// there. SIGRTMIN is a call, not a constant, so this cannot be constexpr.
struct HandledSignals {
    std::array<int, NSIG> numbers{};
    int count = 0;
    sigset_t blockable{};

    const int* begin() const { return numbers.data(); }
    const int* end() const { return numbers.data() + count; }
};

HandledSignals computeHandledSignals() {
    HandledSignals handled;
    const auto add = [&handled](int number) {
        handled.numbers[static_cast<std::size_t>(handled.count++)] = number;
    };
    for (int number : crashSignals) add(number);
    for (int number : notedSignals) add(number);
    for (int number = 1; number < NSIG; ++number)
        if (endsProgram(number) && !isCrash(number)) add(number);
    sigemptyset(&handled.blockable);
    for (int number : handled)
        if (!isCrash(number)) sigaddset(&handled.blockable, number);
    return handled;
}

// Before main: a handler never meets it half made, nor a guard of a static.
const HandledSignals handledOnce = computeHandledSignals();

const HandledSignals& handledSignals() { return handledOnce; }

sigset_t handledSet() { return handledOnce.blockable; }

State current() { return static_cast<State>(state); }

void note(int number) {
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
}

// Only async-signal-safe calls. The bytes go out without waiting on a terminal that does not
// read (a moment at most), and the modes come back at once. In the background (stopped from
// outside, which the program cannot see, then continued there) its screen is still on the
// terminal: the bytes give the shell its normal screen back, but the modes are the job's in
// the foreground, which a shell has already set to its own.
void restoreTerminal() {
    const bool foreground = inForeground();
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    std::size_t done = 0;
    const auto length = static_cast<std::size_t>(leaveLength);
    for (int stalls = 0; done < length && stalls < 2;) {
        const ssize_t n = ::write(STDOUT_FILENO, leaveBytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd writable{STDOUT_FILENO, POLLOUT, 0};
            if (::poll(&writable, 1, 100) <= 0) ++stalls;
        } else if (!(n < 0 && errno == EINTR)) {
            break;
        }
    }
    if (flags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, flags);
    if (foreground) ::tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
}

// SIGPIPE and SIGXFSZ raised by the print file's own write never reach here: the print file
// holds them back while it writes and takes them, so they end the program only when sent.
extern "C" void onSignal(int number) {
    const int saved = errno;
    if (number == SIGCONT) continues = continues + 1;
    if (!isCrash(number) && (isNoted(number) || current() == State::waiting)) {
        note(number);
        errno = saved;
        return;
    }
    endBy(number);
}

void setDefault(int number, struct sigaction* old = nullptr) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, old);
}

void unblock(int number) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

std::uint64_t hexField(const char* text, const char* name) {
    const char* at = std::strstr(text, name);
    if (at == nullptr) return 0;
    return std::strtoull(at + std::strlen(name), nullptr, 16);
}

// The watcher's whole life: while the program is stopped, look every 25 ms for a pending
// signal that would end it, and continue the program so that the signal is delivered.
[[noreturn]] void watch(pid_t program) {
    release();
    ::setpgid(0, 0);  // not part of the job, so the shell sees the job as stopped
    ::prctl(PR_SET_NAME, "korvat-watcher");
    std::uint64_t ending = 0;
    for (int number = 1; number <= 64; ++number)
        if (endsProgram(number)) ending |= std::uint64_t{1} << (number - 1);
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(program));
    bool seenStopped = false;
    for (;;) {
        if (::getppid() != program) ::_exit(0);
        char text[4096];
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) ::_exit(0);
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0) ::_exit(0);
        text[n] = '\0';
        const char* stateLine = std::strstr(text, "State:\t");
        const bool stopped = stateLine != nullptr && stateLine[7] == 'T';
        if (stopped) {
            seenStopped = true;
            const std::uint64_t pending = hexField(text, "SigPnd:\t") | hexField(text, "ShdPnd:\t");
            if ((pending & ending) != 0) {
                ::kill(program, SIGCONT);
                ::_exit(0);
            }
        } else if (seenStopped) {
            ::_exit(0);
        }
        const timespec pause{0, 25'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

// One stop by `number`, watched; false when the stop did not happen (a process group that no
// shell can continue ignores it).
bool stopOnce(int number) {
    const sig_atomic_t before = continues;
    const pid_t program = ::getpid();
    const pid_t watcher = ::fork();
    if (watcher == 0) watch(program);
    struct sigaction own {};
    setDefault(number, &own);
    unblock(number);
    ::raise(number);
    sigaction(number, &own, nullptr);
    if (watcher > 0) {
        ::kill(watcher, SIGKILL);
        ::waitpid(watcher, nullptr, 0);
    }
    return continues != before;
}

}  // namespace

bool endsProgram(int number) {
    switch (number) {
        case SIGHUP:
        case SIGINT:
        case SIGQUIT:
        case SIGTERM:
        case SIGUSR1:
        case SIGUSR2:
        case SIGPIPE:
        case SIGALRM:
        case SIGVTALRM:
        case SIGPROF:
        case SIGXCPU:
        case SIGXFSZ:
        case SIGIO:
        case SIGPWR:
#ifdef SIGSTKFLT
        case SIGSTKFLT:
#endif
        case SIGSEGV:
        case SIGBUS:
        case SIGFPE:
        case SIGILL:
        case SIGABRT:
        case SIGSYS:
        case SIGTRAP: return true;
        default: return number >= SIGRTMIN && number <= SIGRTMAX;
    }
}

void install(const termios& shellModes) {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("cannot set up signal handling: " + std::string(std::strerror(errno)));
    shellModes_ = shellModes;
    state = static_cast<sig_atomic_t>(State::off);
    stack_t stack{};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = onSignal;
    // One handler at a time: the others wait until it is done. SIGTTOU too, so that a handler
    // putting the terminal back is never stopped by it.
    action.sa_mask = handledSet();
    sigaddset(&action.sa_mask, SIGTTOU);
    for (int number : handledSignals()) {
        action.sa_flags = SA_RESTART | (isCrash(number) ? SA_ONSTACK : 0);
        sigaction(number, &action, nullptr);
    }
}

void release() {
    for (int number : handledSignals()) setDefault(number);
}

void setLeaveBytes(std::string_view bytes) {
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    // CAN first: it cuts short any escape sequence that a handler's bytes interrupt.
    leaveBytes[0] = '\x18';
    const std::size_t length = std::min(bytes.size(), sizeof leaveBytes - 1);
    std::memcpy(leaveBytes + 1, bytes.data(), length);
    leaveLength = static_cast<sig_atomic_t>(length + 1);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

std::vector<int> enter(State next) {
    const sigset_t handled = handledSet();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &handled, &old);
    state = static_cast<sig_atomic_t>(next);
    // Only flags while blocked: the list is made once the signals are let through again.
    std::array<bool, notedSignals.size()> seen{};
    unsigned char bytes[64];
    ssize_t count;
    while ((count = ::read(wakePipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (endsProgram(bytes[i])) endBy(bytes[i]);
            for (std::size_t k = 0; k < notedSignals.size(); ++k)
                if (notedSignals[k] == bytes[i]) seen[k] = true;
        }
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    std::vector<int> noted;
    for (std::size_t k = 0; k < notedSignals.size(); ++k)
        if (seen[k]) noted.push_back(notedSignals[k]);
    return noted;
}

void beginWait() {
    const sigset_t handled = handledSet();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &handled, &old);
    state = static_cast<sig_atomic_t>(State::waiting);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

int wakeFd() { return wakePipe[0]; }

void endBy(int number) {
    // Blocked from here on: nothing else is handled while the terminal is put back.
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    if (current() != State::off) restoreTerminal();
    state = static_cast<sig_atomic_t>(State::off);
    for (int n : handledSignals()) setDefault(n);
    ::raise(number);  // pending until the unblock, then its default action
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + number);
}

bool inForeground() {
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    return foreground < 0 || foreground == ::getpgrp();
}

void stopUntilForeground(int stopSignal) {
    for (int number = stopSignal;; number = SIGTTOU) {
        const bool stopped = stopOnce(number);
        if (inForeground()) return;
        if (!stopped) {
            // Not stopped: no shell can bring this process group back, so wait without
            // touching the terminal until a signal comes or it is in the foreground.
            pollfd woken{wakePipe[0], POLLIN, 0};
            ::poll(&woken, 1, 1000);
        }
    }
}

void pausePoint(const char* name) {
    static const std::string wanted = [] {
        const char* value = std::getenv("KORVAT_PAUSE_AT");
        return std::string(value != nullptr ? value : "");
    }();
    if (wanted.empty()) return;
    static int passes = 0;
    const std::size_t colon = wanted.find(':');
    const std::string point = wanted.substr(0, colon);
    const int nth = colon == std::string::npos ? 1 : std::atoi(wanted.c_str() + colon + 1);
    if (point != name || ++passes != nth) return;
    ::raise(SIGSTOP);
}

}  // namespace terminal_signals

}  // namespace korvat
