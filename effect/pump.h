// The pump gain generator: a ducking gain per frame from the musical position, and the
// one-pole smoothing step that its gain and the effect's other gains glide with.
#pragma once

#include <cmath>
#include <cstdint>

namespace hollowtide {

constexpr int32_t kNumCurvePoints = 8;

// One step of g towards target; within 1e-6 it lands on the target exactly, so a settled
// gain is exact instead of creeping on.
inline float smoothTowards(float g, float target, float coef)
{
    const float next = fmaf(coef, target - g, g);
    return std::fabs(target - next) < 1e-6f ? target : next;
}

// The coefficient of a one-pole glide with a time constant of frames frames.
inline float onePoleCoef(float frames)
{
    return frames <= 1.0f ? 1.0f : 1.0f - expf(-1.0f / frames);
}

// The recovery curve of shape at progress u (0..1); every shape outside the four fixed
// ones is the custom curve through the eight points.
inline float curveValue(int32_t shape, const float (&points)[kNumCurvePoints], float u)
{
    switch (shape) {
    case 0:
        return u * (2.0f - u);
    case 1:
        return (u * u) * (3.0f - 2.0f * u);
    case 2:
        return u * (u * u);
    case 3:
        return u * u;
    default:
        break;
    }
    const float v = u * 7.0f;
    int32_t k = static_cast<int32_t>(v);
    if (k > kNumCurvePoints - 2) k = kNumCurvePoints - 2;
    const float w = v - static_cast<float>(k);
    const float s = (w * w) * (3.0f - 2.0f * w);
    return fmaf(points[k + 1] - points[k], s, points[k]);
}

// The pump's values for one block, fixed at its start.
struct PumpBlock {
    double quarterNotesPerFrame;
    double cycleLength;
    double startPosition;
    double phaseOffset;
    float holdFraction;
    float recoverySpan;
    float duckFactor;
    int32_t shape;
    float points[kNumCurvePoints];
    bool active;

    // Raw gain of frame n of the block.
    float rawGain(int32_t n) const
    {
        if (!active) return 1.0f;
        const double t = phaseOffset + std::fma(static_cast<double>(n), quarterNotesPerFrame, startPosition) / cycleLength;
        const double f = t - std::floor(t);
        // Within 1e-10 of a cycle start, on either side, is the cycle start; so is a
        // position too far out to have a phase (the cycle arithmetic overflowed to NaN).
        const float x = (f >= 1e-10 && f <= 0.9999999999) ? static_cast<float>(f) : 0.0f;
        float u = (x - holdFraction) / recoverySpan;
        if (u > 1.0f) u = 1.0f;
        if (u < 0.0f) u = 0.0f;
        return fmaf(duckFactor, 1.0f - curveValue(shape, points, u), 1.0f);
    }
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
