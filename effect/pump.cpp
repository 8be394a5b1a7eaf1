// SPDX-License-Identifier: MIT
#include <cmath>

#include "effect/exact_fma.h"
#include "effect/hollowtide.h"

using namespace hollowtide;

const PumpBlock& HOLLOWTIDE::beginPumpBlock(const rad::ProcessContext& context)
{
    // The settings stay as the last refresh left them; only the block's own values change.
    PumpBlock& pump = pumpBlock;
    // The division runs only when the host's tempo has moved: the rate changes only with
    // prepare, which forgets the tempo seen. (A NaN is never equal, so it is never kept.)
    if (!(context.tempo == tempoSeen)) {
        pump.quarterNotesPerFrame = pumpTempo(context.tempo) / (currentSampleRate * 60.0);
        tempoSeen = context.tempo;
    }
    const bool hostPosition = context.isPlaying && context.ppqValid && std::isfinite(context.ppqPosition);
    pump.startPosition = hostPosition ? context.ppqPosition : clockPosition;
    pump.active = plainValues[kPumpOn] >= 0.5f && (context.isPlaying || plainValues[kRunStopped] >= 0.5f);
    return pump;
}

void HOLLOWTIDE::advancePumpClock(const PumpBlock& pump, const rad::ProcessContext& context)
{
    if (!context.isPlaying && plainValues[kRunStopped] < 0.5f) return;
    const int32_t length = context.numSamples;
    const double frames = static_cast<double>(length);
#if defined(__aarch64__)
    clockPosition = __builtin_fma(frames, pump.quarterNotesPerFrame, pump.startPosition);
#else
    // The C library's fma is a call here; the exact arithmetic gives its bits inline. A
    // power of two times the step is exact (or overflows as the multiply-add does), so for
    // such block lengths the plain sum is the multiply-add's one rounding; for the others
    // the step is split, for the block lengths that hosts use.
    if ((length & (length - 1)) == 0) {
        clockPosition = pump.startPosition + frames * pump.quarterNotesPerFrame;
    } else if (length < kSplitStepFrames) {
        const SplitFactor step = splitFactor(pump.quarterNotesPerFrame);
        clockPosition = sumOfExactProduct(pump.startPosition, frames * step.high, frames * step.low);
    } else {
        clockPosition = exactFma(frames, pump.quarterNotesPerFrame, pump.startPosition);
    }
#endif
}
