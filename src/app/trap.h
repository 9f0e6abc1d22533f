#pragma once
// The error trap: a failing step is skipped, its variable keeps its old value, and the
// procedure goes on with its next step.
//
//   step([&] { z = checkedLog(x) / y; });   // on a fault z is untouched, trappedError is set
//
// Checked operations throw RuntimeFault; only step() and ProcedureTrap::step() catch it.

#include <cmath>
#include <cstdint>
#include <utility>

#include "app/shared_values.h"

namespace fault {
inline constexpr int invalidArgument = 5;
inline constexpr int overflow = 6;
inline constexpr int divisionByZero = 11;
inline constexpr int typeMismatch = 13;
inline constexpr int badFileMode = 54;   // writing to a file that is not open
inline constexpr int diskFull = 61;
inline constexpr int pathAccess = 75;    // the file cannot be opened
}  // namespace fault

struct RuntimeFault {
    int code;
};

[[noreturn]] void raiseFault(int code);

// A result that is not a finite double is a fault: infinity is an overflow, NaN an invalid argument.
double checkedResult(double value);
double checkedDiv(double numerator, double denominator);
double checkedLog(double x);
double checkedSqrt(double x);
double checkedExp(double x);
double checkedPow(double base, double exponent);

namespace trap_detail {
// Number of procedure traps armed on the call stack; while any is, the program-wide step lets
// faults through to the armed procedure.
extern int armedProcedureTraps;
}

// One step under the program-wide trap.
template <class Step>
void step(Step&& body) {
    if (trap_detail::armedProcedureTraps > 0) {
        std::forward<Step>(body)();
        return;
    }
    try {
        std::forward<Step>(body)();
    } catch (const RuntimeFault& f) {
        trappedError = static_cast<std::int16_t>(f.code);
    }
}

// A procedure's own trap, armed from construction to the end of the procedure. Its steps catch
// every fault of the step and of everything the step calls, recording it in the fault flag.
class ProcedureTrap {
public:
    ProcedureTrap() { ++trap_detail::armedProcedureTraps; }
    ~ProcedureTrap() { --trap_detail::armedProcedureTraps; }
    ProcedureTrap(const ProcedureTrap&) = delete;
    ProcedureTrap& operator=(const ProcedureTrap&) = delete;

    template <class Step>
    void step(Step&& body) {
        try {
            std::forward<Step>(body)();
        } catch (const RuntimeFault& f) {
            faultFlag_ = f.code;
        }
    }
    int faultFlag() const { return faultFlag_; }

private:
    int faultFlag_ = 0;
};
