// SPDX-License-Identifier: MIT
// The meters' cases for every format's host: signals whose limiter reduction and pump gain
// at the end of the last block are known, and the tone that drives them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "effect/hollowtide.h"

namespace meter_cases {

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr float kDuckedDb = -12.041200f;  // the gain 0.25 of a 75 % duck
constexpr float kToleranceDb = 0.01f;

struct MeterCase {
    const char* name;
    float amplitude;  // of a tone whose every 64-frame window holds its peak
    std::vector<std::pair<int32_t, float>> plains;
    bool playing;  // the host plays from the first frame at 120 bpm
    uint32_t blocks;
    // The reduction expected; NaN: the one measured, output peak over input peak.
    float reductionDb;
    float pumpDb;
};

inline void PrintTo(const MeterCase& meterCase, std::ostream* out) { *out << meterCase.name; }

// Period 16: every window of the limiter's 64 frames holds the peak, so its gain holds.
inline std::vector<float> toneOf(const MeterCase& meterCase)
{
    std::vector<float> tone(kBlock);
    for (uint32_t n = 0; n < kBlock; ++n) {
        tone[n] = meterCase.amplitude * std::cos(static_cast<float>(n % 16) * 0.39269908f);
    }
    return tone;
}

// The reduction that the last block's output shows, when the case does not give it.
inline float reductionOf(const MeterCase& meterCase, const std::vector<float>& output)
{
    if (!std::isnan(meterCase.reductionDb)) return meterCase.reductionDb;
    float peak = 0.0f;
    for (const float sample : output) peak = std::max(peak, std::fabs(sample));
    return -20.0f * std::log10(peak / meterCase.amplitude);
}

inline std::vector<MeterCase> cases()
{
    using namespace hollowtide;
    return {MeterCase{"Silence", 0.0f, {}, false, 10, 0.0f, 0.0f},
            MeterCase{"LoudToneAtUnityThresholdAndCeiling",
                      4.0f,
                      {{kPumpOn, 0.0f}, {kThreshold, 0.0f}, {kCeiling, 0.0f}},
                      false,
                      40,
                      NAN,
                      0.0f},
            MeterCase{"LoudToneDrivenIntoTheThreshold",
                      1.0f,
                      {{kPumpOn, 0.0f}, {kThreshold, -9.0f}, {kCeiling, -9.0f}},
                      false,
                      40,
                      NAN,
                      0.0f},
            // A quarter-note cycle at 120 bpm is 24000 frames, the first 40 % of them fully
            // ducked: after 4608 frames the glide has long reached the duck.
            MeterCase{"PumpInTheMiddleOfItsDuck",
                      0.01f,
                      {{kDepth, 75.0f}, {kMix, 100.0f}, {kHold, 40.0f}},
                      true,
                      9,
                      0.0f,
                      kDuckedDb}};
}

inline std::string nameOf(const testing::TestParamInfo<MeterCase>& meterCase) { return meterCase.param.name; }

}  // namespace meter_cases
