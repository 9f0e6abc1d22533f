#include "platform/print_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "app/trap.h"

PrintFile::PrintFile(std::filesystem::path directory) : directory_(std::move(directory)) {}

PrintFile::~PrintFile() { close(); }

void PrintFile::openForAppend(std::string_view name) {
    close();
    const std::filesystem::path path = directory_.empty() ? std::filesystem::path(name)
                                                          : directory_ / std::filesystem::path(name);
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) raiseFault(fault::pathAccess);
    fd_ = fd;
}

void PrintFile::writeLine(std::string_view bytes) {
    if (fd_ < 0) raiseFault(fault::badFileMode);
    std::string line(bytes);
    line += "\r\n";
    const off_t sizeBefore = ::lseek(fd_, 0, SEEK_END);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A line cut off by a full disk is taken back, so the file ends on a whole line.
            if (done > 0 && sizeBefore >= 0) {
                const int ignored = ::ftruncate(fd_, sizeBefore);  // nothing more to do if it fails
                (void)ignored;
            }
            raiseFault(fault::diskFull);
        }
        done += static_cast<std::size_t>(n);
    }
}

void PrintFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}
