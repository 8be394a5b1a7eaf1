// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/flush_to_zero.h"
#include "framework/plugin.h"

namespace {

// Records the order of the driver's calls and what process saw.
class DrivenPlugin : public rad::Plugin {
public:
    // One parameter and two programs with different values, so the value read back tells which
    // program was loaded last.
    DrivenPlugin()
    {
        rad::ParamInfo info;
        info.id = "p";
        addParameter(info);
        programs.push_back({"one", {0.25f}});
        programs.push_back({"two", {0.75f}});
    }

    // std::to_string prints a double with six decimals, so a rate of 44100.0 is logged as
    // "44100.000000"; the expected logs below rely on that form.
    void prepare(double rate, int32_t blockSize) override
    {
        log.push_back("prepare " + std::to_string(rate) + " " + std::to_string(blockSize));
    }
    void reset() override { log.push_back("reset"); }
    void process(rad::ProcessContext& context) override
    {
        log.push_back("process");
        // The copy keeps the driver's pointers, not what they point to. The events are copied on
        // their own, since the driver empties its queue by the time a test looks at them.
        seen = context;
        seenEvents.assign(context.events, context.events + context.numEvents);
        controlInBlock = rad::FlushToZeroScope::read();
        // The product, 1e-40, lies below the smallest normal float (about 1.18e-38), so it is zero
        // only while flushing is on. Volatile keeps the compiler from working it out at build
        // time, outside the mode under test.
        volatile float small = 1e-30f;
        volatile float factor = 1e-10f;
        productInBlock = small * factor;
        if (outputsAtStart != nullptr) {
            for (int32_t c = 0; c < context.numOutputs; ++c) {
                float* out = context.outputs[c];
                // A null output is recorded as an empty vector, so the index in the record stays
                // the channel number.
                outputsAtStart->push_back(out == nullptr ? std::vector<float>{}
                                                         : std::vector<float>(out, out + context.numSamples));
            }
        }
        // Thrown last, so a failing block has still recorded everything, and the exception leaves
        // through processBlock.
        if (throwInProcess) throw std::runtime_error("process failed");
    }

    std::vector<std::string> log;
    rad::ProcessContext seen;
    std::vector<rad::MidiEvent> seenEvents;
    rad::FlushToZeroScope::Register controlInBlock = 0;
    // Starts at a value the product cannot have, so a zero shows that process ran.
    float productInBlock = -1.0f;
    // Owned by the test and null when nothing is to be recorded; it must outlive the blocks that
    // are run.
    std::vector<std::vector<float>>* outputsAtStart = nullptr;
    bool throwInProcess = false;
};

struct Buffers {
    // Outputs start at 9, which is neither an input value nor zero, so untouched, cleared and
    // shared buffers can be told apart.
    explicit Buffers(int32_t frames) : in0(frames, 0.5f), in1(frames, -0.5f), out0(frames, 9.0f), out1(frames, 9.0f) {}
    std::vector<float> in0, in1, out0, out1;
    // Declared after the vectors because members are initialised in order of declaration. A copied
    // Buffers would still point into the original's vectors.
    float* inputs[2] = {in0.data(), in1.data()};
    float* outputs[2] = {out0.data(), out1.data()};
};

// Condition and sticky exception flags change with every comparison and rounding; what a
// block must give back are the mode bits.
rad::FlushToZeroScope::Register modeBits(rad::FlushToZeroScope::Register value)
{
#if defined(__arm__)
    return value & ~0xF000009Fu;
#elif defined(__x86_64__) || defined(__i386__)
    return value & ~0x3Fu;
#else
    return value;
#endif
}

// The buffers die on return, so the pointers in plugin.seen dangle afterwards. A test that looks
// at pointers must hold its own Buffers.
void runBlock(rad::Plugin& plugin, int32_t frames)
{
    Buffers buffers(frames);
    plugin.processBlock(buffers.inputs, buffers.outputs, frames);
}

TEST(BlockDriver, FirstBlockPreparesWithTheConstructionDefaults)
{
    DrivenPlugin plugin;
    runBlock(plugin, 512);
    runBlock(plugin, 64);
    // The first block is longer than the 128 the plugin was built with. prepare still gets 128,
    // the size is then raised to 512 without a second prepare, and the shorter block does not
    // lower it.
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"prepare 44100.000000 128", "process", "process"}));
    EXPECT_EQ(plugin.maxBlockSize, 512);
    EXPECT_TRUE(plugin.prepared);
}

TEST(BlockDriver, PrepareFollowsTheHostsSettings)
{
    DrivenPlugin zeroBlock;
    // With no size set, the length of the first block is what prepare receives.
    zeroBlock.maxBlockSize = 0;
    runBlock(zeroBlock, 256);
    EXPECT_EQ(zeroBlock.log.front(), "prepare 44100.000000 256");

    DrivenPlugin resumed;
    resumed.maxBlockSize = 0;
    // resume has no block to take a length from, so the zero goes through as it is, and a reset
    // follows at once.
    resumed.resume();
    EXPECT_EQ(resumed.log, (std::vector<std::string>{"prepare 44100.000000 0", "reset"}));

    DrivenPlugin newRate;
    runBlock(newRate, 32);
    newRate.sampleRate = 48000.0;
    // Clearing the flag asks for a new prepare; it happens once, before the next process, and
    // without a reset.
    newRate.prepared = false;
    runBlock(newRate, 32);
    runBlock(newRate, 32);
    EXPECT_EQ(newRate.log, (std::vector<std::string>{"prepare 44100.000000 128", "process",
                                                     "prepare 48000.000000 128", "process", "process"}));
}

TEST(BlockDriver, PendingResetsRunOnceBeforeTheNextProcess)
{
    DrivenPlugin plugin;
    runBlock(plugin, 16);
    plugin.setProgram(0);
    // Two program changes before a block leave one pending reset, and the later program's value
    // stands.
    plugin.setProgram(1);
    runBlock(plugin, 16);
    runBlock(plugin, 16);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"prepare 44100.000000 128", "process", "reset", "process",
                                                    "process"}));
    EXPECT_EQ(plugin.getParameterNormalized(0), 0.75f);

    plugin.log.clear();
    plugin.setProgram(0);
    // resume resets at once but does not use up the reset that setProgram left pending, so a
    // second one runs before process.
    plugin.resume();
    runBlock(plugin, 16);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"reset", "reset", "process"}));
}

TEST(BlockDriver, ContextCarriesTheBlockAndThePluginsCounts)
{
    DrivenPlugin plugin;
    // Two input pointers are passed, yet the context must report one: the count comes from the
    // plugin, not from the caller's arrays.
    plugin.numInputs = 1;
    plugin.sampleRate = 96000.0;
    Buffers buffers(40);
    plugin.processBlock(buffers.inputs, buffers.outputs, 40);
    EXPECT_EQ(plugin.seen.inputs, buffers.inputs);
    EXPECT_EQ(plugin.seen.outputs, buffers.outputs);
    EXPECT_EQ(plugin.seen.numInputs, 1);
    EXPECT_EQ(plugin.seen.numOutputs, 2);
    EXPECT_EQ(plugin.seen.numSamples, 40);
    EXPECT_EQ(plugin.seen.sampleRate, 96000.0);
    EXPECT_EQ(plugin.seen.events, plugin.midiInput);
    EXPECT_EQ(plugin.seen.numEvents, 0);
}

TEST(BlockDriver, ClearsOnlyOutputsThatAreNotInputs)
{
    DrivenPlugin plugin;
    std::vector<std::vector<float>> atStart;
    plugin.outputsAtStart = &atStart;

    Buffers inPlace(4);
    // Output 0 is input 0 and must keep its 0.5; output 1 is a separate buffer and is cleared from
    // 9 to 0.
    float* outputs[2] = {inPlace.in0.data(), inPlace.out1.data()};
    plugin.processBlock(inPlace.inputs, outputs, 4);
    ASSERT_EQ(atStart.size(), 2u);
    EXPECT_EQ(atStart[0], std::vector<float>(4, 0.5f));
    EXPECT_EQ(atStart[1], std::vector<float>(4, 0.0f));

    atStart.clear();
    Buffers separate(4);
    // Output 1 is input 0, so the driver has to compare each output with all inputs, not just the
    // one of the same channel. The null output is passed on as null.
    float* crossed[2] = {nullptr, separate.in0.data()};
    plugin.processBlock(separate.inputs, crossed, 4);
    EXPECT_EQ(atStart[0], std::vector<float>{});
    EXPECT_EQ(atStart[1], std::vector<float>(4, 0.5f));

    atStart.clear();
    Buffers noInputs(4);
    float* sameBuffers[2] = {noInputs.in0.data(), noInputs.in1.data()};
    // Without an input array nothing counts as shared, so the same buffers are now cleared.
    plugin.processBlock(nullptr, sameBuffers, 4);
    EXPECT_EQ(atStart[0], std::vector<float>(4, 0.0f));
    EXPECT_EQ(atStart[1], std::vector<float>(4, 0.0f));

    // Recording must be off here, because process would index the null output array.
    plugin.outputsAtStart = nullptr;
    EXPECT_NO_THROW(plugin.processBlock(nullptr, nullptr, 4));
}

TEST(BlockDriver, LeavesTheOutputsToAnEffectThatWritesEveryFrame)
{
    DrivenPlugin plugin;
    plugin.writesEveryOutputFrame = true;
    std::vector<std::vector<float>> atStart;
    plugin.outputsAtStart = &atStart;
    Buffers separate(4);
    plugin.processBlock(separate.inputs, separate.outputs, 4);
    ASSERT_EQ(atStart.size(), 2u);
    EXPECT_EQ(atStart[0], std::vector<float>(4, 9.0f));
    EXPECT_EQ(atStart[1], std::vector<float>(4, 9.0f));
}

TEST(BlockDriver, MidiInputIsSortedClampedAndEmptied)
{
    DrivenPlugin plugin;
    // Offset 300 is clamped to 255, the last frame of a 256-frame block, and -3 to 0. Events at
    // the same offset keep the order they were queued in: 60 before 62, and 63 before the clamped
    // 65.
    for (const auto& [offset, note] : {std::pair{5, 60}, {2, 61}, {5, 62}, {0, 63}, {300, 64}, {-3, 65}}) {
        ASSERT_TRUE(plugin.queueMidiInput(offset, 0x90, static_cast<uint8_t>(note), 100));
    }

    runBlock(plugin, 256);
    ASSERT_EQ(plugin.seen.numEvents, 6);
    const int32_t offsets[] = {0, 0, 2, 5, 5, 255};
    const uint8_t notes[] = {63, 65, 61, 60, 62, 64};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(plugin.seenEvents[static_cast<size_t>(i)].deltaFrames, offsets[i]) << i;
        EXPECT_EQ(plugin.seenEvents[static_cast<size_t>(i)].data1, notes[i]) << i;
    }
    EXPECT_EQ(plugin.midiInputCount, 0);

    runBlock(plugin, 256);
    EXPECT_EQ(plugin.seen.numEvents, 0);
}

TEST(BlockDriver, FloatingPointControlIsRestoredOnEveryExit)
{
    DrivenPlugin plugin;
    const auto before = modeBits(rad::FlushToZeroScope::read());
    // Flushing must be off beforehand, or a block that failed to restore the mode would look the
    // same as one that did.
    ASSERT_EQ(before & rad::FlushToZeroScope::kFlushBits, 0u);
    runBlock(plugin, 8);
    EXPECT_EQ(modeBits(rad::FlushToZeroScope::read()), before);
    EXPECT_EQ(modeBits(plugin.controlInBlock), before | rad::FlushToZeroScope::kFlushBits);

    plugin.throwInProcess = true;
    // The mode must also come back while the exception unwinds, not just on a normal return.
    EXPECT_THROW(runBlock(plugin, 8), std::runtime_error);
    EXPECT_EQ(modeBits(rad::FlushToZeroScope::read()), before);
}

TEST(BlockDriver, DenormalsFlushToZeroInsideABlockOnly)
{
    DrivenPlugin plugin;
    runBlock(plugin, 8);
    EXPECT_EQ(plugin.productInBlock, 0.0f);

    volatile float small = 1e-30f;
    volatile float factor = 1e-10f;
    // The same product as in process, taken after a block: it stays a denormal above zero only if
    // the block gave the caller's mode back.
    const float outside = small * factor;
    EXPECT_GT(outside, 0.0f);
}

}  // namespace
