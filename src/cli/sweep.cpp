#include "cli/sweep.h"

#include <cmath>

#include "core/number_text.h"

namespace {

// A range's point nearest its stop is the stop when it lies this close, in steps.
constexpr double stopTolerance = 1e-6;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

bool readOne(std::string_view text, UnitKind kind, QuantityReading& reading, std::string& error) {
    reading = readQuantity(text, kind);
    if (reading.ok) return true;
    error = "'" + std::string(text) + "': " + reading.error;
    return false;
}

}  // namespace

bool OptionValues::read(std::string_view text, UnitKind kind, std::string& error) {
    segments_.clear();
    size_ = 0;
    for (const std::string_view item : split(text, ',')) {
        const std::vector<std::string_view> parts = split(item, ':');
        Segment segment;
        if (parts.size() == 1) {
            QuantityReading reading;
            if (!readOne(item, kind, reading, error)) return false;
            segment.single = {.given = true, .typed = fieldText(reading), .value = reading.value};
            size_ += 1;
        } else if (parts.size() == 3) {
            QuantityReading start, stop, step;
            if (!readOne(parts[0], kind, start, error) || !readOne(parts[1], kind, stop, error) ||
                !readOne(parts[2], kind, step, error))
                return false;
            if (!(step.value > 0)) {
                error = "'" + std::string(item) + "': the step must be more than 0";
                return false;
            }
            if (stop.value < start.value) {
                error = "'" + std::string(item) + "': a backwards range (the stop is below the start)";
                return false;
            }
            const double steps = std::floor((stop.value - start.value) / step.value + stopTolerance);
            if (!(steps < static_cast<double>(maximumCases))) {
                error = "'" + std::string(item) + "': more than 10^8 points";
                return false;
            }
            segment.start = start.value;
            segment.stop = stop.value;
            segment.step = step.value;
            segment.count = static_cast<std::uint64_t>(steps) + 1;
            size_ += segment.count;
        } else {
            error = "'" + std::string(item) + "': a range is start:stop:step";
            return false;
        }
        segments_.push_back(std::move(segment));
        if (size_ > maximumCases) {
            error = "'" + std::string(text) + "': more than 10^8 values";
            return false;
        }
    }
    return true;
}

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
        double value = segment.start + static_cast<double>(index) * segment.step;
        if (index + 1 == segment.count && std::fabs(segment.stop - value) <= stopTolerance * segment.step)
            value = segment.stop;
        entry.given = true;
        entry.value = value;
        entry.typed = numberToText(value);
        if (entry.typed.front() == ' ') entry.typed.erase(0, 1);
        return;
    }
}

std::uint64_t Combinations::count() const {
    std::uint64_t product = 1;
    for (const SweptOption& option : options_) {
        product *= option.values.size();
        if (product > maximumCases) return maximumCases + 1;
    }
    return product;
}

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
        index_[k] = 0;
        fill(k);
    }
    return false;
}
