// SPDX-License-Identifier: MIT
#include <cmath>

#include "effect/exact_fma.h"
#include "effect/hollowtide.h"
#include "effect/pump_settings.h"

using namespace hollowtide;

namespace {

// The lowest shape index for which curvePoints reports that the points shape the curve.
constexpr int32_t kShapeCustom = 4;

}  // namespace

void HOLLOWTIDE::currentPlainValues(float (&plain)[kNumParams]) const
{
    for (int32_t i = 0; i < kNumParams; ++i) plain[i] = getParameterPlain(i);
}

double HOLLOWTIDE::periodQuarterNotes() const
{
    return cycleLengthOf(getParameterPlain(kRate));
}

void HOLLOWTIDE::periodGains(float* gains, int32_t count) const
{
    // A count of 0 would make the step below a division by zero.
    if (count <= 0) return;
    float plain[kNumParams];
    currentPlainValues(plain);
    // One period as a block from position 0, count frames long, through the audio's loops.
    PumpBlock pump = {};
    applyPumpSettings(plain, pump);
    pump.startPosition = 0.0;
    // Needs the cycleLength that applyPumpSettings has just set. With a cycle of 4 quarter notes
    // and 200 frames the step is 0.02, so the last frame lies at 3.98 and the cycle's start is not
    // drawn twice.
    pump.quarterNotesPerFrame = pump.cycleLength / static_cast<double>(count);
    pump.active = plain[kPumpOn] >= 0.5f;
    frameLoops->rawPumpGains(pump, count, gains);
}

rad::CurvePoints HOLLOWTIDE::curvePoints() const
{
    float plain[kNumParams];
    currentPlainValues(plain);
    PumpBlock pump = {};
    applyPumpSettings(plain, pump);
    rad::CurvePoints result;
    result.count = kNumCurvePoints;
    result.shaping = pump.shape >= kShapeCustom;
    const bool moving = plain[kPumpOn] >= 0.5f;
    for (int32_t k = 0; k < kNumCurvePoints; ++k) {
        // Point k lies where the recovery has come k sevenths of its way.
        const double phase = static_cast<double>(pump.holdFraction) +
                             static_cast<double>(pump.recoverySpan) * (static_cast<double>(k) / (kNumCurvePoints - 1));
        double position = phase - pump.phaseOffset;
        // Wraps into 0 up to 1, for negative values too: phase 0.25 less an offset of 0.5 is
        // -0.25, whose floor is -1, which gives 0.75.
        position -= std::floor(position);
        // duckFactor carries the minus sign: depth 80 and mix 50 make it -0.4, so a point at 0.25
        // gives 1 - 0.4 × 0.75 = 0.7.
        const float gain = moving ? exactFmaf(pump.duckFactor, 1.0f - pump.points[k], 1.0f) : 1.0f;
        result.points[k] = {kPoint1 + k, position, gain};
    }
    return result;
}
