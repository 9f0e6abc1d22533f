#pragma once
// The print file: opened for appending, written a line at a time, closed. Failures raise a
// RuntimeFault for the program-wide trap. Each line goes out in one write, so a failure never
// leaves an earlier line half written by us.

#include <filesystem>
#include <string>
#include <string_view>

class PrintFile {
public:
    // Files are named relative to this directory (the current directory in the program).
    explicit PrintFile(std::filesystem::path directory = {});
    ~PrintFile();
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;

    void openForAppend(std::string_view name);  // created when missing
    void writeLine(std::string_view bytes);     // the bytes, then CR LF
    void close();                               // closing a closed file does nothing
    bool isOpen() const { return fd_ >= 0; }

private:
    std::filesystem::path directory_;
    int fd_ = -1;
};
