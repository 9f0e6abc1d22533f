#pragma once
// A keyboard for long runs of the whole program on the console model. It hands out keys drawn
// from a fixed seed, or a given list, and before handing out each key checks what the previous
// one left on the console and in the print file. The first rule broken is recorded and ends the
// run with EndOfScript, as running out of keys does.
//
//   SoakKeyboard keys(console, directory / "korvat.prn", 7, 100000);   // or keysOf("...")
//   try { for (;;) mainMenu(devices); } catch (const EndOfScript&) {}
//   EXPECT_EQ(keys.failure(), "");

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/key_script.h"
#include "support/scripted_keyboard.h"

namespace korvat {

namespace soak {

// What a run went through, so a test can tell that it reached the places it meant to.
struct SoakCounts {
    std::size_t editorKeys = 0;  // keys handed to a field editor that did not leave it
    std::size_t calculatorVisits = 0;
    std::size_t reports = 0;  // times the print file grew
    std::size_t menuWaits = 0;
};

class SoakKeyboard : public Keyboard {
public:
    SoakKeyboard(const Console& console, std::filesystem::path printFile, std::uint64_t seed,
                 std::size_t keyCount);
    SoakKeyboard(const Console& console, std::filesystem::path printFile, std::vector<Key> keys);

    Key waitKey() override;

    // Empty while every rule has held; otherwise the first broken rule, the step and the keys
    // that led there.
    const std::string& failure() const { return failure_; }
    // The keys handed out so far; with failure(), enough to replay the run.
    const std::vector<Key>& history() const { return history_; }
    const SoakCounts& counts() const { return counts_; }

    // The rules on what the console and the print file show now; public so a scripted run can
    // check its end state too. Records a failure and gives false when one is broken.
    bool checkNow();
    // After the run: the whole print file is the bytes it started with plus each report seen.
    bool finish();

private:
    Key nextKey();
    Key randomKey();
    void fail(const std::string& rule);
    void checkScreen();
    void checkEditorKey();
    void checkPrintFile();
    void readEarlierReports();
    void checkReportImage(const std::string& report);

    const Console& console_;
    std::filesystem::path printFile_;
    std::mt19937_64 random_;
    std::size_t keyCount_;
    std::vector<Key> script_;
    bool scripted_ = false;
    std::vector<Key> pending_;  // the rest of a multi-key chunk, last key first

    std::vector<Key> history_;
    std::string failure_;
    SoakCounts counts_;

    // The state just before the last key, when that key went to a field editor and stayed there.
    bool editorKeyPending_ = false;
    int editorRow_ = 0;
    Page page0Before_{};
    Page page1Before_{};

    bool inCalculatorBefore_ = false;
    std::string printed_;  // the print file's bytes as last read
};

}  // namespace soak

}  // namespace korvat
