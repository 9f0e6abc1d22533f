#include "app/trap.h"

#include <cfloat>

std::int16_t trappedError = 0;

namespace trap_detail {
int armedProcedureTraps = 0;
}

void raiseFault(int code) { throw RuntimeFault{code}; }

double checkedResult(double value) {
    if (std::isnan(value)) raiseFault(fault::invalidArgument);
    if (std::isinf(value)) raiseFault(fault::overflow);
    return value;
}

double checkedDiv(double numerator, double denominator) {
    if (denominator == 0.0) raiseFault(fault::divisionByZero);
    return checkedResult(numerator / denominator);
}

double checkedLog(double x) {
    if (!(x > 0.0)) raiseFault(fault::invalidArgument);
    return checkedResult(std::log(x));
}

double checkedSqrt(double x) {
    if (x < 0.0 || std::isnan(x)) raiseFault(fault::invalidArgument);
    return checkedResult(std::sqrt(x));
}

double checkedExp(double x) { return checkedResult(std::exp(checkedResult(x))); }

double checkedPow(double base, double exponent) {
    // A negative base has no real power for a fractional exponent; 0 to a negative power divides by 0.
    if (base < 0.0 && exponent != std::floor(exponent)) raiseFault(fault::invalidArgument);
    if (base == 0.0 && exponent < 0.0) raiseFault(fault::divisionByZero);
    return checkedResult(std::pow(checkedResult(base), checkedResult(exponent)));
}
