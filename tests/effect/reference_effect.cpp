// SPDX-License-Identifier: MIT
// Each step as plain as it can be written: frame by frame, no tracks, no special cases for
// settled gains. A step that multiplies and adds with one rounding calls std::fma, the C
// library's correctly rounded multiply-add.
#include "tests/effect/reference_effect.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace reference {

const char* const kParameterIds[kNumParameters] = {
    "output", "depth",   "rate",    "shape",   "hold",    "recovery", "phase",   "smoothing",
    "mix",    "pump_on", "run_stopped", "limiter", "threshold", "ceiling", "release", "point_1",
    "point_2", "point_3", "point_4", "point_5", "point_6", "point_7", "point_8",
};

namespace {

bool isOn(float plain)
{
    return plain >= 0.5f;
}

// The one-pole coefficient for a time constant of frames frames.
float onePole(float frames)
{
    return frames <= 1.0f ? 1.0f : 1.0f - std::exp(-1.0f / frames);
}

// g moves by coef of its distance to target, and lands on it when within 1e-6.
float smooth(float g, float target, float coef)
{
    const float next = std::fma(coef, target - g, g);
    return std::fabs(target - next) < 1e-6f ? target : next;
}

float decibels(float db)
{
    return std::pow(10.0f, db * 0.05f);
}

// Non-finite samples are 0, the rest clamped to ±32.
float safe(float sample)
{
    if (!std::isfinite(sample)) return 0.0f;
    if (sample < -32.0f) return -32.0f;
    if (sample > 32.0f) return 32.0f;
    return sample;
}

// Quarter notes per cycle of each "rate" label: 1/1, 1/2, 1/4, 1/8, 1/16, 1/8T, 1/4D.
double cycleLength(float rate)
{
    const double lengths[7] = {4.0, 2.0, 1.0, 0.5, 0.25, 1.0 / 3.0, 1.5};
    return lengths[std::clamp(std::lround(rate), 0L, 6L)];
}

double usableTempo(double tempo)
{
    if (!(tempo > 0.0) || !std::isfinite(tempo)) return 120.0;
    return std::clamp(tempo, 20.0, 400.0);
}

// The recovery curves over u from 0 to 1; any shape past the fourth is the drawn one.
float curve(int32_t shape, const float (&points)[8], float u)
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
    default: {
        // The eight points evenly over u, joined by smoothsteps.
        const float v = u * 7.0f;
        const int32_t k = std::min(static_cast<int32_t>(v), 6);
        const float w = v - static_cast<float>(k);
        const float s = (w * w) * (3.0f - 2.0f * w);
        return std::fma(points[k + 1] - points[k], s, points[k]);
    }
    }
}

}  // namespace

void Limiter::reset()
{
    std::fill(std::begin(levels), std::end(levels), 1.0f);
    std::fill(std::begin(envelopes), std::end(envelopes), 0.0f);
    std::fill(std::begin(sums38), std::end(sums38), 0.0f);
    std::fill(std::begin(delayLeft), std::end(delayLeft), 0.0f);
    std::fill(std::begin(delayRight), std::end(delayRight), 0.0f);
    sum38 = sum27 = partial38 = partial27 = 0.0f;
    envelope = 1.0f;
    glideInputScale = glideOutputScale = -1.0f;
    position = 0;
}

void Limiter::configure(float thresholdDb, float ceilingDb, float releaseMs, double rate)
{
    const double threshold = std::pow(10.0, static_cast<double>(thresholdDb) * 0.05);
    const double ceiling = std::pow(10.0, static_cast<double>(ceilingDb) * 0.05);
    inputScale = static_cast<float>(1.0 / threshold);
    // sum27 adds up 27 × 38 envelope values.
    outputScale = static_cast<float>(ceiling / (threshold * (27.0 * 38.0)));
    // After the release time the envelope has come nine tenths of its way back.
    releaseCoef = static_cast<float>(std::pow(0.1, 1.0 / (rate * (static_cast<double>(releaseMs) * 0.001))));
}

void Limiter::processChunk(const float* left, const float* right, float* limitedLeft, float* limitedRight,
                           float* delayedLeft, float* delayedRight, int32_t count)
{
    // The first chunk after reset takes the scales at once; later changes glide.
    if (glideInputScale < 0.0f) {
        glideInputScale = inputScale;
        glideOutputScale = outputScale;
    }
    const bool gliding = glideInputScale != inputScale || glideOutputScale != outputScale;
    for (int32_t i = 0; i < count; ++i) {
        float drive = inputScale;
        float scale = outputScale;
        if (gliding) {
            glideInputScale = std::fma(0.001f, inputScale - glideInputScale, glideInputScale);
            glideOutputScale = std::fma(0.001f, outputScale - glideOutputScale, glideOutputScale);
            drive = glideInputScale;
            scale = glideOutputScale;
        }
        frame(left[i], right[i], drive, scale, limitedLeft[i], limitedRight[i], delayedLeft[i], delayedRight[i]);
    }
    if (gliding) {
        if (std::fabs(glideInputScale - inputScale) < inputScale * 0.0001f) glideInputScale = inputScale;
        if (std::fabs(glideOutputScale - outputScale) < outputScale * 0.0001f) glideOutputScale = outputScale;
    }
}

void Limiter::frame(float left, float right, float drive, float scale, float& limitedLeft, float& limitedRight,
                    float& delayedLeft, float& delayedRight)
{
    const int32_t m = position;
    const float peak = std::fabs(left) >= std::fabs(right) ? std::fabs(left) : std::fabs(right);
    levels[m] = std::max(peak * drive, 1.0f);
    const float loudest = *std::max_element(std::begin(levels), std::end(levels));

    // The gain of the sums as the frame before left them, on the input of 64 frames ago.
    const float gain = scale * sum27;
    delayedLeft = delayLeft[m];
    delayedRight = delayRight[m];
    limitedLeft = gain * delayedLeft;
    limitedRight = gain * delayedRight;

    // The envelope drops to its target at once and rises to it by the release.
    const float target = 1.0f / loudest;
    envelope = envelope < target ? std::fma(envelope - target, releaseCoef, target) : target;

    // Two moving sums, over 38 envelopes and 27 of the first sums; once a lap each is
    // replaced by its exact sum, added up from the lap's start.
    const float leaving38 = envelopes[(m + 64 - 38) % 64];
    envelopes[m] = envelope;
    partial38 = (m == 0 ? 0.0f : partial38) + envelope;
    sum38 = m == 37 ? partial38 : envelope + (sum38 - leaving38);
    const float leaving27 = sums38[(m + 64 - 27) % 64];
    sums38[m] = sum38;
    partial27 = (m == 0 ? 0.0f : partial27) + sum38;
    sum27 = m == 26 ? partial27 : (sum27 - leaving27) + sum38;

    delayLeft[m] = left;
    delayRight[m] = right;
    position = (m + 1) % 64;
}

void Effect::prepare(double rate, const PlainValues& plain)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    // 5 ms: the float product of 5 and 0.001.
    const float glide = onePole(static_cast<float>(sampleRate) * (5.0f * 0.001f));
    pumpCoef = outputCoef = limiterMixCoef = glide;
    reset(plain);
}

void Effect::reset(const PlainValues& plain)
{
    clockPosition = 0.0;
    limiter.reset();
    pumpGain = 1.0f;
    outputGain = outputTarget = decibels(plain[kOutput]);
    limiterMix = limiterMixTarget = isOn(plain[kLimiter]) ? 1.0f : 0.0f;
    lastSmoothingMs = -1.0f;
}

Effect::Pump Effect::pumpOf(const PlainValues& plain, const HostBlock& block) const
{
    Pump pump;
    pump.active = isOn(plain[kPumpOn]) && (block.playing || isOn(plain[kRunStopped]));
    pump.quarterNotesPerFrame = usableTempo(block.tempo) / (sampleRate * 60.0);
    pump.start = block.playing && block.positionValid && std::isfinite(block.position) ? block.position : clockPosition;
    pump.cycleLength = cycleLength(plain[kRate]);
    pump.phaseOffset = static_cast<double>(plain[kPhase]) * 0.01;
    pump.hold = plain[kHold] * 0.01f;
    pump.span = (1.0f - pump.hold) * (plain[kRecovery] * 0.01f);
    pump.duck = (plain[kDepth] * -0.01f) * (plain[kMix] * 0.01f);
    pump.shape = static_cast<int32_t>(std::lround(plain[kShape]));
    for (int32_t k = 0; k < 8; ++k) pump.points[k] = plain[kPoint1 + k] * 0.01f;
    return pump;
}

float Effect::rawPumpGain(const Pump& pump, int32_t frame)
{
    if (!pump.active) return 1.0f;
    const double position = std::fma(static_cast<double>(frame), pump.quarterNotesPerFrame, pump.start);
    const double t = pump.phaseOffset + position / pump.cycleLength;
    const double f = t - std::floor(t);
    // Within 1e-10 of a cycle start is the cycle start; so is a position too far out for a
    // phase, where the cycles overflow and f is not a number.
    const bool atStart = f < 1e-10 || f > 0.9999999999 || std::isnan(f);
    const float x = atStart ? 0.0f : static_cast<float>(f);
    const float u = std::clamp((x - pump.hold) / pump.span, 0.0f, 1.0f);
    return std::fma(pump.duck, 1.0f - curve(pump.shape, pump.points, u), 1.0f);
}

void Effect::process(const PlainValues& plain, const HostBlock& block)
{
    const float smoothingMs = plain[kSmoothing];
    if (smoothingMs != lastSmoothingMs) {
        pumpCoef = onePole(smoothingMs * 0.001f * static_cast<float>(sampleRate));
        lastSmoothingMs = smoothingMs;
    }
    const Pump pump = pumpOf(plain, block);
    outputTarget = decibels(plain[kOutput]);
    limiterMixTarget = isOn(plain[kLimiter]) ? 1.0f : 0.0f;
    limiter.configure(plain[kThreshold], plain[kCeiling], plain[kRelease], sampleRate);

    for (int32_t first = 0; first < block.frames; first += 128) {
        const int32_t count = std::min(block.frames - first, 128);
        float mix[128], left[128], right[128];
        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = first + i;
            pumpGain = smooth(pumpGain, rawPumpGain(pump, n), pumpCoef);
            outputGain = smooth(outputGain, outputTarget, outputCoef);
            // A missing left channel is silence, a missing right one the left.
            const float l = block.left != nullptr ? block.left[n] : 0.0f;
            const float r = block.right != nullptr ? block.right[n] : l;
            const float gain = pumpGain * outputGain;
            left[i] = gain * safe(l);
            right[i] = gain * safe(r);
            limiterMix = smooth(limiterMix, limiterMixTarget, limiterMixCoef);
            mix[i] = limiterMix;
        }
        float limitedLeft[128], limitedRight[128], delayedLeft[128], delayedRight[128];
        limiter.processChunk(left, right, limitedLeft, limitedRight, delayedLeft, delayedRight, count);
        // The crossfade from the delayed pair (0) to the limited one (1).
        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = first + i;
            if (block.outLeft != nullptr) {
                block.outLeft[n] = std::fma(mix[i], limitedLeft[i] - delayedLeft[i], delayedLeft[i]);
            }
            if (block.outRight != nullptr) {
                block.outRight[n] = std::fma(mix[i], limitedRight[i] - delayedRight[i], delayedRight[i]);
            }
        }
    }

    if (block.playing || isOn(plain[kRunStopped])) {
        clockPosition = std::fma(static_cast<double>(block.frames), pump.quarterNotesPerFrame, pump.start);
    }
}

}  // namespace reference
