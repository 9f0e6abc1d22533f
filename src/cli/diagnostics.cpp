#include "cli/diagnostics.h"

#include <cerrno>
#include <cstring>

#include "core/printable.h"

void writeMessage(std::FILE* err, std::string_view message) {
    const std::string line = "korvat: " + printable(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
    std::fflush(err);
}

void Output::fail() {
    failed_ = true;
    error_ = errno;
    readerGone_ = errno == EPIPE;
}

void Output::write(std::string_view text) {
    if (failed_) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size() || std::ferror(stream_)) fail();
}

bool Output::flush() {
    errno = 0;
    if (!failed_ && (std::fflush(stream_) != 0 || std::ferror(stream_))) fail();
    return !failed_;
}

int outputStatus(Output& output, std::FILE* err) {
    output.flush();
    if (!output.failed() || output.readerGone()) return doneStatus;
    writeMessage(err, std::string("cannot write the output: ") + std::strerror(output.error()));
    return partlyDoneStatus;
}
