// SPDX-License-Identifier: MIT
// The W1 limiter: a stereo-linked look-ahead peak limiter. Both channels are delayed by 64
// frames and multiplied by one gain, which keeps every output sample at or below the ceiling
// C; the threshold T sets the drive, so that a signal below it leaves scaled by C / T. Each
// frame, in float:
//
// 1. Level: the louder channel's magnitude times the drive 1 / T, and at least 1.
// 2. Window maximum: the loudest level of the last 64 frames, this one included. Its
//    reciprocal is the envelope's target: the gain that brings every one of them down to T.
// 3. Envelope: it falls to a lower target at once and rises to a higher one exponentially,
//    e' = target + (e - target) × r, r = 0.1^(1 / release in frames): after the release time
//    it has come nine tenths of the way.
// 4. Smoothing: two cascaded moving sums, of the last 38 envelopes and of the last 27 of
//    those sums, a 64-tap trapezoid whose weights add up to 27 × 38 = 1026. Each lap of 64
//    frames both are replaced once by their exact sums, added up from the lap's start, so
//    that the rounding of the recursive sums cannot pile up.
// 5. Gain: C / (T × 1026) times the second sum as the frame before left it, applied to the
//    input of 64 frames ago: the limited pair, beside the delayed pair itself. That gain is
//    the weighted average of the envelopes of the delayed frame and the 63 after it; the
//    window of each of them holds the delayed frame, so the output stays at or below C.
//
// The effect crossfades from the delayed pair to the limited one ("W1 On"), so its latency
// is 64 frames either way. A new threshold or ceiling glides: the drive and the output scale
// move by 0.001 of their distance each frame, and take their targets at the end of a chunk
// once within 0.0001 of them; a new release applies at once.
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
