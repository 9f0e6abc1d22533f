#include "core/units.h"

#include "core/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace korvat {

namespace {

TEST(Units, ReadingsAndTheirErrors) {
    const struct {
        std::string_view text;
        UnitKind kind;
        double value;            // in inches, MHz or ohms; unused when error is given
        std::string_view typed;  // the text a screen field is given: its value is what it stores
        std::string_view error = {};
    } cases[] = {
        // The examples of the header.
        {"8mil", UnitKind::length, 0.008, ".008"},
        {"0.2 mm", UnitKind::length, 0.2 / 25.4, "7.8740157480315D-03"},
        {"1oz", UnitKind::conductorThickness, 1.37 / 1000, ".00137"},
        {"10GHz", UnitKind::frequency, 10000, "10000"},
        {"50 ohm", UnitKind::impedance, 50, "50"},
        // The default unit and no unit keep the number as written, for the field to read.
        {"0.0625", UnitKind::length, 0.0625, "0.0625"},
        {"1.6in", UnitKind::length, 1.6, "1.6"},
        {"  +2.5e-1 MHz ", UnitKind::frequency, 0.25, "+2.5e-1"},
        {"-5", UnitKind::length, -5, "-5"},
        {".5", UnitKind::plain, 0.5, ".5"},
        {"5.", UnitKind::plain, 5, "5."},
        // Every unit, in any case; 25.4 mm is exactly an inch.
        {"25.4mm", UnitKind::length, 1.0, "1"},
        {"2.54CM", UnitKind::length, 1.0, "1"},
        {"1000 Thou", UnitKind::length, 1.0, "1"},
        {"25400um", UnitKind::length, 1.0, "1"},
        {"25400\xc2\xb5m", UnitKind::length, 1.0, "1"},  // micro sign
        {"25400\xce\xbcm", UnitKind::length, 1.0, "1"},  // Greek mu
        {"25400\xe6m", UnitKind::length, 1.0, "1"},      // code page 437, as a screen field has it
        {"2 MIL", UnitKind::conductorThickness, 0.002, ".002"},
        {"0.5oz", UnitKind::conductorThickness, 0.5 * 1.37 / 1000, ".000685"},
        {"1500000hz", UnitKind::frequency, 1.5, "1.5"},
        {"250 kHz", UnitKind::frequency, 0.25, ".25"},
        {"2.4ghz", UnitKind::frequency, 2400, "2400"},
        {"100mhz", UnitKind::frequency, 100, "100"},
        {"75OHM", UnitKind::impedance, 75, "75"},
        {"5em", UnitKind::length, 0, "", "unknown unit 'em' (units: in, mil, thou, mm, um, \xc2\xb5m, cm)"},
        // Refused.
        {"", UnitKind::length, 0, "", "no value"},
        {"   ", UnitKind::frequency, 0, "", "no value"},
        {"mm", UnitKind::length, 0, "", "not a number"},
        {"abc", UnitKind::plain, 0, "", "not a number"},
        {"1,5", UnitKind::plain, 0, "", "takes no unit"},
        {"4.5 mm", UnitKind::plain, 0, "", "takes no unit"},
        {"1.2.3", UnitKind::length, 0, "", "unknown unit '.3' (units: in, mil, thou, mm, um, \xc2\xb5m, cm)"},
        {"8mul", UnitKind::length, 0, "", "unknown unit 'mul' (units: in, mil, thou, mm, um, \xc2\xb5m, cm)"},
        {"1oz", UnitKind::length, 0, "", "unknown unit 'oz' (units: in, mil, thou, mm, um, \xc2\xb5m, cm)"},
        {"3mHz", UnitKind::frequency, 0, "", "'mHz' is millihertz; write MHz for megahertz"},
        {"3 MHzz", UnitKind::frequency, 0, "", "unknown unit 'MHzz' (units: Hz, kHz, MHz, GHz)"},
        {"50 ohms", UnitKind::impedance, 0, "", "unknown unit 'ohms' (units: ohm)"},
        {"1e400", UnitKind::length, 0, "", "out of range"},
        {"1e400mm", UnitKind::length, 0, "", "out of range"},
        // Out of range once converted: past the largest double, or a nonzero value become 0.
        {"1e308GHz", UnitKind::frequency, 0, "", "out of range"},
        {"1e-323mil", UnitKind::length, 0, "", "out of range"},
        {"1e308mil", UnitKind::length, 1e305, "1D+305"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const QuantityReading reading = readQuantity(c.text, c.kind);
        if (!c.error.empty()) {
            EXPECT_FALSE(reading.ok);
            EXPECT_EQ(reading.error, c.error);
            continue;
        }
        ASSERT_TRUE(reading.ok) << reading.error;
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(screenValue(reading), textToNumber(c.typed));
    }
}

// A field converts a value with a unit and leaves every other text as the field reads it today.
TEST(Units, FieldTextWithAUnitIsConverted) {
    const struct {
        std::string_view typed;
        UnitKind kind;
        std::string_view read;
    } cases[] = {
        {"1.6mm", UnitKind::length, ".062992125984252"},
        {"1.6 mm ", UnitKind::length, ".062992125984252"},
        {"10GHz", UnitKind::frequency, "10000"},
        {"1oz", UnitKind::conductorThickness, ".00137"},
        {"8mil", UnitKind::length, ".008"},
        {"1.6", UnitKind::length, "1.6"},
        {" 1.6 in", UnitKind::length, " 1.6 in"},
        {"12abc", UnitKind::length, "12abc"},
        {"1 000mm", UnitKind::length, "1 000mm"},  // blanks inside a number: the old reading
        {"&H10mm", UnitKind::length, "&H10mm"},
        {"5%", UnitKind::frequency, "5%"},
        {"3mHz", UnitKind::frequency, "3mHz"},
        {"1oz", UnitKind::length, "1oz"},
        {"", UnitKind::length, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        EXPECT_EQ(withUnitConverted(c.typed, c.kind), c.read);
    }
}

// Found by the units fuzz target: the conversion itself may pass the largest double.
TEST(Units, AValueThatOverflowsInTheFieldsUnitIsRefused) {
    for (const auto& [text, kind] :
         {std::pair{"1e308GHz", UnitKind::frequency}, std::pair{"1.7e308oz", UnitKind::conductorThickness}}) {
        SCOPED_TRACE(text);
        const QuantityReading reading = readQuantity(text, kind);
        EXPECT_FALSE(reading.ok) << reading.value;
    }
}

}  // namespace

}  // namespace korvat
