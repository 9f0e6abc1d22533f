#pragma once
// The values an option is given: one value, a list, an inclusive range, or a list of both.
//
//   "50"                  -> 50
//   "50,75,100"           -> 50, 75, 100
//   "4mil:20mil:0.5mil"   -> 0.004, 0.0045, ... 0.02 inches (33 points)
//   "0.1:0.3:0.1"         -> 0.1, 0.2, 0.3 (the last point is taken when it lies within a
//                            millionth of a step of the stop; it is then the stop itself)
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
#include "core/units.h"

inline constexpr std::uint64_t maximumCases = 100'000'000;

class OptionValues {
public:
    // Reads `text`; on a fault returns false with `error` saying what is wrong with it.
    bool read(std::string_view text, UnitKind kind, std::string& error);

    std::uint64_t size() const { return size_; }
    // Sets `entry` to the value at `index` (below size()).
    void entryAt(std::uint64_t index, FieldEntry& entry) const;

private:
    struct Segment {
        FieldEntry single;  // when count is 0
        double start = 0.0, stop = 0.0, step = 0.0;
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
