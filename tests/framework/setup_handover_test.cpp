// The host may change the sample rate or block size from its own thread while blocks run:
// the change must reach the effect, never be lost in a prepare that is under way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/plugin.h"

namespace {

class SlowPreparePlugin : public rad::Plugin {
public:
    void prepare(double rate, int32_t blockSize) override
    {
        preparing.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        preparedRate.store(rate);
        preparedSize.store(blockSize);
        preparing.store(false);
    }
    void process(rad::ProcessContext& context) override { seenRate.store(context.sampleRate); ++blocks; }

    std::atomic<bool> preparing{false};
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

TEST(SetupHandover, AChangeDuringPrepareIsPreparedAtTheNextBlock)
{
    SlowPreparePlugin plugin;
    std::atomic<bool> stop{false};
    std::thread audio([&plugin, &stop] {
        std::vector<float> left(64), right(64);
        float* channels[2] = {left.data(), right.data()};
        while (!stop.load()) plugin.processBlock(channels, channels, 64);
    });
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        while (!plugin.preparing.load()) {
            if (round == 1) break;  // the first prepare may be over already
            std::this_thread::yield();
        }
        const double rate = 44100.0 + 1000.0 * round;
        hostSets(plugin, rate, 64 + round);
        // The next blocks prepare with the new setup and hand its rate to process.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (plugin.preparedRate.load() != rate && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_EQ(plugin.preparedRate.load(), rate);
        EXPECT_EQ(plugin.preparedSize.load(), 64 + round);
        const int after = plugin.blocks.load();
        while (plugin.blocks.load() < after + 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_EQ(plugin.seenRate.load(), rate);
        // Start the next round while a prepare runs, as a host would by changing again.
        hostSets(plugin, rate, 64 + round);
    }
    stop.store(true);
    audio.join();
}

}  // namespace
