#pragma once
// The error trap: a failing step is skipped, its variable keeps its old value, the fault is
// recorded and the procedure goes on with its next step.
//
//   Trap trap;
//   trap.step([&] { z = log(x) / y; });   // x, y Checked: on a fault z is untouched
//   trap.fault()                          // -> the last fault recorded, 0 if none
//
// Checked operations throw RuntimeFault; only the steps of a Trap and the screens' step() catch
// it.

#include <cmath>
#include <compare>
#include <cstdint>
#include <utility>

#include "core/shared_values.h"

namespace korvat {

namespace fault {
inline constexpr int invalidArgument = 5;
inline constexpr int overflow = 6;
inline constexpr int divisionByZero = 11;
inline constexpr int typeMismatch = 13;
}  // namespace fault

struct RuntimeFault {
    int code;
};

[[noreturn]] void raiseFault(int code);

// A result that is not a finite double is a fault: infinity is an overflow, NaN an invalid argument.
inline double checkedResult(double value) {
    if (std::isnan(value)) raiseFault(fault::invalidArgument);
    if (std::isinf(value)) raiseFault(fault::overflow);
    return value;
}

inline double checkedDiv(double numerator, double denominator) {
    if (denominator == 0.0) raiseFault(fault::divisionByZero);
    return checkedResult(numerator / denominator);
}

inline double checkedLog(double x) {
    if (!(x > 0.0)) raiseFault(fault::invalidArgument);
    return checkedResult(std::log(x));
}

inline double checkedSqrt(double x) {
    if (x < 0.0 || std::isnan(x)) raiseFault(fault::invalidArgument);
    return checkedResult(std::sqrt(x));
}

inline double checkedExp(double x) { return checkedResult(std::exp(checkedResult(x))); }

inline double checkedPow(double base, double exponent) {
    // A negative base has no real power for a fractional exponent; 0 to a negative power divides by 0.
    if (base < 0.0 && exponent != std::floor(exponent)) raiseFault(fault::invalidArgument);
    if (base == 0.0 && exponent < 0.0) raiseFault(fault::divisionByZero);
    return checkedResult(std::pow(checkedResult(base), checkedResult(exponent)));
}

// A finite double whose every operation is checked, so that a formula reads as it is written:
//
//   Checked V = L / (h * pi) * t * factor;   // 6 on an overflow, 11 on h * pi == 0, ...
//
// Doubles convert to it; its value comes out through value().
class Checked {
public:
    constexpr Checked(double value) : value_(value) {}  // NOLINT: doubles join formulas freely
    constexpr double value() const { return value_; }

    friend Checked operator+(Checked a, Checked b) { return checkedResult(a.value_ + b.value_); }
    friend Checked operator-(Checked a, Checked b) { return checkedResult(a.value_ - b.value_); }
    friend Checked operator*(Checked a, Checked b) { return checkedResult(a.value_ * b.value_); }
    friend Checked operator/(Checked a, Checked b) { return checkedDiv(a.value_, b.value_); }
    friend constexpr bool operator==(Checked a, Checked b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(Checked a, Checked b) { return a.value_ <=> b.value_; }

    friend Checked log(Checked x) { return checkedLog(x.value_); }
    friend Checked sqrt(Checked x) { return checkedSqrt(x.value_); }
    friend Checked exp(Checked x) { return checkedExp(x.value_); }
    friend Checked pow(Checked base, Checked exponent) { return checkedPow(base.value_, exponent.value_); }
    friend Checked square(Checked x) { return x * x; }

private:
    double value_;
};

// The steps of one procedure: each step that faults is abandoned and its fault recorded; the
// next step runs. A procedure takes the trap its steps run under from its caller, so a fault
// lands where the caller armed it.
class Trap {
public:
    template <class Step>
    void step(Step&& body) {
        try {
            std::forward<Step>(body)();
        } catch (const RuntimeFault& f) {
            fault_ = f.code;
        }
    }
    int fault() const { return fault_; }

private:
    int fault_ = 0;
};

// The steps of a procedure called from inside a step of an armed trap: they catch nothing, so
// the first fault abandons the called procedure as a whole and the armed step records it.
struct FaultsPassUp {
    template <class Step>
    void step(Step&& body) {
        std::forward<Step>(body)();
    }
};

// A procedure's results with the last fault its steps recorded (0 if none) and its intermediate
// values.
template <class Outputs, class Trace>
struct ModelResult {
    Outputs outputs;
    int fault = 0;
    Trace trace;
};

// A step of the screens: a fault abandons the step, and the screen shows what the step left.
// Nothing on a screen depends on which fault it was, so none is kept.
template <class Step>
void step(Step&& body) {
    Trap trap;
    trap.step(std::forward<Step>(body));
}

}  // namespace korvat
