/*
 * Checks that failing arithmetic raises a `RuntimeFault` with the right code, and that steps
 * contain such a fault. The checked functions and the operators of `Checked` run through one
 * parameterised test, fed by two tables. The remaining tests run failing operations inside steps:
 * a fault abandons the rest of its step, so the assignment there never happens, and the code after
 * the step goes on. A `Trap` also remembers the fault, while `FaultsPassUp` hands it on to the
 * step around it.
 */
#include "core/trap.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

namespace korvat {

namespace {

// `checkedLog` throws before the assignment, so z stays 7 instead of turning into NaN.
TEST(ScreenStep, FailingStepKeepsTheOldValueAndTheNextStepRuns) {
    double z = 7;
    double next = 0;
    step([&] { z = checkedLog(-1); });
    step([&] { next = 2; });
    EXPECT_EQ(z, 7);
    EXPECT_EQ(next, 2);
}

// `operation` is a function so that the fault is raised inside the test body, not while the table
// is being built. `what` serves as test name and failure text, and googletest needs the names
// within one suite to differ.
struct CheckedCase {
    const char* what;
    std::function<double()> operation;
    int fault;
};

// The operation in words, so that "1 / 0" and "1 / -0" name two tests.
void PrintTo(const CheckedCase& c, std::ostream* os) {
    // Signs are spelled out, not dropped: "1/0" prints as "1 over 0". Dropping them would leave "1
    // / 0" and "1 / -0" alike.
    for (const char* at = c.what; *at != '\0'; ++at) {
        switch (*at) {
            case '-': *os << " minus "; break;
            case '+': *os << " plus "; break;
            case '*': *os << " times "; break;
            case '/': *os << " over "; break;
            case '^': *os << " to the "; break;
            case '.': *os << " point "; break;
            default: *os << *at;
        }
    }
}

class CheckedOperations : public ::testing::TestWithParam<CheckedCase> {};

// `FAIL` returns from the test and does not throw, so the handler below sees only faults from the
// operation.
TEST_P(CheckedOperations, RaiseTheirRunTimeError) {
    try {
        const double value = GetParam().operation();
        FAIL() << GetParam().what << " gave " << value;
    } catch (const RuntimeFault& f) {
        EXPECT_EQ(f.code, GetParam().fault) << GetParam().what;
    }
}

// At namespace scope, the lambdas in both tables can use it without capturing it.
const double huge = DBL_MAX;
// In plain floating point these cases would quietly give infinity or NaN. 0/0 counts as a division
// by zero although its plain result is NaN; a NaN handed to `checkedResult` is an invalid
// argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedOperations,
    ::testing::Values(CheckedCase{"log 0", [] { return checkedLog(0); }, fault::invalidArgument},
                      CheckedCase{"log -1", [] { return checkedLog(-1); }, fault::invalidArgument},
                      CheckedCase{"sqrt -1", [] { return checkedSqrt(-1); }, fault::invalidArgument},
                      CheckedCase{"1/0", [] { return checkedDiv(1, 0); }, fault::divisionByZero},
                      CheckedCase{"0/0", [] { return checkedDiv(0, 0); }, fault::divisionByZero},
                      CheckedCase{"max/tiny", [] { return checkedDiv(huge, 1e-300); }, fault::overflow},
                      CheckedCase{"exp 1000", [] { return checkedExp(1000); }, fault::overflow},
                      CheckedCase{"(-2)^1.34", [] { return checkedPow(-2, 1.34); }, fault::invalidArgument},
                      CheckedCase{"0^-1", [] { return checkedPow(0, -1); }, fault::divisionByZero},
                      CheckedCase{"10^400", [] { return checkedPow(10, 400); }, fault::overflow},
                      CheckedCase{"max*2", [] { return checkedResult(huge * 2); }, fault::overflow},
                      CheckedCase{"nan",
                                  [] { return checkedResult(std::numeric_limits<double>::quiet_NaN()); },
                                  fault::invalidArgument}),
    PrintedName());

TEST(Checked, OperationsPassOrdinaryValues) {
    EXPECT_DOUBLE_EQ(checkedPow(2, 0.5), std::sqrt(2.0));
    // A negative base is accepted when the exponent is whole; -2 to the 1.34 is refused above.
    EXPECT_EQ(checkedPow(-2, 2), 4);
    EXPECT_EQ(checkedExp(0), 1);
    EXPECT_EQ(checkedSqrt(0), 0);  // the edge of the domain; sqrt -1 is refused above
    // The quotient is minus zero, which compares equal to 0; only a zero divisor is a fault, not a
    // zero dividend.
    EXPECT_EQ(checkedDiv(-0.0, 5), 0);
}

// A callee whose steps run under the trap it is given, as the thickness correction's do.
template <class Steps>
double calleeWithSteps(Steps& steps, bool& secondStepRan) {
    // This 0 is what the callee returns when its own trap swallows the fault.
    double v = 0;
    steps.step([&] { v = checkedLog(-1); });
    // Stands outside any step, so it is reached only if the failing step returns normally.
    secondStepRan = true;
    return v;
}

TEST(Trap, FaultsPassUpAbandonTheCalleeAsAWholeInsideTheArmedStep) {
    bool secondStepRan = false;
    double result = 5;
    Trap armed;
    armed.step([&] {
        FaultsPassUp toArmed;
        // The fault leaves the callee through this line, so the assignment is skipped and `result`
        // keeps its 5.
        result = calleeWithSteps(toArmed, secondStepRan);
    });
    EXPECT_EQ(armed.fault(), fault::invalidArgument);
    EXPECT_FALSE(secondStepRan);
    EXPECT_EQ(result, 5);

    // Given a trap of its own, the same callee skips only its failing step.
    Trap own;
    // Here the step returns after the fault, the callee runs to its end and its 0 replaces the 5.
    result = calleeWithSteps(own, secondStepRan);
    EXPECT_TRUE(secondStepRan);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(own.fault(), fault::invalidArgument);
}

// A step that succeeds does not clear the fault: after b is set, the trap still reports the square
// root. Only the later division replaces it, so the code tells the latest failure, not the first.
TEST(Trap, GoesOnWithItsNextStepAndKeepsTheLastFault) {
    Trap trap;
    double a = 1, b = 1, c = 1;
    trap.step([&] { a = checkedSqrt(-1); });
    trap.step([&] { b = 3; });
    EXPECT_EQ(trap.fault(), fault::invalidArgument);
    trap.step([&] { c = checkedDiv(1, 0); });
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(trap.fault(), fault::divisionByZero);
}

// Checked arithmetic raises what the checked operations raise, operation by operation.
INSTANTIATE_TEST_SUITE_P(
    CheckedNumber, CheckedOperations,
    ::testing::Values(
        CheckedCase{"max + max", [] { return (Checked(huge) + huge).value(); }, fault::overflow},
        CheckedCase{"-max - max", [] { return (Checked(-huge) - huge).value(); }, fault::overflow},
        CheckedCase{"max * 2", [] { return (Checked(huge) * 2).value(); }, fault::overflow},
        CheckedCase{"1 / 0", [] { return (Checked(1) / 0).value(); }, fault::divisionByZero},
        CheckedCase{"1 / -0", [] { return (Checked(1) / -0.0).value(); }, fault::divisionByZero},
        CheckedCase{"max / tiny", [] { return (Checked(huge) / 1e-300).value(); }, fault::overflow},
        CheckedCase{"square of 1e200", [] { return square(Checked(1e200)).value(); }, fault::overflow},
        CheckedCase{"log 0", [] { return log(Checked(0)).value(); }, fault::invalidArgument},
        CheckedCase{"sqrt -1", [] { return sqrt(Checked(-1)).value(); }, fault::invalidArgument},
        CheckedCase{"exp 1000", [] { return exp(Checked(1000)).value(); }, fault::overflow},
        CheckedCase{"(-2)^1.34", [] { return pow(Checked(-2), 1.34).value(); }, fault::invalidArgument},
        CheckedCase{"0^-1", [] { return pow(Checked(0), -1).value(); }, fault::divisionByZero}),
    PrintedName());

// The comparisons are exact, so `Checked` must neither regroup nor round differently. Both sides
// group as ((L / (h * pi)) * t) * factor, since another order could change the last bit.
TEST(CheckedNumber, ReadsLikeTheFormulaAndGivesTheSameBits) {
    const double L = 2.5, h = 0.0625, t = 0.001, factor = 2.3;
    // Wrapping h as well sends the inner product through the checked operators.
    const Checked V = Checked(L) / (Checked(h) * sharedPi) * t * factor;
    EXPECT_EQ(V.value(), L / (h * sharedPi) * t * factor);
    EXPECT_EQ(sqrt(Checked(2)).value(), std::sqrt(2.0));
    EXPECT_EQ(pow(Checked(2), 0.5).value(), std::pow(2.0, 0.5));
    EXPECT_TRUE(Checked(1) < 2);
    EXPECT_TRUE(Checked(2) >= 2);
}

}  // namespace

}  // namespace korvat
