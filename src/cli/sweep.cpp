/*
 * Turns an option's text into values and steps through the combinations of several options.
 * OptionValues::read cuts the text at commas into segments, each a checked entry or a range kept
 * as start, stop, step and count, so a long range costs no more memory than a short one. entryAt
 * computes a point from its index on demand, and Combinations::next writes those points into the
 * caller's entries. Combinations holds the options by reference, so they must outlive it.
 */
#include "cli/sweep.h"

#include <charconv>
#include <cmath>

namespace korvat {

namespace {

// A range's point nearest its stop is the stop when it lies this close, in steps.
constexpr double stopTolerance = 1e-6;

// Empty pieces are kept: "1,,2" gives three parts. The views point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

// `entry` is written only on success.
Refusal readEntry(std::string_view text, const LineOption& option, FieldEntry& entry) {
    const QuantityReading reading = readQuantity(text, option.kind);
    if (!reading.ok) return "'" + std::string(text) + "': " + reading.error;
    if (const auto bound = outOfBound(*option.quantity, reading.value))
        return "'" + std::string(text) + "': out of range (" + *bound + ")";
    entry = {.given = true, .value = reading.value, .typedValue = screenValue(reading)};
    return std::nullopt;
}

Refusal OptionValues::read(std::string_view text, const LineOption& option) {
    segments_.clear();
    size_ = 0;
    for (const std::string_view item : split(text, ',')) {
        const std::vector<std::string_view> parts = split(item, ':');
        Segment segment;
        if (parts.size() == 1) {
            if (Refusal refusal = readEntry(item, option, segment.single)) return refusal;
            size_ += 1;
        } else if (parts.size() == 3) {
            // Start and stop are held to the option's bound, and the points lie between them; the
            // step is an increment, so it is only read.
            FieldEntry unused;
            if (Refusal refusal = readEntry(parts[0], option, unused)) return refusal;
            if (Refusal refusal = readEntry(parts[1], option, unused)) return refusal;
            const QuantityReading start = readQuantity(parts[0], option.kind);
            const QuantityReading stop = readQuantity(parts[1], option.kind);
            const QuantityReading step = readQuantity(parts[2], option.kind);
            if (!step.ok) return "'" + std::string(parts[2]) + "': " + step.error;
            if (!(step.value > 0)) return "'" + std::string(item) + "': the step must be more than 0";
            if (stop.value < start.value)
                return "'" + std::string(item) + "': a backwards range (the stop is below the start)";
            // The stop and the step in the start's unit.
            auto inStartUnit = [&](const QuantityReading& r) {
                // With equal units the typed number is used as it is, sparing it the rounding of a
                // conversion there and back.
                const bool sameUnit = r.multiplier == start.multiplier && r.divisor == start.divisor;
                return sameUnit ? r.number : r.value * start.divisor / start.multiplier;
            };
            segment.start = start.number;
            segment.stop = inStartUnit(stop);
            segment.step = inStartUnit(step);
            segment.multiplier = start.multiplier;
            segment.divisor = start.divisor;
            segment.converted = start.converted;
            // Conversion can underflow a tiny step to 0, which the division below must not meet.
            if (!(segment.step > 0)) return "'" + std::string(item) + "': the step must be more than 0";
            // For 0.1:0.3:0.1 the quotient is 1.9999999999999998; the tolerance lifts it to 2
            // steps, so 3 points.
            const double steps = std::floor((segment.stop - segment.start) / segment.step + stopTolerance);
            // Tested before the cast, since converting an oversized double to an integer is
            // undefined; the negation also catches NaN.
            if (!(steps < static_cast<double>(maximumCases)))
                return "'" + std::string(item) + "': more than 10^8 points";
            segment.count = static_cast<std::uint64_t>(steps) + 1;
            size_ += segment.count;
        } else {
            return "'" + std::string(item) + "': a range is start:stop:step";
        }
        segments_.push_back(segment);
        // Checked after each segment, so the sum stays far from wrapping.
        if (size_ > maximumCases) return "'" + std::string(text) + "': more than 10^8 values";
    }
    return std::nullopt;
}

// The index is reduced by each segment passed: in "1:3:1,10", index 3 becomes 0 at the single 10.
void OptionValues::entryAt(std::uint64_t index, FieldEntry& entry) const {
    for (const Segment& segment : segments_) {
        if (segment.count == 0) {
            if (index == 0) {
                entry = segment.single;
                return;
            }
            --index;
            continue;
        }
        if (index >= segment.count) {
            index -= segment.count;
            continue;
        }
        // Multiplying by the index keeps rounding errors from piling up from point to point.
        double number = index == 0 ? segment.start
                                   : fifteenDigits(segment.start + static_cast<double>(index) * segment.step);
        if (index + 1 == segment.count && std::fabs(segment.stop - number) <= stopTolerance * segment.step)
            number = segment.stop;
        QuantityReading point;
        point.value = segment.converted ? number * segment.multiplier / segment.divisor : number;
        point.converted = segment.converted;
        entry = {.given = true, .value = point.value, .typedValue = screenValue(point)};
        return;
    }
}

// Both factors are at most 10^8 before each multiplication, so the product fits in 64 bits.
std::uint64_t Combinations::count() const {
    std::uint64_t product = 1;
    for (const SweptOption& option : options_) {
        product *= option.values.size();
        if (product > maximumCases) return maximumCases + 1;
    }
    return product;
}

// Counts like an odometer, refilling only the fields whose index changed. With no options it
// succeeds once.
bool Combinations::next(FieldEntries& entries) {
    const std::size_t n = options_.size();
    auto fill = [&](std::size_t k) {
        options_[k].values.entryAt(index_[k], entries[static_cast<std::size_t>(options_[k].field)]);
    };
    if (!started_) {
        started_ = true;
        index_.assign(n, 0);
        for (std::size_t k = 0; k < n; ++k) {
            if (options_[k].values.size() == 0) return false;
            fill(k);
        }
        return true;
    }
    for (std::size_t k = n; k-- > 0;) {
        if (++index_[k] < options_[k].values.size()) {
            fill(k);
            return true;
        }
        // This option wraps to its first value and the carry moves to the one before it.
        index_[k] = 0;
        fill(k);
    }
    return false;
}

}  // namespace korvat
