// SPDX-License-Identifier: MIT
// The stereo-linked look-ahead peak limiter: both channels delayed by 64 frames and
// multiplied by one gain that keeps every output sample at or below the ceiling.
#pragma once

#include <cstdint>


namespace hollowtide {

constexpr int32_t kLimiterDelay = 64;
constexpr int32_t kMaxChunk = 128;
// Envelope values that sum27 adds up with the weights of the two cascaded sums: 27 × 38.
// The limiter's gain is sum27 times outputScale.
constexpr float kLimiterSumWeight = 1026.0f;

struct W1Limiter {
    float inputScale;
    float outputScale;
    float releaseCoef;
    // The window maximum, block-wise: the levels of the current lap of the rings (up to
    // position), their running maximum, and for each position the maximum of the previous
    // lap's levels from there to its end (suffixMax[64] is the neutral level 1).
    float levels[kLimiterDelay];
    float suffixMax[kLimiterDelay + 1];
    float prefixMax;
    float envelopeHistory[kLimiterDelay];
    float sum38History[kLimiterDelay];
    float delayLeft[kLimiterDelay];
    float delayRight[kLimiterDelay];
    float sum38;
    float sum27;
    float envelope;
    float glideInputScale;
    float glideOutputScale;
    int32_t position;

    // Back to the state of a fresh start: silent delay lines, empty sums, unity envelope,
    // and glide values that the next chunk takes over from the targets at once.
    void reset();
    // The three targets of one block, from the plain parameter values.
    void configure(float thresholdDb, float ceilingDb, float releaseMs, double sampleRate);
    // Takes the targets over on the first chunk, and tells whether this one glides.
    bool beginChunk()
    {
        if (glideInputScale < 0.0f) {
            glideInputScale = inputScale;
            glideOutputScale = outputScale;
        }
        return glideInputScale != inputScale || glideOutputScale != outputScale;
    }
};

}  // namespace hollowtide
