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

// Dekker's exact product, TwoSum with the addend, and the two low parts added with
// rounding to odd before the last rounding (Boldo and Melquiond).
static inline double exactFma(double a, double b, double c)
{
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double aScaled = kSplitter * a;
    const double aHigh = aScaled - (aScaled - a);
    const double aLow = a - aHigh;
    const double bScaled = kSplitter * b;
    const double bHigh = bScaled - (bScaled - b);
    const double bLow = b - bHigh;
    const double productHigh = a * b;
    const double productLow = ((aHigh * bHigh - productHigh) + aHigh * bLow + aLow * bHigh) + aLow * bLow;

    const double sumHigh = c + productHigh;
    const double sumLow = twoSumError(c, productHigh, sumHigh);
    const double low = sumLow + productLow;
    return sumHigh + roundedToOdd(low, twoSumError(sumLow, productLow, low));
}

// A double in two halves of 26 significant bits each (Veltkamp's split): the product of
// either half with a whole number below 2^26 is exact.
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

// a + b + c with a single rounding: two exact sums, the low parts added with rounding to
// odd, then the last rounding (Boldo and Melquiond). With b and c the exact products of a
// whole number below 2^26 and the halves of a split factor, it is the multiply-add of that
// number and the factor, for fewer operations than exactFma.
static inline double exactSumOfThree(double a, double b, double c)
{
    const double upperHigh = b + c;
    const double upperLow = twoSumError(b, c, upperHigh);
    const double totalHigh = a + upperHigh;
    const double totalLow = twoSumError(a, upperHigh, totalHigh);
    const double low = totalLow + upperLow;
    return totalHigh + roundedToOdd(low, twoSumError(totalLow, upperLow, low));
}

}  // namespace hollowtide
