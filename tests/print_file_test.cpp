#include "platform/print_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "app/trap.h"

namespace {

namespace fs = std::filesystem;

struct PrintFileTest : ::testing::Test {
    fs::path directory = fs::temp_directory_path() / ("korvat-print-" + std::to_string(::getpid()));
    PrintFileTest() { fs::create_directories(directory); }
    ~PrintFileTest() override { fs::remove_all(directory); }

    std::string contents() const {
        std::ifstream in(directory / "korvat.prn", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    int faultOf(auto&& operation) {
        try {
            operation();
        } catch (const RuntimeFault& f) {
            return f.code;
        }
        return 0;
    }
};

TEST_F(PrintFileTest, AppendsLinesEndedByCarriageReturnAndLineFeed) {
    { std::ofstream(directory / "korvat.prn", std::ios::binary) << "old\r\n"; }
    PrintFile file(directory);
    file.openForAppend("korvat.prn");
    file.writeLine("one");
    file.writeLine("");
    file.close();
    file.close();  // closing a closed file does nothing
    EXPECT_EQ(contents(), "old\r\none\r\n\r\n");
}

TEST_F(PrintFileTest, FailuresAreFaultsWithNonZeroNumbers) {
    PrintFile file(directory);
    EXPECT_NE(faultOf([&] { file.writeLine("not open"); }), 0);
    fs::create_directory(directory / "korvat.prn");
    EXPECT_NE(faultOf([&] { file.openForAppend("korvat.prn"); }), 0);
    EXPECT_FALSE(file.isOpen());
}

TEST_F(PrintFileTest, LineCutOffByAFullDiskIsTakenBack) {
    { std::ofstream(directory / "korvat.prn", std::ios::binary) << "kept\r\n"; }
    PrintFile file(directory);
    file.openForAppend("korvat.prn");
    // A file-size limit a few bytes past the end stands in for a disk that fills mid-line.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 6 + 5;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int code = faultOf([&] { file.writeLine("a line too long for the disk"); });
    setrlimit(RLIMIT_FSIZE, &old);
    file.close();
    EXPECT_NE(code, 0);
    EXPECT_EQ(contents(), "kept\r\n");
}

}  // namespace
