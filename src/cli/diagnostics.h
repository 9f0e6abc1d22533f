#pragma once
// How the command line says what went wrong, and its output stream.
//
// One convention throughout: a step that can be refused returns a Refusal, the message of what
// is wrong with the given text (nothing when it went well), and delivers its result through a
// reference. The caller adds where (the option, the line of the input) and writes it as one line
// with writeMessage.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace korvat {

using Refusal = std::optional<std::string>;

inline constexpr int doneStatus = 0;
inline constexpr int partlyDoneStatus = 1;   // a bad line of the input, or output not written
inline constexpr int badArgumentStatus = 2;  // nothing computed

// One line on `err`: "korvat: " and the message, its control characters shown as \xNN so
// that a typed escape sequence cannot act on the terminal.
void writeMessage(std::FILE* err, std::string_view message);

// Standard output or any stream: remembers the first failed write. A reader that has gone
// (a closed pipe) is told apart from other failures, which get a message.
class Output {
public:
    explicit Output(std::FILE* stream) : stream_(stream) {}
    void write(std::string_view text);
    bool flush();
    bool failed() const { return failed_; }
    bool readerGone() const { return readerGone_; }
    int error() const { return error_; }

private:
    void fail(int error);

    std::FILE* stream_;
    bool failed_ = false;
    bool readerGone_ = false;
    int error_ = 0;
};

// After the output is flushed: quiet when the reader went away, otherwise a line on `err` for
// a failure. Returns the status the output leaves: done, or partly done after a failure.
int outputStatus(Output& output, std::FILE* err);

}  // namespace korvat
