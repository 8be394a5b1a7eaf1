// SPDX-License-Identifier: MIT
// What the audio thread may rely on: a block allocates nothing, and parameter writes,
// state chunks and text entry from another thread during blocks are safe.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/effect/allocation_counter.h"
#include "tests/effect/effect_rig.h"

namespace {

using effect_tests::EffectRig;

TEST(AudioPath, BlocksAllocateNothing)
{
    EffectRig rig;
    rig.play(128.0, 3.0);
    std::vector<float> left = effect_tests::noise(1000, 4.0f, 7), right = effect_tests::noise(1000, 4.0f, 8);
    std::vector<float> outLeft(1000), outRight(1000);
    rig.block(left.data(), right.data(), outLeft.data(), outRight.data(), 1000);
    rig.set(hollowtide::kThreshold, -9.0f);
    rig.set(hollowtide::kShape, 4.0f);
    rig.effect.resetPending.store(true);
    // A full MIDI input queue in reverse order: its sort must not allocate either.
    for (int32_t i = 0; i < rad::kMaxMidiEvents; ++i) rig.effect.queueMidiInput(rad::kMaxMidiEvents - i, 0x90, 60, 90);

    rig.host.calls.reserve(rig.host.calls.size() + 2);  // the test host's own record of the calls
    effect_tests::countAllocations(true);
    rig.block(left.data(), right.data(), outLeft.data(), outRight.data(), 1000);
    rig.block(left.data(), right.data(), outLeft.data(), outRight.data(), 37);
    effect_tests::countAllocations(false);
    EXPECT_EQ(effect_tests::allocationCount(), 0);
}

TEST(AudioPath, ParameterWritesFromAnotherThreadDuringBlocks)
{
    EffectRig rig;
    rig.play(140.0, 0.0);
    const std::vector<uint8_t> saved = rig.effect.getChunk();
    std::atomic<bool> done{false};
    std::thread automation([&rig, &done, &saved] {
        for (uint32_t i = 0; !done.load(); ++i) {
            const auto index = static_cast<int32_t>(i % hollowtide::kNumParams);
            rig.effect.setParameterNormalized(index, static_cast<float>(i % 101) * 0.01f);
            if (i % 64 == 0) {
                EXPECT_TRUE(rig.effect.setChunk(saved.data(), saved.size()));
            }
            if (i % 64 == 32) {
                EXPECT_TRUE(rig.effect.setParameterFromText(hollowtide::kRate, "1/8T"));
            }
        }
    });
    std::vector<float> left = effect_tests::noise(256, 8.0f, 9), right = effect_tests::noise(256, 8.0f, 10);
    std::vector<float> outLeft(256), outRight(256);
    for (int b = 0; b < 200; ++b) {
        rig.block(left.data(), right.data(), outLeft.data(), outRight.data(), 256);
        for (size_t n = 0; n < 256; ++n) {
            ASSERT_TRUE(std::isfinite(outLeft[n]) && std::fabs(outLeft[n]) <= 64.0f) << b << " " << n;
        }
    }
    done = true;
    automation.join();
}

}  // namespace
