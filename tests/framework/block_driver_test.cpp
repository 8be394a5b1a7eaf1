#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/flush_to_zero.h"
#include "framework/plugin.h"
#include "tests/support/fake_host.h"

namespace {

using testing_support::FakeHost;

// Records the order of the driver's calls and what process saw.
class DrivenPlugin : public rad::Plugin {
public:
    DrivenPlugin()
    {
        rad::ParamInfo info;
        info.id = "p";
        addParameter(info);
        programs.push_back({"one", {0.25f}});
        programs.push_back({"two", {0.75f}});
    }

    void prepare(double rate, int32_t blockSize) override
    {
        log.push_back("prepare " + std::to_string(rate) + " " + std::to_string(blockSize));
    }
    void reset() override { log.push_back("reset"); }
    void process(rad::ProcessContext& context) override
    {
        log.push_back("process");
        seen = context;
        seenEvents.assign(context.events, context.events + context.numEvents);
        controlInBlock = rad::FlushToZeroScope::read();
        volatile float small = 1e-30f;
        volatile float factor = 1e-10f;
        productInBlock = small * factor;
        if (outputsAtStart != nullptr) {
            for (int32_t c = 0; c < context.numOutputs; ++c) {
                float* out = context.outputs[c];
                outputsAtStart->push_back(out == nullptr ? std::vector<float>{}
                                                         : std::vector<float>(out, out + context.numSamples));
            }
        }
        if (throwInProcess) throw std::runtime_error("process failed");
    }

    std::vector<std::string> log;
    rad::ProcessContext seen;
    std::vector<rad::MidiEvent> seenEvents;
    rad::FlushToZeroScope::Register controlInBlock = 0;
    float productInBlock = -1.0f;
    std::vector<std::vector<float>>* outputsAtStart = nullptr;
    bool throwInProcess = false;
};

struct Buffers {
    explicit Buffers(int32_t frames) : in0(frames, 0.5f), in1(frames, -0.5f), out0(frames, 9.0f), out1(frames, 9.0f) {}
    std::vector<float> in0, in1, out0, out1;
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
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"prepare 44100.000000 128", "process", "process"}));
    EXPECT_EQ(plugin.maxBlockSize, 512);
    EXPECT_TRUE(plugin.prepared);
}

TEST(BlockDriver, PrepareFollowsTheHostsSettings)
{
    DrivenPlugin zeroBlock;
    zeroBlock.maxBlockSize = 0;
    runBlock(zeroBlock, 256);
    EXPECT_EQ(zeroBlock.log.front(), "prepare 44100.000000 256");

    DrivenPlugin resumed;
    resumed.maxBlockSize = 0;
    resumed.resume();
    EXPECT_EQ(resumed.log, (std::vector<std::string>{"prepare 44100.000000 0", "reset"}));

    DrivenPlugin newRate;
    runBlock(newRate, 32);
    newRate.sampleRate = 48000.0;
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
    plugin.setProgram(1);
    runBlock(plugin, 16);
    runBlock(plugin, 16);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"prepare 44100.000000 128", "process", "reset", "process",
                                                    "process"}));
    EXPECT_EQ(plugin.getParameterNormalized(0), 0.75f);

    plugin.log.clear();
    plugin.setProgram(0);
    plugin.resume();
    runBlock(plugin, 16);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"reset", "reset", "process"}));
}

class TransportTest : public testing::Test {
protected:
    TransportTest()
    {
        plugin.hostCallback = FakeHost::callback;
        plugin.effectRecord = &record;
        host.hasTransport = true;
        host.timeInfo.samplePos = 4410.0;
        host.timeInfo.tempo = 90.0;
        host.timeInfo.ppqPos = 8.5;
        host.timeInfo.barStartPos = 8.0;
        host.timeInfo.cycleStartPos = 4.0;
        host.timeInfo.cycleEndPos = 12.0;
        host.timeInfo.timeSigNumerator = 7;
        host.timeInfo.timeSigDenominator = 8;
    }

    FakeHost host;
    vst2::AEffect record = {};
    DrivenPlugin plugin;
};

TEST_F(TransportTest, TheTimeRequestIsMadeOncePerBlock)
{
    runBlock(plugin, 8);
    ASSERT_EQ(host.countOf(vst2::audioMasterGetTime), 1);
    const testing_support::HostCall& call = host.calls.back();
    EXPECT_EQ(call.effect, &record);
    EXPECT_EQ(call.index, 0);
    EXPECT_EQ(call.value, 0x3E00);
    EXPECT_EQ(call.ptr, nullptr);
    EXPECT_EQ(call.opt, 0.0f);
}

TEST_F(TransportTest, FieldsFollowTheHostsFlags)
{
    host.timeInfo.flags = vst2::kVstTransportPlaying;
    runBlock(plugin, 8);
    const rad::ProcessContext& playingOnly = plugin.seen;
    EXPECT_TRUE(playingOnly.hasTransport);
    EXPECT_TRUE(playingOnly.isPlaying);
    EXPECT_FALSE(playingOnly.isRecording || playingOnly.isCycleActive || playingOnly.tempoValid ||
                 playingOnly.ppqValid);
    EXPECT_EQ(playingOnly.tempo, 120.0);
    EXPECT_EQ(playingOnly.ppqPosition, 0.0);
    EXPECT_EQ(playingOnly.barStartPosition, 0.0);
    EXPECT_EQ(playingOnly.cycleStart, 0.0);
    EXPECT_EQ(playingOnly.cycleEnd, 0.0);
    EXPECT_EQ(playingOnly.samplePosition, 4410.0);
    EXPECT_EQ(playingOnly.timeSigNumerator, 4);
    EXPECT_EQ(playingOnly.timeSigDenominator, 4);

    host.timeInfo.flags = vst2::kVstTransportRecording | vst2::kVstTransportCycleActive | vst2::kVstTempoValid |
                          vst2::kVstPpqPosValid | vst2::kVstBarsValid | vst2::kVstCyclePosValid |
                          vst2::kVstTimeSigValid;
    runBlock(plugin, 8);
    const rad::ProcessContext& everything = plugin.seen;
    EXPECT_FALSE(everything.isPlaying);
    EXPECT_TRUE(everything.isRecording && everything.isCycleActive && everything.tempoValid && everything.ppqValid);
    EXPECT_EQ(everything.tempo, 90.0);
    EXPECT_EQ(everything.ppqPosition, 8.5);
    EXPECT_EQ(everything.barStartPosition, 8.0);
    EXPECT_EQ(everything.cycleStart, 4.0);
    EXPECT_EQ(everything.cycleEnd, 12.0);
    EXPECT_EQ(everything.timeSigNumerator, 7);
    EXPECT_EQ(everything.timeSigDenominator, 8);
}

TEST_F(TransportTest, DefaultsWithoutAnAnswerOrAWayToAsk)
{
    host.hasTransport = false;
    runBlock(plugin, 8);
    EXPECT_FALSE(plugin.seen.hasTransport);
    EXPECT_EQ(plugin.seen.tempo, 120.0);
    EXPECT_EQ(plugin.seen.timeSigNumerator, 4);

    host.hasTransport = true;
    host.calls.clear();
    plugin.effectRecord = nullptr;
    runBlock(plugin, 8);
    EXPECT_EQ(host.countOf(vst2::audioMasterGetTime), 0);
    EXPECT_FALSE(plugin.seen.hasTransport);
}

TEST(BlockDriver, ContextCarriesTheBlockAndThePluginsCounts)
{
    DrivenPlugin plugin;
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
    float* outputs[2] = {inPlace.in0.data(), inPlace.out1.data()};
    plugin.processBlock(inPlace.inputs, outputs, 4);
    ASSERT_EQ(atStart.size(), 2u);
    EXPECT_EQ(atStart[0], std::vector<float>(4, 0.5f));
    EXPECT_EQ(atStart[1], std::vector<float>(4, 0.0f));

    atStart.clear();
    Buffers separate(4);
    float* crossed[2] = {nullptr, separate.in0.data()};
    plugin.processBlock(separate.inputs, crossed, 4);
    EXPECT_EQ(atStart[0], std::vector<float>{});
    EXPECT_EQ(atStart[1], std::vector<float>(4, 0.5f));

    atStart.clear();
    Buffers noInputs(4);
    float* sameBuffers[2] = {noInputs.in0.data(), noInputs.in1.data()};
    plugin.processBlock(nullptr, sameBuffers, 4);
    EXPECT_EQ(atStart[0], std::vector<float>(4, 0.0f));
    EXPECT_EQ(atStart[1], std::vector<float>(4, 0.0f));

    plugin.outputsAtStart = nullptr;
    EXPECT_NO_THROW(plugin.processBlock(nullptr, nullptr, 4));
}

vst2::VstMidiEvent noteOn(int32_t deltaFrames, char note)
{
    vst2::VstMidiEvent event = {};
    event.type = vst2::kVstMidiType;
    event.byteSize = sizeof event;
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(0x90);
    event.midiData[1] = note;
    event.midiData[2] = 100;
    return event;
}

TEST(BlockDriver, MidiInputIsSortedClampedAndEmptied)
{
    DrivenPlugin plugin;
    vst2::VstMidiEvent events[] = {noteOn(5, 60), noteOn(2, 61), noteOn(5, 62), noteOn(0, 63),
                                   noteOn(300, 64), noteOn(-3, 65)};
    struct {
        int32_t numEvents;
        intptr_t reserved;
        vst2::VstEvent* events[6];
    } list = {6, 0, {}};
    for (int i = 0; i < 6; ++i) list.events[i] = reinterpret_cast<vst2::VstEvent*>(&events[i]);
    plugin.queueMidiEvents(reinterpret_cast<vst2::VstEvents*>(&list));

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
    ASSERT_EQ(before & rad::FlushToZeroScope::kFlushBits, 0u);
    runBlock(plugin, 8);
    EXPECT_EQ(modeBits(rad::FlushToZeroScope::read()), before);
    EXPECT_EQ(modeBits(plugin.controlInBlock), before | rad::FlushToZeroScope::kFlushBits);

    plugin.throwInProcess = true;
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
    const float outside = small * factor;
    EXPECT_GT(outside, 0.0f);
}

}  // namespace
