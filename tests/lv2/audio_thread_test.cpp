// SPDX-License-Identifier: MIT
// What an LV2 host's audio thread may rely on: a run allocates nothing, also with time
// events and moved controls, and a state save from another thread during runs is safe.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include "effect/hollowtide.h"
#include "tests/effect/allocation_counter.h"
#include "tests/lv2/in_process_plugin.h"
#include "tests/lv2/lv2_host.h"

namespace {

using namespace hollowtide;

// Runs the plug-in in process under the conditions of a host's audio thread. The first test lets
// one run go by, then counts allocations over two more with new time events and moved controls.
// The second saves the state again and again on another thread while the main thread runs blocks,
// with keepChunk() collecting the bytes.
lv2_testing::Position playingAt(int64_t bar, float bpm)
{
    lv2_testing::Position position;
    position.bar = bar;
    position.beatsPerMinute = bpm;
    return position;
}

TEST(Lv2AudioThread, RunsAllocateNothing)
{
    lv2_testing::UridMap map;
    lv2_testing::InProcessPlugin plugin(map);
    ASSERT_NE(plugin.handle, nullptr);
    plugin.events({{0, playingAt(1, 128.0f)}});
    plugin.run(1024);
    // Events and controls are set before counting starts, so the test's own allocations stay out
    // of the count.
    plugin.events({{100, playingAt(3, 90.0f)}, {700, playingAt(5, 140.0f)}});
    plugin.controls[kShape] = 4.0f;
    plugin.controls[kThreshold] = -9.0f;
    plugin.controls[kSmoothing] = 12.0f;

    effect_tests::countAllocations(true);
    plugin.run(1024);
    // The same sequence is still connected, so this short run meets events at frames 100 and 700,
    // beyond its end.
    plugin.run(37);
    effect_tests::countAllocations(false);
    EXPECT_EQ(effect_tests::allocationCount(), 0);
    EXPECT_EQ(plugin.latency, 64.0f);
}

// The bytes are copied into the vector behind handle, because LV2 lets the plug-in reuse its
// buffer once this call returns.
LV2_State_Status keepChunk(LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t, uint32_t)
{
    const auto* bytes = static_cast<const uint8_t*>(value);
    static_cast<std::vector<uint8_t>*>(handle)->assign(bytes, bytes + size);
    return LV2_STATE_SUCCESS;
}

TEST(Lv2AudioThread, StateSavesFromAnotherThreadDuringRuns)
{
    lv2_testing::UridMap map;
    lv2_testing::InProcessPlugin plugin(map);
    ASSERT_NE(plugin.handle, nullptr);
    plugin.controls[kDepth] = 55.0f;
    plugin.events({{0, playingAt(0, 120.0f)}});
    plugin.run(256);
    // Empties the sequence, so that the runs below do not get the position at frame 0 again.
    plugin.events({});
    std::vector<uint8_t> first;
    ASSERT_EQ(plugin.state()->save(plugin.handle, keepChunk, &first, LV2_STATE_IS_POD, nullptr), LV2_STATE_SUCCESS);

    std::atomic<bool> done{false};
    std::thread saver([&] {
        while (!done.load()) {
            std::vector<uint8_t> chunk;
            EXPECT_EQ(plugin.state()->save(plugin.handle, keepChunk, &chunk, LV2_STATE_IS_POD, nullptr),
                      LV2_STATE_SUCCESS);
            // No control moves after the first save, so a differing chunk would mean that a run
            // had disturbed the save.
            EXPECT_EQ(chunk, first);
        }
    });
    for (int run = 0; run < 300; ++run) {
        plugin.run(256);
        for (size_t n = 0; n < 256; ++n) ASSERT_TRUE(std::isfinite(plugin.outLeft[n])) << run;
    }
    done.store(true);
    saver.join();
}

}  // namespace
