// SPDX-License-Identifier: MIT
// Hosts that break the rules: every call gets a defined answer, the output stays finite and
// the plug-in reads and writes nothing outside the buffers it is given (the sanitizer build
// runs these too).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/clap/clap_host.h"

namespace {

using namespace clap_testing;
using namespace hollowtide;

// Used both as the length of the buffers and as the largest block announced to activate, so an
// ordinary block here is already at the limit.
constexpr uint32_t kFrames = 64;

// One block's buffers, exactly as long as the block, and the process record around them.
struct Block {
    // The process record points into this object's own members, so a copied Block would still
    // refer to the buffers of the first; the tests pass it by reference. The transport is not
    // attached here: a Block used as it is built has a null one.
    Block()
    {
        for (uint32_t n = 0; n < kFrames; ++n) {
            // Peaks near 3.0, well over full scale, so the effect has loud input to deal with. The
            // right channel is the left one inverted.
            inLeft[n] = 3.0f * std::sin(0.05f * static_cast<float>(n));
            inRight[n] = -inLeft[n];
        }
        // In CLAP, -1 means that the host has no steady time to give.
        block.steadyTime = -1;
        block.framesCount = kFrames;
        block.audioInputs = &input;
        block.audioOutputs = &output;
        block.audioInputsCount = 1;
        block.audioOutputsCount = 1;
        block.inEvents = events.list();
        block.outEvents = &sink.record;
    }
    bool outputFinite() const
    {
        for (uint32_t n = 0; n < kFrames; ++n) {
            if (!std::isfinite(outLeft[n]) || !std::isfinite(outRight[n])) return false;
        }
        return true;
    }

    std::vector<float> inLeft = std::vector<float>(kFrames), inRight = std::vector<float>(kFrames);
    // Outputs start as NaN, so a frame the plug-in leaves unwritten makes outputFinite fail just
    // as a bad result does.
    std::vector<float> outLeft = std::vector<float>(kFrames, std::nanf(""));
    std::vector<float> outRight = std::vector<float>(kFrames, std::nanf(""));
    // Members are initialised in the order they are declared: the vectors must come before these
    // pointers to their data, and these before the audio buffers that refer to them.
    float* inputs[2] = {inLeft.data(), inRight.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    clap::AudioBuffer input = {inputs, nullptr, 2, 0, 0};
    clap::AudioBuffer output = {outputs, nullptr, 2, 0, 0};
    EventList events;
    OutputList sink;
    clap::EventTransport transport = transportAt(3.0, 120.0, true);
    clap::Process block = {};
};

struct Case {
    const char* name;
    // Runs on a finished, valid Block and breaks one thing in it, so what is not touched stays as
    // an ordinary host would send it.
    std::function<void(Block&)> spoil;
    clap::ProcessStatus status = clap::kProcessContinue;
    // False where the block's own output is not filled whole, or is not where the samples go;
    // outputFinite would then find the NaN of the start values.
    bool finite = true;  // the plug-in's output is finite
};

std::vector<Case> cases()
{
    // Builds the function that spoils a block's transport. Flags and tempo are captured by value
    // because that function outlives this call. The position of 1e12 beats and the 0/0 time
    // signature are the same for all of them, so a division by the signature or a narrow cast of
    // the position would show.
    const auto withTransport = [](uint32_t flags, double tempo) {
        return [flags, tempo](Block& b) {
            b.transport = transportAt(1e12, tempo, true, 0.0, flags);
            b.transport.tsigDenom = 0;
            b.transport.tsigNum = 0;
            b.block.transport = &b.transport;
        };
    };
    // With these flags the host vouches for its tempo, position and time signature, so the plug-in
    // has to judge the values themselves. With flags of 0 it has to do without them.
    const uint32_t all = clap::kTransportHasTempo | clap::kTransportHasBeatsTimeline |
                         clap::kTransportHasSecondsTimeline | clap::kTransportHasTimeSignature;
    return {
        {"an ordinary block", [](Block&) {}},
        {"zero frames", [](Block& b) { b.block.framesCount = 0; }, clap::kProcessContinue, false},
        {"no buffer arrays", [](Block& b) {
             // The port counts stay at 1, so the counts alone do not tell that the arrays are
             // missing.
             b.block.audioInputs = nullptr;
             b.block.audioOutputs = nullptr;
         }, clap::kProcessContinue, false},
        {"no ports", [](Block& b) {
             // The reverse of the case above: the arrays are there, but a count of 0 says that no
             // port may be read from them.
             b.block.audioInputsCount = 0;
             b.block.audioOutputsCount = 0;
         }, clap::kProcessContinue, false},
        {"no input", [](Block& b) { b.input.data32 = nullptr; }},
        {"null channel pointers", [](Block& b) {
             // One side of each pair is gone, a different one for input and output. The left
             // output is never written and keeps its NaN.
             b.inputs[1] = nullptr;
             b.outputs[0] = nullptr;
         }, clap::kProcessContinue, false},
        // These two write elsewhere than the block's own output: tests of their own below.
        {"a mono output", [](Block& b) { b.output.channelCount = 1; }, clap::kProcessContinue, false},
        {"a mono input", [](Block& b) { b.input.channelCount = 1; }},
        {"64-bit buffers", [](Block& b) {
             // Static, because the block still points at these arrays after this function has
             // returned. The same arrays are input and output, so the NaN is put in again each
             // round in case the last one overwrote it.
             static double wide[2][kFrames];
             static double* channels[2] = {wide[0], wide[1]};
             wide[0][5] = std::nan("");
             b.input.data32 = nullptr;
             b.output.data32 = nullptr;
             b.input.data64 = channels;
             b.output.data64 = channels;
         }, clap::kProcessContinue, false},
        {"in place", [](Block& b) { b.output.data32 = b.inputs; }, clap::kProcessContinue, false},
        {"no event list", [](Block& b) { b.block.inEvents = nullptr; }},
        {"an event list without functions", [](Block& b) {
             static const clap::InputEvents empty = {nullptr, nullptr, nullptr};
             b.block.inEvents = &empty;
         }},
        {"no output list", [](Block& b) { b.block.outEvents = nullptr; }},
        {"an output list that takes nothing", [](Block& b) { b.sink.refuses = true; }},
        {"an output list without its function", [](Block& b) {
             static const clap::OutputEvents empty = {nullptr, nullptr};
             b.block.outEvents = &empty;
         }},
        {"events out of order and past the block", [](Block& b) {
             // The times go 50, then back to 10, then to 64, the first frame after a block that
             // covers 0 to 63, and last to the largest value, where adding anything would wrap
             // around.
             b.events.paramValue(50, kOutput, -12.0);
             b.events.paramValue(10, kRate, 4.0);
             b.events.paramValue(kFrames, kShape, 2.0);
             b.events.paramValue(UINT32_MAX, kDepth, 10.0);
         }},
        {"unknown and read-only ids and values that are no numbers", [](Block& b) {
             b.events.paramValue(1, kNumParams, 1.0);
             b.events.paramValue(1, kNumParams + 2, 1.0);
             b.events.paramValue(2, clap::kInvalidId, 1.0);
             // Every ordering comparison with a NaN is false, so a clamp made of comparisons may
             // let it through; the infinities and -1e300 do fall to a clamp. The test reads all
             // parameters afterwards to see that none was left without a finite value.
             b.events.paramValue(3, kOutput, std::nan(""));
             b.events.paramValue(4, kRelease, HUGE_VAL);
             b.events.paramValue(5, kCeiling, -HUGE_VAL);
             b.events.paramValue(6, kRate, -1e300);
         }},
        {"events of another space, short events and unknown types", [](Block& b) {
             // The last argument puts the event in space 7. Outside the core space the same type
             // number may mean something else, so it must not be taken as a parameter value.
             b.events.paramValue(1, kOutput, -24.0, 7);
             clap::EventParamValue shortEvent = {};
             // The stated size covers the header alone, so the id and value lie outside the event
             // and must not be read, although the type says they are there.
             shortEvent.header = {sizeof(clap::EventHeader), 2, clap::kCoreEventSpace, clap::kEventParamValue, 0};
             b.events.add(&shortEvent, sizeof(clap::EventHeader));
             clap::EventHeader note = {sizeof note, 3, clap::kCoreEventSpace, 0, 0};
             b.events.add(&note, sizeof note);
             clap::EventTransport shortTransport = transportAt(0.0, 0.0, true);
             // Cut to 24 bytes, less than a whole transport event, while the type still claims to
             // be one.
             shortTransport.header = {24, 4, clap::kCoreEventSpace, clap::kEventTransport, 0};
             b.events.add(&shortTransport, 24);
         }},
        {"a transport without flags", withTransport(0, 0.0)},
        {"a transport whose tempo is no number", withTransport(all, std::nan(""))},
        {"a transport whose tempo is zero", withTransport(all, 0.0)},
        {"a transport whose tempo is negative", withTransport(all, -90.0)},
        {"a transport whose tempo is infinite", withTransport(all, HUGE_VAL)},
        {"a tiny tempo far into the song", withTransport(all, 1e-300)},
        {"a transport event without flags inside the block", [](Block& b) {
             // Arrives at frame 20 of a block that began with a valid transport, so the plug-in
             // has to cope with losing its tempo midway.
             b.events.transport(20, transportAt(0.0, 0.0, true, 0.0, 0));
         }},
        {"more frames than a process call can take", [](Block& b) {
             // 2147483648 is one more than an int32_t can hold. The call has to be refused before
             // a sample is touched, since the buffers hold just 64 frames.
             b.block.framesCount = static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) + 1u;
         }, clap::kProcessError, false},
    };
}

TEST(ClapHostileHost, EveryBlockGetsADefinedAnswerAndFiniteOutput)
{
    Library library;
    for (const Case& c : cases()) {
        HostRecord host;
        // A fresh instance for each case, so one case cannot hide or cause the failure of another.
        // Within a case the instance is kept for three rounds, so state upset by one spoilt block
        // is met by the next.
        Instance instance(library, host);
        ASSERT_TRUE(instance.activate(48000.0, kFrames));
        for (int round = 0; round < 3; ++round) {
            Block b;
            // Attached before the spoiling, so that a case can change the transport or leave the
            // valid one in place.
            b.block.transport = &b.transport;
            c.spoil(b);
            EXPECT_EQ(instance.plugin->process(instance.plugin, &b.block), c.status) << c.name;
            if (c.finite) {
                EXPECT_TRUE(b.outputFinite()) << c.name;
            }
        }
        for (uint32_t i = 0; i < kNumParams; ++i) EXPECT_TRUE(std::isfinite(instance.value(i))) << c.name << ": " << i;
        // The instance is still sound: an ordinary block after the spoilt ones.
        Block after;
        EXPECT_EQ(instance.plugin->process(instance.plugin, &after.block), clap::kProcessContinue) << c.name;
        EXPECT_TRUE(after.outputFinite()) << c.name;
    }
}

// One instance, active, for the tests that need no other.
struct ClapHostileBlocks : ::testing::Test {
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
    // active instance.
    void SetUp() override { ASSERT_TRUE(instance.activate(48000.0, kFrames)); }

    // Members are destroyed in reverse, so the instance goes while its host record and the
    // library's code are still there.
    Library library;
    HostRecord host;
    Instance instance{library, host};
};

TEST_F(ClapHostileBlocks, OutputsThatCannotBeFilledAreSilenced)
{
    Block mono;
    mono.output.channelCount = 1;
    EXPECT_EQ(instance.plugin->process(instance.plugin, &mono.block), clap::kProcessContinue);
    for (const float v : mono.outLeft) ASSERT_EQ(v, 0.0f);
    // The NaN of the start value is still there, which shows that the second channel was left
    // alone although its pointer is valid.
    EXPECT_TRUE(std::isnan(mono.outRight[0]));  // no channel of the host's mono output

    Block wide;
    // Starts at 1.0, so the zeros expected below must have been written by the plug-in.
    std::vector<double> left(kFrames, 1.0), right(kFrames, 1.0);
    double* channels[] = {left.data(), right.data()};
    wide.output.data32 = nullptr;
    wide.output.data64 = channels;
    EXPECT_EQ(instance.plugin->process(instance.plugin, &wide.block), clap::kProcessContinue);
    for (uint32_t n = 0; n < kFrames; ++n) ASSERT_TRUE(left[n] == 0.0 && right[n] == 0.0) << n;
}

// Out-of-order events count from where the block has got to; events past it, at its end.
TEST_F(ClapHostileBlocks, EventsOutOfOrderOrPastTheBlockTakeEffectInTheBlock)
{
    // The list's order decides, not the times: -12 takes effect at frame 40, and -20, marked for
    // frame 10, is already late and follows it there, so -20 remains. The rate, marked for frame
    // 164 of a block of 64, is in force once the call returns.
    Block b;
    b.events.paramValue(40, kOutput, -12.0);
    b.events.paramValue(10, kOutput, -20.0);
    b.events.paramValue(kFrames + 100, kRate, 5.0);
    EXPECT_EQ(instance.plugin->process(instance.plugin, &b.block), clap::kProcessContinue);
    // The expected value goes through the effect's own setter and getter, so conversions there
    // affect both sides alike.
    HOLLOWTIDE reference;
    reference.setParameterPlain(kOutput, -20.0f);
    EXPECT_EQ(instance.value(kOutput), static_cast<double>(reference.getParameterPlain(kOutput)));
    EXPECT_EQ(instance.value(kRate), 5.0);
}

TEST(ClapHostileHost, InPlaceBuffersGiveTheSameBitsAsSeparateOnes)
{
    Library library;
    std::vector<float> separate[2], shared[2];
    for (const bool inPlace : {false, true}) {
        HostRecord host;
        Instance instance(library, host);
        ASSERT_TRUE(instance.activate(48000.0, kFrames));
        for (int round = 0; round < 40; ++round) {
            Block b;
            b.transport = transportAt(round * 0.064, 120.0, true);
            b.block.transport = &b.transport;
            // The output now uses the input's channel pointers, so the results land in inLeft and
            // inRight, which is where they are collected from below.
            if (inPlace) b.output.data32 = b.inputs;
            ASSERT_EQ(instance.plugin->process(instance.plugin, &b.block), clap::kProcessContinue);
            std::vector<float>* kept = inPlace ? shared : separate;
            const std::vector<float>& left = inPlace ? b.inLeft : b.outLeft;
            const std::vector<float>& right = inPlace ? b.inRight : b.outRight;
            kept[0].insert(kept[0].end(), left.begin(), left.end());
            kept[1].insert(kept[1].end(), right.begin(), right.end());
        }
    }
    // A NaN is unequal to itself, so this comparison also fails if a sample is no number.
    EXPECT_EQ(separate[0], shared[0]);
    EXPECT_EQ(separate[1], shared[1]);
}

// Calls out of their order are refused or do nothing; the instance goes on working.
TEST(ClapHostileHost, LifecycleCallsOutOfOrderAreRefusedOrHarmless)
{
    Library library;
    HostRecord host;
    const clap::PluginFactory* factory = library.pluginFactory();
    // Made directly by the factory, so that the test decides on every call and its order, init and
    // destroy included.
    const clap::Plugin* plugin = factory->createPlugin(factory, &host.host, "org.lorvane.hollowtide");
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    EXPECT_TRUE(plugin->init(plugin));
    Block b;
    EXPECT_EQ(plugin->process(plugin, &b.block), clap::kProcessError);  // not active
    EXPECT_FALSE(plugin->startProcessing(plugin));
    plugin->stopProcessing(plugin);
    plugin->reset(plugin);
    plugin->deactivate(plugin);
    plugin->onMainThread(plugin);
    // A refused activation must leave the plug-in inactive; otherwise the valid one below would be
    // turned down as a second activation.
    for (const double rate : {0.0, -48000.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(plugin->activate(plugin, rate, 1, 512));
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 0));
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, kFrames));
    EXPECT_FALSE(plugin->activate(plugin, 44100.0, 1, kFrames));  // already active
    // A null process record is refused even while active, and the instance processes the next
    // block as usual.
    EXPECT_EQ(plugin->process(plugin, nullptr), clap::kProcessError);
    // Processing without start_processing, as hosts do right after activation.
    EXPECT_EQ(plugin->process(plugin, &b.block), clap::kProcessContinue);
    EXPECT_TRUE(plugin->startProcessing(plugin));
    EXPECT_TRUE(plugin->startProcessing(plugin));
    plugin->reset(plugin);
    // A new Block, because its outputs start as NaN: finite samples then prove that this call
    // wrote them after the reset.
    Block again;
    EXPECT_EQ(plugin->process(plugin, &again.block), clap::kProcessContinue);
    EXPECT_TRUE(again.outputFinite());
    plugin->deactivate(plugin);
    plugin->deactivate(plugin);
    // After two deactivations the plug-in refuses to process, just as it did before its first
    // activation.
    EXPECT_EQ(plugin->process(plugin, &again.block), clap::kProcessError);
    // Destroyed while active: the host's fault, still no leak or crash.
    ASSERT_TRUE(plugin->activate(plugin, 96000.0, 1, kFrames));
    plugin->destroy(plugin);
}

}  // namespace
