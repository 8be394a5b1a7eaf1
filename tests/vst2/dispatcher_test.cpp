// SPDX-License-Identifier: MIT
// HOLLOW TIDE's answers to the dispatcher, asked through the built library's record the
// way a host asks them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effect/hollowtide.h"
#include "framework/mpe_settings.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "tests/vst2/host_buffer.h"
#include "vst2/interface.h"

namespace {

using dispatcher_testing::expectPinAnswers;
using dispatcher_testing::HostBuffer;
using dispatcher_testing::PinCase;
using dispatcher_testing::holdsText;
using dispatcher_testing::untouched;
using testing_support::FakeHost;
using testing_support::LoadedEffect;
using testing_support::PluginLibrary;
using namespace vst2;

// Loads the built library, gets a record from its entry function with a fake host's callback, and
// checks the answers to dispatcher opcodes from outside. The fixture gives each of its tests a new
// effect, and a few tests make further ones to start from default values or to call through a
// changed copy of the record. Requests that must be refused are checked two ways: the host's
// buffer keeps its fill, and valueBits() gives the same snapshot before and after. Where a value
// should change, displayOf() or a read of the plain values shows the result.
constexpr int32_t kMpcs = 0x4D506373;
constexpr int32_t kMpes = 0x4D504573;
constexpr int32_t kParams = hollowtide::kNumParams;

// Compares values by their bits, so that even a change too small to show in a display text, or
// from 0 to -0, makes two snapshots differ.
std::vector<uint32_t> valueBits(const LoadedEffect& effect)
{
    std::vector<uint32_t> bits;
    for (int32_t i = 0; i < effect->numParams; ++i) {
        bits.push_back(std::bit_cast<uint32_t>(effect->getParameter(effect.get(), i)));
    }
    return bits;
}

// The index must be a valid one: a refused request writes nothing, and the text is read up to its
// terminating zero.
std::string displayOf(const LoadedEffect& effect, int32_t index)
{
    HostBuffer text;
    effect.dispatch(effGetParamDisplay, index, 0, text.ptr());
    return reinterpret_cast<const char*>(text.bytes.data());
}

class HollowtideDispatcher : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running with a null record.
    void SetUp() override { ASSERT_NE(effect.get(), nullptr); }

    FakeHost host;
    PluginLibrary library;
    // Members are destroyed in reverse order, so the effect goes before the library whose code it
    // runs.
    LoadedEffect effect{library, FakeHost::callback};
};

TEST_F(HollowtideDispatcher, UnhandledOpcodesAnswerZeroAndChangeNothing)
{
    // Opcodes outside the known range and single ones inside it; the loops below add whole runs.
    // An opcode that gains a handler has to leave this list, and a run that contains it has to be
    // split.
    std::vector<int32_t> opcodes = {INT32_MIN, -1, effOpen, effSetProgramName, effGetVu, effGetNumProgramCategories,
                                    effGetErrorText, effKeysRequired, 80, 81, 1000, INT32_MAX};
    for (int32_t op = effEditGetRect; op <= effIdentify; ++op) opcodes.push_back(op);
    for (int32_t op = effCopyProgram; op <= effConnectOutput; ++op) opcodes.push_back(op);
    for (int32_t op = effGetCurrentPosition; op <= effSetBypass; ++op) opcodes.push_back(op);
    for (int32_t op = effIdle; op <= effSetViewPosition; ++op) opcodes.push_back(op);
    for (int32_t op = effEditKeyDown; op <= effBeginLoadProgram; ++op) opcodes.push_back(op);

    const std::vector<uint32_t> before = valueBits(effect);
    for (int32_t op : opcodes) {
        SCOPED_TRACE(op);
        HostBuffer buffer(512);
        // Asked once with plausible arguments and a large buffer, then with negative ones and a
        // null pointer, since neither may lead to a write or a crash.
        EXPECT_EQ(effect.dispatch(op, 1, 1, buffer.ptr(), 48000.0f), 0);
        EXPECT_TRUE(untouched(buffer));
        EXPECT_EQ(effect.dispatch(op, -1, -1, nullptr, -1.0f), 0);
    }
    EXPECT_EQ(valueBits(effect), before);
    // A last request with a known answer shows that the effect still works after all the others.
    EXPECT_EQ(effect.dispatch(effGetVstVersion), 2400);
}

TEST_F(HollowtideDispatcher, RecordWithoutPluginAnswersZeroToEveryOpcode)
{
    // effClose on this record must not free it: it lives on the stack.
    AEffect orphan = *effect.get();
    // The copy keeps the real dispatcher pointer but has no plug-in behind it.
    orphan.object = nullptr;
    // Runs over handled opcodes as well: effGetVstVersion answers 2400 on the real record and 0
    // here, so the missing plug-in is noticed before the opcode is looked at.
    for (int32_t op = -1; op <= 81; ++op) {
        SCOPED_TRACE(op);
        HostBuffer buffer(512);
        EXPECT_EQ(orphan.dispatcher(&orphan, op, 0, 1, buffer.ptr(), 44100.0f), 0);
        EXPECT_TRUE(untouched(buffer));
    }
    // A null record gets the same answer. The request after it shows that closing the copy left
    // the real effect alone.
    EXPECT_EQ(effect->dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect.dispatch(effGetVstVersion), 2400);
}

TEST_F(HollowtideDispatcher, PresentsOneImplicitProgramNamedDefault)
{
    EXPECT_EQ(effect.dispatch(effGetProgram), 0);

    HostBuffer current;
    EXPECT_EQ(effect.dispatch(effGetProgramName, 0, 0, current.ptr()), 0);
    EXPECT_TRUE(holdsText(current, "Default"));
    // Without a buffer the answer is the same 0 as when the name is written.
    EXPECT_EQ(effect.dispatch(effGetProgramName), 0);

    struct Case {
        int32_t index;
        intptr_t answer;
        const char* text;  // null: the buffer stays untouched
    };
    for (const Case& c : {Case{0, 1, "Default"}, Case{1, 0, nullptr}, Case{-1, 0, nullptr}, Case{INT32_MIN, 0, nullptr},
                          Case{INT32_MAX, 0, nullptr}}) {
        SCOPED_TRACE(c.index);
        HostBuffer indexed;
        EXPECT_EQ(effect.dispatch(effGetProgramNameIndexed, c.index, 0, indexed.ptr()), c.answer);
        EXPECT_TRUE(c.text != nullptr ? holdsText(indexed, c.text) : untouched(indexed));
    }
    // The answer reports whether the program exists, so it is 1 for index 0 even with nowhere to
    // write.
    EXPECT_EQ(effect.dispatch(effGetProgramNameIndexed, 0, 0, nullptr), 1);
    EXPECT_EQ(effect.dispatch(effGetProgramNameIndexed, 1, 0, nullptr), 0);

    // Depth is moved first, so that selecting program 0 would show up if it put values back.
    effect->setParameter(effect.get(), hollowtide::kDepth, 0.2f);
    const std::vector<uint32_t> before = valueBits(effect);
    for (intptr_t program : {intptr_t{0}, intptr_t{1}, intptr_t{-1}, intptr_t{INT32_MAX}}) {
        EXPECT_EQ(effect.dispatch(effSetProgram, 0, program), 0);
        EXPECT_EQ(effect.dispatch(effGetProgram), 0);
    }
    EXPECT_EQ(valueBits(effect), before);
}

TEST_F(HollowtideDispatcher, ParameterTextsAnswerZeroWhenWritten)
{
    struct Case {
        int32_t index;
        const char* name;
        const char* unit;
        const char* display;
    };
    // The expected displays are those of a new effect. Rate and Pump On have no unit, so their
    // label is an empty string that is still written.
    const Case cases[] = {
        {hollowtide::kOutput, "Output", "dB", "0.0"},
        {hollowtide::kDepth, "Depth", "%", "75.0"},
        {hollowtide::kRate, "Rate", "", "1/4"},
        {hollowtide::kPumpOn, "Pump On", "", "On"},
        {hollowtide::kCeiling, "W1 Ceiling", "dB", "-1.0"},
        {hollowtide::kPoint8, "Point 8", "%", "100.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostBuffer name, unit, display;
        // These opcodes answer 0 for success and for refusal, so the buffers have to tell the two
        // apart.
        EXPECT_EQ(effect.dispatch(effGetParamName, c.index, 0, name.ptr()), 0);
        EXPECT_EQ(effect.dispatch(effGetParamLabel, c.index, 0, unit.ptr()), 0);
        EXPECT_EQ(effect.dispatch(effGetParamDisplay, c.index, 0, display.ptr()), 0);
        EXPECT_TRUE(holdsText(name, c.name));
        EXPECT_TRUE(holdsText(unit, c.unit));
        EXPECT_TRUE(holdsText(display, c.display));
    }
}

TEST_F(HollowtideDispatcher, ParameterTextsWithBadIndexOrNullPointerWriteNothing)
{
    for (int32_t op : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
        // kParams is the first index past the end; the extremes would expose an index check that
        // overflows or looks at one side alone.
        for (int32_t index : {-1, kParams, kParams + 1, INT32_MIN, INT32_MAX}) {
            SCOPED_TRACE(testing::Message() << "opcode " << op << " index " << index);
            HostBuffer buffer;
            EXPECT_EQ(effect.dispatch(op, index, 0, buffer.ptr()), 0);
            EXPECT_TRUE(untouched(buffer));
        }
        EXPECT_EQ(effect.dispatch(op, 0, 0, nullptr), 0);
    }
}

TEST_F(HollowtideDispatcher, String2ParameterSetsOnlyWhatParses)
{
    struct Case {
        int32_t index;
        const char* text;
        intptr_t answer;
        const char* displayAfter;
    };
    // Bool texts are not fully free of case: "on" is taken and "OFF" is not. A number outside the
    // range still counts as parsed and is held at the limit, so -30 dB becomes -24.0 and answers
    // 1. Rows that answer 0 expect the default display.
    const Case cases[] = {
        {hollowtide::kPumpOn, "Off", 1, "Off"},   {hollowtide::kRunStopped, "on", 1, "On"},
        {hollowtide::kPumpOn, "maybe", 0, "On"},  {hollowtide::kPumpOn, "OFF", 0, "On"},
        {hollowtide::kDepth, "50", 1, "50.0"},    {hollowtide::kDepth, "abc", 0, "75.0"},
        {hollowtide::kDepth, "", 0, "75.0"},      {hollowtide::kRate, "1/8T", 1, "1/8T"},
        {hollowtide::kRate, "1/9", 0, "1/4"},     {hollowtide::kOutput, "-30", 1, "-24.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " \"" << c.text << "\"");
        // Each row gets its own effect, so a refused text is compared with the default and not
        // with what an earlier row left.
        LoadedEffect fresh(library, FakeHost::callback);
        const std::vector<uint32_t> before = valueBits(fresh);
        std::string text = c.text;
        EXPECT_EQ(fresh.dispatch(effString2Parameter, c.index, 0, text.data()), c.answer);
        EXPECT_EQ(displayOf(fresh, c.index), c.displayAfter);
        const std::vector<uint32_t> after = valueBits(fresh);
        std::vector<uint32_t> expected = before;
        // An accepted text may change its own parameter and no other. The new bits are taken over
        // from the result, since the display has already been checked.
        if (c.answer == 1) expected[static_cast<size_t>(c.index)] = after[static_cast<size_t>(c.index)];
        EXPECT_EQ(after, expected);
    }

    const std::vector<uint32_t> before = valueBits(effect);
    char one[] = "1";
    EXPECT_EQ(effect.dispatch(effString2Parameter, hollowtide::kPumpOn, 0, nullptr), 0);
    EXPECT_EQ(effect.dispatch(effString2Parameter, -1, 0, one), 0);
    EXPECT_EQ(effect.dispatch(effString2Parameter, kParams, 0, one), 0);
    EXPECT_EQ(valueBits(effect), before);
}

TEST_F(HollowtideDispatcher, EveryParameterCanBeAutomated)
{
    for (int32_t i = 0; i < kParams; ++i) EXPECT_EQ(effect.dispatch(effCanBeAutomated, i), 1) << i;
    // One before the first and one past the last, both answered as not automatable.
    EXPECT_EQ(effect.dispatch(effCanBeAutomated, -1), 0);
    EXPECT_EQ(effect.dispatch(effCanBeAutomated, kParams), 0);
}

TEST_F(HollowtideDispatcher, ParameterPropertiesFollowTheKind)
{
    struct Case {
        int32_t index;
        const char* label;
        const char* shortLabel;
        int32_t flags;
        float step;  // one choice in normalized units
    };
    // Seven rates have six gaps and five shapes have four, which gives steps of 1 / 6 and 1 / 4.
    // Short labels keep seven characters: "Pump On" just fits and "Run Stopped" becomes "Run Sto".
    const Case cases[] = {
        {hollowtide::kRate, "Rate", "Rate", kVstParameterUsesFloatStep, 1.0f / 6.0f},
        {hollowtide::kShape, "Shape", "Shape", kVstParameterUsesFloatStep, 1.0f / 4.0f},
        {hollowtide::kPumpOn, "Pump On", "Pump On", kVstParameterIsSwitch, 0.0f},
        {hollowtide::kRunStopped, "Run Stopped", "Run Sto", kVstParameterIsSwitch, 0.0f},
        {hollowtide::kThreshold, "W1 Threshold", "W1 Thre", 0, 0.0f},
        {hollowtide::kDepth, "Depth", "Depth", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VstParameterProperties expected;
        // The answer is compared as raw bytes, so every field not filled in below is expected to
        // be zero.
        std::memset(&expected, 0, sizeof expected);
        std::strcpy(expected.label, c.label);
        std::strcpy(expected.shortLabel, c.shortLabel);
        expected.flags = c.flags;
        expected.stepFloat = c.step;
        expected.smallStepFloat = c.step;
        expected.largeStepFloat = c.step;
        HostBuffer record(sizeof(VstParameterProperties));
        EXPECT_EQ(effect.dispatch(effGetParameterProperties, c.index, 0, record.ptr()), 1);
        EXPECT_EQ(std::memcmp(record.ptr(), &expected, sizeof expected), 0);
    }
    for (int32_t index : {-1, kParams, INT32_MIN}) {
        HostBuffer record(sizeof(VstParameterProperties));
        EXPECT_EQ(effect.dispatch(effGetParameterProperties, index, 0, record.ptr()), 0);
        EXPECT_TRUE(untouched(record));
    }
    EXPECT_EQ(effect.dispatch(effGetParameterProperties, 0, 0, nullptr), 0);
}

// A host that steps a control by the announced float step and sends k steps reaches
// choice k, the middle ones included, and the saved chunk holds that choice.
TEST_F(HollowtideDispatcher, HostSteppingByTheFloatStepReachesEveryChoice)
{
    // The texts stand in choice order, so the place in the list is the number of steps needed to
    // reach it.
    const struct {
        int32_t index;
        std::vector<std::string> shown;
    } cases[] = {
        {hollowtide::kRate, {"1/1", "1/2", "1/4", "1/8", "1/16", "1/8T", "1/4D"}},
        {hollowtide::kShape, {"Gentle", "Classic", "Hard", "Swell", "Custom"}},
    };
    for (const auto& c : cases) {
        HostBuffer record(sizeof(VstParameterProperties));
        ASSERT_EQ(effect.dispatch(effGetParameterProperties, c.index, 0, record.ptr()), 1);
        VstParameterProperties properties;
        // Copied out of the byte buffer, so the fields are read from a properly typed and aligned
        // object.
        std::memcpy(&properties, record.ptr(), sizeof properties);
        ASSERT_EQ(properties.flags, kVstParameterUsesFloatStep);
        // A step of 1 would jump from the first choice straight to the last.
        ASSERT_LT(properties.stepFloat, 1.0f);
        for (size_t k = 0; k < c.shown.size(); ++k) {
            // Three steps of 1 / 6 give about 0.5, which must land on "1/8". The product is
            // rounded in float, so the plug-in has to pick the nearest choice and not rely on an
            // exact match.
            effect->setParameter(effect.get(), c.index, static_cast<float>(k) * properties.stepFloat);
            EXPECT_EQ(displayOf(effect, c.index), c.shown[k]) << c.index << " step " << k;
        }
    }
}

TEST_F(HollowtideDispatcher, GetChunkHandsOutThePluginsBytes)
{
    EXPECT_EQ(effect.dispatch(effGetChunk, 0, 0, nullptr), 0);

    void* data = nullptr;
    const intptr_t size = effect.dispatch(effGetChunk, 0, 0, &data);
    // The fixed parts alone take 16 bytes: magic, version and count before the entries, and the
    // extra size after them.
    ASSERT_GE(size, 16);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, "MPCP", 4), 0);
    // The bytes belong to the plug-in and hold until the next request, so they are copied before
    // the second one is made.
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

    void* again = nullptr;
    EXPECT_EQ(effect.dispatch(effGetChunk, 1, 0, &again), size) << "bank and program give the same chunk";
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::memcmp(again, saved.data(), saved.size()), 0);
}

TEST_F(HollowtideDispatcher, SetChunkRestoresAndRefusesANegativeSize)
{
    void* data = nullptr;
    const intptr_t size = effect.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    // A copy of the host's own, because the plug-in's buffer need not outlive later requests.
    std::vector<uint8_t> saved(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    const std::vector<uint32_t> original = valueBits(effect);

    // Two values are moved away from the saved ones, so that a load which wrongly succeeds below
    // would be visible.
    effect->setParameter(effect.get(), hollowtide::kDepth, 0.25f);
    effect->setParameter(effect.get(), hollowtide::kPumpOn, 0.0f);
    const std::vector<uint32_t> changed = valueBits(effect);

    // Read as an unsigned size, a negative count would take in everything past the chunk.
    for (intptr_t negative : {intptr_t{-1}, -size, INTPTR_MIN}) {
        SCOPED_TRACE(negative);
        EXPECT_EQ(effect.dispatch(effSetChunk, 0, negative, saved.data()), 0);
        EXPECT_EQ(valueBits(effect), changed);
    }
    // A null pointer with a good size and a good pointer with size 0 are both refused.
    EXPECT_EQ(effect.dispatch(effSetChunk, 0, size, nullptr), 0);
    EXPECT_EQ(effect.dispatch(effSetChunk, 0, 0, saved.data()), 0);
    EXPECT_EQ(valueBits(effect), changed);

    EXPECT_EQ(effect.dispatch(effSetChunk, 0, size, saved.data()), 1);
    EXPECT_EQ(valueBits(effect), original);
    // Changed once more, since otherwise the second load would have nothing to restore and would
    // pass without doing anything.
    effect->setParameter(effect.get(), hollowtide::kDepth, 0.25f);
    EXPECT_EQ(effect.dispatch(effSetChunk, 1, size, saved.data()), 1) << "a bank chunk loads the same way";
    EXPECT_EQ(valueBits(effect), original);
}

TEST_F(HollowtideDispatcher, ProcessEventsAlwaysAnswersOne)
{
    VstMidiEvent note = {};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    VstEvents events = {};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    // The answer is 1 although this effect reports no MIDI input channels, and also for a null
    // list, so it says nothing about whether the events were used.
    EXPECT_EQ(effect.dispatch(effProcessEvents, 0, 0, &events), 1);
    EXPECT_EQ(effect.dispatch(effProcessEvents, 0, 0, nullptr), 1);
}

TEST_F(HollowtideDispatcher, IdentityNumbers)
{
    struct Case {
        int32_t opcode;
        intptr_t value;
        intptr_t answer;
    };
    // The numbers come from the effect's own description. Of the precisions just 32-bit is
    // accepted; 64-bit and an unknown value both answer 0.
    const Case cases[] = {
        {effGetPlugCategory, 0, kPlugCategEffect},
        {effGetVendorVersion, 0, 1100},
        {effGetVstVersion, 0, 2400},
        {effGetTailSize, 0, 0},
        {effGetNumMidiInputChannels, 0, 0},
        {effGetNumMidiOutputChannels, 0, 0},
        {effSetProcessPrecision, kVstProcessPrecision32, 1},
        {effSetProcessPrecision, kVstProcessPrecision64, 0},
        {effSetProcessPrecision, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " value " << c.value);
        EXPECT_EQ(effect.dispatch(c.opcode, 0, c.value), c.answer);
    }
    // Agrees with the refused 64-bit precision above: a host that looks at the record and one that
    // asks get the same answer.
    EXPECT_EQ(effect->processDoubleReplacing, nullptr) << "processing stays 32-bit";
}

TEST_F(HollowtideDispatcher, NamesAnswerOneAlsoWithoutABuffer)
{
    struct Case {
        int32_t opcode;
        const char* text;
    };
    for (const Case& c : {Case{effGetEffectName, "HOLLOW TIDE"}, Case{effGetVendorString, "Lorvane"},
                          Case{effGetProductString, "HOLLOW TIDE"}}) {
        SCOPED_TRACE(c.opcode);
        HostBuffer buffer;
        EXPECT_EQ(effect.dispatch(c.opcode, 0, 0, buffer.ptr()), 1);
        EXPECT_TRUE(holdsText(buffer, c.text));
        // Unlike the parameter texts, these answer 1 whether or not there is a buffer.
        EXPECT_EQ(effect.dispatch(c.opcode, 0, 0, nullptr), 1);
    }
}

TEST_F(HollowtideDispatcher, PinPropertiesPairTheTwoChannels)
{
    // Pin 0 carries the stereo flag for the pair and pin 1 is merely active. Index 2 is the first
    // past the end, and negative indices are refused the same way.
    const std::vector<PinCase> cases = {
        {effGetInputProperties, 0, "In 1", "In1", kVstPinIsActive | kVstPinIsStereo},
        {effGetInputProperties, 1, "In 2", "In2", kVstPinIsActive},
        {effGetInputProperties, 2, nullptr, nullptr, 0},
        {effGetInputProperties, -1, nullptr, nullptr, 0},
        {effGetOutputProperties, 0, "Out 1", "Out1", kVstPinIsActive | kVstPinIsStereo},
        {effGetOutputProperties, 1, "Out 2", "Out2", kVstPinIsActive},
        {effGetOutputProperties, 2, nullptr, nullptr, 0},
        {effGetOutputProperties, INT32_MIN, nullptr, nullptr, 0},
    };
    expectPinAnswers(effect, cases);
}

TEST_F(HollowtideDispatcher, CanDoAnswersInItsTable)
{
    struct Case {
        const char* text;
        intptr_t answer;
    };
    // -1 is a definite no and 0 means that the text is not in the table. Matching is exact:
    // "Bypass", "bypass " with a trailing space and the shortened "receiveVstTimeInf" all miss
    // their entries.
    const Case cases[] = {
        {"receiveVstEvents", -1}, {"receiveVstMidiEvent", -1}, {"sendVstEvents", -1}, {"sendVstMidiEvent", -1},
        {"receiveVstTimeInfo", 1}, {"MPE", 0},                 {"radMPESettings", 0}, {"bypass", -1},
        {"offline", -1},          {"Bypass", 0},               {"bypass ", 0},        {"receiveVstTimeInf", 0},
        {"", 0},                  {"noRealTime", 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(effect.dispatch(effCanDo, 0, 0, text.data()), c.answer) << '"' << c.text << '"';
    }
    EXPECT_EQ(effect.dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(HollowtideDispatcher, ToolRequestTypeOneLeavesTheDescriptorText)
{
    const char* text = nullptr;
    // The request stores a pointer in the caller's variable, so ptr is the address of that
    // pointer. The answer is the text's length without its terminating zero.
    const intptr_t length = effect.dispatch(effVendorSpecific, kMpcs, 1, &text);
    ASSERT_GT(length, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(length));
    // Copied before asking again, so the comparison does not depend on the first pointer staying
    // valid.
    const std::string first(text);
    // Searching backwards from position 0 can match at the start alone, so this checks the prefix.
    EXPECT_EQ(first.rfind("{\"sdkTools\":1,\"name\":\"HOLLOW TIDE\"", 0), 0u);

    const char* second = nullptr;
    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpcs, 1, &second), length);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second), first);

    // With a 32-bit intptr_t there is no high half to fill.
    if constexpr (sizeof(intptr_t) == 8) {
        // The request type is the value's low 32 bits.
        const char* wide = nullptr;
        // Sets every high bit but the sign, so the value stays positive while its low half is
        // still 1.
        const intptr_t highBits = static_cast<intptr_t>(uint64_t{0x7fffffff} << 32);
        EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpcs, highBits | 1, &wide), length);
        EXPECT_NE(wide, nullptr);
    }
}

TEST_F(HollowtideDispatcher, ToolRequestRefusalsChangeNothing)
{
    const std::vector<uint32_t> before = valueBits(effect);
    const char* const marker = "untouched";
    // Near misses on both request codes, besides 0 and -1. kMpes itself is left out because it has
    // a test of its own.
    for (int32_t index : {0, kMpes + 1, kMpcs - 1, -1}) {
        const char* slot = marker;
        EXPECT_EQ(effect.dispatch(effVendorSpecific, index, 1, &slot), 0) << index;
        // Compares the pointers, not the characters: the slot must still hold the very address it
        // started with.
        EXPECT_EQ(slot, marker);
    }
    for (intptr_t type : {intptr_t{0}, intptr_t{4}, intptr_t{-1}}) {
        // Large enough for a count and all the values, so that a reply given by mistake would land
        // inside the buffer and be seen.
        HostBuffer data(4 * (kParams + 1));
        EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpcs, type, data.ptr()), 0) << type;
        EXPECT_TRUE(untouched(data));
    }
    for (intptr_t type = 1; type <= 3; ++type) {
        EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpcs, type, nullptr), 0) << type;
    }

    // The layout a type 2 request reads: the count, then the plain values directly behind it, as
    // both are four bytes wide.
    struct {
        int32_t count;
        float values[kParams];
    } bulk = {};
    for (float& v : bulk.values) v = 1.0f;
    // One too few and one too many. The count must match exactly, and a mismatch is refused as a
    // whole: with every value at 1, even a partial write would change the snapshot.
    bulk.count = kParams - 1;
    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpcs, 2, &bulk), 0);
    bulk.count = kParams + 1;
    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpcs, 2, &bulk), 0);
    EXPECT_EQ(valueBits(effect), before);
}

TEST_F(HollowtideDispatcher, ToolRequestsSetAndGetAllPlainValues)
{
    float current[kParams];
    // Type 3 writes bare floats with no count in front, so the caller has to provide room for
    // kParams of them.
    ASSERT_EQ(effect.dispatch(effVendorSpecific, kMpcs, 3, current), kParams);
    EXPECT_EQ(current[hollowtide::kDepth], 75.0f);

    struct {
        int32_t count;
        float values[kParams];
    } bulk = {};
    bulk.count = kParams;
    // Type 2 sets every parameter, so the current values go in first and just two are changed.
    std::memcpy(bulk.values, current, sizeof current);
    bulk.values[hollowtide::kDepth] = 50.0f;
    // A choice is given by its index counted from 0, so 4 is the fifth rate, "1/16".
    bulk.values[hollowtide::kRate] = 4.0f;
    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpcs, 2, &bulk), kParams);
    EXPECT_EQ(displayOf(effect, hollowtide::kDepth), "50.0");
    EXPECT_EQ(displayOf(effect, hollowtide::kRate), "1/16");

    float after[kParams];
    ASSERT_EQ(effect.dispatch(effVendorSpecific, kMpcs, 3, after), kParams);
    EXPECT_EQ(after[hollowtide::kDepth], 50.0f);
    EXPECT_EQ(after[hollowtide::kRate], 4.0f);
}

TEST_F(HollowtideDispatcher, MpeRequestsAreRefusedWithoutMpeParameters)
{
    // Types 1 and 2 are the ones a plug-in with MPE parameters answers; here they are refused like
    // the rest.
    for (intptr_t type : {intptr_t{0}, intptr_t{1}, intptr_t{2}, intptr_t{3}, intptr_t{-1}}) {
        SCOPED_TRACE(type);
        HostBuffer record(sizeof(rad::MpeSettings));
        const int32_t recordSize = sizeof(rad::MpeSettings);
        // The record starts with its size. A correct one is filled in, so that the refusal cannot
        // come from a wrong size.
        std::memcpy(record.ptr(), &recordSize, sizeof recordSize);
        const std::vector<unsigned char> sent = record.bytes;
        EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpes, type, record.ptr()), 0);
        // Compares the whole record, the size field included, so a refused request may not write
        // even a part of it.
        EXPECT_EQ(record.bytes, sent);
        EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpes, type, nullptr), 0);
    }
}

TEST(HollowtideClose, AnswersZero)
{
    FakeHost host;
    PluginLibrary library;
    ASSERT_NE(library.entry, nullptr);
    // Taken from the entry function directly, because here the test closes the effects itself,
    // each exactly once.
    AEffect* first = library.entry(FakeHost::callback);
    AEffect* second = library.entry(FakeHost::callback);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->dispatcher(first, effClose, 0, 0, nullptr, 0.0f), 0);
    // Asked after the first effect is closed, to show that the two share nothing that closing one
    // takes away from the other.
    EXPECT_EQ(second->dispatcher(second, effGetVendorVersion, 0, 0, nullptr, 0.0f), 1100);
    EXPECT_EQ(second->dispatcher(second, effClose, 0, 0, nullptr, 0.0f), 0);
}

}  // namespace
