#pragma once
// Values with units, as typed on the command line and into the screens' length and frequency
// fields: a number, then optionally (with or without blanks between) a unit of the value's kind.
// The value comes back in the unit the screens work in: inches, MHz, ohms.
//
//   readQuantity("8mil", UnitKind::length)            -> 0.008           (inches)
//   readQuantity("0.2 mm", UnitKind::length)          -> 0.00787401574803...
//   readQuantity("1oz", UnitKind::conductorThickness) -> 1.37 / 1000      (1 oz = 1.37 mil)
//   readQuantity("10GHz", UnitKind::frequency)        -> 10000           (MHz)
//   readQuantity("50 ohm", UnitKind::impedance)       -> 50
//   readQuantity("8mul", UnitKind::length)            -> error "unknown unit 'mul'"
//   readQuantity("3mHz", UnitKind::frequency)         -> error (millihertz or megahertz?)
//
// Units are case-insensitive, except "mHz", which reads as millihertz and is refused. A number
// is decimal: optional sign, digits with at most one point, optional exponent (e or E).
//
//   withUnitConverted("1.6mm", UnitKind::length)      -> ".062992125984252"
//   withUnitConverted("1.6", UnitKind::length)        -> "1.6"    (no unit: the text as typed)
//   withUnitConverted("12abc", UnitKind::length)      -> "12abc"  (not a value with a unit)

#include <string>
#include <string_view>

namespace korvat {

enum class UnitKind {
    plain,               // a bare number (the dielectric constant)
    length,              // in (the default), mil or thou, mm, um or µm, cm
    conductorThickness,  // a length, or a copper weight in oz
    frequency,           // Hz, kHz, MHz (the default), GHz
    impedance,           // ohm (optional)
};

struct QuantityReading {
    bool ok = false;
    double value = 0.0;      // in the field's unit; always finite
    bool converted = false;  // a unit other than the field's own was given
    std::string error;       // when not ok: what is wrong, for a one-line message
    // The number as written and its unit: value = number * multiplier / divisor.
    double number = 0.0;
    double multiplier = 1.0;
    double divisor = 1.0;
};

// Reads the whole text (blanks around it are ignored) as one value of the kind. A value that
// leaves the range of a double once converted (1e308GHz) is refused as out of range, and so is
// a nonzero one that becomes 0.
QuantityReading readQuantity(std::string_view text, UnitKind kind);

// The value a screen's field stores for the text read: a converted value reaches the field as
// its number text (withUnitConverted), so it is that text's value; any other is the value read.
double screenValue(const QuantityReading& reading);

// A field's text with a unit taken into account: a number followed by a unit of the kind
// becomes the number text of the value in the field's unit; any other text is returned as is.
std::string withUnitConverted(std::string_view text, UnitKind kind);

// The text without the blanks and tabs around it.
std::string_view trimmedBlanks(std::string_view text);

// The units a kind accepts, for messages and help: "in, mil, thou, mm, um, µm, cm".
std::string_view unitsOf(UnitKind kind);

}  // namespace korvat
