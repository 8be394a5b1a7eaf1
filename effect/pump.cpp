#include <cmath>

#include "effect/hollowtide.h"

using namespace hollowtide;

PumpBlock HOLLOWTIDE::beginPumpBlock(const rad::ProcessContext& context)
{
    refreshSettings();
    // The exponential runs only when "smoothing" has moved.
    const float smoothingMs = plainValues[kSmoothing];
    if (smoothingMs != lastSmoothingMs) {
        pumpCoef = onePoleCoef(smoothingMs * 0.001f * static_cast<float>(currentSampleRate));
        lastSmoothingMs = smoothingMs;
    }

    PumpBlock pump = pumpSettings;
    pump.quarterNotesPerFrame = pumpTempo(context.tempo) / (currentSampleRate * 60.0);
    const bool hostPosition = context.isPlaying && context.ppqValid && std::isfinite(context.ppqPosition);
    pump.startPosition = hostPosition ? context.ppqPosition : clockPosition;
    pump.active = plainValues[kPumpOn] >= 0.5f && (context.isPlaying || plainValues[kRunStopped] >= 0.5f);
    return pump;
}

void HOLLOWTIDE::advancePumpClock(const PumpBlock& pump, const rad::ProcessContext& context)
{
    if (context.isPlaying || getParameterPlain(kRunStopped) >= 0.5f) {
        clockPosition = std::fma(static_cast<double>(context.numSamples), pump.quarterNotesPerFrame, pump.startPosition);
    }
}
