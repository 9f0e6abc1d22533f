#include "platform/terminal.h"

#include "platform/terminal/session.h"
#include "platform/terminal/signals.h"

// While the program is inside these calls a signal only wakes the wait; outside them, one that
// ends the program restores the terminal from its handler.

Terminal::Terminal(Console& console) {
    const terminal_signals::InTerminal busy;
    session_ = std::make_unique<TerminalSession>(console);
}

Terminal::~Terminal() {
    const terminal_signals::InTerminal busy;
    session_.reset();
}

Key Terminal::waitKey() {
    const terminal_signals::InTerminal busy;
    return session_->waitKey();
}

void Terminal::waitAnyKey() {
    const terminal_signals::InTerminal busy;
    session_->waitAnyKey();
}

void Terminal::restore() {
    const terminal_signals::InTerminal busy;
    session_->restore();
}
