#pragma once
// The print file: opened for appending, written, closed. Each operation tells how it went; the
// report shows the green notice for ok and the red one for any failure.
//
//   PrintFile file;
//   if (file.openForAppend("korvat.prn") == PrintFileStatus::ok)
//       status = file.append(wholeReport);  // on a regular file: all of it or none of it
//   file.close();
//
// Opening never waits: a FIFO that nobody reads or a device that is not ready fails at once.
// A FIFO that is read, a device or a symbolic link to either opens as a regular file does, and a
// write to it waits while its reader is slow; a signal that ends the program ends that wait too.

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <string_view>

namespace korvat {

enum class PrintFileStatus {
    ok,
    cannotOpen,   // the name cannot be opened for writing at once
    notOpen,      // written without a successful open
    writeFailed,  // a write failed, or an earlier one since the open did
};

// How an append takes the file's lock: the call (flock when none is given) and how long it waits
// for a lock that someone else holds. A test gives a call that fails as on a file system
// without locks, or a shorter wait.
struct PrintFileLocking {
    using Call = int (*)(int fd, int operation);
    Call lock = nullptr;
    std::chrono::milliseconds wait{2000};
};

class PrintFile {
public:
    // Files are named relative to this directory (the current directory in the program).
    explicit PrintFile(std::filesystem::path directory = {}, PrintFileLocking locking = {});
    ~PrintFile();
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;

    [[nodiscard]] PrintFileStatus openForAppend(std::string_view name);  // created when missing

    // Adds the bytes at the end, under an exclusive lock on the file that other programs
    // appending to it take too, so that appends from several programs never cut or interleave
    // one another. When a write fails, a regular file loses everything appended through this
    // open, as long as it is still at the end: bytes someone else appended after them keep
    // them there, and nobody else's bytes are ever removed. A lock that cannot be had within
    // the locking's wait (two seconds) is a failed write; on a file system without locks the
    // append goes on without one. Until the next open, nothing more is written.
    [[nodiscard]] PrintFileStatus append(std::string_view bytes);

    void close();  // closing a closed file does nothing
    bool isOpen() const { return fd_ >= 0; }

private:
    bool writeAll(std::string_view bytes);
    void takeBack();

    std::filesystem::path directory_;
    PrintFileLocking locking_;
    int fd_ = -1;
    bool failed_ = false;
    bool regular_ = false;  // only a regular file can be cut back
    // This open's own bytes at the end of the file, [ownFrom_, ownTo_), as of its last append.
    off_t ownFrom_ = -1, ownTo_ = -1;
};

}  // namespace korvat
