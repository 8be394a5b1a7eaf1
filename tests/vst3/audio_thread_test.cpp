// SPDX-License-Identifier: MIT
// The audio thread's side of the adapter, linked into this program so that its heap calls
// are counted: process allocates nothing, with changes inside blocks, a program chosen,
// the transport, flushes and the meters' reports; and state saved and restored on another thread while blocks
// run ends whole on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/effect/allocation_counter.h"
#include "tests/vst3/linked_plugin.h"

namespace {

using namespace vst3_testing;

TEST(Vst3AudioThread, ProcessAllocatesNothing)
{
    LinkedPlugin plugin;
    ASSERT_NE(plugin.component, nullptr);
    // The host's objects are made before counting starts: hosts make theirs ahead too.
    std::vector<ParameterChanges> blocks(40);
    for (size_t n = 0; n < blocks.size(); ++n) {
        const auto frames = static_cast<int32_t>(n % 3 == 0 ? 1 : n % 3 == 1 ? 7 : 512);
        blocks[n].add(hollowtide::kDepth, 0, 0.3);
        blocks[n].add(hollowtide::kDepth, frames, 0.6);
        blocks[n].add(hollowtide::kRate, frames / 2, static_cast<double>(n % 7) / 6.0);
        blocks[n].add(1000, frames / 3, static_cast<double>(n % 13) / 12.0);
    }
    // The list for the meters' reports has its queues and room for their points already.
    ParameterChanges reported;
    for (const ParamID meter : {1001u, 1002u}) reported.queues.emplace_back(meter).points.reserve(blocks.size());
    ProcessContext context = {};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid;
    context.tempo = 133.7;
    context.timeSigNumerator = 3;
    context.timeSigDenominator = 4;
    ASSERT_EQ(plugin.process(512, nullptr, &context), kResultOk);  // the first block after activation

    effect_tests::countAllocations(true);
    for (size_t n = 0; n < blocks.size(); ++n) {
        const auto frames = static_cast<int32_t>(n % 3 == 0 ? 1 : n % 3 == 1 ? 7 : 512);
        context.projectTimeMusic += 0.25;
        plugin.process(frames, &blocks[n], n % 5 == 0 ? nullptr : &context, n % 4 == 0 ? nullptr : &reported);
        plugin.process(0, &blocks[n], nullptr);
        plugin.processor->setProcessing(n % 2 == 0 ? 1 : 0);
    }
    effect_tests::countAllocations(false);
    EXPECT_EQ(effect_tests::allocationCount(), 0);
    EXPECT_GT(reported.queues[0].points.size() + reported.queues[1].points.size(), 0u) << "the meters reported";
    for (const float sample : plugin.outLeft) ASSERT_TRUE(std::isfinite(sample));
}

// Blocks on one thread, the host saving and restoring state and editing the controller on
// another: every saved state loads whole, and the audio stays finite.
TEST(Vst3AudioThread, StateOnTheUiThreadWhileBlocksRun)
{
    LinkedPlugin plugin;
    ASSERT_NE(plugin.component, nullptr);
    std::thread audio([&plugin] {
        ParameterChanges changes;
        for (int n = 0; n < 300; ++n) {
            changes.queues.clear();
            changes.add(hollowtide::kRelease, n % 64, static_cast<double>(n % 10) / 10.0);
            plugin.process(64, &changes, nullptr);
            for (int32_t i = 0; i < 64; ++i) {
                if (!std::isfinite(plugin.outLeft[static_cast<size_t>(i)])) {
                    ADD_FAILURE() << "block " << n << " frame " << i;
                    return;
                }
            }
        }
    });
    for (int n = 0; n < 300; ++n) {
        MemoryStream saved;
        ASSERT_EQ(plugin.component->getState(&saved), kResultOk);
        saved.position = 0;
        ASSERT_EQ(plugin.component->setState(&saved), kResultOk) << n;
        plugin.controller->setParamNormalized(hollowtide::kDepth, static_cast<double>(n % 10) / 10.0);
    }
    audio.join();
}

}  // namespace
