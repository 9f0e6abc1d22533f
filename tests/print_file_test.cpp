#include "platform/print_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "deadline.h"
#include "support/file_bytes.h"

namespace korvat {

// Found by the tests' messages next to the status type.
static std::ostream& operator<<(std::ostream& os, PrintFileStatus status) {
    switch (status) {
        case PrintFileStatus::ok: return os << "ok";
        case PrintFileStatus::cannotOpen: return os << "cannotOpen";
        case PrintFileStatus::notOpen: return os << "notOpen";
        case PrintFileStatus::writeFailed: return os << "writeFailed";
    }
    return os << "status " << static_cast<int>(status);
}

namespace {

namespace fs = std::filesystem;

// Everything read from the descriptor until every writer has closed.
std::string readToEnd(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return bytes;
        }
    }
}

struct PrintFileTest : ::testing::Test {
    fs::path directory = fs::temp_directory_path() / ("korvat-print-" + std::to_string(::getpid()));
    fs::path path = directory / "korvat.prn";
    PrintFileTest() { fs::create_directories(directory); }
    ~PrintFileTest() override { fs::remove_all(directory); }

    void writeBefore(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
};

TEST_F(PrintFileTest, AppendsAfterWhatTheFileHeld) {
    writeBefore("old\r\n");
    PrintFile file(directory);
    ASSERT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::ok);
    EXPECT_EQ(file.append("one\r\n"), PrintFileStatus::ok);
    EXPECT_EQ(file.append("\r\n"), PrintFileStatus::ok);
    file.close();
    file.close();  // closing a closed file does nothing
    EXPECT_EQ(fileBytes(path), "old\r\none\r\n\r\n");
}

TEST_F(PrintFileTest, FailuresAreReported) {
    PrintFile file(directory);
    EXPECT_EQ(file.append("not open"), PrintFileStatus::notOpen);
    fs::create_directory(path);
    EXPECT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::cannotOpen);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.append("still not open"), PrintFileStatus::notOpen);
}

TEST_F(PrintFileTest, AFifoThatNobodyReadsFailsAtOnce) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    PrintFile file(directory);
    // An open that waited for a reader would never return here.
    const Deadline deadline(5, "opening a FIFO that nobody reads");
    EXPECT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::cannotOpen);
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST_F(PrintFileTest, AFifoThatIsReadGetsEveryByteEvenWhenItFillsUp) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    PrintFile file(directory);
    const Deadline deadline(10, "writing a FIFO that is read");
    ASSERT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::ok);
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
    std::string received;
    std::thread spooler([&] { received = readToEnd(reader); });
    // Far more than a pipe holds, so the write waits for the reader several times.
    std::string block;
    for (int i = 0; block.size() < 1 << 20; ++i) block += "line " + std::to_string(i) + "\r\n";
    const PrintFileStatus status = file.append(block);
    file.close();
    spooler.join();
    ::close(reader);
    EXPECT_EQ(status, PrintFileStatus::ok);
    EXPECT_TRUE(received == block) << received.size() << " of " << block.size() << " bytes";
}

TEST_F(PrintFileTest, AFifoWhoseReaderLeftIsAWriteFailureNotTheEndOfTheProgram) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    PrintFile file(directory);
    const Deadline deadline(5, "writing a FIFO whose reader left");
    ASSERT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::ok);
    ::close(reader);
    EXPECT_EQ(file.append("nobody hears this\r\n"), PrintFileStatus::writeFailed);
    file.close();
    // The SIGPIPE of the write was taken with it: none is left to arrive later.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST_F(PrintFileTest, ASymbolicLinkIsFollowedAndKept) {
    const fs::path target = directory / "elsewhere.txt";
    std::ofstream(target, std::ios::binary) << "held\r\n";
    fs::create_symlink(target, path);
    PrintFile file(directory);
    ASSERT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::ok);
    EXPECT_EQ(file.append("added\r\n"), PrintFileStatus::ok);
    file.close();
    EXPECT_EQ(fileBytes(target), "held\r\nadded\r\n");
    EXPECT_TRUE(fs::is_symlink(path));
}

TEST_F(PrintFileTest, AnOpenAfterAFailureWritesAgain) {
    fs::create_symlink("/dev/full", directory / "full");
    PrintFile file(directory);
    ASSERT_EQ(file.openForAppend("full"), PrintFileStatus::ok);
    EXPECT_EQ(file.append("lost\r\n"), PrintFileStatus::writeFailed);
    ASSERT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::ok);
    EXPECT_EQ(file.append("written\r\n"), PrintFileStatus::ok);
    file.close();
    EXPECT_EQ(fileBytes(path), "written\r\n");
}

// ---------------------------------------------------------------- other programs on one file

TEST_F(PrintFileTest, ALockThatIsNeverFreedIsAFailedAppendThatLeavesTheFileAlone) {
    writeBefore("kept\r\n");
    const int other = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // The program waits two seconds; the wait is the same code however long it is.
    PrintFile file(directory, {.wait = std::chrono::milliseconds(100)});
    ASSERT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::ok);
    {
        const Deadline deadline(10, "appending while another program holds the lock");
        EXPECT_EQ(file.append("waits\r\n"), PrintFileStatus::writeFailed);
    }
    EXPECT_EQ(fileBytes(path), "kept\r\n");
    ::close(other);
    ASSERT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::ok);
    EXPECT_EQ(file.append("one\r\n"), PrintFileStatus::ok);
    file.close();
    EXPECT_EQ(fileBytes(path), "kept\r\none\r\n");
}

// A file system without locks (flock fails with ENOLCK on some network file systems, EINVAL or
// EOPNOTSUPP on others): the report is appended all the same, without a lock.
int noLocksErrno = 0;
int lockWithoutLocks(int, int) {
    errno = noLocksErrno;
    return -1;
}

TEST_F(PrintFileTest, OnAFileSystemWithoutLocksTheReportIsStillAppended) {
    for (int error : {ENOLCK, EINVAL, EOPNOTSUPP}) {
        SCOPED_TRACE(strerrorname_np(error));
        writeBefore("kept\r\n");
        noLocksErrno = error;
        PrintFile file(directory, {.lock = lockWithoutLocks});
        ASSERT_EQ(file.openForAppend("korvat.prn"), PrintFileStatus::ok);
        EXPECT_EQ(file.append("appended\r\n"), PrintFileStatus::ok);
        file.close();
        EXPECT_EQ(fileBytes(path), "kept\r\nappended\r\n");
    }
}

// A block of one program's report: its tag and number, then lines of a length that varies,
// so that a write under a size limit breaks off at every kind of place.
std::string blockOf(char tag, int number) {
    std::string block = std::string(1, tag) + std::to_string(number) + "\r\n";
    for (int line = 0; line < 3 + number % 7; ++line) block += std::string(10 + line * 9, tag) + "\r\n";
    return block + "=\r\n";
}

// Runs `appends` reports of one program in a child: open, append one block, close, as F10
// does, with the file size limited to `limit` bytes when it is not 0. Starts when `go` is
// closed by the parent; exits with 0.
pid_t startAppending(const fs::path& directory, char tag, int appends, rlim_t limit, const int (&go)[2]) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::close(go[1]);
    if (limit != 0) {
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &size);
    }
    char ignored;
    if (::read(go[0], &ignored, 1) < 0) ::_exit(2);
    PrintFile file(directory);
    for (int i = 0; i < appends; ++i) {
        if (file.openForAppend("korvat.prn") == PrintFileStatus::ok) (void)file.append(blockOf(tag, i));
        file.close();
    }
    ::_exit(0);
}

TEST_F(PrintFileTest, TwoProgramsAppendingAtOnceLoseNothingWhenOneOfThemFails) {
    // One program's reports fail once the file passes its size limit, often halfway through a
    // block; taking each one back must not touch the other's reports written in the meantime.
    const Deadline deadline(60, "two programs appending to one file");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    constexpr int appends = 1000;
    const pid_t limited = startAppending(directory, 'a', appends, 6000, go);
    const pid_t free = startAppending(directory, 'b', appends, 0, go);
    ::close(go[0]);
    ::close(go[1]);  // both start now
    for (pid_t child : {limited, free}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }

    // The file is whole blocks only, and every block of the program without a limit is there,
    // in order.
    const std::string bytes = fileBytes(path);
    std::size_t at = 0;
    int nextFree = 0;
    while (at < bytes.size()) {
        const char tag = bytes[at];
        ASSERT_TRUE(tag == 'a' || tag == 'b') << "a block cut or mixed at byte " << at;
        const std::size_t numberEnd = bytes.find("\r\n", at);
        ASSERT_NE(numberEnd, std::string::npos);
        const int number = std::stoi(bytes.substr(at + 1, numberEnd - at - 1));
        const std::string block = blockOf(tag, number);
        ASSERT_EQ(bytes.substr(at, block.size()), block) << "a block cut or mixed at byte " << at;
        if (tag == 'b') {
            ASSERT_EQ(number, nextFree) << "reports lost before this one";
            ++nextFree;
        }
        at += block.size();
    }
    EXPECT_EQ(nextFree, appends);
}

// ---------------------------------------------------------------- a write that fails midway

struct SizeLimitCase {
    const char* name;
    std::string before;
    std::size_t room;  // bytes the file may grow by
    std::vector<std::string> appends;
    std::vector<PrintFileStatus> statuses;
    std::string after;
};

void PrintTo(const SizeLimitCase& c, std::ostream* os) { *os << c.name; }

class SizeLimit : public PrintFileTest, public ::testing::WithParamInterface<SizeLimitCase> {
protected:
    // The appends in a child process under a file-size limit, which stands in for a disk that
    // fills; SIGXFSZ keeps its default action, which would end the child. Gives each append's
    // status, or a failure when the child did not end normally.
    ::testing::AssertionResult appendUnderLimit(std::vector<PrintFileStatus>& statuses) const {
        const SizeLimitCase& c = GetParam();
        int channel[2];
        if (::pipe(channel) != 0) return ::testing::AssertionFailure() << "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = c.before.size() + c.room;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            PrintFile file(directory);
            if (file.openForAppend("korvat.prn") != PrintFileStatus::ok) ::_exit(2);
            for (const std::string& bytes : c.appends) {
                const char status = static_cast<char>(file.append(bytes));
                if (::write(channel[1], &status, 1) != 1) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(channel[1]);
        const std::string got = readToEnd(channel[0]);
        ::close(channel[0]);
        int wait = 0;
        ::waitpid(child, &wait, 0);
        for (char status : got) statuses.push_back(static_cast<PrintFileStatus>(status));
        if (WIFSIGNALED(wait)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(wait);
        if (WEXITSTATUS(wait) != 0)
            return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(wait);
        return ::testing::AssertionSuccess();
    }
};

TEST_P(SizeLimit, LeavesTheFileAsItWasOrWithEverythingAppended) {
    writeBefore(GetParam().before);
    std::vector<PrintFileStatus> statuses;
    ASSERT_TRUE(appendUnderLimit(statuses));
    EXPECT_EQ(statuses, GetParam().statuses);
    EXPECT_EQ(fileBytes(path), GetParam().after);
}

constexpr auto ok = PrintFileStatus::ok;
constexpr auto failed = PrintFileStatus::writeFailed;

INSTANTIATE_TEST_SUITE_P(
    Table, SizeLimit,
    ::testing::Values(
        SizeLimitCase{"NoRoomAtAll", "kept\r\n", 0, {"one\r\n"}, {failed}, "kept\r\n"},
        SizeLimitCase{"CutOffMidway", "kept\r\n", 5, {"a line too long\r\n"}, {failed}, "kept\r\n"},
        // Everything since the open goes, not only the append that failed.
        SizeLimitCase{
            "EarlierAppendsGoToo", "kept\r\n", 8, {"one\r\n", "two, longer\r\n"}, {ok, failed}, "kept\r\n"},
        // A short append that would fit after a failed one is not written.
        SizeLimitCase{"NothingAfterAFailure",
                      "kept\r\n",
                      8,
                      {"a line too long\r\n", "one\r\n"},
                      {failed, failed},
                      "kept\r\n"},
        SizeLimitCase{"AnEmptyFileStaysEmpty", "", 3, {"one\r\n"}, {failed}, ""},
        SizeLimitCase{
            "ExactlyEnoughRoom", "kept\r\n", 10, {"one\r\n", "two\r\n"}, {ok, ok}, "kept\r\none\r\ntwo\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace korvat
