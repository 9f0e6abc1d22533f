/*
 * Draws a make-believe calculator screen on page 0 of a console, has it appended as a report to a
 * print file in a temporary directory, and checks both the bytes in the file and the notice on
 * page 1. The fixture's console, keyboard, clock and print file reach the report through one
 * Devices value, so a test alters the next report by printing on the screen or setting the clock
 * first. The key that ends the notice must be queued before the call, because the report does not
 * return until that wait is over. Tables of cases cover the last row, the time stamp and the
 * centring of the notice; the remaining tests mostly make the file fail in different ways.
 */
#include "report/report.h"
#include "screens/calculator_table.h"
#include "screens/results_view.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

#include "core/trap.h"
#include "deadline.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/param_name.h"
#include "support/screen_text.h"
#include "support/scripted_keyboard.h"

namespace korvat {

namespace fs = std::filesystem;

namespace {

const std::string heading = "Veltrona Transmission Line Design\r\n";
const std::string closing = "\r\n==============================================\r\n\r\n";

// mkdtemp replaces the six X's inside the string it is given, so the pattern must be writable and
// holds the real path afterwards. Each fixture gets a directory of its own, and tests running side
// by side cannot meet in one file.
fs::path makeTempDirectory() {
    std::string pattern = (fs::temp_directory_path() / "korvat-report-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are in the file before the caller's next step.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The image rows of a screen drawn by drawScreen, row 1 then rows 5 to lastRow.
std::string imageOf(int lastRow) {
    // drawScreen prints the title from column 30 with a blank on either side: the leading one
    // makes 30 blanks before the text, and the trailing one is dropped from the report.
    std::string image = "                              Analyze Stripline\r\n";
    for (int row = 5; row <= lastRow; ++row) image += "    R" + std::to_string(row) + "\r\n";
    return image;
}

// Each test gets a fresh directory and a freshly drawn screen. The directory is removed with all
// it holds, so tests may leave links, FIFOs and subdirectories behind.
class Report : public testing::Test {
protected:
    Report() { drawScreen(); }
    ~Report() override { fs::remove_all(dir); }

    // A calculator screen: the title on row 1, the box on rows 2-4, a tag on every row below.
    void drawScreen() {
        console.setColour(palette::normalText);
        console.cls();
        console.locate(2, 1);
        console.printLine(" " + std::string(78, '*'));
        console.printLine(" *" + std::string(76, ' ') + "*");
        console.printLine(" " + std::string(78, '*'));
        for (int row = 5; row <= 25; ++row) {
            console.locate(row, 5);
            console.print("R" + std::to_string(row));
        }
        // Only the title is bright. The normal colours are set again afterwards because
        // expectCalculatorScreenBack looks for 7 on 1 once the notice has gone.
        console.setColour(palette::brightText);
        console.locate(1, 30);
        console.print(" Analyze Stripline ");
        console.setColour(palette::normalText);
        // The resting place of the cursor; tests that pass 6 and 40 to expectCalculatorScreenBack
        // rely on it.
        console.locate(6, 40);
    }

    fs::path printPath() const { return dir / printFileName; }

    // Queues exactly one key for the notice and then runs the report. With no key queued the
    // scripted keyboard throws EndOfScript, which the last test uses on purpose.
    void report(int lastRow) {
        keyboard.push(Key::character('x'));
        appendReport(devices, lastRow);
    }

    // Page 0 as the report found it, in the normal colours, with the notice's key used up.
    void expectCalculatorScreenBack(const Page& before, int cursorRow, int cursorColumn) {
        EXPECT_EQ(console.activePage(), 0);
        EXPECT_TRUE(console.visiblePage() == before);
        EXPECT_EQ(console.foreground(), 7);
        EXPECT_EQ(console.background(), 1);
        EXPECT_EQ(console.cursorRow(), cursorRow);
        EXPECT_EQ(console.cursorColumn(), cursorColumn);
        // One key was queued, so none left means that the notice did wait and took it.
        EXPECT_EQ(keyboard.remaining(), 0u);
        EXPECT_FALSE(printFile.isOpen());
    }

    // Can be called after the report has returned: page 1 keeps the notice's text although page 0
    // is the active one again. The message is 30 characters long and starts in column 25.
    void expectErrorNoticeShown() {
        EXPECT_EQ(textAt(console, 1, 7, 25, 30), "DOS Cannot Open the Print File");
        EXPECT_EQ(console.cellOf(1, 7, 25).bg, 4);
    }

    // The order of these members matters: printFile is built from dir, and devices from the four
    // members before it.
    fs::path dir = makeTempDirectory();
    Console console;
    ScriptedKeyboard keyboard;
    // Month, day, year, hour, minute, second and hundredths. The 20 hundredths round down, which
    // gives the 14:03:07 expected throughout.
    FixedClock clock{ClockReading{10, 21, 2001, 14, 3, 7, 20}};
    PrintFile printFile{dir};
    Devices devices{console, keyboard, clock, printFile};
};

TEST_F(Report, FirstReportCreatesTheFileWithOneExactBlock) {
    report(18);
    // The block is spelled out in full here, without heading, imageOf or closing, so a mistake in
    // those helpers cannot hide a wrong report. Rows 2 to 4, the box, are absent.
    EXPECT_EQ(fileBytes(printPath()),
              "Veltrona Transmission Line Design\r\n"
              "10-21-2001\r\n"
              "14:03:07\r\n"
              "\r\n"
              "                              Analyze Stripline\r\n"
              "    R5\r\n    R6\r\n    R7\r\n    R8\r\n    R9\r\n    R10\r\n    R11\r\n"
              "    R12\r\n    R13\r\n    R14\r\n    R15\r\n    R16\r\n    R17\r\n    R18\r\n"
              "\r\n"
              "==============================================\r\n"
              "\r\n");
    EXPECT_FALSE(printFile.isOpen());
}

TEST_F(Report, TwoReportsAppendTwoBlocksAfterWhatTheFileHeld) {
    writeBytes(printPath(), "earlier text\r\n");
    report(18);
    clock.set(ClockReading{10, 21, 2001, 14, 5, 0, 0});
    report(21);
    EXPECT_EQ(fileBytes(printPath()), "earlier text\r\n" + heading + "10-21-2001\r\n14:03:07\r\n\r\n" +
                                          imageOf(18) + closing + heading + "10-21-2001\r\n14:05:00\r\n\r\n" +
                                          imageOf(21) + closing);
}

struct RowCountCase {
    const Calculator* calculator;
    Warning warning;
    int lastRow;
};

// GoogleTest prints the parameter through this operator in its messages, so a failing case is
// named by its title and warning.
std::ostream& operator<<(std::ostream& os, const RowCountCase& c) {
    return os << "\"" << c.calculator->title << "\" warning " << static_cast<int>(c.warning);
}

class ReportRows : public Report, public testing::WithParamInterface<RowCountCase> {};

TEST_P(ReportRows, EndWithTheScreensLastRow) {
    // The row number is checked on its own first, which tells a wrong last row from a wrongly
    // copied image when the test fails.
    EXPECT_EQ(lastImageRow(*GetParam().calculator, GetParam().warning), GetParam().lastRow);
    report(lastImageRow(*GetParam().calculator, GetParam().warning));
    EXPECT_EQ(fileBytes(printPath()),
              heading + "10-21-2001\r\n14:03:07\r\n\r\n" + imageOf(GetParam().lastRow) + closing);
}

// The thick strip warning adds three rows (18 to 21), the other two warnings add two (19 to 21 and
// 18 to 20).
INSTANTIATE_TEST_SUITE_P(Table, ReportRows,
                         testing::Values(RowCountCase{&analyzeMicrostrip, Warning::none, 19},
                                         RowCountCase{&analyzeStripline, Warning::none, 18},
                                         // the design screens end on their wavelength in centimetres
                                         RowCountCase{&designMicrostrip, Warning::none, 19},
                                         RowCountCase{&designStripline, Warning::none, 18},
                                         // a warning adds its lines
                                         RowCountCase{&analyzeStripline, Warning::thickStrip, 21},
                                         RowCountCase{&designMicrostrip, Warning::inaccurate, 21},
                                         RowCountCase{&analyzeMicrostrip, Warning::inaccurate, 21},
                                         RowCountCase{&designStripline, Warning::impedanceTooHigh, 20}),
                         PrintedName());

TEST_F(Report, RowsKeepInnerBlanksAndBytesAndDropOnlyTrailingBlanks) {
    console.locate(5, 1);
    console.print(std::string(80, ' '));  // a blank row
    console.locate(6, 1);
    console.print("  Z0 =    50.0000  ohms     ");
    console.locate(7, 1);
    // The length is given because a plain C string would end at the first code 0. The six bytes
    // cover columns 1 to 6 and so overwrite the tag R7 in columns 5 and 6; the last one, also code
    // 0, is dropped as a trailing blank.
    console.print(std::string_view("a\0b\xF7\xB0\0", 6));  // code 0 reads as a blank
    console.locate(8, 1);
    // The bar stands in column 80, so the row has no trailing blank and its 79 leading ones must
    // all be kept.
    console.print(std::string(79, ' ') + "|");
    report(18);
    const std::string bytes = fileBytes(printPath());
    const std::string expectedRows =
        "\r\n  Z0 =    50.0000  ohms\r\na b\xF7\xB0\r\n" + std::string(79, ' ') + "|\r\n    R9\r\n";
    EXPECT_NE(bytes.find("Analyze Stripline\r\n" + expectedRows), std::string::npos) << bytes;
}

struct StampCase {
    ClockReading reading;
    std::string date;
    std::string time;
};

std::ostream& operator<<(std::ostream& os, const StampCase& c) { return os << c.date << " " << c.time; }

class ReportStamp : public Report, public testing::WithParamInterface<StampCase> {};

TEST_P(ReportStamp, RoundsToTheNearestSecond) {
    clock.set(GetParam().reading);
    report(18);
    // The 22 bytes after the heading are the date (10), its line end (2), the time (8) and its
    // line end (2).
    EXPECT_EQ(fileBytes(printPath()).substr(0, heading.size() + 22),
              heading + GetParam().date + "\r\n" + GetParam().time + "\r\n");
}

// 49 hundredths round down and 50 round up. The carry is followed through minute, hour, day, month
// and year, and through the end of February in a leap year (2000) and a common one (2001).
INSTANTIATE_TEST_SUITE_P(Table, ReportStamp,
                         testing::Values(StampCase{{10, 21, 2001, 14, 3, 7, 49}, "10-21-2001", "14:03:07"},
                                         StampCase{{10, 21, 2001, 14, 3, 7, 50}, "10-21-2001", "14:03:08"},
                                         StampCase{{1, 2, 2003, 4, 5, 6, 0}, "01-02-2003", "04:05:06"},
                                         StampCase{{10, 21, 2001, 14, 3, 59, 50}, "10-21-2001", "14:04:00"},
                                         StampCase{{10, 21, 2001, 14, 59, 59, 99}, "10-21-2001", "15:00:00"},
                                         StampCase{{10, 21, 2001, 0, 0, 0, 0}, "10-21-2001", "00:00:00"},
                                         // the carry past midnight reaches the date as well
                                         StampCase{{10, 21, 2001, 23, 59, 59, 50}, "10-22-2001", "00:00:00"},
                                         StampCase{{12, 31, 2001, 23, 59, 59, 50}, "01-01-2002", "00:00:00"},
                                         StampCase{{2, 28, 2000, 23, 59, 59, 50}, "02-29-2000", "00:00:00"},
                                         StampCase{{2, 28, 2001, 23, 59, 59, 50}, "03-01-2001", "00:00:00"},
                                         StampCase{{12, 31, 2001, 23, 59, 59, 49}, "12-31-2001", "23:59:59"}),
                         PrintedName());

TEST_F(Report, AppendedNoticeOnPageOneThenTheScreenComesBack) {
    const Page before = console.visiblePage();
    report(18);
    const std::string message = "Results Appended to the File:  [KORVAT.PRN]";
    EXPECT_EQ(textAt(console, 1, 9, 18, message.size()), message);
    EXPECT_EQ(rowText(console, 1, 9), std::string(17, ' ') + message);
    EXPECT_EQ(rowText(console, 1, 12), std::string(28, ' ') + "Press a Key to Continue");
    // Rows 1 and 24 hold no text, so their colours show that the green covers the page and not
    // only the lines of the message.
    for (int row : {1, 9, 12, 24}) {
        EXPECT_EQ(console.cellOf(1, row, 18).fg, 15) << row;
        EXPECT_EQ(console.cellOf(1, row, 18).bg, 2) << row;
    }
    for (int row : {1, 8, 10, 11, 13, 24}) EXPECT_EQ(rowText(console, 1, row), "") << row;
    expectCalculatorScreenBack(before, 6, 40);
}

struct NoticeNameCase {
    std::string fileName;
    std::string shown;
    int column;
};

std::ostream& operator<<(std::ostream& os, const NoticeNameCase& c) { return os << c.fileName; }

class NoticeNames : public Report, public testing::WithParamInterface<NoticeNameCase> {};

// Calls the notice directly, without a report, so that names of different lengths can be tried.
// The text around the name takes 33 characters, and the start column is half of what the whole
// message leaves of 80.
TEST_P(NoticeNames, AreUpperCaseAndCentredWithTiesToEven) {
    keyboard.push(Key::extended(scan::f1));  // any key ends the wait, a function key too
    showAppendedNotice(devices, GetParam().fileName);
    const std::string message = "Results Appended to the File:  [" + GetParam().shown + "]";
    EXPECT_EQ(rowText(console, 1, 9),
              std::string(static_cast<std::size_t>(GetParam().column - 1), ' ') + message);
    EXPECT_EQ(keyboard.remaining(), 0u);
    EXPECT_EQ(console.activePage(), 0);
}

// The two ties go opposite ways: "ab" makes 35 characters and 22.5 goes down to 22, while "abcd"
// makes 37 and 21.5 goes up to 22. Neither truncation nor rounding halves up would pass both.
INSTANTIATE_TEST_SUITE_P(Table, NoticeNames,
                         testing::Values(NoticeNameCase{"korvat.prn", "KORVAT.PRN", 18},
                                         NoticeNameCase{"a", "A", 23},        // (80 - 34) / 2
                                         NoticeNameCase{"ab", "AB", 22},      // 22.5
                                         NoticeNameCase{"abcd", "ABCD", 22},  // 21.5
                                         NoticeNameCase{"Mix-9.Prn", "MIX-9.PRN", 19}));

// Unlike the appended notice, these lines are not centred: all four start in column 25 whatever
// their length.
TEST_F(Report, ErrorNoticeTextsAndColours) {
    const Page before = console.visiblePage();
    keyboard.push(Key::character(keyEsc));
    showPrintFileError(devices, printFileName);
    EXPECT_EQ(rowText(console, 1, 7), std::string(24, ' ') + "DOS Cannot Open the Print File");
    EXPECT_EQ(rowText(console, 1, 10), std::string(24, ' ') + "Another Application May Be Using");
    EXPECT_EQ(rowText(console, 1, 11), std::string(24, ' ') + "the Print File [KORVAT.PRN]");
    EXPECT_EQ(rowText(console, 1, 13), std::string(24, ' ') + "Press a Key to Continue");
    for (int row : {1, 8, 9, 12, 14, 24}) EXPECT_EQ(rowText(console, 1, row), "") << row;
    for (int row : {1, 7, 13, 24}) {
        EXPECT_EQ(console.cellOf(1, row, 30).fg, 15) << row;
        EXPECT_EQ(console.cellOf(1, row, 30).bg, 4) << row;
    }
    expectCalculatorScreenBack(before, 6, 40);
}

TEST_F(Report, ADirectoryInThePlaceOfTheFileGivesTheErrorNotice) {
    fs::create_directory(printPath());
    writeBytes(printPath() / "inside", "kept");
    const Page before = console.visiblePage();
    report(18);
    expectErrorNoticeShown();
    EXPECT_TRUE(fs::is_directory(printPath()));
    // Counts the directory's entries: one means that the report put nothing beside the file that
    // was there.
    EXPECT_EQ(std::distance(fs::directory_iterator(printPath()), fs::directory_iterator()), 1);
    EXPECT_EQ(fileBytes(printPath() / "inside"), "kept");
    expectCalculatorScreenBack(before, 6, 40);
}

TEST_F(Report, AnUnreachableDirectoryGivesTheErrorNoticeAndCreatesNothing) {
    // A second print file on a directory that does not exist, sharing the fixture's console,
    // keyboard and clock. The report helper always uses the fixture's own print file, so the key
    // is queued by hand.
    PrintFile nowhere{dir / "missing"};
    Devices elsewhere{console, keyboard, clock, nowhere};
    keyboard.push(Key::character(' '));
    appendReport(elsewhere, 18);
    expectErrorNoticeShown();
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_EQ(console.activePage(), 0);
}

TEST_F(Report, AFullDiskGivesTheErrorNoticeAndLeavesTheFileAlone) {
    // /dev/full can be opened but refuses every write with a disk-full error, so the failure comes
    // from the append and not from the open. The link must survive it.
    fs::create_symlink("/dev/full", printPath());
    const Page before = console.visiblePage();
    report(19);
    expectErrorNoticeShown();
    EXPECT_TRUE(fs::is_symlink(printPath()));
    EXPECT_EQ(fs::read_symlink(printPath()), "/dev/full");
    expectCalculatorScreenBack(before, 6, 40);
}

// A disk that fills during the report, wherever that happens: the file keeps exactly what it
// held before, with no part of the report, and the red notice tells so.
TEST_F(Report, ADiskFillingDuringTheReportLeavesTheFileAsItWas) {
    const std::string earlier = "earlier block\r\n";
    const std::string headingLines = heading + "10-21-2001\r\n14:03:07\r\n\r\n";
    const std::size_t wholeReport = headingLines.size() + imageOf(18).size() + closing.size();
    // The rooms stop the file before the first byte, after one byte, right after the heading
    // lines, inside the title (its row is 47 characters long, and 40 fit) and one byte short of
    // the whole report.
    for (std::size_t room :
         {std::size_t{0}, std::size_t{1}, headingLines.size(), headingLines.size() + 40, wholeReport - 1}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        // Must come before the limit is set, since the limit would cut this write short as well.
        writeBytes(printPath(), earlier);
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft
        // one again afterwards.
        limited.rlim_cur = earlier.size() + room;
        // Going past the limit raises SIGXFSZ, whose default action would end the whole test
        // program. When it is ignored, the write fails with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        report(18);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The limit holds for the whole process, test output to a file included, so the checks
        // wait until the limit and the handler are both back.
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(fileBytes(printPath()), earlier);
        expectErrorNoticeShown();
        EXPECT_FALSE(printFile.isOpen());
        EXPECT_EQ(keyboard.remaining(), 0u);
    }
}

TEST_F(Report, AFifoThatNobodyReadsGivesTheErrorNoticeAtOnce) {
    ASSERT_EQ(::mkfifo(printPath().c_str(), 0600), 0);
    const Page before = console.visiblePage();
    {
        // Opening a FIFO for writing normally blocks until somebody reads it, so a hang is the
        // likely failure here. The inner scope limits the deadline to the report itself.
        const Deadline deadline(5, "a report to a FIFO that nobody reads");
        report(19);
    }
    expectErrorNoticeShown();
    EXPECT_TRUE(fs::is_fifo(printPath()));
    expectCalculatorScreenBack(before, 6, 40);
}

// Calls appendReport without queuing a key, so the wait throws. The complete block in the file
// shows that the writing was finished before the notice began to wait.
TEST_F(Report, TheFileIsClosedWhenTheNoticeWaitIsCutShort) {
    EXPECT_THROW(appendReport(devices, 18), EndOfScript);
    EXPECT_FALSE(printFile.isOpen());
    EXPECT_EQ(fileBytes(printPath()), heading + "10-21-2001\r\n14:03:07\r\n\r\n" + imageOf(18) + closing);
}

}  // namespace

}  // namespace korvat
