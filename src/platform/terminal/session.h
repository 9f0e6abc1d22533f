#pragma once
// One curses session on the program's terminal: setting it up, waiting for input, resizing,
// suspending on Ctrl-Z and restoring. Input is read from the terminal as bytes and decoded by
// KeyDecoder; curses only draws.

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/render.h"

struct screen;  // curses' SCREEN

namespace korvat {

class TerminalSession {
public:
    explicit TerminalSession(Console& console);
    ~TerminalSession() { restore(); }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    Key waitKey();
    void waitAnyKey();
    void restore();

private:
    // The next input; with `anyInput`, also one that gives no key (none is returned then).
    std::optional<Key> nextInput(bool anyInput);
    bool readMore(int timeoutMs);
    void takeSignals();
    void suspend();
    void measure();
    void layout(bool force = false);
    void prepareLeaving();

    Console& console_;
    ::screen* screen_ = nullptr;
    bool active_ = false;
    std::vector<int> noted_;  // signals noted and not yet acted on
    // Without a controlling terminal no signal says that the window changed or that Ctrl-C
    // was typed: the size is measured again while waiting, and Ctrl-C is read as a byte.
    bool ownsTerminal_ = true;
    char interruptByte_ = 0, quitByte_ = 0;
    std::optional<KeyDecoder> decoder_;
    std::optional<Renderer> renderer_;
    std::string input_;       // bytes read and not yet decoded
    bool gapPassed_ = false;  // nothing came within the gap after the last of input_

    bool tooSmall_ = false;
    int laidOutRows_ = -1, laidOutColumns_ = -1;
};

}  // namespace korvat
