#include "effect/w1_limiter.h"

#include <cmath>

namespace hollowtide {
namespace {

constexpr int32_t kRingMask = kLimiterDelay - 1;
// Envelope values that sum27 adds up with the weights of the two cascaded sums: 27 × 38.
constexpr double kSumWeight = 1026.0;

template <int32_t N>
float passStage(float (&stage)[N], int32_t m, float y)
{
    const int32_t cell = m & (N - 1);
    const float old = stage[cell];
    stage[cell] = y;
    return old > y ? old : y;
}

// One frame, with the drive and output scale in use for it.
inline void runFrame(W1Limiter& s, float drive, float outputScale, float l, float r, float& limitedLeft,
                     float& limitedRight, float& delayedLeft, float& delayedRight)
{
    const int32_t m = s.position;

    const float al = std::fabs(l);
    const float ar = std::fabs(r);
    float x = (al >= ar ? al : ar) * drive;
    if (x < 1.0f) x = 1.0f;

    // Maximum of the levels of the last 64 frames: each stage doubles the span covered.
    float y = x > s.lastLevel ? x : s.lastLevel;
    s.lastLevel = x;
    y = passStage(s.maxStage2, m, y);
    y = passStage(s.maxStage4, m, y);
    y = passStage(s.maxStage8, m, y);
    y = passStage(s.maxStage16, m, y);
    y = passStage(s.maxStage32, m, y);

    const float g = outputScale * s.sum27;
    const float dl = s.delayLeft[m];
    const float dr = s.delayRight[m];
    limitedLeft = g * dl;
    limitedRight = g * dr;
    delayedLeft = dl;
    delayedRight = dr;

    const float target = 1.0f / y;
    s.envelope = s.envelope < target ? fmaf(s.envelope - target, s.releaseCoef, target) : target;

    // Recursive moving sums, replaced by sums accumulated from position 0 once a lap so
    // that their rounding errors cannot pile up.
    const float old38 = s.envelopeHistory[(m + 26) & kRingMask];
    s.envelopeHistory[m] = s.envelope;
    s.partial38 = (m == 0 ? 0.0f : s.partial38) + s.envelope;
    s.sum38 = m == 37 ? s.partial38 : s.envelope + (s.sum38 - old38);

    const float old27 = s.sum38History[(m + 37) & kRingMask];
    s.sum38History[m] = s.sum38;
    s.partial27 = (m == 0 ? 0.0f : s.partial27) + s.sum38;
    s.sum27 = m == 26 ? s.partial27 : (s.sum27 - old27) + s.sum38;

    s.delayLeft[m] = l;
    s.delayRight[m] = r;
    s.position = (m + 1) & kRingMask;
}

template <int32_t N>
void fill(float (&cells)[N], float value)
{
    for (float& cell : cells) cell = value;
}

}  // namespace

void W1Limiter::reset()
{
    envelope = 1.0f;
    lastLevel = 1.0f;
    fill(maxStage2, 1.0f);
    fill(maxStage4, 1.0f);
    fill(maxStage8, 1.0f);
    fill(maxStage16, 1.0f);
    fill(maxStage32, 1.0f);
    fill(envelopeHistory, 0.0f);
    fill(sum38History, 0.0f);
    fill(delayLeft, 0.0f);
    fill(delayRight, 0.0f);
    sum38 = 0.0f;
    sum27 = 0.0f;
    partial38 = 0.0f;
    partial27 = 0.0f;
    glideInputScale = -1.0f;
    glideOutputScale = -1.0f;
    position = 0;
}

void W1Limiter::configure(float thresholdDb, float ceilingDb, float releaseMs, double sampleRate)
{
    const double thresholdGain = std::pow(10.0, static_cast<double>(thresholdDb) * 0.05);
    const double ceilingGain = std::pow(10.0, static_cast<double>(ceilingDb) * 0.05);
    inputScale = static_cast<float>(1.0 / thresholdGain);
    outputScale = static_cast<float>(ceilingGain / (thresholdGain * kSumWeight));
    releaseCoef = static_cast<float>(std::pow(0.1, 1.0 / (sampleRate * (static_cast<double>(releaseMs) * 0.001))));
}

void W1Limiter::processChunk(const float* leftIn, const float* rightIn, float* limitedLeft, float* limitedRight,
                             float* delayedLeft, float* delayedRight, int32_t count)
{
    if (glideInputScale < 0.0f) {
        glideInputScale = inputScale;
        glideOutputScale = outputScale;
    }
    if (glideInputScale != inputScale || glideOutputScale != outputScale) {
        processGliding(leftIn, rightIn, limitedLeft, limitedRight, delayedLeft, delayedRight, count);
    } else {
        processConstant(leftIn, rightIn, limitedLeft, limitedRight, delayedLeft, delayedRight, count);
    }
}

void W1Limiter::processConstant(const float* leftIn, const float* rightIn, float* limitedLeft, float* limitedRight,
                                float* delayedLeft, float* delayedRight, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        runFrame(*this, inputScale, outputScale, leftIn[i], rightIn[i], limitedLeft[i], limitedRight[i],
                 delayedLeft[i], delayedRight[i]);
    }
}

void W1Limiter::processGliding(const float* leftIn, const float* rightIn, float* limitedLeft, float* limitedRight,
                               float* delayedLeft, float* delayedRight, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // A fixed share per frame, whatever the sample rate.
        glideInputScale = fmaf(0.001f, inputScale - glideInputScale, glideInputScale);
        glideOutputScale = fmaf(0.001f, outputScale - glideOutputScale, glideOutputScale);
        runFrame(*this, glideInputScale, glideOutputScale, leftIn[i], rightIn[i], limitedLeft[i], limitedRight[i],
                 delayedLeft[i], delayedRight[i]);
    }
    if (std::fabs(glideInputScale - inputScale) < inputScale * 0.0001f) glideInputScale = inputScale;
    if (std::fabs(glideOutputScale - outputScale) < outputScale * 0.0001f) glideOutputScale = outputScale;
}

}  // namespace hollowtide
