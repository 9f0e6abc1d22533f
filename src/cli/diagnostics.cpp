/*
 * Writes messages and results to their streams and turns a failed write into an exit status.
 * Output keeps the first failure and ignores later writes, so callers can write freely and ask
 * once at the end. outputStatus must come last, since buffered text may fail only when flushed.
 */
#include "cli/diagnostics.h"

#include <cerrno>
#include <cstring>

#include "core/printable.h"

namespace korvat {

void writeMessage(std::FILE* err, std::string_view message) {
    const std::string line = "korvat: " + printable(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
    std::fflush(err);
}

void Output::fail(int error) {
    failed_ = true;
    error_ = error;
    readerGone_ = error == EPIPE;
}

void Output::write(std::string_view text) {
    if (failed_) return;
    // Cleared so that an older error, such as EPIPE, is not taken for this write's.
    errno = 0;
    const bool whole = std::fwrite(text.data(), 1, text.size(), stream_) == text.size();
    const int error = errno;
    if (!whole || std::ferror(stream_)) fail(error);
}

bool Output::flush() {
    if (failed_) return false;
    errno = 0;
    const bool flushed = std::fflush(stream_) == 0;
    const int error = errno;
    if (!flushed || std::ferror(stream_)) fail(error);
    return !failed_;
}

int outputStatus(Output& output, std::FILE* err) {
    output.flush();
    if (!output.failed() || output.readerGone()) return doneStatus;
    writeMessage(err, std::string("cannot write the output: ") + std::strerror(output.error()));
    return partlyDoneStatus;
}

}  // namespace korvat
