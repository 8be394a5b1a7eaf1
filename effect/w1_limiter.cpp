// SPDX-License-Identifier: MIT
#include "effect/w1_limiter.h"

#include <cmath>

namespace hollowtide {
namespace {

template <int32_t N>
void fill(float (&cells)[N], float value)
{
    for (float& cell : cells) cell = value;
}

}  // namespace

void W1Limiter::reset()
{
    envelope = 1.0f;
    fill(levels, 1.0f);
    fill(suffixMax, 1.0f);
    prefixMax = 1.0f;
    // The histories must be zero as long as the sums below are: a recursive sum takes away what
    // leaves its window.
    fill(envelopeHistory, 0.0f);
    fill(sum38History, 0.0f);
    fill(delayLeft, 0.0f);
    fill(delayRight, 0.0f);
    sum38 = 0.0f;
    sum27 = 0.0f;
    // Negative marks the glide as unset for beginChunk; real scales come from powers of ten and
    // are positive.
    glideInputScale = -1.0f;
    glideOutputScale = -1.0f;
    position = 0;
}

void W1Limiter::configure(float thresholdDb, float ceilingDb, float releaseMs, double sampleRate)
{
    const double thresholdGain = std::pow(10.0, static_cast<double>(thresholdDb) * 0.05);
    const double ceilingGain = std::pow(10.0, static_cast<double>(ceilingDb) * 0.05);
    inputScale = static_cast<float>(1.0 / thresholdGain);
    outputScale = static_cast<float>(ceilingGain / (thresholdGain * static_cast<double>(kLimiterSumWeight)));
    // 100 ms at 48000 Hz is 4800 frames, so the coefficient is 0.1^(1/4800), about 0.99952.
    releaseCoef = static_cast<float>(std::pow(0.1, 1.0 / (sampleRate * (static_cast<double>(releaseMs) * 0.001))));
}

}  // namespace hollowtide
