// SPDX-License-Identifier: MIT
// The audio thread may not wait on the heap: after the first block, processReplacing,
// setParameter and getParameter make no heap call at all, whatever the block length and
// whatever the host did between blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/reliability/allocation_interposer.h"
#include "tests/reliability/session.h"
#include "tests/support/plugin_library.h"

namespace {

using reliability::Session;

constexpr int32_t kLongestBlock = 8192;

// Every length from 1 to 8192 once, in a shuffled order.
std::vector<int32_t> blockLengths(reliability::RandomHost& random)
{
    std::vector<int32_t> lengths;
    for (int32_t n = 1; n <= kLongestBlock; ++n) lengths.push_back(n);
    for (size_t i = lengths.size() - 1; i > 0; --i) std::swap(lengths[i], lengths[random.below(static_cast<uint32_t>(i + 1))]);
    return lengths;
}

TEST(RealTime, NoHeapCallInBlocksOrParameterCallsAfterTheFirstBlock)
{
    if (!reliability::heapCallsCounted()) GTEST_SKIP() << "the sanitizer's allocator is in use";
    testing_support::PluginLibrary library;
    Session session(library.entry);
    ASSERT_NE(session.effect, nullptr);
    session.start(48000.0f, 512);

    reliability::RandomHost random(81, true);
    reliability::LimiterWatch watch;
    std::vector<float> left(kLongestBlock), right(kLongestBlock);
    for (int32_t n = 0; n < kLongestBlock; ++n) {
        left[static_cast<size_t>(n)] = (random.unit() - 0.5f) * 6.0f;
        right[static_cast<size_t>(n)] = (random.unit() - 0.5f) * 6.0f;
    }
    std::vector<float> outLeft(kLongestBlock), outRight(kLongestBlock);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    session.process(inputs, outputs, 512);
    const std::vector<uint8_t> saved = session.chunk();

    long inBlocks = 0, inSetters = 0, inGetters = 0;
    uint64_t frame = 512;
    for (const int32_t frames : blockLengths(random)) {
        // Between blocks, as hosts do: automation, now and then a chunk or a program.
        random.automate(session, watch, frame, 48000.0);
        random.transport(session.host, frames, 48000.0);
        if (random.below(64) == 0) {
            ASSERT_TRUE(session.load(saved));
        }
        if (random.below(64) == 0) session.dispatch(vst2::effSetProgram, 0, 0);

        reliability::countHeapCalls(true);
        session.process(inputs, outputs, frames);
        reliability::countHeapCalls(false);
        inBlocks += reliability::heapCallCount();

        const auto index = static_cast<int32_t>(random.below(reliability::kNumParams));
        const float value = random.unit();
        reliability::countHeapCalls(true);
        session.set(index, value);
        reliability::countHeapCalls(false);
        inSetters += reliability::heapCallCount();
        reliability::countHeapCalls(true);
        const float read = session.get(index);
        reliability::countHeapCalls(false);
        inGetters += reliability::heapCallCount();
        EXPECT_EQ(read, value);
        frame += static_cast<uint64_t>(frames);
    }
    EXPECT_EQ(inBlocks, 0);
    EXPECT_EQ(inSetters, 0);
    EXPECT_EQ(inGetters, 0);
}

// The counter itself sees what the plug-in does on other paths, so a silent zero above
// means no call rather than a blind counter.
TEST(RealTime, TheCounterSeesThePluginsHeapCalls)
{
    if (!reliability::heapCallsCounted()) GTEST_SKIP() << "the sanitizer's allocator is in use";
    testing_support::PluginLibrary library;
    Session session(library.entry);
    ASSERT_NE(session.effect, nullptr);
    char text[64] = {};
    reliability::countHeapCalls(true);
    session.dispatch(vst2::effGetParamDisplay, 0, 0, text);
    session.close();
    reliability::countHeapCalls(false);
    EXPECT_GT(reliability::heapCallCount(), 0);
}

}  // namespace
