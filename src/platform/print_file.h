#pragma once
// The print file: opened for appending, written, closed. Each operation tells how it went; the
// report turns a failure into a fault for the program-wide trap.
//
//   PrintFile file;
//   if (file.openForAppend("korvat.prn") == PrintFileStatus::ok)
//       status = file.append(wholeReport);  // on a regular file: all of it or none of it
//   file.close();
//
// Opening never waits: a FIFO that nobody reads or a device that is not ready fails at once.
// A FIFO that is read, a device or a symbolic link to either opens as a regular file does, and a
// write to it waits while its reader is slow; a signal that ends the program ends that wait too.

#include <filesystem>
#include <string_view>
#include <sys/types.h>

enum class PrintFileStatus {
    ok,
    cannotOpen,   // the name cannot be opened for writing at once
    notOpen,      // written without a successful open
    writeFailed,  // a write failed, or an earlier one since the open did
};

class PrintFile {
public:
    // Files are named relative to this directory (the current directory in the program).
    explicit PrintFile(std::filesystem::path directory = {});
    ~PrintFile();
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;

    [[nodiscard]] PrintFileStatus openForAppend(std::string_view name);  // created when missing

    // Adds the bytes at the end. When a write fails, a regular file is cut back to the length it
    // had at the open, so everything appended since then is gone and what it held before stays;
    // until the next open, nothing more is written.
    [[nodiscard]] PrintFileStatus append(std::string_view bytes);

    void close();  // closing a closed file does nothing
    bool isOpen() const { return fd_ >= 0; }

private:
    bool writeAll(std::string_view bytes);
    void takeBack();

    std::filesystem::path directory_;
    int fd_ = -1;
    bool failed_ = false;
    off_t lengthAtOpen_ = -1;  // -1 when the file is not a regular file, which cannot be cut back
};
