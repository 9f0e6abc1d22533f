#include "support/soak_keyboard.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "platform/terminal/key_decoder.h"
#include "support/file_bytes.h"
#include "support/key_script.h"
#include "support/screen_text.h"
#include "support/scripted_keyboard.h"

namespace korvat {

namespace soak {

namespace {

constexpr int firstFieldRow = 6, lastFieldRow = 10;
constexpr int firstFieldColumn = 39, lastFieldColumn = 58;
constexpr int legendColumn = 20;
constexpr std::array<std::string_view, 3> legend = {
    "Press F9 to Calc and Stay on the Same Line",
    "Press F10 to Save These Results to a File",
    "Press Esc to Exit to the Main Menu",
};
constexpr std::array<std::string_view, 4> calculatorTitles = {" Analyze Microstrip ", " Design Microstrip ",
                                                              " Analyze Stripline ", " Design Stripline "};
// The one text of the program that holds "inf" without being a number: the panel beside the menu.
constexpr std::string_view panelAddress = "info@veltrona.example";
constexpr std::string_view reportHeading = "Veltrona Transmission Line Design\r\n";
constexpr std::string_view reportEnd = "==============================================\r\n\r\n";

// Texts that the number reader has to cope with: type markers, radix prefixes, overflow,
// underflow, signs alone and blanks inside digits.
constexpr std::array<std::string_view, 36> numberChunks = {
    "&H",
    "&O",
    "&HFFFF",
    "&H7FFF",
    "&O177777",
    "&H8000",
    "1e308",
    "1E309",
    "-1D+308",
    "4.9E-324",
    "1e-400",
    "9999999999999999999",
    "1.5%",
    "32768%",
    "-32769%",
    "12#",
    "3!",
    "1@",
    "-.",
    "-0",
    "1 000",
    "&",
    "&H&O",
    "1e",
    "1e+",
    "D5",
    ".0000001",
    "65535&",
    "2147483648&",
    "1.79769313486232D+308",
    "1e38!",
    "3.4E+39!",
    "&HFFFFFFFF",
    "1D-309",
    "00000000000000000001",
    "+-+-",
};

// Keys as terminals send them, some with a digit after them to show that nothing leaked.
constexpr std::array<std::string_view, 30> encodedKeys = {
    "\033[D",
    "\033OD",
    "\033[C",
    "\033OC",
    "\033[H",
    "\033OF",
    "\033[1~",
    "\033[4~",
    "\033[7~",
    "\033[8~",
    "\033[2~",
    "\033[3~",
    "\033[[A7",
    "\033[11~7",
    "\033OP7",
    "\033[20~",
    "\033[A",
    "\033OB",
    "\033Oq",
    "\033Ou",
    "\033On",
    "\033Ok",
    "\033OM",
    "\033[1;5D7",
    "\033[1;2R7",
    "\033x7",
    "\033\033[A7",
    "\033[?1;2c7",
    "\xe2\x82\xac"
    "7",
    "\033[15;5~7",
};

bool leavesField(Key key) {
    if (key.isExtended())
        return key.scan == scan::up || key.scan == scan::down || key.scan == scan::f9 ||
               key.scan == scan::f10;
    return key.ch == keyEnter || key.ch == keyEsc;
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "nan" or "inf" in any case, apart from the panel's address.
bool holdsNonNumber(std::string text) {
    text = lowerAscii(std::move(text));
    for (std::size_t at = text.find(panelAddress); at != std::string::npos; at = text.find(panelAddress, at))
        text.replace(at, panelAddress.size(), panelAddress.size(), ' ');
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

std::string pageDump(const Console& console) {
    std::ostringstream out;
    out << "page " << console.activePage() << ", cursor " << console.cursorRow() << ","
        << console.cursorColumn() << (console.cursorVisible() ? " shown" : " hidden") << "\n";
    for (int row = 1; row <= consoleRows; ++row) {
        out << (row < 10 ? " " : "") << row << "|" << rowText(console, row) << "\n";
    }
    return out.str();
}

bool showsCalculator(const Console& console) {
    if (console.activePage() != 0) return false;
    const std::string title = textAt(console, 1, 1, consoleColumns);
    return std::any_of(calculatorTitles.begin(), calculatorTitles.end(),
                       [&](std::string_view t) { return title.find(t) != std::string::npos; });
}

// A calculator waiting in the editor of one of its fields.
bool editorOpen(const Console& console) {
    return showsCalculator(console) && console.cursorVisible() && console.cursorRow() >= firstFieldRow &&
           console.cursorRow() <= lastFieldRow && console.cursorColumn() >= firstFieldColumn &&
           console.cursorColumn() <= lastFieldColumn;
}

std::string cellText(const Cell& cell) {
    return "'" + std::string(1, static_cast<char>(cell.ch)) + "' (" + std::to_string(cell.ch) + ") in " +
           std::to_string(cell.fg) + " on " + std::to_string(cell.bg);
}

}  // namespace

SoakKeyboard::SoakKeyboard(const Console& console, std::filesystem::path printFile, std::uint64_t seed,
                           std::size_t keyCount)
    : console_(console), printFile_(std::move(printFile)), random_(seed), keyCount_(keyCount) {
    history_.reserve(keyCount);
    readEarlierReports();
}

SoakKeyboard::SoakKeyboard(const Console& console, std::filesystem::path printFile, std::vector<Key> keys)
    : console_(console),
      printFile_(std::move(printFile)),
      keyCount_(keys.size()),
      script_(std::move(keys)),
      scripted_(true) {
    readEarlierReports();
}

// A print file left by earlier runs is where this one starts; only what is added is checked.
void SoakKeyboard::readEarlierReports() { printed_ = fileBytes(printFile_); }

Key SoakKeyboard::waitKey() {
    if (!checkNow()) throw EndOfScript{};
    const Key key = nextKey();
    editorKeyPending_ = editorOpen(console_) && !leavesField(key);
    if (editorKeyPending_) {
        editorRow_ = console_.cursorRow();
        page0Before_ = console_.visiblePage();
        for (int row = 1; row <= consoleRows; ++row)
            for (int column = 1; column <= consoleColumns; ++column)
                page1Before_[row - 1][column - 1] = console_.cellOf(1, row, column);
    }
    history_.push_back(key);
    return key;
}

Key SoakKeyboard::nextKey() {
    if (history_.size() >= keyCount_) throw EndOfScript{};
    if (scripted_) return script_[history_.size()];
    if (!pending_.empty()) {
        const Key key = pending_.back();
        pending_.pop_back();
        return key;
    }
    return randomKey();
}

// The mix, in thousandths. Esc is rare so that a calculator is visited for a few hundred keys.
Key SoakKeyboard::randomKey() {
    const auto pick = [this](std::uint64_t n) { return random_() % n; };
    const auto character = [](std::uint64_t c) { return Key::character(static_cast<std::uint8_t>(c)); };
    std::uint64_t r = pick(1000);
    const auto take = [&r](std::uint64_t weight) {
        if (r < weight) return true;
        r -= weight;
        return false;
    };
    if (take(110)) return character(32 + pick(95));  // any printable character
    if (take(30)) {
        // A key as a terminal sends it, decoded as the program does: the forms that give a key
        // and those that give none (modifiers, Alt, reports), so that no byte of them leaks.
        static const KeyDecoder decoder;
        const std::string_view bytes = encodedKeys[pick(encodedKeys.size())];
        std::vector<Key> keys;
        for (std::size_t at = 0; at < bytes.size();) {
            const DecodedInput input = decoder.decode(bytes.substr(at), true);
            if (input.key) keys.push_back(*input.key);
            at += input.length;
        }
        if (keys.empty()) return randomKey();
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) pending_.push_back(*k);
        const Key first = pending_.back();
        pending_.pop_back();
        return first;
    }
    if (take(200)) return character('0' + pick(10));  // menu choices 1-4 among them
    if (take(40)) return character(pick(2) ? '+' : '-');
    if (take(40)) return character('.');
    if (take(40)) return character(std::string_view("DEde")[pick(4)]);
    if (take(30)) return character(std::string_view("%#!@&")[pick(5)]);
    if (take(30)) return character(' ');
    if (take(30)) return character(128 + pick(128));
    if (take(40)) {
        const std::string_view chunk = numberChunks[pick(numberChunks.size())];
        for (auto c = chunk.rbegin(); c != chunk.rend(); ++c)
            pending_.push_back(character(static_cast<std::uint8_t>(*c)));
        const Key first = pending_.back();
        pending_.pop_back();
        return first;
    }
    if (take(30)) {
        // A whole entry: a number anywhere from far below the smallest double to far above the
        // largest, and a key that leaves the field, so extreme values reach the line models.
        std::string entry = pick(4) == 0 ? "-" : "";
        entry += static_cast<char>('1' + pick(9));
        if (pick(2)) entry += "." + std::to_string(pick(100000));
        entry += std::string_view("EeDd")[pick(4)];
        entry += std::to_string(static_cast<int>(pick(661)) - 330);
        constexpr std::array<Key, 6> leaving = {Key::character(keyEnter), Key::character(keyEnter),
                                                Key::extended(scan::up),  Key::extended(scan::down),
                                                Key::extended(scan::f9),  Key::extended(scan::f10)};
        pending_.push_back(leaving[pick(leaving.size())]);
        for (auto c = entry.rbegin(); c != entry.rend(); ++c)
            pending_.push_back(character(static_cast<std::uint8_t>(*c)));
        const Key first = pending_.back();
        pending_.pop_back();
        return first;
    }
    if (take(60)) return Key::extended(pick(2) ? scan::left : scan::right);
    if (take(40)) return Key::extended(pick(2) ? scan::up : scan::down);
    if (take(30)) return Key::extended(pick(2) ? scan::home : scan::end);
    if (take(30)) return Key::extended(scan::del);
    if (take(40)) return character(keyBackspace);
    if (take(20)) return Key::extended(scan::ins);
    if (take(36)) {
        constexpr std::array<std::uint8_t, 12> functionKeys = {scan::f1, scan::f2,  scan::f3,  scan::f4,
                                                               scan::f5, scan::f6,  scan::f7,  scan::f8,
                                                               scan::f9, scan::f10, scan::f11, scan::f12};
        return Key::extended(functionKeys[pick(functionKeys.size())]);
    }
    if (take(10)) return Key::extended(pick(2) ? scan::pageUp : scan::pageDown);
    if (take(10)) return character(keyTab);
    if (take(20)) {
        // The other control characters: none of them is a key the program acts on.
        constexpr std::array<std::uint8_t, 27> others = {1,  2,  3,  4,  5,  6,  7,  10, 11,
                                                         12, 14, 15, 16, 17, 18, 19, 20, 21,
                                                         22, 23, 24, 25, 26, 28, 29, 30, 31};
        return character(others[pick(others.size())]);
    }
    if (take(10)) return Key::extended(static_cast<std::uint8_t>(pick(256)));  // any scan code
    if (take(60)) return character(keyEnter);
    if (take(3)) return character(keyEsc);
    if (take(2)) return character(pick(2) ? 'q' : 'Q');
    return character('1' + pick(4));
}

bool SoakKeyboard::checkNow() {
    if (!failure_.empty()) return false;
    checkPrintFile();
    if (failure_.empty() && editorKeyPending_) checkEditorKey();
    if (failure_.empty()) checkScreen();
    return failure_.empty();
}

void SoakKeyboard::fail(const std::string& rule) {
    if (!failure_.empty()) return;
    const std::size_t n = history_.size();
    failure_ = rule + "\nafter key " + std::to_string(n) +
               "; the last keys: " + describeKeys(history_, n > 60 ? n - 60 : 0, n) + "\n" +
               pageDump(console_);
}

void SoakKeyboard::checkEditorKey() {
    ++counts_.editorKeys;
    const std::string key = describeKeys(history_, history_.size() - 1);
    if (console_.activePage() != 0) return fail("the editor key " + key + " changed the page");
    if (!console_.cursorVisible() || console_.cursorRow() != editorRow_ ||
        console_.cursorColumn() < firstFieldColumn || console_.cursorColumn() > lastFieldColumn)
        return fail("the editor key " + key + " put the cursor outside its field");
    // Whole rows first, as bytes; the cell by cell search only runs when something differs.
    static_assert(sizeof(Cell) == 3 && sizeof(Page) == sizeof(Cell) * consoleRows * consoleColumns);
    const auto same = [](const Cell* now, const Cell* was, int cells) {
        return std::memcmp(now, was, sizeof(Cell) * static_cast<std::size_t>(cells)) == 0;
    };
    const Cell* field = &console_.cellOf(0, editorRow_, 1);
    const Cell* fieldBefore = &page0Before_[editorRow_ - 1][0];
    const bool unchanged =
        same(&console_.cellOf(0, 1, 1), &page0Before_[0][0], (editorRow_ - 1) * consoleColumns) &&
        same(field, fieldBefore, firstFieldColumn - 1) &&
        same(field + lastFieldColumn, fieldBefore + lastFieldColumn,
             (consoleRows - editorRow_ + 1) * consoleColumns - lastFieldColumn) &&
        same(&console_.cellOf(1, 1, 1), &page1Before_[0][0], consoleRows * consoleColumns);
    if (unchanged) return;
    for (int page = 0; page < 2; ++page) {
        const Page& before = page == 0 ? page0Before_ : page1Before_;
        for (int row = 1; row <= consoleRows; ++row) {
            for (int column = 1; column <= consoleColumns; ++column) {
                if (page == 0 && row == editorRow_ && column >= firstFieldColumn && column <= lastFieldColumn)
                    continue;
                const Cell& now = console_.cellOf(page, row, column);
                const Cell& was = before[row - 1][column - 1];
                if (now != was)
                    return fail("the editor key " + key + " in row " + std::to_string(editorRow_) +
                                " changed page " + std::to_string(page) + " at " + std::to_string(row) + "," +
                                std::to_string(column) + " from " + cellText(was) + " to " + cellText(now));
            }
        }
    }
}

void SoakKeyboard::checkScreen() {
    const bool calculator = showsCalculator(console_);
    const bool open = editorOpen(console_);
    if (console_.activePage() == 0) {
        if (calculator && !inCalculatorBefore_) ++counts_.calculatorVisits;
        if (!calculator) ++counts_.menuWaits;
        inCalculatorBefore_ = calculator;
    }
    if (calculator && !open) return fail("a calculator waits for a key with no field open");
    // After a key that stayed in its field, all outside the field was just found as it was when
    // it was last checked, and the field holds what the user typed.
    if (editorKeyPending_) return;
    if (calculator) {
        for (int i = 0; i < 3; ++i) {
            const int row = 23 + i;
            if (textAt(console_, row, legendColumn, static_cast<int>(legend[i].size())) != legend[i])
                return fail("the key legend is damaged on row " + std::to_string(row));
        }
    }
    // What a field shows when it opens is checked too: it is the stored value's text.
    for (int row = 1; row <= consoleRows; ++row) {
        if (holdsNonNumber(textAt(console_, row, 1, consoleColumns)))
            return fail("row " + std::to_string(row) + " shows nan or inf");
    }
}

void SoakKeyboard::checkPrintFile() {
    std::error_code error;
    const std::uintmax_t size =
        std::filesystem::exists(printFile_, error) ? std::filesystem::file_size(printFile_, error) : 0;
    if (error) return fail("the print file cannot be read: " + error.message());
    if (size < printed_.size())
        return fail("the print file shrank from " + std::to_string(printed_.size()) + " to " +
                    std::to_string(size) + " bytes");
    if (size == printed_.size()) return;
    // Reading the whole file on every report would make a long run quadratic; the earlier
    // bytes are compared on every 16th report and at the end of the run.
    ++counts_.reports;
    const bool whole = counts_.reports % 16 == 0;
    std::ifstream in(printFile_, std::ios::binary);
    if (!whole) in.seekg(static_cast<std::streamoff>(printed_.size()));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (whole) {
        if (bytes.compare(0, printed_.size(), printed_) != 0)
            return fail("the print file's earlier bytes changed");
        bytes.erase(0, printed_.size());
    }
    const std::string& added = bytes;
    printed_ += added;
    if (!added.starts_with(reportHeading) || !added.ends_with(reportEnd))
        return fail("the print file gained something other than one whole report:\n" + added);
    if (holdsNonNumber(added)) return fail("a report holds nan or inf:\n" + added);
    checkReportImage(added);
}

bool SoakKeyboard::finish() {
    if (!failure_.empty()) return false;
    if (fileBytes(printFile_) != printed_) fail("the print file is not what the reports added up to");
    return failure_.empty();
}

// While the notice is up, page 0 still shows the screen that was reported: row 1 and rows 5 on,
// each without its trailing blanks, stand between the four heading lines and the closing ones.
void SoakKeyboard::checkReportImage(const std::string& report) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < report.size();) {
        const std::size_t end = report.find("\r\n", at);
        if (end == std::string::npos) return fail("a report does not end in CR LF:\n" + report);
        lines.push_back(report.substr(at, end - at));
        at = end + 2;
    }
    constexpr std::size_t headingLines = 4, closingLines = 3;
    if (console_.activePage() != 1) return fail("no notice is shown after a report");
    if (lines.size() < headingLines + closingLines + 14 || lines.size() > headingLines + closingLines + 18)
        return fail("a report holds " + std::to_string(lines.size()) + " lines:\n" + report);
    for (std::size_t i = headingLines; i < lines.size() - closingLines; ++i) {
        const int row = i == headingLines ? 1 : static_cast<int>(i - headingLines) + 4;
        std::string shown;
        for (int column = 1; column <= consoleColumns; ++column) {
            const std::uint8_t ch = console_.cellOf(0, row, column).ch;
            shown += static_cast<char>(ch == 0 ? ' ' : ch);
        }
        shown.erase(shown.find_last_not_of(' ') + 1);
        if (lines[i] != shown)
            return fail("report line " + std::to_string(i + 1) + " is not screen row " + std::to_string(row) +
                        ":\n" + lines[i] + "\n" + shown);
    }
}

}  // namespace soak

}  // namespace korvat
