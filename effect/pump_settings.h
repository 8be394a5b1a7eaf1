// SPDX-License-Identifier: MIT
// The pump's settings from the plain parameter values: the audio thread works them out at
// every change, and the editor's curve from the same values, so that both are one.
#pragma once

#include <cmath>

#include "effect/hollowtide.h"

namespace hollowtide {

inline void applyPumpSettings(const float (&plainValues)[kNumParams], PumpBlock& pump)
{
    pump.cycleLength = cycleLengthOf(plainValues[kRate]);
    pump.cycleReciprocal = 1.0 / pump.cycleLength;
    int exponent;
    pump.cycleIsPowerOfTwo = std::frexp(pump.cycleLength, &exponent) == 0.5;
    pump.phaseOffset = static_cast<double>(plainValues[kPhase]) * 0.01;
    pump.holdFraction = plainValues[kHold] * 0.01f;
    pump.recoverySpan = (1.0f - pump.holdFraction) * (plainValues[kRecovery] * 0.01f);
    pump.duckFactor = (plainValues[kDepth] * -0.01f) * (plainValues[kMix] * 0.01f);
    pump.shape = static_cast<int32_t>(lroundf(plainValues[kShape]));
    for (int32_t k = 0; k < kNumCurvePoints; ++k) pump.points[k] = plainValues[kPoint1 + k] * 0.01f;
}

}  // namespace hollowtide
