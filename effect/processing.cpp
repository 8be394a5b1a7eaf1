#include <cmath>

#include "effect/hollowtide.h"

using namespace hollowtide;

namespace {

constexpr float kGlideSeconds = 5.0f * 0.001f;
static_assert(kGlideSeconds == 0.0050000004f);

// The limiter and the gains see nothing but finite samples within ±32.
float safeSample(float sample)
{
    if (!std::isfinite(sample)) return 0.0f;
    if (sample < -32.0f) return -32.0f;
    if (sample > 32.0f) return 32.0f;
    return sample;
}

float decibelsToGain(float db)
{
    return powf(10.0f, db * 0.05f);
}

float switchTarget(float plain)
{
    return plain >= 0.5f ? 1.0f : 0.0f;
}

}  // namespace

void HOLLOWTIDE::prepare(double rate, int32_t)
{
    currentSampleRate = rate > 0.0 ? rate : 44100.0;
    const float glideCoef = onePoleCoef(static_cast<float>(currentSampleRate) * kGlideSeconds);
    pumpCoef = glideCoef;
    outputCoef = glideCoef;
    limiterMixCoef = glideCoef;
    lastSmoothingMs = -1.0f;
    reset();
}

void HOLLOWTIDE::reset()
{
    clockPosition = 0.0;
    w1Limiter.reset();
    pumpGain = 1.0f;
    outputGain = outputTarget = decibelsToGain(getParameterPlain(kOutput));
    limiterMix = limiterMixTarget = switchTarget(getParameterPlain(kLimiter));
    lastSmoothingMs = -1.0f;
}

void HOLLOWTIDE::process(rad::ProcessContext& context)
{
    const PumpBlock pump = beginPumpBlock(context);
    outputTarget = decibelsToGain(getParameterPlain(kOutput));
    limiterMixTarget = switchTarget(getParameterPlain(kLimiter));
    w1Limiter.configure(getParameterPlain(kThreshold), getParameterPlain(kCeiling), getParameterPlain(kRelease),
                        currentSampleRate);

    float** const inputs = context.inputs;
    const float* const inLeft = inputs != nullptr && context.numInputs >= 1 ? inputs[0] : nullptr;
    const float* const inRight = inputs != nullptr && context.numInputs >= 2 ? inputs[1] : nullptr;
    float** const outputs = context.outputs;
    float* const outLeft = outputs != nullptr && context.numOutputs >= 1 ? outputs[0] : nullptr;
    float* const outRight = outputs != nullptr && context.numOutputs >= 2 ? outputs[1] : nullptr;

    float crossfade[kMaxChunk];
    float limiterLeft[kMaxChunk];
    float limiterRight[kMaxChunk];
    float limitedLeft[kMaxChunk];
    float limitedRight[kMaxChunk];
    float delayedLeft[kMaxChunk];
    float delayedRight[kMaxChunk];

    for (int32_t start = 0; start < context.numSamples; start += kMaxChunk) {
        const int32_t count = context.numSamples - start < kMaxChunk ? context.numSamples - start : kMaxChunk;

        // The whole chunk's input is read before any of its output is written, so
        // buffers processed in place come out as separate ones would.
        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = start + i;
            pumpGain = smoothTowards(pumpGain, pump.rawGain(n), pumpCoef);
            outputGain = smoothTowards(outputGain, outputTarget, outputCoef);
            const float left = inLeft != nullptr ? inLeft[n] : 0.0f;
            const float right = inRight != nullptr ? inRight[n] : left;
            const float gain = pumpGain * outputGain;
            limiterLeft[i] = gain * safeSample(left);
            limiterRight[i] = gain * safeSample(right);
            limiterMix = smoothTowards(limiterMix, limiterMixTarget, limiterMixCoef);
            crossfade[i] = limiterMix;
        }

        w1Limiter.processChunk(limiterLeft, limiterRight, limitedLeft, limitedRight, delayedLeft, delayedRight, count);

        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = start + i;
            if (outLeft != nullptr) outLeft[n] = fmaf(crossfade[i], limitedLeft[i] - delayedLeft[i], delayedLeft[i]);
            if (outRight != nullptr) {
                outRight[n] = fmaf(crossfade[i], limitedRight[i] - delayedRight[i], delayedRight[i]);
            }
        }
    }

    advancePumpClock(pump, context);
}
