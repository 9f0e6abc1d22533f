#pragma once
// Signals while the terminal is the program's, as one small state machine:
//
//   off      the terminal is not the program's (before set-up, stopped, after leaving): a
//            signal that ends the program just ends it.
//   on       the program draws, computes or writes the print file, and may be blocked in any
//            of it (a terminal that does not read, a FIFO whose reader stopped): a signal that
//            ends the program puts the terminal back from its handler, with bytes and modes
//            prepared beforehand and without waiting on the terminal, and ends it at once.
//   waiting  the program sleeps in the key wait: a signal is only noted on a pipe that the
//            wait watches, and the wait ends the program when it wakes.
//
// Every change of state is made with those signals blocked (block, change, take what the pipe
// holds, unblock), so no signal falls between two states. A noted signal that ends the program
// ends it there, still blocked: the terminal is put back and the signal is left to its default
// action. A new window size, a continue and Ctrl-Z are always only noted. Crash signals run on a
// stack of their own, so that one from a stack overflow is still handled.
//
//   terminal_signals::install(shellModes);            // before curses starts; state off
//   terminal_signals::setLeaveBytes(bytes);           // what leaving writes to the terminal
//   terminal_signals::enter(State::on);                 // the noted signals are returned
//   terminal_signals::beginWait(); poll(...wakeFd()...); noted = terminal_signals::enter(State::on);
//   terminal_signals::release();

#include <termios.h>
#include <string_view>
#include <vector>

namespace korvat {

namespace terminal_signals {

enum class State { off, on, waiting };

// Whether a signal's default action ends the process (SIGHUP, SIGQUIT, SIGUSR1, SIGRTMIN, ...).
bool endsProgram(int number);

// Installs the handlers in state off; `shellModes` are the terminal's modes to put back.
// Throws std::runtime_error when the pipe cannot be made.
void install(const termios& shellModes);
// Every signal back to its default action.
void release();

void setLeaveBytes(std::string_view bytes);

// Changes the state; returns the signals noted until then that do not end the program
// (SIGWINCH, SIGCONT, SIGTSTP), each once. One noted that ends it ends it here.
std::vector<int> enter(State next);
// Into the key wait, without taking what the pipe holds: the wait sees it there.
void beginWait();

int wakeFd();

// Puts the terminal back (outside state off) without waiting on it and ends the process by
// the signal's default action.
[[noreturn]] void endBy(int number);

// Whether the program's process group is the terminal's foreground one (also when it has no
// controlling terminal, which has no job control).
bool inForeground();

// Stops the process by `stopSignal` (SIGTSTP for Ctrl-Z) and returns once it is continued in
// the foreground; continued in the background it stops again by SIGTTOU, as a job touching its
// terminal does. While it is stopped, a signal that would end it is not left pending: a small
// watcher process continues it so that the signal is delivered and ends it.
void stopUntilForeground(int stopSignal);

// A test hook: with KORVAT_PAUSE_AT=name (or name:n, the n-th time) in the environment, the
// program stops itself by SIGSTOP when it passes the point of that name, so that a test can
// send a signal that is delivered exactly there on SIGCONT. Without it, nothing happens.
void pausePoint(const char* name);

}  // namespace terminal_signals

}  // namespace korvat
