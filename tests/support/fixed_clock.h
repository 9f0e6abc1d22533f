#pragma once
// A clock that always reads the same, for reports with a known heading.

#include "platform/clock.h"

namespace korvat {

class FixedClock : public Clock {
public:
    explicit FixedClock(ClockReading reading) : reading_(reading) {}
    ClockReading now() override { return reading_; }
    void set(ClockReading reading) { reading_ = reading; }

private:
    ClockReading reading_;
};

}  // namespace korvat
