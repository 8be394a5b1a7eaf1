// HOLLOW TIDE: a tempo-synchronised volume pump followed by the W1 look-ahead limiter.
#pragma once

#include <atomic>
#include <cstdint>

#include "effect/pump.h"
#include "effect/w1_limiter.h"
#include "framework/plugin.h"

// Parameter indices; hosts keep automation by index, so the order is fixed.
namespace hollowtide {
enum ParamIndex : int32_t {
    kOutput = 0,
    kDepth,
    kRate,
    kShape,
    kHold,
    kRecovery,
    kPhase,
    kSmoothing,
    kMix,
    kPumpOn,
    kRunStopped,
    kLimiter,
    kThreshold,
    kCeiling,
    kRelease,
    kPoint1,
    kPoint8 = kPoint1 + 7,
    kNumParams,
};
}  // namespace hollowtide

class HOLLOWTIDE final : public rad::Plugin {
public:
    HOLLOWTIDE();

    void prepare(double rate, int32_t blockSize) override;
    void reset() override;
    void process(rad::ProcessContext& context) override;
    void parameterChanged(int32_t index, float plain) override;

    // The pump's block start (its smoothing coefficient, then its per-block values) and
    // its clock update after the block's last frame.
    hollowtide::PumpBlock beginPumpBlock(const rad::ProcessContext& context);
    void advancePumpClock(const hollowtide::PumpBlock& pump, const rad::ProcessContext& context);

    // Runs the per-frame work with the given loops instead of the processor's own choice.
    void useFrameLoops(const hollowtide::FrameLoops& loops);

    double currentSampleRate = 44100.0;
    double clockPosition = 0.0;
    float lastSmoothingMs = -1.0f;
    float pumpGain = 1.0f;
    float pumpCoef = 1.0f;
    float outputGain = 1.0f;
    float outputTarget = 1.0f;
    float outputCoef = 1.0f;
    float limiterMix = 1.0f;
    float limiterMixTarget = 1.0f;
    float limiterMixCoef = 1.0f;
    hollowtide::W1Limiter w1Limiter = {};
    const hollowtide::FrameLoops* frameLoops = &hollowtide::hostFrameLoops();

private:
    // Reads every value cell; what is derived from the values (plain values, gains, the
    // limiter's targets, the pump's settings) is worked out again only when a cell changed
    // bit for bit, or after prepare.
    void refreshSettings();

    const rad::ParamCell* valueCells[hollowtide::kNumParams] = {};
    // Set by whichever thread writes a value cell, after the write; taken by the audio
    // thread, which compares the cells only then.
    std::atomic<bool> cellsWritten{true};
    uint32_t seenNormalized[hollowtide::kNumParams] = {};  // the bits of each value cell
    bool settingsStale = true;
    float plainValues[hollowtide::kNumParams] = {};
    float outputTargetSetting = 1.0f;
    float limiterMixSetting = 1.0f;
    hollowtide::PumpBlock pumpSettings = {};
};
