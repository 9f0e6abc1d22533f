// F10 with print files that are not ordinary files: a FIFO that nobody reads, a FIFO read by a
// spooler, a FIFO whose reader has stopped, a file on a disk that fills during the report, and
// one file that two programs append to while one of them fails.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "tmux_session.h"

namespace korvat {

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* redNotice = "DOS Cannot Open the Print File";
constexpr const char* greenNotice = "Results Appended to the File:  [KORVAT.PRN]";

// From the menu into Analyze Stripline (or another calculator by its menu key), editing its
// first field.
void openAnalyzeStripline(TmuxSession& tmux, const char* menuKey = "3") {
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(tmux.waitFor("Transmission Line Calculator"));
    tmux.type(menuKey);
    ASSERT_TRUE(tmux.waitFor([&](const std::string& s) {
        return s.find("Press F10 to Save These Results to a File") != std::string::npos &&
               tmux.format("#{cursor_y},#{cursor_x}") == "5,38";
    }));
}

// Ctrl-C reaches the whole foreground group, so the wrapping shell catches it to live on and
// report how the program ended.
std::string korvatKeepingTheShell(const std::string& directory = ".") {
    return "trap : INT; cd " + shellQuote(directory) + " && " + korvatThenReport();
}

std::vector<std::string> crlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    return lines;
}

// One whole report of the screen: heading, date, time, empty line, rows 1 and 5 to `lastRow`
// (18 for stripline) as the screen shows them, empty line, rule, empty line, and nothing else.
::testing::AssertionResult isOneReportOf(const std::string& bytes, const std::string& screen,
                                         int lastRow = 18) {
    std::vector<std::string> rows;
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    rows.resize(25);
    std::vector<std::string> expected = {"Veltrona Transmission Line Design", "", "", "", rows[0]};
    for (int row = 5; row <= lastRow; ++row) expected.push_back(rows[row - 1]);
    expected.insert(expected.end(), {"", std::string(46, '='), ""});
    std::vector<std::string> got = crlfLines(bytes);
    if (got.size() == expected.size()) got[1] = got[2] = "";  // the date and time vary
    if (got == expected && bytes.ends_with("\r\n")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not one whole report:\n" << bytes;
}

TEST(PrintFile, AFifoThatNobodyReadsGivesTheRedNoticeAtOnceAndCtrlCStillEnds) {
    TmuxSession tmux(korvatKeepingTheShell());
    ASSERT_TRUE(tmux.started());
    const fs::path fifo = tmux.directory() / "korvat.prn";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(openAnalyzeStripline(tmux));
    const std::string screen = tmux.screen();

    tmux.sendKeys({"F10"});
    ASSERT_TRUE(tmux.waitFor(redNotice));
    tmux.sendKeys({"x"});
    ASSERT_TRUE(tmux.waitFor([&](const std::string& s) { return s == screen; }));
    EXPECT_TRUE(fs::is_fifo(fifo));

    // The program is still at work: another F10 gives the notice again, and Ctrl-C ends it.
    tmux.sendKeys({"F10"});
    ASSERT_TRUE(tmux.waitFor(redNotice));
    tmux.sendKeys({"C-c"});
    expectRestored(tmux, 128 + SIGINT);
}

TEST(PrintFile, AFifoReadByASpoolerGetsTheWholeReport) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    const fs::path fifo = tmux.directory() / "korvat.prn";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int spooler = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(spooler, 0);
    ASSERT_NO_FATAL_FAILURE(openAnalyzeStripline(tmux));
    const std::string screen = tmux.screen();

    tmux.sendKeys({"F10"});
    ASSERT_TRUE(tmux.waitFor(greenNotice));
    tmux.sendKeys({"x"});
    ASSERT_TRUE(tmux.waitFor([&](const std::string& s) { return s == screen; }));

    // The report closes the file when its notice ends, so the spooler reads up to the end.
    std::string received;
    for (;;) {
        pollfd readable{spooler, POLLIN, 0};
        ASSERT_GT(::poll(&readable, 1, 10000), 0) << "no end of the report";
        char buffer[4096];
        const ssize_t n = ::read(spooler, buffer, sizeof buffer);
        if (n == 0) break;
        if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(spooler);
    EXPECT_TRUE(isOneReportOf(received, screen));
}

TEST(PrintFile, ASignalEndsTheProgramWhileTheReportWaitsForASpooler) {
    TmuxSession tmux(korvatThenReport());
    ASSERT_TRUE(tmux.started());
    const fs::path fifo = tmux.directory() / "korvat.prn";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A spooler that has stopped reading, with its pipe full.
    const int spooler = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(spooler, 0);
    ASSERT_GE(filler, 0);
    const std::string chunk(4096, 'x');
    while (::write(filler, chunk.data(), chunk.size()) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    ASSERT_NO_FATAL_FAILURE(openAnalyzeStripline(tmux));

    tmux.sendKeys({"F10"});
    const std::vector<pid_t> korvat = tmux.processes("korvat");
    ASSERT_EQ(korvat.size(), 1u);
    // The write waits in the kernel: the program's state shows the pipe's wait channel.
    ASSERT_TRUE(tmux.waitFor([&](const std::string&) {
        return readProcFile("/proc/" + std::to_string(korvat[0]) + "/wchan").find("pipe") !=
               std::string::npos;
    }));
    ASSERT_EQ(::kill(korvat[0], SIGTERM), 0);
    expectRestored(tmux, 128 + SIGTERM);
    EXPECT_EQ(tmux.format("#{keypad_flag}#{keypad_cursor_flag}"), "00");
    ::close(filler);
    ::close(spooler);
}

// A small tmpfs of its own, mounted in a mount namespace of this test process alone, so that
// nothing outlives the test; the tmux server started from here sees it too.
class SmallDisk {
public:
    explicit SmallDisk(const char* size) {
        if (::geteuid() != 0) {
            whyNot_ = "mounting a tmpfs needs root";
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            whyNot_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "korvat-disk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            whyNot_ = "no directory to mount on";
            return;
        }
        directory_ = pattern;
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", directory_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            whyNot_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
        std::error_code ignored;
        if (!directory_.empty()) fs::remove(directory_, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& whyNot() const { return whyNot_; }
    const fs::path& directory() const { return directory_; }

    // Takes up every byte left.
    void fill(const fs::path& name) const {
        std::ofstream out(directory_ / name, std::ios::binary);
        const std::string chunk(512, '#');
        while (out.write(chunk.data(), chunk.size()) && out.flush()) {
        }
    }

private:
    fs::path directory_;
    std::string whyNot_;
    bool mounted_ = false;
};

TEST(PrintFile, ADiskThatFillsDuringTheReportLeavesTheFileByteForByte) {
    const SmallDisk disk("64k");
    if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
    // The earlier text ends 100 bytes short of a 4 KiB page: the start of the report still
    // fits there, the rest needs a page that the disk does not have.
    const fs::path file = disk.directory() / "korvat.prn";
    std::string before = "an earlier report\r\n";
    before += std::string(4096 - 100 - before.size() - 2, '.') + "\r\n";
    std::ofstream(file, std::ios::binary) << before;
    disk.fill("filler");
    ASSERT_EQ(fileBytes(file), before);

    TmuxSession tmux(korvatKeepingTheShell(disk.directory().string()));
    ASSERT_NO_FATAL_FAILURE(openAnalyzeStripline(tmux));
    const std::string screen = tmux.screen();
    tmux.sendKeys({"F10"});
    ASSERT_TRUE(tmux.waitFor(redNotice));
    tmux.sendKeys({"x"});
    ASSERT_TRUE(tmux.waitFor([&](const std::string& s) { return s == screen; }));
    EXPECT_TRUE(fileBytes(file) == before) << fileBytes(file).substr(before.size() - 2);

    // With room again the same F10 appends one whole report after the earlier bytes.
    fs::remove(disk.directory() / "filler");
    tmux.sendKeys({"F10"});
    ASSERT_TRUE(tmux.waitFor(greenNotice));
    tmux.sendKeys({"x"});
    ASSERT_TRUE(tmux.waitFor([&](const std::string& s) { return s == screen; }));
    const std::string after = fileBytes(file);
    ASSERT_TRUE(after.starts_with(before));
    EXPECT_TRUE(isOneReportOf(after.substr(before.size()), screen));
    tmux.sendKeys({"C-c"});
    expectRestored(tmux, 128 + SIGINT);
}

TEST(PrintFile, TwoProgramsOnOneFileKeepEveryReportWholeWhileOneOfThemFails) {
    // The first program's reports fail once the file is past its size limit of 4 KiB, the
    // second's never do; each sends its F10s with the key that ends the notice at once.
    TmuxSession limited("ulimit -f 8; " + korvatKeepingTheShell());
    ASSERT_NO_FATAL_FAILURE(openAnalyzeStripline(limited));
    TmuxSession free(korvatKeepingTheShell(limited.directory().string()));
    ASSERT_NO_FATAL_FAILURE(openAnalyzeStripline(free, "1"));  // Analyze Microstrip
    const std::string limitedScreen = limited.screen(), freeScreen = free.screen();

    // Both at once, each its whole series of F10s (screen-256color sends ESC [ 21 ~) in one go.
    constexpr int rounds = 150;
    std::string f10s;
    for (int i = 0; i < rounds; ++i) f10s += "\033[21~x";
    std::thread other([&] { limited.sendBytes(f10s); });
    free.sendBytes(f10s);
    other.join();
    // A digit typed into the field after the last F10 shows once every key before it is done.
    for (TmuxSession* tmux : {&limited, &free}) {
        const std::string screen = tmux->screen();
        tmux->type("9");
        ASSERT_TRUE(tmux->waitFor([&](const std::string& s) { return s != screen; }));
        tmux->sendKeys({"C-c"});
        expectRestored(*tmux, 128 + SIGINT);
    }

    // Whole reports only, and every one of the second program's.
    const std::string bytes = fileBytes(limited.directory() / "korvat.prn");
    int freeReports = 0;
    for (std::size_t at = 0, next; at < bytes.size(); at = next) {
        next = bytes.find("Veltrona Transmission Line Design", at + 1);
        if (next == std::string::npos) next = bytes.size();
        const std::string report = bytes.substr(at, next - at);
        const bool fromFree = isOneReportOf(report, freeScreen, 19);
        ASSERT_TRUE(fromFree || isOneReportOf(report, limitedScreen))
            << "at byte " << at << ": " << isOneReportOf(report, limitedScreen).message();
        freeReports += fromFree ? 1 : 0;
    }
    EXPECT_EQ(freeReports, rounds);
}

}  // namespace
}  // namespace e2e

}  // namespace korvat
