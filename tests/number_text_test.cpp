/*
 * Pins down how doubles are written as text, read back from typed text and rounded for display.
 * Tables of exact examples come first for each of the three operations; property tests then run
 * them over a large fixed-seed sample. Reading reports errors by throwing a RuntimeFault, whereas
 * display rounding returns a fault code and still leaves a text to show. The expected digits in
 * the property tests come from an independent calculation on the exact decimal expansion, so the
 * writer is not checked against itself.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/trap.h"

namespace korvat {

namespace {

struct WriteCase {
    double value;
    const char* text;
};

// The trace prints the value in hexadecimal floating point, which identifies the exact double even
// when two neighbours share the same decimal text.
void expectWritten(const std::vector<WriteCase>& cases) {
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
        EXPECT_EQ(numberToText(c.value), c.text);
    }
}

TEST(NumberTextWrite, Examples) {
    // The choice between plain and exponent form depends on the places needed, not on size alone.
    // 1e-15 needs 15 decimals and stays plain; 1.5e-15 needs 16 and takes an exponent. 1e15 - 0.1
    // rounds up to 1e15, which has 16 digits, so it takes one as well.
    expectWritten({
        {7, " 7"},
        {120, " 120"},
        {-3.5, "-3.5"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {1.0 / 3.0, " .333333333333333"},
        {2.0 / 3.0, " .666666666666667"},
        {0.1 + 0.2, " .3"},
        {std::nextafter(1.0, 0.0), " 1"},
        {1e-5, " .00001"},
        {1.23456e-5, " .0000123456"},
        {1.2345678901234e-5, " 1.2345678901234D-05"},
        {static_cast<double>(0.009f), " 8.99999961256981D-03"},
        {1e-15, " .000000000000001"},
        {1.5e-15, " 1.5D-15"},
        {1e-16, " 1D-16"},
        {1e14, " 100000000000000"},
        {1e15 - 1, " 999999999999999"},
        {1e15 - 0.1, " 1D+15"},
        {1e15, " 1D+15"},
        {1.23456789012345678e17, " 1.23456789012346D+17"},
        {1e100, " 1D+100"},
        {DBL_MAX, " 1.79769313486232D+308"},
    });
}

TEST(NumberTextWrite, ZeroOfEitherSignHasABlankSign) { expectWritten({{0.0, " 0"}, {-0.0, " 0"}}); }

TEST(NumberTextWrite, ExponentHasItsSignAndAtLeastTwoDigits) {
    // Three-digit exponents are written in full, and shorter ones are padded to two digits, as in
    // D-09. The smallest subnormal still shows 15 digits although it holds a single significant
    // bit.
    expectWritten({
        {1e-100, " 1D-100"},
        {-1.2345678e-9, "-1.2345678D-09"},
        {-1e16, "-1D+16"},
        {1.5e-300, " 1.5D-300"},
        {std::numeric_limits<double>::denorm_min(), " 4.94065645841247D-324"},
        {-DBL_MAX, "-1.79769313486232D+308"},
    });
}

TEST(NumberTextWrite, FixedWhileFifteenDigitsFitOnEachSideOfThePoint) {
    // Leading zeros after the point count towards the fifteen. 1.25e-13 is twelve zeros and 125,
    // exactly 15 places; 1.25e-14 needs one more and switches to the exponent form.
    expectWritten({
        {123456789012345.0, " 123456789012345"},
        {12345678901234.5, " 12345678901234.5"},
        {0.123456789012345, " .123456789012345"},
        {0.0123456789012345, " 1.23456789012345D-02"},
        {1.25e-14, " 1.25D-14"},
        {1.25e-13, " .000000000000125"},
        {-99.5, "-99.5"},
    });
}

// Sixteen digits rounded half up from the exact value, then fifteen: a carry at the 16th digit can
// reach the 15th. Each value below would come out one lower at its 15th digit by any single rounding.
TEST(NumberTextWrite, RoundsToSixteenDigitsThenToFifteen) {
    // In the first row a single rounding to 15 digits would look at ...45|49 and stay at ...45.
    // Going through 16 digits gives ...455 first, whose last 5 then rounds up to ...46.
    expectWritten({
        {1.2345678901234549, " 1.23456789012346"},        // 16 digits ...455, then ...46
        {1234567890123454.5, " 1.23456789012346D+15"},    // exactly half at the 17th digit rounds up
        {0.007813587632088575, " 7.81358763208858D-03"},  // ...574|50000000000045: just above half
    });
}

// The decision needs the exact value. A scratch text of 25 digits already shows a false half,
// which would lift the 16th digit from 4 to 5 and then the 15th from 8 to 9.
TEST(NumberTextWrite, RestJustBelowHalfIsNotRoundedUp) {
    // Exactly 0.00097696446264016844999999999998863...: 25 digits would show ...4|500000000.
    expectWritten({{0.0009769644626401684, " 9.76964462640168D-04"}});
}

TEST(NumberTextWrite, CarryOutOfTheFirstDigitRaisesTheExponent) {
    // The carry happens before the form is chosen: the double just below 10 becomes 10 and is
    // written plain, and 9.999999999999999e99 moves on to exponent 100.
    expectWritten({
        {std::nextafter(10.0, 0.0), " 10"},
        {std::nextafter(100.0, 0.0), " 100"},
        {9.99999999999999e99, " 9.99999999999999D+99"},
        {9.999999999999999e99, " 1D+100"},
        {-std::nextafter(1e-5, 0.0), "-.00001"},
    });
}

struct ReadCase {
    std::string text;
    double value;
};

void expectRead(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        const double value = textToNumber(c.text);
        EXPECT_EQ(value, c.value);
        // 0.0 and -0.0 compare equal, so the sign bit is checked separately; without it, a text
        // such as -0 could give minus zero unnoticed.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
}

TEST(NumberTextRead, Examples) {
    expectRead({
        {"", 0.0},
        {"  3.25", 3.25},
        {"+.5", 0.5},
        {"-1.5e2", -150.0},
        {"2.5D-3", 0.0025},
        {"abc", 0.0},
        {"&H1F", 31.0},
        {"&17", 15.0},
        {"12%", 12.0},
    });
}

TEST(NumberTextRead, BlanksAreIgnoredInsideADecimalNumber) {
    // Blanks, tabs and line ends are skipped even between digits or inside the exponent, so "1 . 5
    // e 2" is 1.5e2.
    expectRead({
        {"1 000", 1000.0},
        {"- 5", -5.0},
        {"1 . 5 e 2", 150.0},
        {"\t\n 42", 42.0},
        {"\t1\r\n2", 12.0},
        {" 7 ", 7.0},
    });
}

TEST(NumberTextRead, StopsQuietlyAtTheFirstCharacterThatDoesNotFit) {
    // Reading keeps what it has so far and raises no fault. An exponent letter without digits is
    // dropped, so 5e+ is 5, and 3e2.5 ends at the second point as 300. A second sign ends the
    // number before any digit, which gives 0.
    expectRead({
        {"12abc", 12.0},
        {"1,5", 1.0},
        {"1.2.3", 1.2},
        {"5E", 5.0},
        {"5e+", 5.0},
        {"5Ex", 5.0},
        {"2.5d-3", 0.0025},
        {"1E+2", 100.0},
        {"+-5", 0.0},
        {"1.5$", 1.5},
        {"3e2.5", 300.0},
    });
}

TEST(NumberTextRead, AllZeroDigitsGivePlusZero) {
    // Zero digits settle the result before the exponent matters, so 0e99999999 is no overflow, and
    // a minus sign is discarded.
    expectRead({
        {"-0", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"E5", 0.0},
        {"-0.000e-5", 0.0},
        {"0e99999999", 0.0},
        {"   ", 0.0},
    });
}

TEST(NumberTextRead, HexadecimalAndOctalIntegers) {
    // Results up to 16 bits are read as signed 16-bit integers, larger ones as signed 32-bit.
    // &H8000 is 32768 - 65536 = -32768, while &H10000 is simply 65536. A digit that would pass 32
    // bits ends the number: &H100000000 keeps 10000000 in hexadecimal, which is 268435456.
    expectRead({
        {"&h1f", 31.0},
        {"&O17", 15.0},
        {"&o17", 15.0},
        {"&H7FFF", 32767.0},
        {"&H8000", -32768.0},
        {"&HFFFF", -1.0},
        {"&H10000", 65536.0},
        {"&H7FFFFFFF", 2147483647.0},
        {"&H80000000", -2147483648.0},
        {"&HFFFFFFFF", -1.0},
        {"&H100000000", 268435456.0},  // the ninth digit would pass 32 bits
        {"&177777", -1.0},
        {"&H", 0.0},
        {"&", 0.0},
        {"&8", 0.0},
        {"&H 1F", 0.0},  // no blanks in this form
        {"&H1G", 1.0},
        {"  &HA", 10.0},
    });
}

TEST(NumberTextRead, UsesNineteenDigitsAndDropsTheRestUnrounded) {
    // Leading zeros are not counted among the nineteen, and dropped digits before the point still
    // count for the scale: 23 digits become the first 19 times 10^4, or 1.234567890123456789e22.
    expectRead({
        // The 20th digit would carry the value past the half-way point to the next double.
        {"1.0000000000000001119", 1.0},
        {"12345678901234567899999", 1.234567890123456789e22},
        {"0.0001234567890123456789999", 1.234567890123456789e-4},
        {"000000000000000000000000042", 42.0},
    });
}

TEST(NumberTextRead, ReadsOneHundredTwentyEightCharactersAfterLeadingBlanks) {
    // The second row has 131 characters, of which 128 are used: a 1 and 127 zeros, or 1e127. In
    // the third the limit falls just before the exponent, so e-127 is ignored. The last literal is
    // split because \034 would be read as a single octal escape; the embedded null ends the
    // number.
    expectRead({
        {std::string(200, ' ') + "7", 7.0},
        {"1" + std::string(130, '0'), 1e127},
        {"5" + std::string(127, '0') + "e-127", 5e127},
        {std::string("12\0"
                     "34",
                     5),
         12.0},
    });
}

TEST(NumberTextRead, TinyMagnitudesGiveSubnormalsOrZero) {
    // Underflow is not a fault, however long the exponent. 2e-324 is below half of the smallest
    // subnormal and rounds to zero.
    expectRead({
        {"4.94065645841247D-324", std::numeric_limits<double>::denorm_min()},
        {"1e-310", 1e-310},
        {"-1e-310", -1e-310},
        {"2e-324", 0.0},
        {"1e-400", 0.0},
        {"1e-99999999999999999999", 0.0},
    });
}

TEST(NumberTextRead, LargestDoubles) {
    // The second row, ending in 807, still rounds down to the largest double. The same digits
    // ending in 808 pass the half-way point and are an overflow in the fault table.
    expectRead({
        {"1.7976931348623157e308", DBL_MAX},
        {"1.797693134862315807e308", DBL_MAX},  // just below the largest double plus half a unit
        {"-1.7976931348623157D+308", -DBL_MAX},
    });
}

TEST(NumberTextRead, TypeMarkersThatFit) {
    // A marker limits the value without changing it: % takes the 16-bit range, & the 32-bit range
    // and @ up to four decimals. In 12&H5 the & follows a number, so it is a marker and not the
    // start of a hexadecimal one.
    expectRead({
        {"-32768%", -32768.0},
        {"32767%", 32767.0},
        {"2147483647&", 2147483647.0},
        {"-2147483648&", -2147483648.0},
        {"1.5#", 1.5},
        {"1e3!", 1000.0},
        {"1.2345@", 1.2345},
        {"12 %", 12.0},
        {"&HFFFF%", -1.0},
        {"12&H5", 12.0},
    });
}

struct FaultCase {
    std::string text;
    int code;
};

TEST(NumberTextRead, FailsOnOverflowAndOnMarkersThatDoNotFit) {
    // 1.79769313486232D+308 is the text written for the largest double; its fifteenth digit was
    // rounded up, so it no longer fits when read. 1e400% shows that overflow is reported ahead of
    // the marker. 1e2% fails although 100 would fit, since an exponent does not go with that
    // marker.
    const std::vector<FaultCase> cases = {
        {"1e400", fault::overflow},
        {"-1e400", fault::overflow},
        {"1.79769313486232D+308", fault::overflow},
        {"1.797693134862315808e308", fault::overflow},
        {"1e99999999999999999999", fault::overflow},
        {"1e400%", fault::overflow},
        {"1.5%", fault::typeMismatch},
        {"32768%", fault::typeMismatch},
        {"-32769%", fault::typeMismatch},
        {"1e2%", fault::typeMismatch},
        {"2147483648&", fault::typeMismatch},
        {"1.5&", fault::typeMismatch},
        {"1.23456@", fault::typeMismatch},
        {"1e2@", fault::typeMismatch},
        {"&H10000%", fault::typeMismatch},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        try {
            textToNumber(c.text);
            // Reached only if the call returns normally. It does not end the loop, so the
            // remaining texts are still tried.
            ADD_FAILURE() << "no fault";
        } catch (const RuntimeFault& f) {
            EXPECT_EQ(f.code, c.code);
        }
    }
}

struct RoundCase {
    std::string text;
    int decimals;
    const char* shown;
};

void expectShown(const std::vector<RoundCase>& cases) {
    for (const RoundCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\", decimals " + std::to_string(c.decimals));
        // roundForDisplay replaces its text in place, so it works on a copy and the table row
        // stays as the input.
        std::string text = c.text;
        EXPECT_EQ(roundForDisplay(text, c.decimals), 0);
        EXPECT_EQ(text, c.shown);
    }
}

TEST(NumberTextRound, Examples) {
    // A rounded result loses its sign and gains a zero before the point, so -3.14159 becomes
    // 3.142. 0.00005 at four decimals is exactly half a unit, rounds down to zero and is therefore
    // shown in full.
    expectShown({
        {numberToText(50.1234567), 3, "50.123"},
        {numberToText(50.1236), 3, "50.124"},
        {numberToText(50.1235), 3, "50.123"},
        {numberToText(49.99995), 4, "49.9999"},
        {numberToText(1.99999), 4, "2"},
        {numberToText(0.99999), 4, "1"},
        {numberToText(0.123456), 4, "0.1235"},
        {numberToText(0.0254), 4, "0.0254"},
        {numberToText(2.54), 5, "2.54"},
        {numberToText(-3.14159), 3, "3.142"},
        {numberToText(0), 4, "0"},
        {numberToText(0.00006), 4, "0.0001"},
        {numberToText(0.00005), 4, "0.00005"},
        {numberToText(1e-5), 3, "0.00001"},
        {numberToText(1.23456e-5), 3, "0.0000123456"},
        {numberToText(-1e-5), 3, "-.00001"},
        {numberToText(1e-20), 4, "1D-20"},
        {numberToText(1e20), 4, "1D+20"},
        {numberToText(1.5e20), 4, "1.5D+20"},
    });
}

TEST(NumberTextRound, TypedTexts) {
    // Typed text goes through the same reading rules: blanks vanish, unreadable text counts as 0,
    // and &HFFFF is -1, shown without its sign.
    expectShown({
        {"1e-4", 4, "0.0001"},
        {"-5", 4, "5"},
        {"abc", 4, "0"},
        {"", 4, "0"},
        {"  0.05  ", 4, "0.05"},
        {"1 000", 3, "1000"},
        {"&HFFFF", 4, "1"},
    });
}

TEST(NumberTextRound, ExactlyHalfStaysDownAnyMoreGoesUp) {
    // Neither half-up nor half-to-even: 2.5 gives 2 and 3.5 gives 3. For .000051 at four decimals
    // the scaled value is 0.51, which is past half and gives 0.0001.
    expectShown({
        {" 2.5", 0, "2"},
        {" 3.5", 0, "3"},
        {" 3.50001", 0, "4"},
        {" 50123.5", 0, "50123"},
        {" .000051", 4, "0.0001"},
    });
}

TEST(NumberTextRound, NonzeroValueThatRoundsToZeroIsShownInFull) {
    // The full form keeps the sign that a rounded result drops. A positive plain value still gets
    // its leading zero, but -.00004 stays without one.
    expectShown({
        {numberToText(0.0000499), 4, "0.0000499"},
        {numberToText(-0.00004), 4, "-.00004"},
        {numberToText(1.2345678901234e-5), 4, "1.2345678901234D-05"},
        {numberToText(std::numeric_limits<double>::denorm_min()), 5, "4.94065645841247D-324"},
        {"-1e-300", 5, "-1D-300"},
    });
}

TEST(NumberTextRound, LargeValuesAreShownWholeWithoutACut) {
    // Writing the number has already limited it to 15 digits, so the first row has three decimals
    // left and rounding to four changes nothing.
    expectShown({
        {numberToText(123456789012.3456), 4, "123456789012.346"},
        {numberToText(999999999999999.0), 3, "999999999999999"},
        {numberToText(-1.5e300), 5, "1.5D+300"},
    });
}

TEST(NumberTextRound, ScaleOverflowShowsTheFullValueAndRecordsFault6) {
    // 1.7e308 times 10^4 does not fit a double, so there is no rounded value and the written form
    // is shown with its sign. The fault code is returned in addition to the text, not in place of
    // it.
    const std::vector<RoundCase> cases = {
        {numberToText(1.7e308), 4, "1.7D+308"},
        {numberToText(-1.7e308), 4, "-1.7D+308"},
        // Too large to read back: still not shown as zero, but as the largest double.
        {numberToText(DBL_MAX), 4, "1.79769313486232D+308"},
        {"-1e400", 3, "-1.79769313486232D+308"},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        std::string text = c.text;
        EXPECT_EQ(roundForDisplay(text, c.decimals), fault::overflow);
        EXPECT_EQ(text, c.shown);
    }
}

TEST(NumberTextRound, TypeMismatchIsRecordedAndShowsZero) {
    // The 1.5 in front of the marker is not kept: after a mismatch the value counts as 0.
    std::string text = "1.5%";
    EXPECT_EQ(roundForDisplay(text, 4), fault::typeMismatch);
    EXPECT_EQ(text, "0");
}

// Counts from the first nonzero digit and leaves the exponent out. Zeros at the end do count, so
// 100000000000000 has 15 and .00001 has 1.
int significantDigits(const std::string& text) {
    const std::string mantissa = text.substr(0, text.find('D'));
    int count = 0;
    bool leading = true;
    for (char c : mantissa) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++count;
    }
    return count;
}

// Doubles of every magnitude from random bit patterns, subnormals included; ordinary values of
// the sizes the screens show; and decimals of up to 15 digits, as typed, at every magnitude.
const std::vector<double>& sampleValues() {
    // Built on the first call and shared by the property tests afterwards.
    static const std::vector<double> values = [] {
        // The fixed seed makes a failure repeatable. The standard fixes this engine's output but
        // not that of the distributions below, so those parts of the sample can differ between
        // standard libraries.
        std::mt19937_64 random(20240607);
        std::vector<double> sample;
        while (sample.size() < 100000) {
            const double value = std::bit_cast<double>(random());
            // Random bit patterns also produce infinities and NaN, which have no number text.
            if (std::isfinite(value)) sample.push_back(value);
        }
        std::uniform_real_distribution<double> ordinary(-2000.0, 2000.0);
        while (sample.size() < 160000) sample.push_back(ordinary(random));
        std::uniform_int_distribution<long long> mantissa(1, 999999999999999);
        std::uniform_int_distribution<int> exponent(-330, 300);
        while (sample.size() < 200000) {
            const std::string typed =
                std::to_string(mantissa(random)) + "e" + std::to_string(exponent(random));
            double value = 0.0;
            std::from_chars(typed.data(), typed.data() + typed.size(), value);
            // from_chars leaves the value alone when the number is out of range, so 0 here means
            // an exponent too large or too small for a double. Such texts are skipped and the loop
            // draws again.
            if (value != 0.0) sample.push_back(value);
        }
        return sample;
    }();
    return values;
}

// The significant digits and e (value = 0.digits times 10^e) that a number text shows.
std::pair<std::string, int> shownDigits(const std::string& text) {
    const std::size_t mark = text.find('D');
    // Position 0 holds the sign or blank, so the mantissa starts at 1 and runs for mark - 1
    // characters.
    std::string mantissa = text.substr(1, mark == std::string::npos ? std::string::npos : mark - 1);
    const std::size_t point = mantissa.find('.');
    int e = 0;
    if (mark != std::string::npos) {
        // One more than the written exponent, because the point moves in front of the first digit:
        // 1.5D-15 is 0.15 times 10^-14.
        e = std::stoi(text.substr(mark + 1)) + 1;
    } else {
        e = static_cast<int>(point == std::string::npos ? mantissa.size() : point);
    }
    if (point != std::string::npos) mantissa.erase(point, 1);
    while (mantissa.size() > 1 && mantissa.front() == '0') {
        mantissa.erase(0, 1);
        // Zeros after the point lower e. For .00001 it starts at 0 and drops by one for each of
        // four zeros, which gives the digit 1 and e = -4.
        if (mark == std::string::npos && e <= 0) --e;
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    return {mantissa, e};
}

// Rounds the digit string to `count` digits, half up by the next digit, carrying into e.
void roundDigits(std::string& digits, std::size_t count, int& e) {
    // Reads the digit after the last one kept, so the string must be longer than count.
    const bool up = digits[count] >= '5';
    digits.resize(count);
    if (!up) return;
    std::size_t i = count;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
        // Nines throughout have become zeros. A 1 goes in front and the last zero is dropped to
        // keep the length: 9995 to three digits becomes 100 with e one higher.
        digits.insert(0, 1, '1');
        digits.pop_back();
        ++e;
    } else {
        ++digits[i - 1];
    }
}

// The two roundings done on the whole exact expansion (a double has at most 767 digits).
std::pair<std::string, int> exactTwoStepDigits(double value) {
    // Room for the longest result: one digit, the point, 766 decimals and an exponent such as
    // e-324 come to 773 characters.
    char text[800];
    const char* end =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 766).ptr;
    const std::string_view written(text, static_cast<std::size_t>(end - text));
    const std::size_t mark = written.find('e');
    // Joins the digit before the point to those after it; to_chars writes exactly one in front in
    // this format.
    std::string digits = std::string(1, text[0]) + std::string(written.substr(2, mark - 2));
    int e = std::stoi(std::string(written.substr(mark + 1))) + 1;
    // The order matters: the second rounding has to see the 16th digit after the first has carried
    // into it.
    roundDigits(digits, 16, e);
    digits.push_back('0');
    roundDigits(digits, 15, e);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, e};
}

TEST(NumberTextProperty, DigitsAreTheTwoRoundingsOfTheExactValue) {
    for (double value : sampleValues()) {
        // Zero has no first significant digit for the expansion to start from; its text is covered
        // by an example.
        if (value == 0.0) continue;
        ASSERT_EQ(shownDigits(numberToText(value)), exactTwoStepDigits(value)) << numberToText(value);
    }
}

TEST(NumberTextProperty, FifteenDigitsAtMostAndTheTextReadsBackToTheSameText) {
    for (double value : sampleValues()) {
        const std::string text = numberToText(value);
        ASSERT_LE(significantDigits(text), 15) << text;
        // Minus zero is not below 0, so it is expected to start with a blank.
        ASSERT_EQ(text[0], value < 0 ? '-' : ' ') << text;
        // The texts are compared, not the values: fifteen digits do not identify every double, but
        // writing the value read back must change nothing.
        ASSERT_EQ(numberToText(textToNumber(text)), text);
    }
}

TEST(NumberTextProperty, DisplayNeverShowsANonzeroValueAsZero) {
    for (double value : sampleValues()) {
        if (value == 0.0) continue;
        for (int decimals : {3, 4, 5}) {
            std::string text = numberToText(value);
            (void)roundForDisplay(text, decimals);
            // An assertion that stops at the first failure, since the loop makes up to 600000
            // checks.
            ASSERT_NE(textToNumber(text), 0.0) << numberToText(value) << " shown as " << text;
        }
    }
}

TEST(NumberTextProperty, DisplayIsWithinHalfAUnitOfTheLastDecimal) {
    for (double value : sampleValues()) {
        const double magnitude = std::fabs(value);
        // From 1e-3 upwards even three decimals leave a nonzero result, so the text is rounded and
        // unsigned, and can be compared with the magnitude.
        if (magnitude < 1e-3 || magnitude > 1e9) continue;
        for (int decimals : {3, 4, 5}) {
            std::string text = numberToText(value);
            (void)roundForDisplay(text, decimals);
            const double halfUnit = 0.5 * std::pow(10.0, -decimals);
            // The two small allowances cover the fifteen-digit text that is rounded in place of
            // the exact value, and the inexact arithmetic of this check. For -3.14159 at three
            // decimals, 3.142 is off by 0.00041, within 0.0005.
            ASSERT_LE(std::fabs(textToNumber(text) - magnitude), halfUnit * (1 + 1e-6) + magnitude * 1e-15)
                << numberToText(value) << " shown as " << text;
        }
    }
}

}  // namespace

}  // namespace korvat
