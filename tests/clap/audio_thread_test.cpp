// SPDX-License-Identifier: MIT
// The audio thread's side of the CLAP build: no heap call in process, flush, reset or the
// processing switches; main-thread calls beside a running audio thread; and the limiter's
// ceiling, which holds on this path too.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/clap/clap_host.h"
#include "tests/reliability/allocation_interposer.h"

namespace {

using namespace clap_testing;
using namespace hollowtide;

// Drives the plug-in through the test host, on a std::thread of its own in two tests and on the
// test's thread in the limiter's. Audio supplies the stereo blocks: its vectors own the samples
// and channels holds their addresses for process, so channels must stay declared after them. Each
// test makes library, host record and instance in that order, since the instance uses the other
// two and must be destroyed first. What an audio thread leaves behind is checked after its join.
struct Audio {
    explicit Audio(uint32_t frames) : left(frames), right(frames)
    {
        for (uint32_t n = 0; n < frames; ++n) {
            // Peaks near 8 and 6 stand well over the highest ceiling tested below, -0.1 dB or
            // about 0.99.
            left[n] = 8.0f * std::sin(0.031f * static_cast<float>(n));
            right[n] = 6.0f * std::cos(0.017f * static_cast<float>(n));
        }
    }
    std::vector<float> left, right;
    float* channels[2] = {left.data(), right.data()};
};

TEST(ClapAudioThread, NoHeapCallOnTheAudioPath)
{
    if (!reliability::heapCallsCounted()) GTEST_SKIP() << "the sanitizer's allocator keeps heap calls to itself";
    Library library;
    HostRecord host;
    Instance instance(library, host);
    ASSERT_TRUE(instance.activate(48000.0, 1024));
    Audio in(1024), out(1024);
    // Everything the host hands over is built before counting starts.
    EventList events;
    for (uint32_t i = 0; i < kNumParams; ++i) events.paramValue(i * 7, i, i % 2 == 0 ? 1.0 : 3.0);
    events.transport(300, transportAt(9.0, 99.5, true));
    // With no flags set, the tempo, beats and time signature in this transport are not declared
    // valid.
    events.transport(600, transportAt(0.0, 0.0, false, 0.0, 0));
    const clap::EventTransport playing = transportAt(4.0, 133.3, true);
    const clap::EventTransport bare = transportAt(0.0, 0.0, false, 0.0, 0);
    const clap::PluginParams& params = instance.params();
    OutputList sink;

    // No count can be -1, so the check below also fails if the thread's result is not stored.
    long heapCalls = -1;
    std::thread audio([&] {
        // Counting starts inside the thread, after std::thread has allocated its own state, and
        // stops before the thread winds down.
        reliability::countHeapCalls(true);
        for (int round = 0; round < 4; ++round) {
            instance.process(in.channels, out.channels, 1024, &events, &playing);
            // The list is made for 1024 frames: in this 1-frame block the events from time 7 on
            // lie past the end, and in the 0-frame block below even the one at time 0 does.
            instance.process(in.channels, out.channels, 1, &events, nullptr);
            instance.process(in.channels, out.channels, 7, nullptr, &bare);
            instance.process(in.channels, out.channels, 0, &events, &playing);
            // In and out are the same buffers here, so the next round reads what this call wrote.
            instance.process(in.channels, in.channels, 333, &events, &playing);
            params.flush(instance.plugin, events.list(), &sink.record);
            instance.plugin->reset(instance.plugin);
            instance.plugin->stopProcessing(instance.plugin);
            instance.plugin->startProcessing(instance.plugin);
        }
        reliability::countHeapCalls(false);
        heapCalls = reliability::heapCallCount();
    });
    audio.join();
    EXPECT_EQ(heapCalls, 0);
}

// The main thread reads values, shows texts and saves state while the audio thread
// processes blocks that change a value; what it saved meanwhile is whole, and the value
// the audio thread took is the one it reads afterwards.
TEST(ClapAudioThread, MainThreadCallsBesideTheAudioThread)
{
    Library library;
    HostRecord host;
    Instance instance(library, host);
    ASSERT_TRUE(instance.activate(48000.0, 256));
    const auto* state = instance.extension<clap::PluginState>(clap::kExtState);
    Audio in(256), out(256);
    constexpr int kBlocks = 400;
    std::atomic<int> blocksDone{0};
    std::thread audio([&] {
        EventList events;
        for (int block = 0; block < kBlocks; ++block) {
            events.clear();
            // The offset block % 256 stays inside the 256-frame block, and moves the change to
            // another frame each time.
            events.paramValue(static_cast<uint32_t>(block % 256), kDepth, block % 100);
            events.paramValue(0, kRate, block % 7);
            // At 120 beats a minute 256 frames last about 0.011 beats, so steps of 0.0625 make the
            // position jump ahead at each block.
            const clap::EventTransport position = transportAt(block * 0.0625, 120.0, true);
            instance.process(in.channels, out.channels, 256, &events, &position);
            blocksDone.store(block + 1);
        }
    });
    std::vector<std::vector<uint8_t>> chunks;
    int rounds = 0;
    // The second condition gives one round even when the audio thread has finished before the loop
    // starts.
    while (blocksDone.load() < kBlocks || rounds == 0) {
        double depth = 0.0;
        char text[64];
        EXPECT_TRUE(instance.params().getValue(instance.plugin, kDepth, &depth));
        EXPECT_TRUE(depth >= 0.0 && depth <= 100.0);
        EXPECT_TRUE(instance.params().valueToText(instance.plugin, kRate, depth / 20.0, text, sizeof text));
        // Taking at most 13 bytes a call makes save continue after partial writes.
        OutputStream saved(13);
        EXPECT_TRUE(state->save(instance.plugin, &saved.record));
        if (chunks.size() < 50) chunks.push_back(saved.bytes);
        ++rounds;
    }
    audio.join();
    // The last block is 399, so depth ends at 399 % 100 = 99 and rate at 399 % 7 = 0.
    EXPECT_EQ(instance.value(kDepth), static_cast<double>((kBlocks - 1) % 100));
    EXPECT_EQ(instance.value(kRate), static_cast<double>((kBlocks - 1) % 7));
    HostRecord otherHost;
    Instance other(library, otherHost);
    for (const std::vector<uint8_t>& chunk : chunks) {
        InputStream stream(chunk, 5);
        EXPECT_TRUE(other.extension<clap::PluginState>(clap::kExtState)->load(other.plugin, &stream.record));
    }
}

TEST(ClapAudioThread, TheLimiterHoldsItsCeiling)
{
    Library library;
    for (const double ceiling : {-0.1, -1.0, -6.0, -12.0}) {
        HostRecord host;
        Instance instance(library, host);
        ASSERT_TRUE(instance.activate(48000.0, 512));
        EventList events;
        events.paramValue(0, kCeiling, ceiling);
        events.paramValue(0, kOutput, 6.0);
        // The ceiling is in decibels: -6 gives 10^(-0.3), about 0.501 in sample values.
        const auto limit = static_cast<float>(std::pow(10.0, ceiling / 20.0));
        float peak = 0.0f;
        for (int block = 0; block < 60; ++block) {
            Audio in(512), out(512);
            // The left peak climbs from about 8 to 40 over five blocks, then drops back. As each
            // block starts its waves anew, the right channel also jumps from about -4.4 to 6 at a
            // block's edge.
            for (float& v : in.left) v *= static_cast<float>(block % 5 + 1);
            const clap::EventTransport position = transportAt(block * 0.0625, 120.0, true);
            ASSERT_EQ(instance.process(in.channels, out.channels, 512, block == 0 ? &events : nullptr, &position),
                      clap::kProcessContinue);
            for (uint32_t n = 0; n < 512; ++n) peak = std::max({peak, std::fabs(out.left[n]), std::fabs(out.right[n])});
        }
        // The limiter's own bound: a few parts in 100000 above the ceiling, from its rounding.
        EXPECT_LE(peak, limit * (1.0f + 1e-4f)) << ceiling;
        // Silence would pass the upper bound alone; this one demands output near the ceiling,
        // above about 0.25 for -6 dB.
        EXPECT_GT(peak, limit * 0.5f) << ceiling;
    }
}

}  // namespace
