#include <cmath>

#include "effect/hollowtide.h"

using namespace hollowtide;

PumpBlock HOLLOWTIDE::beginPumpBlock(const rad::ProcessContext& context)
{
    // The exponential runs only when "smoothing" has moved.
    const float smoothingMs = getParameterPlain(kSmoothing);
    if (smoothingMs != lastSmoothingMs) {
        pumpCoef = onePoleCoef(smoothingMs * 0.001f * static_cast<float>(currentSampleRate));
        lastSmoothingMs = smoothingMs;
    }

    PumpBlock pump = {};
    pump.quarterNotesPerFrame = pumpTempo(context.tempo) / (currentSampleRate * 60.0);
    pump.cycleLength = cycleLengthOf(getParameterPlain(kRate));
    const bool hostPosition = context.isPlaying && context.ppqValid && std::isfinite(context.ppqPosition);
    pump.startPosition = hostPosition ? context.ppqPosition : clockPosition;
    pump.active = getParameterPlain(kPumpOn) >= 0.5f && (context.isPlaying || getParameterPlain(kRunStopped) >= 0.5f);
    pump.phaseOffset = static_cast<double>(getParameterPlain(kPhase)) * 0.01;
    pump.holdFraction = getParameterPlain(kHold) * 0.01f;
    pump.recoverySpan = (1.0f - pump.holdFraction) * (getParameterPlain(kRecovery) * 0.01f);
    pump.duckFactor = (getParameterPlain(kDepth) * -0.01f) * (getParameterPlain(kMix) * 0.01f);
    pump.shape = static_cast<int32_t>(lroundf(getParameterPlain(kShape)));
    for (int32_t k = 0; k < kNumCurvePoints; ++k) pump.points[k] = getParameterPlain(kPoint1 + k) * 0.01f;
    return pump;
}

void HOLLOWTIDE::advancePumpClock(const PumpBlock& pump, const rad::ProcessContext& context)
{
    if (context.isPlaying || getParameterPlain(kRunStopped) >= 0.5f) {
        clockPosition = std::fma(static_cast<double>(context.numSamples), pump.quarterNotesPerFrame, pump.startPosition);
    }
}
