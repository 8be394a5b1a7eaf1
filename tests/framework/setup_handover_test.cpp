// SPDX-License-Identifier: MIT
// The host may change the sample rate or block size from its own thread while blocks run:
// the change must reach the effect, never be lost in a prepare that is under way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

#include "framework/plugin.h"

namespace {

// Every prepare, once started, waits until the test lets it finish, so that the test can
// change the setup exactly while one is under way, however the threads are scheduled.
class GatedPreparePlugin : public rad::Plugin {
public:
    void prepare(double rate, int32_t blockSize) override
    {
        const int number = started.fetch_add(1) + 1;
        while (finishAllowed.load() < number) std::this_thread::yield();
        // The rate last: the test waits for it, then reads the size.
        preparedSize.store(blockSize);
        preparedRate.store(rate);
    }
    void process(rad::ProcessContext& context) override
    {
        seenRate.store(context.sampleRate);
        blocks.fetch_add(1);
    }

    std::atomic<int> started{0};
    std::atomic<int> finishAllowed{0};
    std::atomic<double> preparedRate{0.0};
    std::atomic<int32_t> preparedSize{0};
    std::atomic<double> seenRate{0.0};
    std::atomic<int> blocks{0};
};

// What effSetSampleRate and effSetBlockSize do, from the host's thread.
void hostSets(rad::Plugin& plugin, double rate, int32_t size)
{
    plugin.sampleRate = rate;
    plugin.maxBlockSize = size;
    plugin.prepared = false;
}

// Waits up to a minute, however slow the machine or its emulator (the whole suite runs
// side by side under qemu).
template <typename Condition>
bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Blocks on a thread of their own until the end of the scope, which also ends any
// prepare still waiting, so that a failed check cannot leave the thread behind.
class AudioThread {
public:
    explicit AudioThread(GatedPreparePlugin& effect)
        : plugin(effect), thread([this] {
              std::vector<float> left(64), right(64);
              float* channels[2] = {left.data(), right.data()};
              while (!stop.load()) plugin.processBlock(channels, channels, 64);
          })
    {
    }
    ~AudioThread()
    {
        plugin.finishAllowed.store(INT_MAX);
        stop.store(true);
        thread.join();
    }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

private:
    GatedPreparePlugin& plugin;
    std::atomic<bool> stop{false};
    std::thread thread;
};

TEST(SetupHandover, AChangeDuringPrepareIsPreparedAtTheNextBlock)
{
    GatedPreparePlugin plugin;
    const AudioThread audio(plugin);
    const auto aPrepareWaits = [&plugin] { return plugin.started.load() == plugin.finishAllowed.load() + 1; };
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(eventually(aPrepareWaits));
        const double rate = 44100.0 + 1000.0 * round;
        hostSets(plugin, rate, 64 + round);
        plugin.finishAllowed.fetch_add(1);  // that prepare ends with the setup it read before

        // The next block prepares again, with the new setup, and hands its rate to process.
        ASSERT_TRUE(eventually(aPrepareWaits));
        plugin.finishAllowed.fetch_add(1);
        ASSERT_TRUE(eventually([&] { return plugin.preparedRate.load() == rate; }));
        EXPECT_EQ(plugin.preparedSize.load(), 64 + round);
        const int after = plugin.blocks.load();
        ASSERT_TRUE(eventually([&] { return plugin.blocks.load() >= after + 2; }));
        EXPECT_EQ(plugin.seenRate.load(), rate);

        // The same setup once more: the next round changes it while that prepare runs.
        hostSets(plugin, rate, 64 + round);
    }
}

}  // namespace
