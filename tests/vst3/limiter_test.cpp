// SPDX-License-Identifier: MIT
// The limiter's ceiling through the VST 3 path: loud noise in blocks of 1, 7 and hundreds
// of frames, the ceiling lowered by the host in the middle of a block; once settled, no
// sample passes the ceiling by more than the limiter's float sums allow (5e-4 of it).
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/vst3/vst3_host.h"

namespace {

using namespace vst3_testing;

constexpr int32_t kRate = 48000;

TEST(Vst3Limiter, SettledOutputStaysUnderTheCeilingTheHostSets)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    plugin.start(kRate, 512);
    const HOLLOWTIDE table;
    const rad::ParamInfo& ceiling = table.params[hollowtide::kCeiling];
    const struct {
        int64_t from;  // the first output frame held to it
        int64_t until;
        float decibels;
    } holds[] = {{kRate / 2, kRate, -1.0f}, {2 * kRate, 3 * kRate, -6.0f}};

    const int32_t sizes[] = {1, 7, 512, 300, 7, 1, 64};
    std::vector<float> left(512), right(512), outLeft(512), outRight(512);
    uint32_t state = 99u;
    int64_t frame = 0;
    int64_t checked = 0;
    float peaks[std::size(holds)] = {};
    for (size_t n = 0; frame < 3 * kRate; ++n) {
        const int32_t frames = sizes[n % std::size(sizes)];
        for (int32_t i = 0; i < frames; ++i) {
            state = state * 1664525u + 1013904223u;
            left[static_cast<size_t>(i)] = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 6.0f;
            right[static_cast<size_t>(i)] = -left[static_cast<size_t>(i)];
        }
        ParameterChanges changes;
        if (frame <= kRate && kRate < frame + frames) {
            changes.add(hollowtide::kCeiling, static_cast<int32_t>(kRate - frame), ceiling.toNormalized(-6.0f));
        }
        ASSERT_EQ(plugin.process(left.data(), right.data(), outLeft.data(), outRight.data(), frames, &changes), kResultOk);
        for (int32_t i = 0; i < frames; ++i, ++frame) {
            for (size_t h = 0; h < std::size(holds); ++h) {
                const auto& hold = holds[h];
                if (frame < hold.from || frame >= hold.until) continue;
                peaks[h] = std::fmax(peaks[h], std::fabs(outLeft[static_cast<size_t>(i)]));
                const float limit = std::pow(10.0f, hold.decibels / 20.0f) * (1.0f + 5e-4f);
                ASSERT_LE(std::fabs(outLeft[static_cast<size_t>(i)]), limit) << "frame " << frame;
                ASSERT_LE(std::fabs(outRight[static_cast<size_t>(i)]), limit) << "frame " << frame;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, kRate);
    // The limiter works at its ceiling there, not below it.
    for (size_t h = 0; h < std::size(holds); ++h) {
        EXPECT_GT(peaks[h], std::pow(10.0f, holds[h].decibels / 20.0f) * 0.95f) << holds[h].decibels;
    }
}

}  // namespace
