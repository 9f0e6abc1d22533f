#include "core/units.h"

#include <charconv>
#include <cmath>
#include <span>
#include <system_error>

#include "core/number_text.h"
#include "core/shared_values.h"

namespace korvat {

namespace {

// value in the field's unit = number * multiplier / divisor; dividing by 25.4 or 1000 rather
// than multiplying by the inverse gives the nearest double (25.4 mm is exactly 1 inch).
struct Unit {
    std::string_view name;  // lower case; the spellings of µ are listed as they arrive
    double multiplier;
    double divisor = 1.0;
};

constexpr double um = micrometresPerInch;
constexpr Unit lengthUnits[] = {
    {"in", 1.0},
    {"mil", 1.0, milsPerInch},
    {"thou", 1.0, milsPerInch},
    {"mm", 1.0, millimetresPerInch},
    {"um", 1.0, um},
    {"\xc2\xb5m", 1.0, um},  // µ, micro sign
    {"\xce\xbcm", 1.0, um},  // μ, Greek mu
    {"\xe6m", 1.0, um},      // µ as code page 437 has it, typed into a screen's field
    {"cm", 1.0, centimetresPerInch},
};
constexpr Unit conductorUnits[] = {
    {"in", 1.0},
    {"mil", 1.0, milsPerInch},
    {"thou", 1.0, milsPerInch},
    {"mm", 1.0, millimetresPerInch},
    {"um", 1.0, um},
    {"\xc2\xb5m", 1.0, um},
    {"\xce\xbcm", 1.0, um},
    {"\xe6m", 1.0, um},
    {"cm", 1.0, centimetresPerInch},
    {"oz", 1.37, milsPerInch},  // copper weight: 1 oz/ft² is 1.37 mil thick
};
constexpr Unit frequencyUnits[] = {{"hz", 1.0, 1e6}, {"khz", 1.0, 1e3}, {"mhz", 1.0}, {"ghz", 1e3}};
constexpr Unit impedanceUnits[] = {{"ohm", 1.0}};

std::span<const Unit> unitTable(UnitKind kind) {
    switch (kind) {
        case UnitKind::plain: return {};
        case UnitKind::length: return lengthUnits;
        case UnitKind::conductorThickness: return conductorUnits;
        case UnitKind::frequency: return frequencyUnits;
        case UnitKind::impedance: return impedanceUnits;
    }
    return {};
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number at the start of `text`, 0 when there is none.
std::size_t numberLength(std::string_view text) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) return 0;
    const std::size_t beforeExponent = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) i = beforeExponent;  // "5em" is 5 and the unit "em"
    }
    return i;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // ASCII only: the locale must not touch the bytes of µ.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

QuantityReading failed(std::string error) {
    QuantityReading reading;
    reading.error = std::move(error);
    return reading;
}

}  // namespace

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view unitsOf(UnitKind kind) {
    switch (kind) {
        case UnitKind::plain: return "none";
        case UnitKind::length: return "in, mil, thou, mm, um, \xc2\xb5m, cm";
        case UnitKind::conductorThickness: return "in, mil, thou, mm, um, \xc2\xb5m, cm, oz";
        case UnitKind::frequency: return "Hz, kHz, MHz, GHz";
        case UnitKind::impedance: return "ohm";
    }
    return "none";
}

QuantityReading readQuantity(std::string_view text, UnitKind kind) {
    text = trimmedBlanks(text);
    if (text.empty()) return failed("no value");
    const std::size_t length = numberLength(text);
    if (length == 0) return failed("not a number");
    const std::string_view number = text.substr(0, length);
    const std::string_view unitText = trimmedBlanks(text.substr(length));

    std::string_view digits = number;
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size()) return failed("out of range");
    const double value = number.front() == '-' ? -magnitude : magnitude;

    QuantityReading reading{.ok = true, .value = value, .converted = false, .error = {}, .number = value};
    if (unitText.empty()) return reading;
    if (kind == UnitKind::frequency && unitText == "mHz")
        return failed("'mHz' is millihertz; write MHz for megahertz");
    const std::string unit = lowerCase(unitText);
    for (const Unit& known : unitTable(kind)) {
        if (unit != known.name) continue;
        if (known.multiplier == 1.0 && known.divisor == 1.0) return reading;
        reading.value = value * known.multiplier / known.divisor;
        // A number near the largest a double holds passes it in a smaller unit (1e308 GHz).
        if (!std::isfinite(reading.value)) return failed("out of range");
        reading.converted = true;
        reading.multiplier = known.multiplier;
        reading.divisor = known.divisor;
        if (!std::isfinite(reading.value) || (reading.value == 0.0 && value != 0.0))
            return failed("out of range");
        return reading;
    }
    if (kind == UnitKind::plain) return failed("takes no unit");
    return failed("unknown unit '" + std::string(unitText) + "' (units: " + std::string(unitsOf(kind)) + ")");
}

double screenValue(const QuantityReading& reading) {
    return reading.converted ? textToNumber(numberToPlainText(reading.value)) : reading.value;
}

std::string withUnitConverted(std::string_view text, UnitKind kind) {
    const QuantityReading reading = readQuantity(text, kind);
    return reading.ok && reading.converted ? numberToPlainText(reading.value) : std::string(text);
}

}  // namespace korvat
