#include "platform/terminal/signals.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace terminal_signals {

namespace {

int wakePipe[2] = {-1, -1};
termios shellModes_{};
volatile sig_atomic_t active = 0;
volatile sig_atomic_t inTerminal = 0;
char leaveBytes[1024];
volatile sig_atomic_t leaveLength = 0;

// Faults and aborts: the program cannot go on, so the terminal is put back from the handler.
constexpr std::array<int, 7> crashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                             SIGABRT, SIGSYS, SIGTRAP};
// Only noted for the wait: a new window size, a continue, Ctrl-Z.
constexpr std::array<int, 3> notedSignals = {SIGWINCH, SIGCONT, SIGTSTP};

bool isCrash(int number) {
    return std::find(crashSignals.begin(), crashSignals.end(), number) != crashSignals.end();
}

bool isNoted(int number) {
    return std::find(notedSignals.begin(), notedSignals.end(), number) != notedSignals.end();
}

std::vector<int> handledSignals() {
    std::vector<int> numbers(crashSignals.begin(), crashSignals.end());
    numbers.insert(numbers.end(), notedSignals.begin(), notedSignals.end());
    for (int number = 1; number < NSIG; ++number)
        if (endsProgram(number) && !isCrash(number)) numbers.push_back(number);
    return numbers;
}

void note(int number) {
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
}

// Only async-signal-safe calls: write and tcsetattr.
void restoreFromHandler() {
    std::size_t done = 0;
    const auto length = static_cast<std::size_t>(leaveLength);
    while (done < length) {
        const ssize_t n = ::write(STDOUT_FILENO, leaveBytes + done, length - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
    active = 0;
}

// SIGPIPE and SIGXFSZ raised by the print file's own write never reach here: the print file
// holds them back while it writes and takes them, so they end the program only when sent.
extern "C" void onSignal(int number) {
    const int saved = errno;
    if (!isCrash(number) && (isNoted(number) || (active && inTerminal > 0))) {
        note(number);
        errno = saved;
        return;
    }
    if (active) restoreFromHandler();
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
        const char* state = std::strstr(text, "State:\t");
        const bool stopped = state != nullptr && state[7] == 'T';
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

}  // namespace

bool endsProgram(int number) {
    switch (number) {
        case SIGHUP: case SIGINT: case SIGQUIT: case SIGTERM: case SIGUSR1: case SIGUSR2:
        case SIGPIPE: case SIGALRM: case SIGVTALRM: case SIGPROF: case SIGXCPU: case SIGXFSZ:
        case SIGIO: case SIGPWR:
#ifdef SIGSTKFLT
        case SIGSTKFLT:
#endif
        case SIGSEGV: case SIGBUS: case SIGFPE: case SIGILL: case SIGABRT: case SIGSYS:
        case SIGTRAP:
            return true;
        default:
            return number >= SIGRTMIN && number <= SIGRTMAX;
    }
}

void install(const termios& shellModes) {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("cannot set up signal handling");
    shellModes_ = shellModes;
    const std::vector<int> numbers = handledSignals();
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // One handler at a time: the others wait until it is done.
    for (int number : numbers)
        if (!isCrash(number)) sigaddset(&action.sa_mask, number);
    for (int number : numbers) sigaction(number, &action, nullptr);
}

void release() {
    for (int number : handledSignals()) setDefault(number);
}

void setTerminalActive(bool on) { active = on ? 1 : 0; }

void setLeaveBytes(std::string_view bytes) {
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    const std::size_t length = std::min(bytes.size(), sizeof leaveBytes);
    std::memcpy(leaveBytes, bytes.data(), length);
    leaveLength = static_cast<sig_atomic_t>(length);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

InTerminal::InTerminal() { inTerminal = inTerminal + 1; }
InTerminal::~InTerminal() { inTerminal = inTerminal - 1; }

int wakeFd() { return wakePipe[0]; }

std::vector<int> takePending() {
    std::vector<int> numbers;
    unsigned char bytes[64];
    ssize_t count;
    while ((count = ::read(wakePipe[0], bytes, sizeof bytes)) > 0)
        numbers.insert(numbers.end(), bytes, bytes + count);
    return numbers;
}

void endBy(int number) {
    setDefault(number);
    unblock(number);
    ::raise(number);
    ::_exit(128 + number);
}

void stopUntilContinued() {
    const pid_t program = ::getpid();
    const pid_t watcher = ::fork();
    if (watcher == 0) watch(program);
    struct sigaction own {};
    setDefault(SIGTSTP, &own);
    unblock(SIGTSTP);
    ::raise(SIGTSTP);  // stops here; a process group without a shell to resume it goes on
    sigaction(SIGTSTP, &own, nullptr);
    if (watcher > 0) {
        ::kill(watcher, SIGKILL);
        ::waitpid(watcher, nullptr, 0);
    }
}

}  // namespace terminal_signals
