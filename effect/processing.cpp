// SPDX-License-Identifier: MIT
#include <bit>
#include <cmath>
#include <limits>

#include "effect/hollowtide.h"
#include "effect/pump_settings.h"

using namespace hollowtide;

namespace {

// Turns the parameter cells into block settings and runs the frame loops over each block. A
// parameter write only raises a flag; readChangedCells later finds which cells moved and reworks
// the settings, and process hands them to the loops in chunks of at most kMaxChunk frames. The
// cells hold normalized values, and the settings are worked out from their plain counterparts.
// prepare has to run before process, since the glide, pump and limiter coefficients depend on the
// sample rate.
constexpr float kGlideSeconds = 5.0f * 0.001f;
// The product rounds to one float step above the literal 0.005f, so the two spellings are not
// interchangeable bit for bit.
static_assert(kGlideSeconds == 0.0050000004f);

// 0 dB gives 1, and -20 dB gives 10^-1 = 0.1.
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
    // A zero, negative or NaN rate fails the comparison and falls back to 44100, so later
    // divisions by the rate never meet zero.
    currentSampleRate = rate > 0.0 ? rate : 44100.0;
    // At 44100 Hz this is 220.5 frames, a coefficient of about 0.0045 per frame.
    const float glideCoef = onePoleCoef(static_cast<float>(currentSampleRate) * kGlideSeconds);
    // The pump's coefficient is provisional: the next block's refresh works it out from
    // "smoothing", since lastSmoothingMs is -1.
    chunk.pumpCoef = glideCoef;
    chunk.outputCoef = glideCoef;
    chunk.limiterMixCoef = glideCoef;
    lastSmoothingMs = -1.0f;
    tempoSeen = std::numeric_limits<double>::quiet_NaN();
    // A new rate changes coefficients although no cell has moved, so the next pass must not stop
    // at an unchanged comparison.
    settingsStale = true;
    reset();
}

void HOLLOWTIDE::reset()
{
    clockPosition = 0.0;
    chunk.limiter.reset();
    chunk.pumpGain = 1.0f;
    chunk.outputGain = chunk.outputTarget = decibelsToGain(getParameterPlain(kOutput));
    chunk.limiterMix = chunk.limiterMixTarget = switchTarget(getParameterPlain(kLimiter));
    publishPlayback();
}

void HOLLOWTIDE::parameterChanged(int32_t, float)
{
    // The release pairs with the acquire in readChangedCells: a thread that sees the flag also
    // sees the cell values stored before it.
    cellsWritten.store(true, std::memory_order_release);
}

void HOLLOWTIDE::readChangedCells()
{
    const bool written =
        cellsWritten.load(std::memory_order_relaxed) && cellsWritten.exchange(false, std::memory_order_acquire);
    if (!written && !settingsStale) return;
    // One pass compares every cell with the value behind the settings in use; only a
    // change reads the cells again and works the settings out anew.
    uint32_t differences = settingsStale ? 1 : 0;
    for (int32_t i = 0; i < kNumParams; ++i) {
        differences |= std::bit_cast<uint32_t>(valueCells[i]->load(std::memory_order_relaxed)) ^ seenNormalized[i];
    }
    if (differences == 0) return;
    for (int32_t i = 0; i < kNumParams; ++i) {
        const float normalized = valueCells[i]->load(std::memory_order_relaxed);
        if (!settingsStale && std::bit_cast<uint32_t>(normalized) == seenNormalized[i]) continue;
        seenNormalized[i] = std::bit_cast<uint32_t>(normalized);
        plainValues[i] = params[static_cast<size_t>(i)].toPlain(normalized);
    }
    settingsStale = false;

    // The exponential runs only when "smoothing" has moved (or after prepare).
    const float smoothingMs = plainValues[kSmoothing];
    if (smoothingMs != lastSmoothingMs) {
        chunk.pumpCoef = onePoleCoef(smoothingMs * 0.001f * static_cast<float>(currentSampleRate));
        lastSmoothingMs = smoothingMs;
    }
    applyPumpSettings(plainValues, pumpBlock);

    outputTargetSetting = decibelsToGain(plainValues[kOutput]);
    limiterMixSetting = switchTarget(plainValues[kLimiter]);
    chunk.limiter.configure(plainValues[kThreshold], plainValues[kCeiling], plainValues[kRelease], currentSampleRate);
}

void HOLLOWTIDE::process(rad::ProcessContext& context)
{
    refreshSettings();
    const PumpBlock& pump = beginPumpBlock(context);
    // The chunks take the block's own values, not the clock: it moves on first, so that
    // nothing but the chunks is left to do after them.
    advancePumpClock(pump, context);
    chunk.outputTarget = outputTargetSetting;
    chunk.limiterMixTarget = limiterMixSetting;

    float** const inputs = context.inputs;
    const float* const inLeft = inputs != nullptr && context.numInputs >= 1 ? inputs[0] : nullptr;
    const float* const inRight = inputs != nullptr && context.numInputs >= 2 ? inputs[1] : nullptr;
    float** const outputs = context.outputs;
    float* const outLeft = outputs != nullptr && context.numOutputs >= 1 ? outputs[0] : nullptr;
    float* const outRight = outputs != nullptr && context.numOutputs >= 2 ? outputs[1] : nullptr;

    const int32_t frames = context.numSamples;
    int32_t start = 0;
    for (; frames - start > kMaxChunk; start += kMaxChunk) {
        frameLoops->effectChunk(chunk, pump, inLeft, inRight, outLeft, outRight, start, kMaxChunk);
    }
    const int32_t rest = frames - start;
    if (rest >= kFrameByFrameChunk) {
        frameLoops->effectChunk(chunk, pump, inLeft, inRight, outLeft, outRight, start, rest);
    } else if (rest > 0) {
        frameLoops->effectFrames(chunk, pump, inLeft, inRight, outLeft, outRight, start, rest);
    }
    if (playback.watchers.load(std::memory_order_relaxed) > 0) publishPlayback();
}
