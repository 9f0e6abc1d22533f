// A signal that ends the program puts the terminal back and ends it without allocating: the
// handler may have interrupted malloc itself. Each case runs in a child whose operator new ends
// it with a status of its own once allocation is forbidden.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/terminal/signals.h"

using namespace korvat;

namespace {

std::atomic<bool> allocationForbidden{false};
constexpr int allocatedStatus = 99;

void* allocate(std::size_t size) {
    if (allocationForbidden.load(std::memory_order_relaxed)) ::_exit(allocatedStatus);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using terminal_signals::State;

struct Ending {
    int status = -1;  // the exit status, or -1 when ended by a signal
    int signal = 0;
};

// In a child: the handlers installed and the state entered, allocation forbidden, then the
// signal sent to itself (in state waiting, noted, and taken by the next change of state).
Ending endedBy(int number, State state) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        terminal_signals::install(termios{});
        terminal_signals::setLeaveBytes("\033[?1049l");
        terminal_signals::enter(State::on);
        if (state == State::waiting) terminal_signals::beginWait();
        allocationForbidden = true;
        ::kill(::getpid(), number);
        if (state == State::waiting) terminal_signals::enter(State::on);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) return {WEXITSTATUS(status), 0};
    return {-1, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

struct SignalCase {
    int number;
    State state;
};

// QUIT_on, RTMIN_waiting: the name of the case in the test's name and in its parameter.
std::string caseName(const SignalCase& c) {
    const char* name = sigabbrev_np(c.number);
    std::string text = name != nullptr ? name : std::to_string(c.number);
    if (c.number == SIGRTMIN) text = "RTMIN";
    if (c.number == SIGRTMAX) text = "RTMAX";
    return text + (c.state == State::on ? "_on" : "_waiting");
}

void PrintTo(const SignalCase& c, std::ostream* out) { *out << caseName(c); }

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, EndsTheProgramByItWithoutAllocating) {
    const Ending ending = endedBy(GetParam().number, GetParam().state);
    EXPECT_NE(ending.status, allocatedStatus) << "allocated on the way out";
    EXPECT_EQ(ending.status, -1);
    EXPECT_EQ(ending.signal, GetParam().number);
}

std::vector<SignalCase> cases() {
    std::vector<SignalCase> all;
    for (int number :
         {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGPIPE, SIGXFSZ, SIGABRT, SIGSEGV, SIGRTMIN, SIGRTMAX})
        for (State state : {State::on, State::waiting}) all.push_back({number, state});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
