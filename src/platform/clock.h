#pragma once

namespace korvat {
// The system clock: local date and time of day with hundredths of a second.

struct ClockReading {
    int month = 1, day = 1, year = 1980;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading now() = 0;
};

class SystemClock : public Clock {
public:
    ClockReading now() override;
};

}  // namespace korvat
