/*
 * Reads the real-time clock once, so date, time and hundredths belong to one instant.
 */
#include "platform/clock.h"

#include <ctime>

namespace korvat {

ClockReading SystemClock::now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // tm counts months from 0 and years from 1900; 987,654,321 ns becomes 98 hundredths.
    return ClockReading{local.tm_mon + 1,
                        local.tm_mday,
                        local.tm_year + 1900,
                        local.tm_hour,
                        local.tm_min,
                        local.tm_sec,
                        static_cast<int>(ts.tv_nsec / 10'000'000)};
}

}  // namespace korvat
