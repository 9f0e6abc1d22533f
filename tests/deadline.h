#pragma once
// For a test whose subject could block for good (an open of a FIFO that waited for a reader):
// past the deadline the test process says what hung and ends with status 1, so the test fails
// within seconds instead of hanging until the test runner gives up.
//
//   const Deadline deadline(5, "opening a FIFO that nobody reads");
//   EXPECT_EQ(file.openForAppend("fifo"), PrintFileStatus::cannotOpen);

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace korvat {

class Deadline {
public:
    Deadline(unsigned seconds, const char* what) {
        what_ = what;
        struct sigaction action {};
        action.sa_handler = onAlarm;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &saved_);
        sigset_t alarmOnly;
        sigemptyset(&alarmOnly);
        sigaddset(&alarmOnly, SIGALRM);
        ::pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
        ::alarm(seconds);
    }
    ~Deadline() {
        ::alarm(0);
        ::sigaction(SIGALRM, &saved_, nullptr);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    static void onAlarm(int) {
        // Only async-signal-safe calls: the test is stuck somewhere in a system call.
        static constexpr char before[] = "\nFAILED: the deadline passed while ";
        [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, before, sizeof before - 1);
        n = ::write(STDERR_FILENO, what_, std::strlen(what_));
        n = ::write(STDERR_FILENO, "\n", 1);
        ::_exit(1);
    }

    static inline const char* what_ = "";
    struct sigaction saved_ {};
};

}  // namespace korvat
