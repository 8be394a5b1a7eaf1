// SPDX-License-Identifier: MIT
// a × b + c with a single rounding, from plain IEEE operations, for processors without a
// fused multiply-add instruction. Both give the bits of the instruction (and of the C
// library's fmaf and fma) whenever no intermediate overflows.
//
// Each translation unit gets its own copy (internal linkage): the frame loops are compiled
// once per instruction set, and a shared inline copy could end up built for the wrong one.
#pragma once

#include <cstdint>
#include <cstring>

namespace hollowtide {

// The double nearest to x whose last bit is odd when x was not exact, given its rounding
// error: rounding that to fewer bits can no longer land on a false tie.
static inline double roundedToOdd(double sum, double error)
{
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    if (error != 0.0 && (bits & 1) == 0) bits += (error > 0.0) == (sum > 0.0) ? 1 : UINT64_MAX;
    std::memcpy(&sum, &bits, sizeof sum);
    return sum;
}

// Sum and exact error of a + b (Knuth's TwoSum).
static inline double twoSumError(double a, double b, double sum)
{
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    return (a - aVirtual) + (b - bVirtual);
}

// The product of two floats is exact in double; the double sum, rounded to odd, then
// rounds to the correct float.
static inline float exactFmaf(float a, float b, float c)
{
    const double product = static_cast<double>(a) * static_cast<double>(b);
    const double addend = static_cast<double>(c);
    const double sum = product + addend;
    return static_cast<float>(roundedToOdd(sum, twoSumError(product, addend, sum)));
}

// c + high + low with a single rounding, where high + low is an exact product whose low
// part is well below the high one: TwoSum with the addend, and the two low parts added
// with rounding to odd before the last rounding (Boldo and Melquiond). Where the low part
// is large next to the sum of the other two, those cancelled exactly, and it is added as it
// is.
static inline double sumOfExactProduct(double c, double high, double low)
{
    const double sumHigh = c + high;
    const double sumLow = twoSumError(c, high, sumHigh);
    const double lowSum = sumLow + low;
    return sumHigh + roundedToOdd(lowSum, twoSumError(sumLow, low, lowSum));
}

// A double in two halves of 26 significant bits each (Veltkamp's split): the product of
// two halves is exact, and so is the product of either half with a whole number below
// 2^26, so that n × b + c is the sum of c and an exact product for two multiplies, with no
// split of n.
struct SplitFactor {
    double high;
    double low;
};

static inline SplitFactor splitFactor(double b)
{
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double scaled = kSplitter * b;
    const double high = scaled - (scaled - b);
    return {high, b - high};
}

// Whole numbers below this have at most 26 significant bits.
constexpr int32_t kSplitStepFrames = 1 << 26;

// Dekker's exact product of the two split factors, then its sum with the addend.
static inline double exactFma(double a, double b, double c)
{
    const SplitFactor x = splitFactor(a);
    const SplitFactor y = splitFactor(b);
    const double productHigh = a * b;
    const double productLow = ((x.high * y.high - productHigh) + x.high * y.low + x.low * y.high) + x.low * y.low;
    return sumOfExactProduct(c, productHigh, productLow);
}

}  // namespace hollowtide
