#include "platform/print_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace korvat {

namespace {

// Another program may be writing a report to the same file: appends take turns under an
// exclusive lock. One that cannot be had in the locking's wait fails like a write, rather than
// wait on.
constexpr long lockRetryMs = 5;

long nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

// The exclusive lock on the open file, held from construction to destruction. A file system
// that has no locks at all lets the append go on without one.
class AppendLock {
public:
    AppendLock(int fd, const PrintFileLocking& locking)
        : fd_(fd), lock_(locking.lock != nullptr ? locking.lock : ::flock) {
        const long deadline = nowMs() + static_cast<long>(locking.wait.count());
        for (;;) {
            if (lock_(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                held_ = errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP;
                return;
            }
            if (nowMs() >= deadline) {
                held_ = false;
                return;
            }
            const timespec pause{0, lockRetryMs * 1'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    ~AppendLock() {
        if (locked_) lock_(fd_, LOCK_UN);
    }
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

    // Whether the append may go on: the lock is ours, or the file cannot be locked at all.
    bool held() const { return held_; }

private:
    int fd_;
    PrintFileLocking::Call lock_;
    bool locked_ = false;
    bool held_ = true;
};

off_t lengthOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_size : -1;
}

// SIGPIPE (the reader of a FIFO went away) and SIGXFSZ (past the file-size limit) are raised by
// the write itself. Held back while writing, they leave the write's EPIPE or EFBIG, a failure
// like a full disk, instead of ending the program. Every other signal arrives as usual.
class OwnWriteSignals {
public:
    OwnWriteSignals() {
        sigemptyset(&held_);
        for (int number : signals) sigaddset(&held_, number);
        pthread_sigmask(SIG_BLOCK, &held_, &saved_);
        sigpending(&pendingBefore_);
    }
    ~OwnWriteSignals() {
        sigset_t pending;
        sigpending(&pending);
        for (std::size_t i = 0; i < signals.size(); ++i) {
            // One that was pending before the write is not ours to take.
            if (!raised_[i] || !sigismember(&pending, signals[i]) || sigismember(&pendingBefore_, signals[i]))
                continue;
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, signals[i]);
            const timespec noWait{};
            while (sigtimedwait(&only, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    OwnWriteSignals(const OwnWriteSignals&) = delete;
    OwnWriteSignals& operator=(const OwnWriteSignals&) = delete;

    // The write failed with this errno; its signal, if it has one, is taken on leaving.
    void noteFailure(int error) {
        raised_[0] = raised_[0] || error == EPIPE;
        raised_[1] = raised_[1] || error == EFBIG;
    }

private:
    static constexpr std::array<int, 2> signals = {SIGPIPE, SIGXFSZ};

    sigset_t held_{}, saved_{}, pendingBefore_{};
    std::array<bool, 2> raised_{};
};

}  // namespace

PrintFile::PrintFile(std::filesystem::path directory, PrintFileLocking locking)
    : directory_(std::move(directory)), locking_(locking) {}

PrintFile::~PrintFile() { close(); }

PrintFileStatus PrintFile::openForAppend(std::string_view name) {
    close();
    const std::filesystem::path path =
        directory_.empty() ? std::filesystem::path(name) : directory_ / std::filesystem::path(name);
    // Without O_NONBLOCK the open of a FIFO waits for a reader, and that of a serial device for
    // its carrier; with it, a FIFO nobody reads fails at once (ENXIO).
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return PrintFileStatus::cannotOpen;
    // Writes wait as usual: a device that cannot be polled would otherwise be spun on.
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 || ::fstat(fd, &status) != 0) {
        ::close(fd);
        return PrintFileStatus::cannotOpen;
    }
    fd_ = fd;
    failed_ = false;
    regular_ = S_ISREG(status.st_mode);
    ownFrom_ = ownTo_ = regular_ ? status.st_size : -1;
    return PrintFileStatus::ok;
}

PrintFileStatus PrintFile::append(std::string_view bytes) {
    if (fd_ < 0) return PrintFileStatus::notOpen;
    if (failed_) return PrintFileStatus::writeFailed;
    const AppendLock lock(fd_, locking_);
    if (!lock.held()) {
        failed_ = true;
        return PrintFileStatus::writeFailed;
    }
    if (regular_) {
        // Someone else appended (or cut the file) since this file's last append: what was
        // written here before is no longer at the end, and stays whatever happens now.
        const off_t length = lengthOf(fd_);
        if (length != ownTo_) ownFrom_ = length;
    }
    if (writeAll(bytes)) {
        if (regular_) ownTo_ = lengthOf(fd_);
        return PrintFileStatus::ok;
    }
    failed_ = true;
    takeBack();
    return PrintFileStatus::writeFailed;
}

// A signal whose handler returns interrupts the write, which goes on; one that ends the program
// ends it in the middle of the wait, nothing held back.
bool PrintFile::writeAll(std::string_view bytes) {
    OwnWriteSignals ownSignals;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ownSignals.noteFailure(n < 0 ? errno : 0);
            return false;
        }
    }
    return true;
}

// Under the append's lock, so the bytes from ownFrom_ on are this file's own.
void PrintFile::takeBack() {
    if (!regular_ || ownFrom_ < 0) return;           // what went down a FIFO or to a device is gone
    const int ignored = ::ftruncate(fd_, ownFrom_);  // nothing more to do if it fails
    (void)ignored;
}

void PrintFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace korvat
