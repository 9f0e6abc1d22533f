#include "core/elliptic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace korvat {
namespace {

// K(k')/K(k) against the standard library's complete elliptic integral, where both moduli are
// well conditioned, and against K(k') -> ln(4/k) for a tiny k, whose complement no library
// function can be given accurately.
TEST(EllipticRatio, IsTheRatioOfTheCompleteIntegrals) {
    for (const double k : {0.01, 0.3, 1 / std::sqrt(2.0), 0.9, 0.999}) {
        const double kc = std::sqrt((1 - k) * (1 + k));
        const double expected = std::comp_ellint_1(kc) / std::comp_ellint_1(k);
        EXPECT_NEAR(ellipticRatio(k, kc), expected, 1e-11 * expected) << k;
    }
    const double k = 1e-6, kc = std::sqrt((1 - k) * (1 + k));
    EXPECT_NEAR(ellipticRatio(k, kc), std::log(4 / k) / (std::numbers::pi / 2), 1e-10);
    EXPECT_DOUBLE_EQ(ellipticRatio(1 / std::sqrt(2.0), 1 / std::sqrt(2.0)), 1.0);
    // Swapping the modulus and its complement inverts the ratio.
    EXPECT_NEAR(ellipticRatio(0.2, std::sqrt(0.96)) * ellipticRatio(std::sqrt(0.96), 0.2), 1.0, 1e-15);
}

}  // namespace
}  // namespace korvat
