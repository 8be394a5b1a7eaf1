// SPDX-License-Identifier: MIT
// The emulated multiply-adds must give the C library's bits (one rounding) for every
// finite input: random ones over the whole range, cancellations, and sums whose double
// rounding lands exactly halfway, where a second rounding would go wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "effect/exact_fma.h"

namespace {

// Fewer cases where the tests run under an emulator.
#if defined(__x86_64__)
constexpr int kRandomCases = 8'000'000;
constexpr int kHalfwayCases = 2'000'000;
#else
constexpr int kRandomCases = 600'000;
constexpr int kHalfwayCases = 200'000;
#endif

uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

template <typename T, typename Bits>
T fromBits(Bits bits)
{
    T x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Counts disagreements with the C library and reports the first few.
struct Checker {
    int failures = 0;

    // A whole frame number below 2^26 times a split step, plus a position.
    void checkSplit(int32_t frame, double step, double position)
    {
        const double n = static_cast<double>(frame);
        const double want = std::fma(n, step, position);
        const hollowtide::SplitFactor split = hollowtide::splitFactor(step);
        const double got = hollowtide::sumOfExactProduct(position, n * split.high, n * split.low);
        if (bitsOf(want) == bitsOf(got)) return;
        if (++failures <= 5) {
            ADD_FAILURE() << std::hexfloat << "fma(" << n << ", " << step << ", " << position << ") = " << want
                          << ", from the split step " << got;
        }
    }

    void check(float a, float b, float c)
    {
        const float want = fmaf(a, b, c);
        const float got = hollowtide::exactFmaf(a, b, c);
        if (bitsOf(want) == bitsOf(got) || (std::isnan(want) && std::isnan(got))) return;
        if (++failures <= 5) {
            ADD_FAILURE() << std::hexfloat << "fmaf(" << a << ", " << b << ", " << c << ") = " << want << ", emulated "
                          << got;
        }
    }

    void check(double a, double b, double c)
    {
        const double want = std::fma(a, b, c);
        const double got = hollowtide::exactFma(a, b, c);
        if (bitsOf(want) == bitsOf(got) || (std::isnan(want) && std::isnan(got))) return;
        if (++failures <= 5) {
            ADD_FAILURE() << std::hexfloat << "fma(" << a << ", " << b << ", " << c << ") = " << want << ", emulated "
                          << got;
        }
    }
};

float finiteFloat(std::mt19937& random)
{
    for (;;) {
        const float x = fromBits<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(x)) return x;
    }
}

// Doubles whose products and sums stay clear of overflow and of the subnormal range, where
// Dekker's product is no longer exact.
double moderateDouble(std::mt19937_64& random)
{
    std::uniform_int_distribution<int> exponent(-250, 250);
    const uint64_t mantissa = random() & ((uint64_t{1} << 52) - 1);
    const double x = std::ldexp(fromBits<double>((uint64_t{1023} << 52) | mantissa), exponent(random));
    return random() & 1 ? -x : x;
}

TEST(ExactFma, FloatAgreesWithTheLibraryOnRandomInputs)
{
    std::mt19937 random(1);
    Checker checker;
    for (int i = 0; i < kRandomCases; ++i) {
        const float a = finiteFloat(random), b = finiteFloat(random);
        checker.check(a, b, finiteFloat(random));
        // c close to -a × b: the sum cancels.
        const float product = a * b;
        if (std::isfinite(product)) checker.check(a, b, -product * (1.0f + std::ldexp(static_cast<float>(i % 7), -23)));
    }
    EXPECT_EQ(checker.failures, 0);
}

// a × b = ulp/2 × (1 - r² 2^-46) next to c = F: the exact sum lies just below the midpoint
// between F and its neighbour, so close that its double rounding is the midpoint itself.
// r = 0 is an exact tie. Every sign, and c taking the small part instead, are covered.
TEST(ExactFma, FloatBreaksDoubleRoundingTiesAsTheExactSumDoes)
{
    std::mt19937 random(2);
    std::uniform_int_distribution<int> exponent(-100, 100);
    std::uniform_int_distribution<uint32_t> r(0, 2000), mantissa(0, (1u << 23) - 1);
    Checker checker;
    for (int i = 0; i < kHalfwayCases; ++i) {
        const float f = std::ldexp(fromBits<float>((127u << 23) | mantissa(random)), exponent(random));
        const float halfUlp = std::ldexp(std::nextafter(f, INFINITY) - f, -1);
        const float x = std::ldexp(static_cast<float>(r(random)), -23);
        const float a = 1.0f + x;
        const float b = (1.0f - x) * halfUlp;
        for (const float sign : {1.0f, -1.0f}) {
            checker.check(a, sign * b, sign * f);
            checker.check(a, -sign * b, sign * f);
            checker.check(sign * a, b, sign * std::nextafter(f, INFINITY));
        }
    }
    EXPECT_EQ(checker.failures, 0);
}

TEST(ExactFma, DoubleAgreesWithTheLibraryOnRandomInputs)
{
    std::mt19937_64 random(3);
    Checker checker;
    for (int i = 0; i < kRandomCases; ++i) {
        const double a = moderateDouble(random), b = moderateDouble(random);
        checker.check(a, b, moderateDouble(random));
        checker.check(a, b, -(a * b) * (1.0 + std::ldexp(static_cast<double>(i % 9), -52)));
        // The pump's use: a frame index times a step, plus a position.
        const double frame = static_cast<double>(random() % 5000);
        checker.check(frame, std::fabs(b) * 1e-60, a * 1e-60);
    }
    EXPECT_EQ(checker.failures, 0);
}

// As for float: a × b = ulp/2 × (1 - r² 2^-104) rounds to exactly ulp/2 on its own.
TEST(ExactFma, DoubleBreaksRoundingTiesAsTheExactSumDoes)
{
    std::mt19937_64 random(4);
    std::uniform_int_distribution<int> exponent(-200, 200);
    std::uniform_int_distribution<uint64_t> r(0, 1u << 20);
    Checker checker;
    for (int i = 0; i < kHalfwayCases; ++i) {
        const uint64_t mantissa = random() & ((uint64_t{1} << 52) - 1);
        const double f = std::ldexp(fromBits<double>((uint64_t{1023} << 52) | mantissa), exponent(random));
        const double halfUlp = std::ldexp(std::nextafter(f, INFINITY) - f, -1);
        const double x = std::ldexp(static_cast<double>(r(random)), -52);
        const double a = 1.0 + x;
        const double b = (1.0 - x) * halfUlp;
        for (const double sign : {1.0, -1.0}) {
            checker.check(a, sign * b, sign * f);
            checker.check(a, -sign * b, sign * f);
            checker.check(sign * a, b, sign * std::nextafter(f, INFINITY));
        }
    }
    EXPECT_EQ(checker.failures, 0);
}

// The split step's multiply-add, for frame numbers below 2^26: random steps and positions,
// positions that cancel the product, and sums that land next to a rounding tie.
TEST(ExactFma, SplitStepAgreesWithTheLibraryForFramesBelow2To26)
{
    std::mt19937_64 random(5);
    std::uniform_int_distribution<int32_t> frames(0, (1 << 26) - 1);
    std::uniform_int_distribution<int32_t> small(0, 300);
    Checker checker;
    for (int i = 0; i < kRandomCases / 2; ++i) {
        const int32_t frame = i % 4 == 0 ? small(random) : frames(random);
        const double step = moderateDouble(random);
        checker.checkSplit(frame, step, moderateDouble(random));
        const double product = static_cast<double>(frame) * step;
        checker.checkSplit(frame, step, -product * (1.0 + std::ldexp(static_cast<double>(i % 9) - 4.0, -52)));
        // The product about half an ulp of the position, a hair either side of the tie.
        const double position = std::fabs(moderateDouble(random));
        const double halfUlp = std::ldexp(std::nextafter(position, INFINITY) - position, -1);
        const double nearTie = halfUlp * (1.0 + std::ldexp(static_cast<double>(i % 5) - 2.0, -50));
        const int32_t nonZero = frame > 0 ? frame : 1;
        checker.checkSplit(nonZero, nearTie / nonZero, i % 2 == 0 ? position : -position);
    }
    EXPECT_EQ(checker.failures, 0);
}

}  // namespace
