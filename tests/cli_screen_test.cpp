// Each subcommand with --as-typed against the screen itself: the same values typed into the
// calculator on the console model, each field ended by Enter, then F10; the report's block must
// be the subcommand's lines, line for line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "platform/console.h"
#include "platform/devices.h"
#include "platform/keyboard.h"
#include "screens/screens.h"
#include "support/cli_run.h"
#include "support/screen_devices.h"
#include "support/scripted_keyboard.h"

namespace korvat {

namespace {

// The values given, as option and text, in the order the options are written.
struct Given {
    std::string option;
    std::string text;
};

// The calculator on the console model: open it fresh, type each given value into its field in
// screen order (fields before it left with Enter), then F10.
std::vector<std::string> screenBlock(const Subcommand& subcommand, const std::vector<Given>& given) {
    ScreenDevices rig("cli-screen");
    ScriptedKeyboard& keyboard = rig.keyboard;
    DesignValues values;

    std::array<const std::string*, 5> typed{};
    int last = -1;
    for (const Given& g : given) {
        const auto option = lineOption(subcommand.kind, g.option);
        if (!option) {
            ADD_FAILURE() << "no field for --" << g.option;
            continue;
        }
        typed[static_cast<std::size_t>(option->field)] = &g.text;
        last = std::max(last, option->field);
    }
    for (int field = 0; field <= last; ++field) {
        if (typed[static_cast<std::size_t>(field)]) keyboard.type(*typed[static_cast<std::size_t>(field)]);
        keyboard.push(Key::character(keyEnter));
    }
    keyboard.press(scan::f10);
    try {
        runCalculator(rig.devices, values, subcommand.kind);
        ADD_FAILURE() << "the calculator returned";
    } catch (const EndOfScript&) {
        // waiting on the notice after the report
    }
    return reportBlock(printFileLines(rig.printed()));
}

// The subcommand's text output up to the empty line before the derived figures.
std::vector<std::string> subcommandBlock(const std::vector<std::string>& lines) {
    std::vector<std::string> block = lines;
    for (std::size_t i = block.size(); i-- > 0;) {
        if (block[i].empty()) {
            block.resize(i);
            break;
        }
    }
    return block;
}

TEST(CommandLineAgainstTheScreen, SameLinesForTheSameTypedValues) {
    const struct {
        std::string subcommand;
        std::vector<Given> given;
    } cases[] = {
        // Start-up values, and one field after another.
        {"analyze-microstrip", {}},
        {"am", {{"width", "0.05"}}},
        {"am", {{"er", "3.66"}, {"freq", "2400"}}},
        // Exit rules: a width below 0.0001; the warning; a long value that the field rounds.
        {"am", {{"width", "0.00004"}}},
        {"am", {{"er", "1"}, {"thickness", "0.00009"}}},
        {"am", {{"width", "0.1000000000000000055511151231257827"}}},
        // Units, typed the same way into the screen's fields.
        {"am", {{"width", "8mil"}, {"height", "1.6mm"}, {"thickness", "1oz"}, {"freq", "10GHz"}}},
        {"am", {{"height", "0.8 mm"}, {"thickness", "35um"}, {"freq", "500kHz"}}},
        // Rounding to the field's decimals: half is not rounded up; five decimals for h.
        {"am", {{"width", "0.12345"}, {"height", "0.031234"}}},
        // Faults in the models: the screen's previous values or "?".
        {"am", {{"er", "1e300"}}},
        {"am", {{"width", "1e300"}, {"height", "1e-300"}}},
        {"design-microstrip", {}},
        {"dm", {{"z0", "172"}}},
        {"dm", {{"z0", "174"}}},
        {"dm", {{"z0", "50"}, {"thickness", "0.05"}}},
        {"dm", {{"z0", "0.0005"}, {"height", "0.0004"}}},
        {"dm", {{"z0", "75 ohm"}, {"er", "10.2"}, {"height", "0.5mm"}}},
        {"analyze-stripline", {}},
        {"as", {{"width", "0.00001"}}},
        {"as", {{"width", "0.1"}, {"er", "4.8"}, {"height", "0.01"}, {"thickness", "0.01"}}},
        {"as", {{"freq", "1GHz"}}},
        {"design-stripline", {}},
        {"ds", {{"z0", "75"}}},
        {"ds", {{"er", "2.2"}}},  // F10 on the dielectric thickness: its label at rest
        {"ds", {{"z0", "150"}}},
        {"ds", {{"z0", "0.0004"}}},
        {"ds", {{"height", "0.0004"}, {"freq", "1e15"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"korvat", c.subcommand, "--as-typed"};
        std::string trace = c.subcommand;
        for (const Given& g : c.given) {
            arguments.push_back("--" + g.option);
            arguments.push_back(g.text);
            trace += " --" + g.option + " " + g.text;
        }
        SCOPED_TRACE(trace);
        const CliOutcome outcome = runCli(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const Subcommand* subcommand = findSubcommand(c.subcommand);
        ASSERT_NE(subcommand, nullptr);
        const std::vector<std::string> screen = screenBlock(*subcommand, c.given);
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(subcommandBlock(outcome.lines()), screen);
    }
}

}  // namespace

}  // namespace korvat
