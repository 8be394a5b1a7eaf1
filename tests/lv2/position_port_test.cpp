// SPDX-License-Identifier: MIT
// The control output of the place in the period, as a host reads it through lilv after
// each block: where the pump's clock stands in the period of the rate set, from the host's
// transport; and the audio is the same bits whether a host connects it or not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect/factory_presets.h"
#include "effect/hollowtide.h"
#include "lv2/ports.h"
#include "tests/lv2/lv2_host.h"

namespace {

using lv2_testing::Position;
using lv2_testing::TimedPosition;

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 1000;

struct PositionCase {
    const char* name;
    float rate;       // the rate parameter's plain value
    float barBeat;    // where the host's transport starts, in beats of the bar
    uint32_t blocks;  // of kBlock frames at 120 beats a minute: 1/24 of a quarter note each
    double expected;  // the place in the period after the last block
};

const PositionCase kCases[] = {
    {"quarter note, from the start", hollowtide::presets::kQuarter, 0.0f, 6, 0.25},
    {"quarter note, past one period", hollowtide::presets::kQuarter, 0.0f, 30, 0.25},
    {"whole note, from beat 2", hollowtide::presets::kWhole, 2.0f, 12, 0.625},
    {"eighth triplet, three periods in", hollowtide::presets::kEighthTriplet, 0.0f, 24, 0.0},
};

// Runs a stereo tone through the plug-in from the case's transport on; false when the
// bundle would not load.
bool runCase(const PositionCase& c, bool connectPosition, float& position, std::vector<float>& output)
{
    lv2_testing::World world;
    lv2_testing::UridMap map;
    lv2_testing::Instance plugin(world, map, kRate);
    if (!plugin.valid()) return false;
    plugin.setControl(hollowtide::kRate, c.rate);
    if (!connectPosition) {
        const lv2::PortLayout layout = lv2::PortLayout::of(*rad::createPlugin());
        lilv_instance_connect_port(plugin.get(), layout.position, nullptr);
    }
    plugin.activate();
    std::vector<float> tone(kBlock);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    for (uint32_t b = 0; b < c.blocks; ++b) {
        for (uint32_t i = 0; i < kBlock; ++i) tone[i] = 0.5f * std::sin(0.01f * static_cast<float>(b * kBlock + i));
        std::vector<TimedPosition> events;
        if (b == 0) {
            Position start;
            start.barBeat = c.barBeat;
            events.push_back({0, start});
        }
        plugin.run(tone.data(), tone.data(), left.data(), right.data(), kBlock, events);
        output.insert(output.end(), left.begin(), left.end());
        output.insert(output.end(), right.begin(), right.end());
    }
    position = plugin.output("position");
    return true;
}

TEST(PositionPort, ReadsThePlaceInThePeriodAfterTheBlock)
{
    for (const PositionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        float position = -1.0f;
        std::vector<float> output;
        ASSERT_TRUE(runCase(c, true, position, output));
        // A period that ends with the block may read as its end or the next one's start.
        const double distance = std::fabs(static_cast<double>(position) - c.expected);
        EXPECT_LT(std::fmin(distance, 1.0 - distance), 1e-5) << position;
        EXPECT_GE(position, 0.0f);
        EXPECT_LE(position, 1.0f);
    }
}

TEST(PositionPort, TheAudioIsTheSameBitsWithTheOutputConnectedOrNot)
{
    for (const PositionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        float position;
        std::vector<float> watched;
        std::vector<float> unwatched;
        ASSERT_TRUE(runCase(c, true, position, watched));
        ASSERT_TRUE(runCase(c, false, position, unwatched));
        ASSERT_EQ(watched.size(), unwatched.size());
        EXPECT_EQ(std::memcmp(watched.data(), unwatched.data(), watched.size() * sizeof(float)), 0);
    }
}

}  // namespace
