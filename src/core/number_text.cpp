#include "core/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "core/trap.h"

namespace korvat {

namespace {

// ---------------------------------------------------------------- writing

// Adds one to the last of `count` digits, carrying leftwards. A carry out of the first digit
// leaves 1 and zeros, and the exponent grows by one.
void addOneToLast(char* digits, int count, int& exponent) {
    for (int i = count - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits[0] = '1';
    ++exponent;
}

// Whether the exact expansion of `magnitude` continues after its 16th significant digit with
// half a unit of that digit or more. Only called when 25 correctly rounded digits could not
// tell: a double has at most 767 significant digits, and with all of them the 17th decides.
bool exactRestIsHalfOrMore(double magnitude) {
    char text[800];
    std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 766);
    return text[17] >= '5';  // text is d.ddd...: the 17th digit stands at index 17
}

// The first 16 significant digits of a positive finite double, rounded half up from its exact
// value, and e, the number of digits in front of the point (value = 0.d1d2... times 10^e).
void sixteenDigits(double magnitude, char (&digits)[16], int& e) {
    // d.<24 digits>e<sign><2 or 3 digits>: digits 17 to 25 settle the rounding at digit 16
    // unless they read exactly 500000000, where the exact value may lie just below the half.
    char text[40];
    const char* end =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 24).ptr;
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, 15);
    int exponent = 0;
    std::from_chars(text + 28, end, exponent);
    e = (text[27] == '-' ? -exponent : exponent) + 1;

    const int rest = std::memcmp(text + 17, "500000000", 9);
    const bool roundUp = rest == 0 ? exactRestIsHalfOrMore(magnitude) : rest > 0;
    if (roundUp) addOneToLast(digits, 16, e);
}

// The significant digits (at most 15) and e of a positive finite double by the two roundings.
// Fast path: the shortest text that reads back as a normal double lies within half a binary
// unit of it, which is less than 1.12 units of the 16th digit; when that text has 15 digits or
// fewer, the 16-digit rounding lands within 2 units of it and the 15-digit rounding brings it
// back. A subnormal's binary unit is far coarser, so it always takes the exact way.
int fifteenDigits(double magnitude, char (&digits)[16], int& e) {
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
    const char* mark = std::find(static_cast<const char*>(text), end, 'e');
    const int n = mark == text + 1 ? 1 : static_cast<int>(mark - text) - 1;
    if (n <= 15 && magnitude >= DBL_MIN) {
        digits[0] = text[0];
        if (n > 1) std::memcpy(digits + 1, text + 2, static_cast<std::size_t>(n - 1));
        int exponent = 0;
        std::from_chars(mark + 2, end, exponent);
        e = (mark[1] == '-' ? -exponent : exponent) + 1;
        return n;
    }
    sixteenDigits(magnitude, digits, e);
    if (digits[15] >= '5') addOneToLast(digits, 15, e);
    int kept = 15;
    while (kept > 1 && digits[kept - 1] == '0') --kept;
    return kept;
}

// ---------------------------------------------------------------- reading

constexpr std::size_t readLimit = 128;
constexpr int usedDigits = 19;
constexpr int writtenExponentLimit = 32767;
constexpr int lowestPower = -346;
constexpr int highestPower = 314;

// Blanks before a number; inside a decimal number a carriage return is a blank too.
bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isInnerBlank(char c) { return isLeadingBlank(c) || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A value read, or the fault that reading it raises. An overflow carries the largest double of
// the number's sign, so that a caller that must show something can show that.
struct Reading {
    double value = 0.0;
    int fault = 0;
};

// How the number was written, for the type markers.
struct NumberShape {
    bool point = false;
    bool exponent = false;
    int fractionDigits = 0;
};

bool isTypeMarker(char c) { return c == '#' || c == '!' || c == '%' || c == '&' || c == '@'; }

bool markerFits(char marker, double value, const NumberShape& shape) {
    const bool whole = !shape.point && !shape.exponent;
    switch (marker) {
        case '%': return whole && value >= -32768.0 && value <= 32767.0;
        case '&': return whole && value >= -2147483648.0 && value <= 2147483647.0;
        case '@': return !shape.exponent && shape.fractionDigits <= 4;
        default: return true;  // '#' and '!'
    }
}

Reading checkMarker(char next, Reading reading, const NumberShape& shape) {
    if (isTypeMarker(next) && !markerFits(next, reading.value, shape)) return {0.0, fault::typeMismatch};
    return reading;
}

// The text that is read: up to a code 0, and of a long text only 128 characters after its
// leading blanks.
std::string_view readWindow(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (text.size() >= readLimit) {
        std::size_t first = 0;
        while (first < text.size() && isLeadingBlank(text[first])) ++first;
        text = text.substr(first, readLimit);
    }
    return text;
}

int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "&H1F", "&O17" or "&17", from just after the "&". Blanks end the number here.
Reading readBasedInteger(std::string_view text, std::size_t i) {
    int base = 8;
    if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
        base = 16;
        ++i;
    } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
        ++i;
    }
    std::uint64_t bits = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i]);
        if (digit < 0 || digit >= base) break;
        const std::uint64_t next =
            bits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (next > 0xFFFFFFFFu) break;
        bits = next;
    }
    // Two's complement: 16 bits while the pattern fits in them, else 32.
    const auto pattern = static_cast<double>(bits);
    double value = pattern;
    if (bits <= 0xFFFFu) {
        if (bits >= 0x8000u) value = pattern - 65536.0;
    } else if (bits >= 0x80000000u) {
        value = pattern - 4294967296.0;
    }
    const char next = i < text.size() ? text[i] : '\0';
    return checkMarker(next, {value, 0}, NumberShape{});
}

constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The nearest double of n times ten to the power p, n having at most 19 digits.
Reading scaledDecimal(std::uint64_t n, int p, bool negative) {
    // Without its trailing zeros n is often below 2^53 and p small: both factors are then exact
    // doubles and one multiplication or division rounds correctly.
    std::uint64_t m = n;
    int q = p;
    while (m % 10 == 0) {
        m /= 10;
        ++q;
    }
    if (m <= (std::uint64_t{1} << 53) && q >= -22 && q <= 22) {
        const auto mantissa = static_cast<double>(m);
        const double value = q >= 0 ? mantissa * exactPowers[q] : mantissa / exactPowers[-q];
        return {negative ? -value : value, 0};
    }
    char buffer[40];
    char* end = std::to_chars(buffer, buffer + 24, n).ptr;  // at most 20 digits
    *end++ = 'e';
    end = std::to_chars(end, buffer + sizeof buffer, p).ptr;
    double value = 0.0;
    if (std::from_chars(buffer, end, value).ec == std::errc::result_out_of_range) {
        // Out of range is either past the largest double or below half the smallest one.
        if (p > 0) return {negative ? -DBL_MAX : DBL_MAX, fault::overflow};
        return {0.0, 0};
    }
    return {negative ? -value : value, 0};
}

// A decimal number from position i: sign, digits with one point, exponent, type marker, with
// blanks ignored throughout.
Reading readDecimal(std::string_view text, std::size_t i) {
    const auto peek = [&] {
        while (i < text.size() && isInnerBlank(text[i])) ++i;
        return i < text.size() ? text[i] : '\0';
    };
    bool negative = false;
    char c = peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++i;
    }

    NumberShape shape;
    std::uint64_t n = 0;
    int used = 0;
    int q = 0;  // digits from the first significant one up to the point
    bool significant = false;
    for (;; ++i) {
        c = peek();
        if (c == '.' && !shape.point) {
            shape.point = true;
            continue;
        }
        if (!isDigit(c)) break;
        if (shape.point) ++shape.fractionDigits;
        if (!significant && c == '0') {
            if (shape.point) --q;
            continue;
        }
        significant = true;
        if (!shape.point) ++q;
        if (used < usedDigits) {  // later digits are dropped, not rounded
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
            ++used;
        }
    }

    int written = 0;
    bool negativeExponent = false;
    c = peek();
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        shape.exponent = true;
        ++i;
        c = peek();
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            ++i;
        }
        for (; isDigit(c = peek()); ++i) written = std::min(written * 10 + (c - '0'), writtenExponentLimit);
    }

    Reading reading;
    if (n != 0) {
        // The used digits padded to 19 are n times 10^(19 - used); the padding goes into the power.
        const int p =
            std::clamp((negativeExponent ? -written : written) + q - usedDigits, lowestPower, highestPower);
        reading = scaledDecimal(n, p + (usedDigits - used), negative);
        if (reading.fault != 0) return reading;
    }
    return checkMarker(peek(), reading, shape);
}

Reading readNumber(std::string_view text) {
    text = readWindow(text);
    std::size_t i = 0;
    while (i < text.size() && isLeadingBlank(text[i])) ++i;
    if (i < text.size() && text[i] == '&') return readBasedInteger(text, i + 1);
    return readDecimal(text, i);
}

// ---------------------------------------------------------------- display rounding

// value times ten to the power `power` as the nearest double, from the exact expansion of value.
double exactTimesPowerOfTen(double value, long long power) {
    if (value == 0.0) return 0.0;
    // Beyond a thousand every nonzero double overflows or vanishes.
    power = std::clamp(power, -1000LL, 1000LL);
    char text[820];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 766).ptr;
    char* mark = std::find(text, end, 'e');
    int exponent = 0;
    std::from_chars(mark + 1 + (mark[1] == '+'), end, exponent);
    end = std::to_chars(mark + 1, text + sizeof text, exponent + power).ptr;
    double result = 0.0;
    if (std::from_chars(text, end, result).ec == std::errc::result_out_of_range) {
        return power > 0 ? HUGE_VAL : 0.0;
    }
    return result;
}

// value times ten to the power `power`, as the nearest double; overflow raises fault 6. Powers
// up to 22 are exact doubles, so one multiplication or division rounds correctly.
double timesPowerOfTen(double value, long long power) {
    double result = 0.0;
    if (power >= 0 && power <= 22) {
        result = value * exactPowers[power];
    } else if (power < 0 && power >= -22) {
        result = value / exactPowers[-power];
    } else {
        result = exactTimesPowerOfTen(value, power);
    }
    return checkedResult(result);
}

std::string strippedOfBlanks(std::string_view text) {
    const auto blank = [](char c) { return isInnerBlank(c); };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last =
        std::find_if_not(text.rbegin(), std::string_view::reverse_iterator(first), blank).base();
    return std::string(first, last);
}

}  // namespace

std::string numberToText(double value) {
    if (value == 0.0) return " 0";
    char digits[16];
    int e = 0;
    const int n = fifteenDigits(std::fabs(value), digits, e);

    // At most a sign, a point, 14 zeros and 15 digits.
    char text[40];
    char* out = text;
    *out++ = value < 0 ? '-' : ' ';
    const auto put = [&out](const char* from, int count) {
        std::memcpy(out, from, static_cast<std::size_t>(count));
        out += count;
    };
    const auto zeros = [&out](int count) {
        std::memset(out, '0', static_cast<std::size_t>(count));
        out += count;
    };
    if (e <= 15 && n - e <= 15) {
        if (e <= 0) {
            *out++ = '.';
            zeros(-e);
            put(digits, n);
        } else if (e < n) {
            put(digits, e);
            *out++ = '.';
            put(digits + e, n - e);
        } else {
            put(digits, n);
            zeros(e - n);
        }
    } else {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = '.';
            put(digits + 1, n - 1);
        }
        const int exponent = e - 1;
        *out++ = 'D';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) *out++ = '0';
        out = std::to_chars(out, text + sizeof text, magnitude).ptr;
    }
    return std::string(text, out);
}

double textToNumber(std::string_view text) {
    const Reading reading = readNumber(text);
    if (reading.fault != 0) raiseFault(reading.fault);
    return reading.value;
}

namespace {

// The display rounding of a value read from a text (or given as it is, with no fault): every step
// of roundForDisplay after the reading, so that a text and the value it reads as round alike.
int roundReading(const Reading& full, int decimals, std::string& text) {
    Trap trap;

    double x = 0.0;
    trap.step([&] {
        if (full.fault != 0) raiseFault(full.fault);
        x = timesPowerOfTen(std::fabs(full.value), decimals);
    });

    double k = std::floor(x);
    if (x - k > 0.5) k += 1.0;  // exactly one half stays down

    double r = 0.0;
    trap.step([&] { r = timesPowerOfTen(k, -static_cast<long long>(decimals)); });

    text = strippedOfBlanks(numberToText(r));

    if (text.find('D') == std::string::npos) {
        const std::size_t point = text.find('.');
        if (point != std::string::npos) {
            const long long keep = static_cast<long long>(point) + 1 + decimals;
            text.resize(static_cast<std::size_t>(std::clamp(keep, 0LL, static_cast<long long>(text.size()))));
        }
    }

    // Nothing shown as zero. A copy too large to read still is not zero: it shows as the largest
    // double, which is the text numberToText gives every value of that band, and the failure is
    // recorded all the same.
    trap.step([&] {
        if (textToNumber(text) != 0.0) return;
        if (full.fault == fault::typeMismatch) raiseFault(full.fault);
        if (full.value != 0.0) text = strippedOfBlanks(numberToText(full.value));
        if (full.fault != 0) raiseFault(full.fault);
    });

    trap.step([&] {
        if (text.find('D') != std::string::npos) return;
        const double shown = textToNumber(text);
        if (shown > 0.0 && shown < 1.0) text.insert(0, 1, '0');
    });
    return trap.fault();
}

}  // namespace

int roundForDisplay(std::string& text, int decimals) {
    const Reading full = readNumber(text);
    return roundReading(full, decimals, text);
}

std::string displayText(double value, int decimals) {
    std::string text = numberToText(value);
    roundForDisplay(text, decimals);
    return text;
}

std::string enteredValueText(double value, int decimals) {
    std::string text;
    roundReading({value, 0}, decimals, text);
    return text;
}

std::string numberToPlainText(double value) {
    std::string text = numberToText(value);
    if (text.front() == ' ') text.erase(0, 1);
    return text;
}

}  // namespace korvat
