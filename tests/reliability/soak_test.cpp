// SPDX-License-Identifier: MIT
// Ten minutes of audio at 48 kHz with the host automating and moving its transport in
// every block, hostile time info now and then, and input from silence to the effect's
// clamp: nothing but finite samples comes out, the settled limiter holds its ceiling, and
// on a second instance fed only lone impulses in silence, every output sample is zero
// except exactly 64 frames after an impulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/reliability/session.h"
#include "tests/support/plugin_library.h"

namespace {

using reliability::Session;

constexpr double kRate = 48000.0;
constexpr uint64_t kFrames = static_cast<uint64_t>(kRate) * 600;
constexpr int32_t kLongestBlock = 2048;

TEST(Soak, TenMinutesOfRandomAutomationAndTransport)
{
    testing_support::PluginLibrary library;
    Session music(library.entry), impulses(library.entry);
    ASSERT_NE(music.effect, nullptr);
    ASSERT_NE(impulses.effect, nullptr);
    music.start(static_cast<float>(kRate), 1024);
    impulses.start(static_cast<float>(kRate), 1024);
    // The same automation and transport for both, from two hosts with one seed.
    reliability::RandomHost musicHost(2026, true), impulseHost(2026, true), signal(7, false);
    reliability::LimiterWatch watch, unusedWatch;

    const size_t history = kLongestBlock + reliability::kLatency;
    std::vector<float> left(kLongestBlock), right(kLongestBlock), outLeft(kLongestBlock), outRight(kLongestBlock);
    std::vector<float> tail(reliability::kLatency), pulse(history), pulseRight(kLongestBlock), pulseOut(kLongestBlock), pulseOutRight(kLongestBlock);
    uint64_t nextImpulse = 1000, impulsesIn = 0, impulsesOut = 0, ceilingChecked = 0, hotChecked = 0;
    float level = 0.5f;

    for (uint64_t frame = 0; frame < kFrames;) {
        const auto frames = static_cast<int32_t>(std::min<uint64_t>(1 + signal.below(kLongestBlock), kFrames - frame));
        musicHost.automate(music, watch, frame, kRate);
        musicHost.transport(music.host, frames, kRate);
        impulseHost.automate(impulses, unusedWatch, frame, kRate);
        impulseHost.transport(impulses.host, frames, kRate);

        if (signal.below(50) == 0) {
            const float levels[] = {0.0f, 0.01f, 0.3f, 1.0f, 4.0f, 30.0f};
            level = levels[signal.below(6)];
        }
        for (int32_t n = 0; n < frames; ++n) {
            left[static_cast<size_t>(n)] = (signal.unit() - 0.5f) * 2.0f * level;
            right[static_cast<size_t>(n)] = (signal.unit() - 0.5f) * 2.0f * level;
        }
        // The last 64 input frames of the impulse instance stay in front of this block's.
        std::copy(tail.begin(), tail.end(), pulse.begin());
        float* block = pulse.data() + reliability::kLatency;
        std::fill(block, block + frames, 0.0f);
        while (nextImpulse < frame + static_cast<uint64_t>(frames)) {
            block[nextImpulse - frame] = 0.1f + signal.unit() * 4.0f;
            ++impulsesIn;
            nextImpulse += 1 + signal.below(96000);
        }
        std::fill(pulseRight.begin(), pulseRight.begin() + frames, 0.0f);

        float peak = 0.0f;
        for (int32_t n = 0; n < frames; ++n) {
            peak = std::max({peak, std::fabs(left[static_cast<size_t>(n)]), std::fabs(right[static_cast<size_t>(n)])});
        }
        watch.heard(peak, frame + static_cast<uint64_t>(frames));
        const bool settled = watch.settled(frame);
        float* musicIn[2] = {left.data(), right.data()};
        float* musicOut[2] = {outLeft.data(), outRight.data()};
        music.process(musicIn, musicOut, frames);
        float* pulseIn[2] = {block, pulseRight.data()};
        float* pulseOuts[2] = {pulseOut.data(), pulseOutRight.data()};
        impulses.process(pulseIn, pulseOuts, frames);

        for (int32_t n = 0; n < frames; ++n) {
            const auto i = static_cast<size_t>(n);
            ASSERT_TRUE(std::isfinite(outLeft[i]) && std::isfinite(outRight[i])) << "frame " << frame + i;
            if (settled) {
                ASSERT_TRUE(watch.holds(outLeft[i], frame) && watch.holds(outRight[i], frame))
                    << "frame " << frame + i << ": " << outLeft[i] << " " << outRight[i] << " over "
                    << watch.ceilingGain();
                ++ceilingChecked;
                if (watch.afterHotInput(frame)) ++hotChecked;
            }
            // Input frame n - 64 of this block sits at block[n - 64], inside the history.
            const bool impulseThen = block[n - reliability::kLatency] != 0.0f;
            ASSERT_EQ(pulseOutRight[i], 0.0f) << "frame " << frame + i;
            if (!impulseThen) {
                ASSERT_EQ(pulseOut[i], 0.0f) << "frame " << frame + i;
            } else if (pulseOut[i] != 0.0f) {
                ++impulsesOut;
            }
        }
        std::copy(pulse.begin() + frames, pulse.begin() + frames + reliability::kLatency, tail.begin());
        frame += static_cast<uint64_t>(frames);
    }
    EXPECT_GT(impulsesIn, 200u);
    // An impulse may meet a pump gain of zero; most come through.
    EXPECT_GT(impulsesOut, impulsesIn / 2);
    EXPECT_GT(ceilingChecked, kFrames / 10);
    EXPECT_GT(hotChecked, 0u);
}

}  // namespace
