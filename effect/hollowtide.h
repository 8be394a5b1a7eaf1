// SPDX-License-Identifier: MIT
// HOLLOW TIDE: a tempo-synchronised volume pump followed by the W1 look-ahead limiter.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "effect/chunk_state.h"
#include "effect/pump.h"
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

class HOLLOWTIDE final : public rad::Plugin, public rad::PeriodCurve {
public:
    HOLLOWTIDE();

    void prepare(double rate, int32_t blockSize) override;
    void reset() override;
    void process(rad::ProcessContext& context) override;
    void parameterChanged(int32_t index, float plain) override;
    const rad::PeriodCurve* periodCurve() const override { return this; }

    // The pump's curve from the parameter cells, for the editor's thread.
    double periodQuarterNotes() const override;
    void periodGains(float* gains, int32_t count) const override;
    rad::CurvePoints curvePoints() const override;

    // Reads every value cell; what is derived from the values (plain values, gains, the
    // limiter's targets, the pump's settings) is worked out again only when a cell changed
    // bit for bit, or after prepare (the pump's smoothing coefficient too). Called at the
    // start of every block.
    void refreshSettings()
    {
        if (settingsStale || cellsWritten.load(std::memory_order_relaxed)) readChangedCells();
    }
    // The pump's values for the block, and its clock as it stands after the block.
    const hollowtide::PumpBlock& beginPumpBlock(const rad::ProcessContext& context);
    void advancePumpClock(const hollowtide::PumpBlock& pump, const rad::ProcessContext& context);

    // The one way to run the per-frame work with other loops than the processor's own
    // choice: the tests that must reach every instruction set's loops use it.
    void useFrameLoops(const hollowtide::FrameLoops& loops) { frameLoops = &loops; }

    // Audio thread only, from here to the end: written and read by prepare, reset and
    // process, which the block driver runs on it.
    double currentSampleRate = 44100.0;
    double clockPosition = 0.0;
    float lastSmoothingMs = -1.0f;
    hollowtide::ChunkState chunk;

private:
    void readChangedCells();

    // At the end of a block that an editor watches, and of every reset (audio thread): the
    // clock and the meters' cells, in the order in which the constructor lists the meters.
    void publishPlayback()
    {
        playback.position.store(clockPosition, std::memory_order_relaxed);
        playback.meterCells[0].store(chunk.limiter.sum27, std::memory_order_relaxed);
        playback.meterCells[1].store(chunk.pumpGain, std::memory_order_relaxed);
    }
    // The plain values as the cells hold them now, for the editor's thread.
    void currentPlainValues(float (&plain)[hollowtide::kNumParams]) const;

    // Chosen before the first block, read by the audio thread and by the editor's.
    const hollowtide::FrameLoops* frameLoops = &hollowtide::hostFrameLoops();
    // The parameter cells, found once by the constructor; read by the audio thread.
    const rad::ParamCell* valueCells[hollowtide::kNumParams] = {};
    // Set by whichever thread writes a value cell, after the write; taken by the audio
    // thread, which compares the cells only then.
    std::atomic<bool> cellsWritten{true};
    // Audio thread only, like the rest below.
    uint32_t seenNormalized[hollowtide::kNumParams] = {};  // the bits of each value cell
    bool settingsStale = true;
    float plainValues[hollowtide::kNumParams] = {};
    float outputTargetSetting = 1.0f;
    float limiterMixSetting = 1.0f;
    // The pump's settings, from the last refresh, and its values for the current block.
    hollowtide::PumpBlock pumpBlock = {};
    // The host tempo behind the pump's step per frame; NaN until the first block.
    double tempoSeen = std::numeric_limits<double>::quiet_NaN();
};
