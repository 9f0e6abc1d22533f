#pragma once
// The values an option is given: one value, a list, an inclusive range, or a list of both.
//
//   "50"                  -> 50
//   "50,75,100"           -> 50, 75, 100
//   "4mil:20mil:0.5mil"   -> 0.004, 0.0045, ... 0.02 inches (33 points)
//   "0.1:0.3:0.1"         -> 0.1, 0.2, 0.3 (each point is start + i step to 15 significant
//                            digits; the last is taken when it lies within a millionth of a
//                            step of the stop, and is then the stop itself)
//   "1:2.995:1"           -> 1, 2
//   "1:3:1,10"            -> 1, 2, 3, 10
//   "10:1:1", "1:5:0"     -> refused: backwards, step of 0
//
// A range is start:stop:step, each with a unit of its own. Several swept options give every
// combination, the option given last on the command line varying fastest.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calculation.h"
#include "cli/diagnostics.h"
#include "cli/options.h"

namespace korvat {

inline constexpr std::uint64_t maximumCases = 100'000'000;

// A given value of `option` checked: read with its unit, and within the quantity's bound. The
// refusal names the text and what is wrong: "'-5': out of range (more than 0)".
Refusal readEntry(std::string_view text, const LineOption& option, FieldEntry& entry);

class OptionValues {
public:
    // Reads `text` for `option`.
    Refusal read(std::string_view text, const LineOption& option);

    std::uint64_t size() const { return size_; }
    // Sets `entry` to the value at `index` (below size()).
    void entryAt(std::uint64_t index, FieldEntry& entry) const;

private:
    // A range is worked out in the unit of its start, so that 0.1mm:1mm:0.05mm has the points
    // 0.1, 0.15, ... mm, each then converted as a value written so would be.
    struct Segment {
        FieldEntry single;                           // when count is 0
        double start = 0.0, stop = 0.0, step = 0.0;  // in the start's unit
        double multiplier = 1.0, divisor = 1.0;      // of the start's unit
        bool converted = false;
        std::uint64_t count = 0;  // points of a range
    };
    std::vector<Segment> segments_;
    std::uint64_t size_ = 0;
};

// One swept option: which field it sets and its values.
struct SweptOption {
    int field;
    std::string option;  // as written, for messages: "--width"
    OptionValues values;
};

// Walks every combination of the options' values, the last option fastest; fills the fields
// it sets into `entries` and leaves the others as they are.
class Combinations {
public:
    explicit Combinations(const std::vector<SweptOption>& options) : options_(options) {}
    // The product of the options' sizes, or maximumCases + 1 when it is larger.
    std::uint64_t count() const;
    // Fills the next combination; false when there is none left.
    bool next(FieldEntries& entries);
    void restart() { started_ = false; }

private:
    const std::vector<SweptOption>& options_;
    std::vector<std::uint64_t> index_;
    bool started_ = false;
};

}  // namespace korvat
