#pragma once
// The real terminal: it shows the console's visible page at the top-left of the window and is
// the keyboard. Its parts live in platform/terminal/: key decoding (pure), rendering and the
// palette, signals, and the session with set-up, waiting and resizing; only they know curses.
//
//   Console console;
//   Terminal terminal(console);     // throws TerminalUnavailable without a usable terminal
//   Key key = terminal.waitKey();   // brings the screen up to date, then sleeps until a key
//   terminal.restore();             // also done by the destructor
//
// Every signal whose default action ends the process restores the terminal and then ends it by
// that signal; Ctrl-Z gives the terminal back as leaving does and redraws on continuing. A
// window smaller than 80x25 shows a request to enlarge it, and keys typed then are ignored.

#include <memory>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal/unavailable.h"

namespace korvat {

class TerminalSession;

class Terminal : public Keyboard {
public:
    explicit Terminal(Console& console);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    Key waitKey() override;
    // Returns on any input at all: keys the program ignores, such as Alt-x, Ctrl-Left or a
    // character outside code page 437, count too.
    void waitAnyKey() override;

    // Cursor shown in its normal shape, echo and line mode back, curses ended. Nothing is drawn
    // afterwards; calling it again does nothing.
    void restore();

private:
    std::unique_ptr<TerminalSession> session_;
};

}  // namespace korvat
