// SPDX-License-Identifier: MIT
// The meters as a host reads them through lilv: the limiter's gain reduction and the
// pump's gain, each in dB at the end of the last block, for signals whose true values
// are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/lv2/lv2_host.h"

namespace {

using namespace hollowtide;
using lv2_testing::Position;
using lv2_testing::TimedPosition;

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr float kDuckedDb = -12.041200f;  // the gain 0.25 of a 75 % duck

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

void PrintTo(const MeterCase& meterCase, std::ostream* out) { *out << meterCase.name; }

class Meters : public testing::TestWithParam<MeterCase> {};

TEST_P(Meters, ReadTheEffectsGainsAtTheEndOfTheBlock)
{
    const MeterCase& c = GetParam();
    lv2_testing::World world;
    lv2_testing::UridMap map;
    lv2_testing::Instance plugin(world, map, kRate);
    ASSERT_TRUE(plugin.valid());
    for (const auto& [parameter, plain] : c.plains) plugin.setControl(parameter, plain);
    plugin.activate();

    // Period 16: every window of the limiter's 64 frames holds the peak, so its gain holds.
    std::vector<float> tone(kBlock);
    for (uint32_t n = 0; n < kBlock; ++n) tone[n] = c.amplitude * std::cos(static_cast<float>(n % 16) * 0.39269908f);
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    for (uint32_t b = 0; b < c.blocks; ++b) {
        std::vector<TimedPosition> events;
        if (c.playing && b == 0) events.push_back({0, Position{}});
        plugin.run(tone.data(), tone.data(), outLeft.data(), outRight.data(), kBlock, events);
    }
    float reduction = c.reductionDb;
    if (std::isnan(reduction)) {
        float peak = 0.0f;
        for (const float sample : outLeft) peak = std::max(peak, std::fabs(sample));
        reduction = -20.0f * std::log10(peak / c.amplitude);
        EXPECT_GT(reduction, 6.0f) << "the tone is loud enough to be limited";
    }
    EXPECT_NEAR(plugin.output("gain_reduction"), reduction, 0.01f);
    EXPECT_NEAR(plugin.output("pump_gain"), c.pumpDb, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Meters,
    testing::Values(MeterCase{"Silence", 0.0f, {}, false, 10, 0.0f, 0.0f},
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
                    // A quarter-note cycle at 120 bpm is 24000 frames, the first 40 % of them
                    // fully ducked: after 4608 frames the glide has long reached the duck.
                    MeterCase{"PumpInTheMiddleOfItsDuck",
                              0.01f,
                              {{kDepth, 75.0f}, {kMix, 100.0f}, {kHold, 40.0f}},
                              true,
                              9,
                              0.0f,
                              kDuckedDb}),
    [](const testing::TestParamInfo<MeterCase>& meterCase) { return std::string(meterCase.param.name); });

}  // namespace
