#pragma once
// Signals while the terminal is the program's. A handler does as little as it can: while the
// terminal code runs or waits it writes the signal's number to a pipe that the wait watches;
// while the program is elsewhere (computing, writing the print file) a signal that ends the
// program restores the terminal from the handler itself, with bytes and modes prepared
// beforehand, and ends the program at once. Crash signals always take that second way.
//
//   terminal_signals::install(shellModes);       // before curses starts
//   terminal_signals::setLeaveBytes(bytes);      // what a handler writes to leave the screen
//   { terminal_signals::InTerminal busy; ... poll(terminal_signals::wakeFd()) ... }
//   for (int number : terminal_signals::takePending()) ...
//   terminal_signals::release();

#include <string_view>
#include <termios.h>
#include <vector>

namespace terminal_signals {

// Whether a signal's default action ends the process (SIGHUP, SIGQUIT, SIGUSR1, SIGRTMIN, ...).
bool endsProgram(int number);

// Installs the handlers; `shellModes` are the terminal's modes to put back from a handler.
// Throws std::runtime_error when the pipe cannot be made.
void install(const termios& shellModes);
// Every signal back to its default action.
void release();

// Whether the screen is the program's: while not, a signal that ends the program just ends it.
void setTerminalActive(bool active);
void setLeaveBytes(std::string_view bytes);

// Marks the time the terminal code runs; a handler then only writes to the pipe.
class InTerminal {
public:
    InTerminal();
    ~InTerminal();
    InTerminal(const InTerminal&) = delete;
    InTerminal& operator=(const InTerminal&) = delete;
};

int wakeFd();
std::vector<int> takePending();

// Ends the process by the signal's default action; the terminal must already be restored.
[[noreturn]] void endBy(int number);

// Stops the process as Ctrl-Z asks (the terminal restored already) and returns once it is
// continued. While it is stopped, a signal that would end it is not left pending: a small
// watcher process continues it so that the signal is delivered and ends it.
void stopUntilContinued();

}  // namespace terminal_signals
