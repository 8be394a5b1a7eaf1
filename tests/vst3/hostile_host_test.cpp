// SPDX-License-Identifier: MIT
// Hosts that send what no host should: each case ends in a defined answer, and the block
// after it renders finite audio. Run under AddressSanitizer, no case reads outside a
// buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/vst3/vst3_host.h"

namespace {

using namespace vst3_testing;

// Drives the processor, and in places the component, with arguments that break the host's side of
// the contract. A table pairs each odd call with the result it must return; every row gets its own
// plug-in instance, and its call usually edits a Buffers object or the ProcessData built from it.
// After the call the loop checks the audio, renders an ordinary block on the same instance and
// reads the controller's values back. Two further tests cover blocks that carry changes but no
// frames or buffers, and lifecycle calls made out of order.
constexpr int32_t kFrames = 64;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The vectors come before buses because members are initialized in declaration order and buses
// takes their data pointers. Resizing a vector afterwards would leave those pointers dangling. The
// outputs start at zero, so a call that writes nothing still leaves finite samples to check.
struct Buffers {
    std::vector<float> inLeft = std::vector<float>(kFrames, 0.5f), inRight = std::vector<float>(kFrames, -0.5f);
    std::vector<float> outLeft = std::vector<float>(kFrames, 0.0f), outRight = std::vector<float>(kFrames, 0.0f);
    StereoBuses buses{inLeft.data(), inRight.data(), outLeft.data(), outRight.data()};
    ParameterChanges changes;
    ProcessContext context = {};

    // The change list is always attached, even when empty, while the context is left null; a case
    // that wants the transport must point processContext at context itself. The result refers to
    // this object, which has to outlive the process call.
    ProcessData data() { return buses.data(kFrames, &changes, nullptr); }
};

// A queue whose points cannot be read.
struct BrokenQueue final : IParamValueQueue {
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Reference counts are constant because these objects live in static storage or inside another
    // object. No release may ever delete them.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    ParamID getParameterId() override { return hollowtide::kDepth; }
    // Promises 1000 points while getPoint refuses each of them, so a reader that ignores the
    // result of getPoint would go on with an offset and value nobody wrote.
    int32_t getPointCount() override { return 1000; }
    tresult getPoint(int32_t, int32_t&, ParamValue&) override { return kInvalidArgument; }
    tresult addPoint(int32_t, ParamValue, int32_t&) override { return kResultFalse; }
};

// A list that fails in both directions: read as input it offers queues that are null or
// unreadable, and written to as output it hands back no queue to add points to.
struct BrokenChanges final : IParameterChanges {
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getParameterCount() override { return 500; }
    // Even indices give the one shared queue and odd ones null, so of the 500 announced entries
    // 250 are null and the other 250 all name kDepth.
    IParamValueQueue* getParameterData(int32_t index) override { return index % 2 == 0 ? &queue : nullptr; }
    IParamValueQueue* addParameterData(const ParamID&, int32_t&) override { return nullptr; }
    BrokenQueue queue;
};

// Calls buffers.data() only after the case has edited its Buffers, then lets change alter the
// finished ProcessData. Edits to buses or changes therefore belong before this call, and edits to
// counts and pointers of the block itself belong in change.
tresult processWith(Plugin& plugin, Buffers& buffers, const std::function<void(ProcessData&)>& change)
{
    ProcessData data = buffers.data();
    change(data);
    return plugin.processor->process(data);
}

TEST(Vst3HostileHost, EveryCaseEndsInADefinedAnswerAndFiniteAudio)
{
    // Each call returns the result of the one host call under test, which the loop compares with
    // expected. Set-up calls inside a lambda are not compared.
    const struct {
        const char* name;
        std::function<tresult(Plugin&, Buffers&)> call;
        tresult expected;
    } cases[] = {
        {"zero frames with changes",
         [](Plugin& p, Buffers& b) {
             b.changes.add(hollowtide::kDepth, 0, 0.2);
             return processWith(p, b, [](ProcessData& d) { d.numSamples = 0; });
         },
         kResultOk},
        {"negative frames", [](Plugin& p, Buffers& b) { return processWith(p, b, [](ProcessData& d) { d.numSamples = -9; }); },
         kResultOk},
        {"no buses", [](Plugin& p, Buffers& b) {
             return processWith(p, b, [](ProcessData& d) { d.numInputs = d.numOutputs = 0; d.inputs = d.outputs = nullptr; });
         }, kResultOk},
        {"no output buffers", [](Plugin& p, Buffers& b) {
             return processWith(p, b, [](ProcessData& d) { d.outputs = nullptr; });
         }, kResultOk},
        {"no channels", [](Plugin& p, Buffers& b) {
             // Only the counts drop to zero; the channel arrays stay in place, so the count alone
             // has to keep the plug-in from using them.
             b.buses.outBus.numChannels = 0;
             b.buses.inBus.numChannels = 0;
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"one output channel", [](Plugin& p, Buffers& b) {
             b.buses.outBus.numChannels = 1;
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"null channel array", [](Plugin& p, Buffers& b) {
             b.buses.outBus.channelBuffers32 = nullptr;
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"null channel pointer", [](Plugin& p, Buffers& b) {
             // The bus still announces its channels while the second pointer is null, so checking
             // the array pointer is not enough: each channel needs its own check.
             b.buses.outputs[1] = nullptr;
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"null input channels: silence in", [](Plugin& p, Buffers& b) {
             b.buses.inputs[0] = nullptr;
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"no input bus", [](Plugin& p, Buffers& b) {
             // The inputs pointer stays set while the count says there are none, the reverse of
             // the case without output buffers, where the pointer is null and the count stays.
             return processWith(p, b, [](ProcessData& d) { d.numInputs = 0; });
         }, kResultOk},
        {"offsets out of range", [](Plugin& p, Buffers& b) {
             // Valid offsets in this block are 0 to 63. The list has one just below, one at 164,
             // and both ends of int32_t, where adding to or subtracting from an offset could
             // overflow.
             for (const int32_t offset : {-5, kFrames + 100, std::numeric_limits<int32_t>::max(),
                                          std::numeric_limits<int32_t>::min()}) {
                 b.changes.add(hollowtide::kRate, offset, 0.5);
             }
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"points out of order", [](Plugin& p, Buffers& b) {
             b.changes.add(hollowtide::kOutput, 50, 0.9);
             b.changes.add(hollowtide::kOutput, 10, 0.1);
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"unknown and read-only ids", [](Plugin& p, Buffers& b) {
             // 1001 is the reduction meter, which the controller lists as read-only. The last two
             // ids have the top bit set and would turn negative if converted to a signed index.
             for (const ParamID id : {23u, 999u, 1001u, 0x80000000u, 0xFFFFFFFFu}) b.changes.add(id, 3, 0.5);
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"values outside 0..1 and NaN", [](Plugin& p, Buffers& b) {
             const double values[] = {-1.0, 2.0, kInfinity, -kInfinity, kNaN};
             // The index picks both the offset and the bad value, so the five values repeat along
             // the parameters: 0 gets -1.0, 1 gets 2.0, 4 gets NaN and 5 gets -1.0 again.
             for (int32_t i = 0; i < hollowtide::kNumParams; ++i) {
                 b.changes.add(static_cast<ParamID>(i), i, values[i % 5]);
             }
             b.changes.add(1000, 5, kNaN);
             b.changes.add(1000, 6, 9.0);
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        // Every other case passes no list for the meters.
        {"a list for the meters that takes nothing", [](Plugin& p, Buffers& b) {
             static BrokenChanges broken;
             return processWith(p, b, [](ProcessData& d) { d.outputParameterChanges = &broken; });
         }, kResultOk},
        {"queues that cannot be read", [](Plugin& p, Buffers& b) {
             static BrokenChanges broken;
             return processWith(p, b, [](ProcessData& d) { d.inputParameterChanges = &broken; });
         }, kResultOk},
        {"more queues than parameters", [](Plugin& p, Buffers& b) {
             // Queues are appended directly to get many for the same id: 400 = 17 * 23 + 9, so ids
             // 0 to 8 appear 18 times and ids 9 to 22 appear 17 times.
             for (int32_t q = 0; q < 400; ++q) b.changes.queues.emplace_back(static_cast<ParamID>(q % 23));
             for (ValueQueue& queue : b.changes.queues) queue.points.emplace_back(static_cast<int32_t>(queue.id), 0.4);
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
        {"transport without validity bits", [](Plugin& p, Buffers& b) {
             // Only the playing bit is set, so nothing marks the tempo, position or time signature
             // as valid; the values behind them are unusable on purpose.
             b.context.state = ProcessContext::kPlaying;
             b.context.tempo = kNaN;
             b.context.projectTimeMusic = kInfinity;
             b.context.timeSigDenominator = 0;
             return processWith(p, b, [&b](ProcessData& d) { d.processContext = &b.context; });
         }, kResultOk},
        {"NaN and infinite tempos and positions", [](Plugin& p, Buffers& b) {
             // With all bits set, every field claims to be valid, so the flags cannot screen out
             // the NaN, the infinity or the zero denominator; the values themselves must be
             // checked.
             b.context.state = 0xFFFFFFFFu;
             b.context.tempo = kNaN;
             b.context.projectTimeMusic = kNaN;
             b.context.barPositionMusic = kInfinity;
             b.context.timeSigNumerator = -3;
             b.context.timeSigDenominator = 0;
             return processWith(p, b, [&b](ProcessData& d) { d.processContext = &b.context; });
         }, kResultOk},
        {"64-bit samples it refused", [](Plugin& p, Buffers& b) {
             // The buffers still hold 64 floats, 256 bytes a channel. Reading them as doubles
             // would take 512 bytes and run past the end, which AddressSanitizer would report.
             return processWith(p, b, [](ProcessData& d) { d.symbolicSampleSize = kSample64; });
         }, kResultOk},
        {"a setup of no rate", [](Plugin& p, Buffers&) {
             // Comes after start(), so the instance already has a usable setup; the ordinary block
             // that follows must still render after the refusal.
             ProcessSetup setup{kRealtime, kSample32, 512, kNaN};
             return p.processor->setupProcessing(setup);
         }, kInvalidArgument},
        {"a setup of 64-bit samples", [](Plugin& p, Buffers&) {
             ProcessSetup setup{kRealtime, kSample64, 512, 44100.0};
             return p.processor->setupProcessing(setup);
         }, kResultFalse},
        {"mono buses asked for", [](Plugin& p, Buffers&) {
             SpeakerArrangement mono = 0x80000;
             return p.processor->setBusArrangements(&mono, 1, &mono, 1);
         }, kResultFalse},
        {"no buses asked for", [](Plugin& p, Buffers&) { return p.processor->setBusArrangements(nullptr, 0, nullptr, 0); },
         kResultFalse},
        {"a bus that is not there", [](Plugin& p, Buffers&) { return p.component->activateBus(kAudio, kOutput, 3, 1); },
         kInvalidArgument},
        {"process before a new setup is active", [](Plugin& p, Buffers& b) {
             // The setup allows 16 frames and the block brings 64, so anything sized from the
             // setup's maximum would be too small for it. The setup's own result is not compared.
             ProcessSetup setup{kOffline, kSample32, 16, 96000.0};
             p.processor->setupProcessing(setup);
             return processWith(p, b, [](ProcessData&) {});  // a block beyond the setup's largest
         }, kResultOk},
        {"deactivated, then processed", [](Plugin& p, Buffers& b) {
             p.processor->setProcessing(0);
             p.component->setActive(0);
             return processWith(p, b, [](ProcessData&) {});
         }, kResultOk},
    };
    // Declared outside the loop so that it outlives every Plugin made from it.
    Module module;
    for (const auto& each : cases) {
        Plugin plugin(module);
        ASSERT_TRUE(plugin.valid());
        plugin.start();
        Buffers buffers;
        // EXPECT rather than ASSERT, so a wrong result is reported and the audio of the same case
        // is still checked.
        EXPECT_EQ(each.call(plugin, buffers), each.expected) << each.name;
        for (int32_t n = 0; n < kFrames; ++n) {
            ASSERT_TRUE(std::isfinite(buffers.outLeft[static_cast<size_t>(n)]) &&
                        std::isfinite(buffers.outRight[static_cast<size_t>(n)]))
                << each.name << " at frame " << n;
        }
        // A fresh set of buffers, because the case may have nulled pointers or changed channel
        // counts in the first one.
        Buffers after;
        ASSERT_EQ(plugin.process(after.inLeft.data(), after.inRight.data(), after.outLeft.data(), after.outRight.data(),
                                 kFrames),
                  kResultOk)
            << each.name;
        for (int32_t n = 0; n < kFrames; ++n) {
            ASSERT_TRUE(std::isfinite(after.outLeft[static_cast<size_t>(n)])) << each.name << " after, at frame " << n;
        }
        for (int32_t i = 0; i < hollowtide::kNumParams; ++i) {
            const double value = plugin.controller->getParamNormalized(static_cast<ParamID>(i));
            // NaN fails both comparisons, so this one condition rejects it along with values out
            // of range.
            ASSERT_TRUE(value >= 0.0 && value <= 1.0) << each.name;
        }
    }
}

// A block without frames still applies its changes (hosts flush parameters so); one
// without buffers too.
TEST(Vst3HostileHost, BlocksWithoutFramesOrBuffersApplyTheirChanges)
{
    Module module;
    for (const bool noBuffers : {false, true}) {
        Plugin plugin(module);
        ASSERT_TRUE(plugin.valid());
        plugin.start();
        // The saved state serves as the probe: a change that was applied alters its bytes. This
        // needs a release value that differs from the starting one.
        const std::vector<uint8_t> before = plugin.state();
        Buffers buffers;
        buffers.changes.add(hollowtide::kRelease, 0, 0.9);
        ProcessData data = buffers.data();
        // The two variants isolate one lack each: without buffers the block still announces 64
        // frames, and without frames the buffers are still there.
        if (noBuffers) {
            data.outputs = nullptr;
            data.inputs = nullptr;
        } else {
            data.numSamples = 0;
        }
        EXPECT_EQ(plugin.processor->process(data), kResultOk);
        EXPECT_NE(plugin.state(), before) << noBuffers;
    }
}

// Calls out of order: never activated, terminated more often than initialized, a second
// initialize.
TEST(Vst3HostileHost, CallsOutOfOrderAreAnswered)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    // start() has not been called, so these stop an instance that was never running; both must
    // still answer kResultOk.
    EXPECT_EQ(plugin.processor->setProcessing(0), kResultOk);
    EXPECT_EQ(plugin.component->setActive(0), kResultOk);
    EXPECT_EQ(plugin.component->terminate(), kResultOk);
    Buffers buffers;
    // Processes after terminate() and without activation; the references held by plugin keep the
    // object alive, and the block must still come out finite.
    EXPECT_EQ(plugin.process(buffers.inLeft.data(), buffers.inRight.data(), buffers.outLeft.data(),
                             buffers.outRight.data(), kFrames),
              kResultOk);
    for (const float sample : buffers.outLeft) ASSERT_TRUE(std::isfinite(sample));
    // The second initialize in a row must succeed like the first, and below, the second terminate
    // of the component likewise.
    EXPECT_EQ(plugin.component->initialize(nullptr), kResultOk);
    EXPECT_EQ(plugin.component->initialize(nullptr), kResultOk);
    EXPECT_EQ(plugin.controller->terminate(), kResultOk);
    EXPECT_EQ(plugin.component->terminate(), kResultOk);
    EXPECT_EQ(plugin.component->terminate(), kResultOk);
}

}  // namespace
