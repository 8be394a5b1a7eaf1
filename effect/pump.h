// SPDX-License-Identifier: MIT
// The pump gain generator's block values: a ducking gain per frame follows from them and
// the musical position (the frame loops compute it).
#pragma once

#include <cmath>
#include <cstdint>

#include "effect/frame_loops.h"

namespace hollowtide {

// The coefficient of a one-pole glide with a time constant of frames frames.
inline float onePoleCoef(float frames)
{
    return frames <= 1.0f ? 1.0f : 1.0f - expf(-1.0f / frames);
}

// The pump's values for one block, fixed at its start.
struct PumpBlock {
    double quarterNotesPerFrame;
    double cycleLength;
    // 1 / cycleLength when that equals the division bit for bit (a power of two).
    double cycleReciprocal;
    bool cycleIsPowerOfTwo;
    double startPosition;
    double phaseOffset;
    float holdFraction;
    float recoverySpan;
    float duckFactor;
    int32_t shape;
    float points[kNumCurvePoints];
    bool active;
};

// Host tempo as the pump uses it: a usable value clamped to 20..400 BPM, else 120.
inline double pumpTempo(double hostTempo)
{
    if (!(hostTempo > 0.0) || !std::isfinite(hostTempo)) return 120.0;
    if (hostTempo > 400.0) return 400.0;
    if (hostTempo < 20.0) return 20.0;
    return hostTempo;
}

// Cycle length in quarter notes of the "rate" index.
inline double cycleLengthOf(float rate)
{
    static constexpr double lengths[] = {4.0, 2.0, 1.0, 0.5, 0.25, 1.0 / 3.0, 1.5};
    long index = lroundf(rate);
    if (index < 0) index = 0;
    if (index > 6) index = 6;
    return lengths[index];
}

}  // namespace hollowtide
