// SPDX-License-Identifier: MIT
// The meters as a host reads them through lilv: the limiter's gain reduction and the
// pump's gain, each in dB at the end of the last block, for signals whose true values
// are known.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/effect/meter_cases.h"
#include "tests/lv2/lv2_host.h"

namespace {

using lv2_testing::Position;
using lv2_testing::TimedPosition;
using meter_cases::kBlock;
using meter_cases::MeterCase;

class Meters : public testing::TestWithParam<MeterCase> {};

TEST_P(Meters, ReadTheEffectsGainsAtTheEndOfTheBlock)
{
    const MeterCase& c = GetParam();
    lv2_testing::World world;
    lv2_testing::UridMap map;
    lv2_testing::Instance plugin(world, map, meter_cases::kRate);
    ASSERT_TRUE(plugin.valid());
    for (const auto& [parameter, plain] : c.plains) plugin.setControl(parameter, plain);
    plugin.activate();

    const std::vector<float> tone = meter_cases::toneOf(c);
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    for (uint32_t b = 0; b < c.blocks; ++b) {
        std::vector<TimedPosition> events;
        if (c.playing && b == 0) events.push_back({0, Position{}});
        plugin.run(tone.data(), tone.data(), outLeft.data(), outRight.data(), kBlock, events);
    }
    const float reduction = meter_cases::reductionOf(c, outLeft);
    if (std::isnan(c.reductionDb)) {
        EXPECT_GT(reduction, 6.0f) << "the tone is loud enough to be limited";
    }
    EXPECT_NEAR(plugin.output("gain_reduction"), reduction, meter_cases::kToleranceDb);
    EXPECT_NEAR(plugin.output("pump_gain"), c.pumpDb, meter_cases::kToleranceDb);
}

INSTANTIATE_TEST_SUITE_P(Cases, Meters, testing::ValuesIn(meter_cases::cases()), meter_cases::nameOf);

}  // namespace
