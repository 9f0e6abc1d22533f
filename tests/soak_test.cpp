// Long runs of the whole program on the console model with keys from a fixed seed: nothing may
// crash, show nan or inf, write outside the field being edited, damage the key legend or take
// anything back from the print file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "core/trap.h"
#include "platform/devices.h"
#include "screens/help_texts.h"
#include "screens/screens.h"
#include "support/fixed_clock.h"
#include "support/screen_text.h"
#include "support/scripted_keyboard.h"
#include "support/soak_keyboard.h"
#include "ui/screen_frame.h"

namespace korvat {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t soakSeed = 20011021;
constexpr std::size_t soakKeys = 100000;

// KORVAT_SOAK_SEED and KORVAT_SOAK_KEYS try other runs locally without a rebuild.
std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::stoull(text) : fallback;
}

struct TempDirectory {
    fs::path path;
    TempDirectory() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() / ("korvat-soak-" + std::string(test->name()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDirectory() { fs::remove_all(path); }
};

// The program as main runs it, restarted whenever the menu is left, until the keys run out or a
// rule is broken. Gives what went wrong, or an empty text.
struct ProgramRun {
    TempDirectory directory;
    Console console;
    FixedClock clock{ClockReading{10, 21, 2001, 14, 3, 7, 62}};
    PrintFile printFile{directory.path};

    std::string run(soak::SoakKeyboard& keyboard) {
        Devices devices{console, keyboard, clock, printFile};
        try {
            for (;;) mainMenu(devices);
        } catch (const EndOfScript&) {
            keyboard.finish();
            return keyboard.failure();
        } catch (const RuntimeFault& fault) {
            const std::size_t n = keyboard.history().size();
            return "run-time fault " + std::to_string(fault.code) + " escaped the trap after key " +
                   std::to_string(n) +
                   "; the last keys: " + describeKeys(keyboard.history(), n > 60 ? n - 60 : 0);
        }
    }
    fs::path printFilePath() const { return directory.path / "korvat.prn"; }
};

TEST(Soak, RandomKeysFromAFixedSeedBreakNoRule) {
    const std::uint64_t seed = fromEnvironment("KORVAT_SOAK_SEED", soakSeed);
    const std::size_t keys = fromEnvironment("KORVAT_SOAK_KEYS", soakKeys);
    ProgramRun program;
    // Reports go after whatever an earlier run left in the file.
    std::ofstream(program.printFilePath(), std::ios::binary) << "an earlier run's report\r\n";
    soak::SoakKeyboard keyboard(program.console, program.printFilePath(), seed, keys);

    EXPECT_EQ(program.run(keyboard), "") << "seed " << seed;
    EXPECT_EQ(keyboard.history().size(), keys);
    // The run has to have gone where the faults would be: into the calculators, their fields
    // and the print file, and back to the menu many times.
    const soak::SoakCounts& counts = keyboard.counts();
    if (keys >= 10000) {
        EXPECT_GT(counts.calculatorVisits, 50u);
        EXPECT_GT(counts.editorKeys, keys / 2);
        EXPECT_GT(counts.reports, 20u);
        EXPECT_GT(counts.menuWaits, 50u);
    }
    std::printf("soak seed %llu: %zu keys, %zu calculator visits, %zu editor keys, %zu reports\n",
                static_cast<unsigned long long>(seed), keyboard.history().size(), counts.calculatorVisits,
                counts.editorKeys, counts.reports);
}

TEST(Soak, TheSameSeedGivesTheSameKeys) {
    Console console;
    soak::SoakKeyboard first(console, "no-such-file.prn", 5, 2000);
    soak::SoakKeyboard second(console, "no-such-file.prn", 5, 2000);
    soak::SoakKeyboard other(console, "no-such-file.prn", 6, 2000);
    for (int i = 0; i < 2000; ++i) {
        first.waitKey();
        second.waitKey();
        other.waitKey();
    }
    EXPECT_EQ(first.history(), second.history());
    EXPECT_NE(first.history(), other.history());
    EXPECT_THROW(first.waitKey(), EndOfScript);
}

TEST(Soak, KeyScriptsReadBackAsWritten) {
    const std::string script =
        "1a{Sp}{Home}{End}{Left}{Right}{Up}{Down}{Ins}{Del}{BS}{Tab}"
        "{Enter}{Esc}{F1}{F10}{F12}{PgUp}{PgDn}{#200}{#123}{^A}{#28}{X:0}&H";
    EXPECT_EQ(describeKeys(keysOf(script)), script);
    EXPECT_EQ(keysOf("{#200}{X:99}{^Z}"),
              (std::vector<Key>{Key::character(200), Key::extended(99), Key::character(26)}));
}

TEST(Soak, KeyScriptsRefuseWhatTheyCannotRead) {
    for (const char* script :
         {"{Hmoe}", "{F13}", "{f10}", "{}", "{F10", "{#256}", "{#}", "{#1x}", "{X:300}", "{^a}", "{^1}"})
        EXPECT_THROW(keysOf(script), std::invalid_argument) << script;
}

TEST(Soak, AScriptedVisitToEveryCalculatorBreaksNoRule) {
    // Each calculator: type over a field, F10, a key for the notice, leave; then Q.
    ProgramRun program;
    soak::SoakKeyboard keyboard(program.console, program.printFilePath(),
                                keysOf("17{Enter}{F10}x{Esc}2-3{Down}{F10}{Sp}{Esc}"
                                       "3&H10{Up}{F10}a{Esc}41e400{Enter}{F10}{Enter}{Esc}Q"));
    EXPECT_EQ(program.run(keyboard), "");
    EXPECT_EQ(keyboard.counts().calculatorVisits, 4u);
    EXPECT_EQ(keyboard.counts().reports, 4u);
}

// The rules themselves: a calculator frame drawn by hand with an open field at row 7, and a
// "program" that breaks one rule between two keys.
struct BrokenProgram : ::testing::Test {
    TempDirectory directory;
    Console console;
    fs::path file = directory.path / "korvat.prn";
    soak::SoakKeyboard keyboard{console, file, keysOf("a{Enter}cd")};

    BrokenProgram() {
        console.setColour(palette::normalText);
        console.cls();
        showTitleAndHelpBox(console, help::dielectricConstant, "Analyze Microstrip");
        showKeyLegend(console, 20);
        console.locate(7, 39);
        console.showCursor(true);
    }
    // Hands out one key as the field editor would get it, lets `breakIt` act, asks for the next.
    template <class Action>
    std::string failureAfter(Action breakIt) {
        EXPECT_EQ(keyboard.waitKey(), Key::character('a'));
        breakIt();
        EXPECT_THROW(keyboard.waitKey(), EndOfScript);
        return keyboard.failure();
    }
};

TEST_F(BrokenProgram, AWellBehavedEditorKeyPasses) {
    EXPECT_EQ(keyboard.waitKey(), Key::character('a'));
    console.print("a");
    EXPECT_EQ(keyboard.waitKey(), Key::character(keyEnter));
    EXPECT_EQ(keyboard.failure(), "");
    EXPECT_EQ(keyboard.counts().editorKeys, 1u);
}

TEST_F(BrokenProgram, AWriteOutsideTheFieldIsCaught) {
    const std::string failure = failureAfter([&] {
        console.locate(7, 59);
        console.print("x");
        console.locate(7, 40);
    });
    EXPECT_NE(failure.find("changed page 0 at 7,59"), std::string::npos) << failure;
}

TEST_F(BrokenProgram, AWriteToTheOtherPageIsCaught) {
    const std::string failure = failureAfter([&] {
        console.usePage(1);
        console.locate(25, 80);
        console.print("x");
        console.usePage(0);
        console.locate(7, 40);
    });
    EXPECT_NE(failure.find("changed page 1 at 25,80"), std::string::npos) << failure;
}

TEST_F(BrokenProgram, ACursorLeavingTheFieldIsCaught) {
    const std::string failure = failureAfter([&] { console.locate(7, 60); });
    EXPECT_NE(failure.find("put the cursor outside its field"), std::string::npos) << failure;
}

TEST_F(BrokenProgram, ADamagedLegendIsCaught) {
    const std::string failure = failureAfter([&] {
        keyboard.waitKey();  // Enter: the field is left, so only the legend rule sees this
        console.locate(24, 26);
        console.print("F1 ");
        console.locate(7, 40);
    });
    EXPECT_NE(failure.find("legend is damaged on row 24"), std::string::npos) << failure;
}

TEST_F(BrokenProgram, NanOrInfOnTheScreenIsCaught) {
    const std::string failure = failureAfter([&] {
        keyboard.waitKey();  // Enter
        console.locate(15, 31);
        console.print("-NaN");
        console.locate(7, 40);
    });
    EXPECT_NE(failure.find("row 15 shows nan or inf"), std::string::npos) << failure;
}

TEST_F(BrokenProgram, NanTypedIntoTheOpenFieldIsTheUsersOwn) {
    EXPECT_EQ(keyboard.waitKey(), Key::character('a'));
    console.print("nan");
    EXPECT_EQ(keyboard.waitKey(), Key::character(keyEnter));
    EXPECT_EQ(keyboard.failure(), "");
}

TEST_F(BrokenProgram, APrintFileThatShrinksIsCaught) {
    std::ofstream(file, std::ios::binary) << "an earlier run's report\r\n";
    soak::SoakKeyboard keys(console, file, keysOf("ab"));
    EXPECT_EQ(keys.waitKey(), Key::character('a'));
    std::ofstream(file, std::ios::binary) << "an earlier";
    EXPECT_THROW(keys.waitKey(), EndOfScript);
    EXPECT_NE(keys.failure().find("the print file shrank"), std::string::npos) << keys.failure();
}

TEST_F(BrokenProgram, APrintFileWhoseOldBytesChangeIsCaughtAtTheEnd) {
    std::ofstream(file, std::ios::binary) << "an earlier run's report\r\n";
    soak::SoakKeyboard keys(console, file, keysOf("ab"));
    EXPECT_EQ(keys.waitKey(), Key::character('a'));
    std::ofstream(file, std::ios::binary) << "An earlier run's report\r\n";
    EXPECT_EQ(keys.waitKey(), Key::character('b'));  // the size alone is read on every key
    EXPECT_FALSE(keys.finish());
    EXPECT_NE(keys.failure().find("not what the reports added up to"), std::string::npos) << keys.failure();
}

TEST_F(BrokenProgram, AReportThatIsNotTheScreenIsCaught) {
    soak::SoakKeyboard keys(console, file, keysOf("ab"));
    EXPECT_EQ(keys.waitKey(), Key::character('a'));
    std::string report =
        "Veltrona Transmission Line Design\r\n10-21-2001\r\n14:03:08\r\n\r\n"
        "                              Analyze Microstrip\r\n";
    for (int row = 5; row <= 19; ++row) report += row == 12 ? "stray\r\n" : "\r\n";
    report += "\r\n==============================================\r\n\r\n";
    std::ofstream(file, std::ios::binary) << report;
    console.usePage(1);
    EXPECT_THROW(keys.waitKey(), EndOfScript);
    EXPECT_NE(keys.failure().find("report line 13 is not screen row 12"), std::string::npos)
        << keys.failure();
}

}  // namespace

}  // namespace korvat
