// SPDX-License-Identifier: MIT
// Dispatcher answers that HOLLOW TIDE cannot show: programs, long names, other pin
// counts, instruments and MIDI, Int parameters, MPE, switching on, and exceptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/mpe_settings.h"
#include "framework/plugin.h"
#include "tests/vst2/host_buffer.h"
#include "vst2/adapter.h"
#include "vst2/host_link.h"
#include "vst2/interface.h"

namespace {

using dispatcher_testing::expectPinAnswers;
using dispatcher_testing::HostBuffer;
using dispatcher_testing::PinCase;
using dispatcher_testing::holdsText;
using dispatcher_testing::untouched;
using namespace vst2;

// Builds small plug-ins in the test's own code, sends them dispatcher opcodes, and checks both the
// answer and what is left in the host's buffer. A test sets up a ProbePlugin, moves it into a
// DirectEffect and then talks to it through dispatch(), while plugin() lets it look behind the
// answer at parameter values, recorded prepare calls and the reset count. Names, pin counts and
// parameters are set before that move, so they are in place when the record is filled. Closing the
// effect destroys the plug-in, so the probe must not be used afterwards.
constexpr int32_t kMpes = 0x4D504573;

// "0123456789012..." cut to length, so that a cut shows where it fell.
std::string digits(size_t length)
{
    // The character at each place is the place modulo 10: digits(24) ends in 3, the place of its
    // last character being 23.
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
    return text;
}

// The id doubles as the shown name, so a test that needs a longer name, a unit or a parameter
// closed to automation changes the returned record before adding it. The range and the default are
// plain values, not 0 to 1.
rad::ParamInfo param(rad::ParamKind kind, const std::string& id, float min, float max, float defaultValue)
{
    rad::ParamInfo info;
    info.kind = kind;
    info.id = id;
    info.name = id;
    info.min = min;
    info.max = max;
    info.defaultValue = defaultValue;
    return info;
}

// A plug-in that renders nothing and records what the adapter calls. Its public switches make
// chosen calls throw or return a long text, and must be set before the call they are meant to
// affect.
class ProbePlugin : public rad::Plugin {
public:
    ProbePlugin()
    {
        name = "Probe";
        vendor = "Probe Works";
        version = 7;
    }
    ~ProbePlugin() override
    {
        // The flag belongs to the test and must outlive the plug-in; null means that no test is
        // watching.
        if (destroyed != nullptr) *destroyed = true;
    }

    void prepare(double rate, int32_t blockSize) override { prepares.push_back({rate, blockSize}); }
    void reset() override
    {
        // Counted before the throw, so a reset that fails still shows that it was reached.
        ++resets;
        if (throwOnReset) throw std::runtime_error("reset");
    }
    void process(rad::ProcessContext&) override {}
    bool formatParameterValue(int32_t index, std::string& text, float) override
    {
        // Comes before the index check, so with this switch on formatting fails for every
        // parameter.
        if (throwOnFormat) throw std::bad_alloc();
        // longDisplayParam starts at -1, which matches no real parameter, so by default the probe
        // declines and leaves the text alone.
        if (index != longDisplayParam) return false;
        text = digits(40);
        return true;
    }

    struct Prepare {
        double rate;
        int32_t blockSize;
    };
    // One entry per prepare call, in call order, so the size tells how often the adapter prepared
    // and the last entry with what settings.
    std::vector<Prepare> prepares;
    int resets = 0;
    bool throwOnReset = false;
    bool throwOnFormat = false;
    int32_t longDisplayParam = -1;
    bool* destroyed = nullptr;
};

// The record and the plug-in as VSTPluginMain makes them, for a plug-in of the test's own.
class DirectEffect {
public:
    // The plain pointer in probe is taken before release() gives the plug-in away to the record.
    // If calloc fails, made still owns the plug-in and destroys it as the exception leaves.
    explicit DirectEffect(std::unique_ptr<ProbePlugin> made) : probe(made.get())
    {
        // The memory starts as zero bytes, so a field that the two calls below do not set reads as
        // zero or null. This class never frees it, because effClose does.
        auto* instance = static_cast<Instance*>(std::calloc(1, sizeof(Instance)));
        if (instance == nullptr) throw std::bad_alloc();
        record = &instance->record;
        fillEffectRecord(*record, *made.release());
        connectHost(*instance, *probe, nullptr);
    }
    ~DirectEffect() { close(); }
    // A copy would hold the same record and close it a second time.
    DirectEffect(const DirectEffect&) = delete;
    DirectEffect& operator=(const DirectEffect&) = delete;

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return vstDispatcher(record, opcode, index, value, ptr, opt);
    }
    intptr_t close()
    {
        // Nothing may use the record after effClose, so both pointers are cleared. A second close
        // then answers 0 without dispatching, which lets a test close early and the destructor
        // still run.
        if (record == nullptr) return 0;
        const intptr_t answer = dispatch(effClose);
        record = nullptr;
        probe = nullptr;
        return answer;
    }
    // Valid until close(), which sets probe to null.
    ProbePlugin& plugin() { return *probe; }

private:
    AEffect* record = nullptr;
    ProbePlugin* probe = nullptr;
};

// Three programs over two parameters: "Warm" sets both, the second has a 30-digit name and a value
// for a alone, and the third has an empty name and puts both at their maximum of 10.
std::unique_ptr<ProbePlugin> withPrograms()
{
    auto plugin = std::make_unique<ProbePlugin>();
    plugin->addParameter(param(rad::ParamKind::Float, "a", 0.0f, 10.0f, 0.0f));
    plugin->addParameter(param(rad::ParamKind::Float, "b", 0.0f, 10.0f, 0.0f));
    plugin->programs = {{"Warm", {2.0f, 4.0f}}, {digits(30), {5.0f}}, {"", {10.0f, 10.0f}}};
    return plugin;
}

TEST(DispatcherPrograms, NamesComeFromTheProgramList)
{
    DirectEffect effect(withPrograms());
    HostBuffer current;
    // This opcode answers 0 even when it writes the name, so the buffer alone shows success; the
    // indexed form below answers 1.
    EXPECT_EQ(effect.dispatch(effGetProgramName, 0, 0, current.ptr()), 0);
    EXPECT_TRUE(holdsText(current, "Warm"));

    struct Case {
        int32_t index;
        intptr_t answer;
        const char* text;  // null: untouched
    };
    // The 30-digit name is cut to 24 characters. The text needs a variable of its own because the
    // cases hold just a pointer into it.
    const std::string cut = digits(24);
    for (const Case& c : {Case{0, 1, "Warm"}, Case{1, 1, cut.c_str()}, Case{2, 1, ""}, Case{3, 0, nullptr},
                          Case{-1, 0, nullptr}, Case{INT32_MIN, 0, nullptr}}) {
        SCOPED_TRACE(c.index);
        HostBuffer indexed;
        EXPECT_EQ(effect.dispatch(effGetProgramNameIndexed, c.index, 0, indexed.ptr()), c.answer);
        EXPECT_TRUE(c.text != nullptr ? holdsText(indexed, c.text) : untouched(indexed));
    }
    // Without a buffer the answer still tells whether the program exists: index 1 does, index 3 is
    // one past the last.
    EXPECT_EQ(effect.dispatch(effGetProgramNameIndexed, 1, 0, nullptr), 1);
    EXPECT_EQ(effect.dispatch(effGetProgramNameIndexed, 3, 0, nullptr), 0);

    // Set straight on the plug-in, since effSetProgram refuses 7. The name comes back empty
    // because the list has three entries, while effGetProgram reports the number as it stands.
    effect.plugin().currentProgram = 7;
    HostBuffer outOfRange;
    EXPECT_EQ(effect.dispatch(effGetProgramName, 0, 0, outOfRange.ptr()), 0);
    EXPECT_TRUE(holdsText(outOfRange, ""));
    EXPECT_EQ(effect.dispatch(effGetProgram), 7);
}

TEST(DispatcherPrograms, SetProgramLoadsThroughTheResetFlag)
{
    DirectEffect effect(withPrograms());
    ProbePlugin& plugin = effect.plugin();

    EXPECT_EQ(effect.dispatch(effSetProgram, 0, 1), 0);
    EXPECT_EQ(effect.dispatch(effGetProgram), 1);
    // Program values are plain, so the 5 in the list reads back as 5 on the 0 to 10 range.
    EXPECT_EQ(plugin.getParameterPlain(0), 5.0f);
    EXPECT_EQ(plugin.getParameterPlain(1), 0.0f) << "the short program leaves b alone";
    EXPECT_TRUE(plugin.resetPending.load());
    EXPECT_EQ(plugin.resets, 0) << "the reset runs at the next block";
    HostBuffer name;
    effect.dispatch(effGetProgramName, 0, 0, name.ptr());
    EXPECT_TRUE(holdsText(name, digits(24)));

    // The program index is the value's low 32 bits.
    EXPECT_EQ(effect.dispatch(effSetProgram, 0, static_cast<intptr_t>((int64_t{1} << 32) | 2)), 0);
    // 4294967298 has 2 in its low half, so the third program loads and both parameters go to 10.
    // Where intptr_t has 32 bits, the cast has already dropped the high half.
    EXPECT_EQ(effect.dispatch(effGetProgram), 2);
    EXPECT_EQ(plugin.getParameterPlain(1), 10.0f);

    // Lowered by hand, so that a refused index can be seen not to raise it again.
    plugin.resetPending = false;
    // One past the end and two negatives. The opcode answers 0 for good and bad indices alike, so
    // a refusal shows in the program number, the flag and the values staying as they were.
    for (intptr_t bad : {intptr_t{3}, intptr_t{-1}, intptr_t{INT32_MIN}}) {
        EXPECT_EQ(effect.dispatch(effSetProgram, 0, bad), 0);
        EXPECT_EQ(effect.dispatch(effGetProgram), 2);
    }
    EXPECT_FALSE(plugin.resetPending.load());
    EXPECT_EQ(plugin.getParameterPlain(0), 10.0f);
}

TEST(DispatcherTexts, LongTextsAreCutAtTheirLimits)
{
    // The plug-in keeps name and vendor as plain pointers, so these strings are declared first and
    // outlive the effect that reads them.
    const std::string effectName = digits(40);
    const std::string vendor = digits(70);
    auto made = std::make_unique<ProbePlugin>();
    made->name = effectName.c_str();
    made->vendor = vendor.c_str();
    rad::ParamInfo long40 = param(rad::ParamKind::Float, "long", 0.0f, 1.0f, 0.0f);
    long40.name = digits(40);
    long40.unit = digits(40);
    // The longest name that fits whole, to test the edge where nothing may be cut.
    rad::ParamInfo exact31 = param(rad::ParamKind::Float, "exact", 0.0f, 1.0f, 0.0f);
    exact31.name = digits(31);
    made->addParameter(long40);
    made->addParameter(exact31);
    // Makes the probe format parameter 0 as 40 digits, so that a text made on request is cut too,
    // and not just a stored one.
    made->longDisplayParam = 0;
    DirectEffect effect(std::move(made));

    struct Case {
        int32_t opcode;
        int32_t index;
        intptr_t answer;
        std::string text;
    };
    // The limits differ: 31 characters for parameter texts, 32 for the effect name, 64 for the
    // vendor. The product string is made from the same 40 digits as the effect name but comes back
    // whole. Parameter texts answer 0 even when written, while the names answer 1.
    const Case cases[] = {
        {effGetParamName, 0, 0, digits(31)},      {effGetParamLabel, 0, 0, digits(31)},
        {effGetParamDisplay, 0, 0, digits(31)},   {effGetParamName, 1, 0, digits(31)},
        {effGetParamLabel, 1, 0, ""},             {effGetEffectName, 0, 1, digits(32)},
        {effGetProductString, 0, 1, digits(40)},  {effGetVendorString, 0, 1, digits(64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << c.opcode << " index " << c.index);
        HostBuffer buffer;
        EXPECT_EQ(effect.dispatch(c.opcode, c.index, 0, buffer.ptr()), c.answer);
        EXPECT_TRUE(holdsText(buffer, c.text));
    }
}

TEST(DispatcherTexts, NullNamesGiveEmptyTexts)
{
    auto made = std::make_unique<ProbePlugin>();
    // A null name or vendor counts as an empty text, so the request still answers 1 and the buffer
    // holds an empty string.
    made->name = nullptr;
    made->vendor = nullptr;
    DirectEffect effect(std::move(made));
    for (int32_t op : {effGetEffectName, effGetVendorString, effGetProductString}) {
        HostBuffer buffer;
        EXPECT_EQ(effect.dispatch(op, 0, 0, buffer.ptr()), 1) << op;
        EXPECT_TRUE(holdsText(buffer, "")) << op;
    }
}

TEST(DispatcherParameters, PropertiesPerKind)
{
    auto made = std::make_unique<ProbePlugin>();
    // The ends are not whole numbers, to show that the step comes from the range as given: 1 /
    // 16.6, about 0.06, and not from rounded ends.
    made->addParameter(param(rad::ParamKind::Int, "Semitones", -5.7f, 10.9f, 0.0f));
    made->addParameter(rad::makeChoiceParam("mode", "Mode", {"A", "B", "C", "D", "E", "F", "G"}, 0));
    made->addParameter(param(rad::ParamKind::Bool, "Switch", 0.0f, 1.0f, 0.0f));
    rad::ParamInfo longName = param(rad::ParamKind::Float, "f", 0.0f, 1.0f, 0.0f);
    longName.name = digits(70);
    longName.automatable = false;
    made->addParameter(longName);
    // A single choice leaves no gap to divide by, so the expected step is 1 and not 1 / 0.
    made->addParameter(rad::makeChoiceParam("single", "Single", {"Only"}, 0));
    DirectEffect effect(std::move(made));

    struct Case {
        int32_t index;
        std::string label;
        const char* shortLabel;
        int32_t flags;
        float step;
    };
    // Seven choices have six gaps, so one step is 1 / 6 of the normalized range. A Bool is marked
    // as a switch, and a Float has neither flag nor step. Labels keep at most 63 characters and
    // short labels 7, so "Semitones" becomes "Semiton".
    const Case cases[] = {
        {0, "Semitones", "Semiton", kVstParameterUsesFloatStep, 1.0f / (10.9f - -5.7f)},
        {1, "Mode", "Mode", kVstParameterUsesFloatStep, 1.0f / 6.0f},
        {2, "Switch", "Switch", kVstParameterIsSwitch, 0.0f},
        {3, digits(63), "0123456", 0, 0.0f},
        {4, "Single", "Single", kVstParameterUsesFloatStep, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        VstParameterProperties expected;
        // The records are compared byte by byte, so whatever is not set below must be zero in the
        // answer too, and the steps must match to the last bit.
        std::memset(&expected, 0, sizeof expected);
        std::strcpy(expected.label, c.label.c_str());
        std::strcpy(expected.shortLabel, c.shortLabel);
        expected.flags = c.flags;
        expected.stepFloat = c.step;
        expected.smallStepFloat = c.step;
        expected.largeStepFloat = c.step;
        // The eight bytes behind the record keep their fill as long as the dispatcher writes no
        // more than the structure.
        HostBuffer record(sizeof(VstParameterProperties) + 8);
        EXPECT_EQ(effect.dispatch(effGetParameterProperties, c.index, 0, record.ptr()), 1);
        EXPECT_EQ(std::memcmp(record.ptr(), &expected, sizeof expected), 0);
        for (size_t i = sizeof expected; i < record.bytes.size(); ++i) {
            EXPECT_EQ(record.bytes[i], dispatcher_testing::kFill) << "byte " << i << " after the record";
        }
    }
    EXPECT_EQ(effect.dispatch(effCanBeAutomated, 0), 1);
    EXPECT_EQ(effect.dispatch(effCanBeAutomated, 3), 0);
}

TEST(DispatcherPins, FlagsPairEvenPinsWithAPartner)
{
    auto made = std::make_unique<ProbePlugin>();
    // An odd count leaves the last even pin without a partner. The large output count gives pin
    // numbers long enough to be cut in the short label.
    made->numInputs = 3;
    made->numOutputs = 200000;
    DirectEffect effect(std::move(made));

    // Indices count from 0 and labels from 1. Flags of 3 go to an even pin whose next pin exists,
    // so 0 pairs with 1 and 199998 with 199999, while input 2 of three stays at 1. Short labels
    // drop the space and keep seven characters: "Out123456" becomes "Out1234". Null texts mark an
    // index past the last pin.
    const std::vector<PinCase> cases = {
        {effGetInputProperties, 0, "In 1", "In1", 3},
        {effGetInputProperties, 1, "In 2", "In2", 1},
        {effGetInputProperties, 2, "In 3", "In3", 1},
        {effGetInputProperties, 3, nullptr, nullptr, 0},
        {effGetOutputProperties, 123455, "Out 123456", "Out1234", 1},
        {effGetOutputProperties, 199998, "Out 199999", "Out1999", 3},
        {effGetOutputProperties, 199999, "Out 200000", "Out2000", 1},
        {effGetOutputProperties, 200000, nullptr, nullptr, 0},
    };
    expectPinAnswers(effect, cases);

    // With no inputs at all, even index 0 is out of range.
    auto silent = std::make_unique<ProbePlugin>();
    silent->numInputs = 0;
    DirectEffect none(std::move(silent));
    HostBuffer record(sizeof(VstPinProperties));
    EXPECT_EQ(none.dispatch(effGetInputProperties, 0, 0, record.ptr()), 0);
    EXPECT_TRUE(untouched(record));
}

TEST(DispatcherIdentity, CategoryMidiAndCapabilitiesFollowTheFlags)
{
    struct Case {
        bool isInstrument, receivesMidi, sendsMidi;
        intptr_t category, receives, sends, inputChannels, outputChannels;
    };
    // An instrument takes MIDI even with receivesMidi off, as the second row shows, while an
    // effect needs the flag. Capabilities answer 1 for yes and -1 for no, and the channel counts
    // are 16 or 0 to match.
    const Case cases[] = {
        {false, false, false, 1, -1, -1, 0, 0},
        {true, false, false, 2, 1, -1, 16, 0},
        {false, true, false, 1, 1, -1, 16, 0},
        {false, false, true, 1, -1, 1, 0, 16},
        {true, true, true, 2, 1, 1, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isInstrument << c.receivesMidi << c.sendsMidi);
        auto made = std::make_unique<ProbePlugin>();
        made->isInstrument = c.isInstrument;
        made->receivesMidi = c.receivesMidi;
        made->sendsMidi = c.sendsMidi;
        made->tailSamples = 4410;
        DirectEffect effect(std::move(made));
        // effCanDo takes its text through a writable, untyped pointer, so the literal is copied
        // into a string that lives until the call returns.
        const auto canDo = [&effect](const char* text) {
            std::string capability = text;
            return effect.dispatch(effCanDo, 0, 0, capability.data());
        };
        EXPECT_EQ(effect.dispatch(effGetPlugCategory), c.category);
        EXPECT_EQ(canDo("receiveVstEvents"), c.receives);
        EXPECT_EQ(canDo("receiveVstMidiEvent"), c.receives);
        EXPECT_EQ(canDo("sendVstEvents"), c.sends);
        EXPECT_EQ(canDo("sendVstMidiEvent"), c.sends);
        EXPECT_EQ(canDo("receiveVstTimeInfo"), 1);
        // This probe has no MPE parameters, and the answer is 0, not the -1 given for missing
        // MIDI.
        EXPECT_EQ(canDo("MPE"), 0);
        EXPECT_EQ(effect.dispatch(effGetNumMidiInputChannels), c.inputChannels);
        EXPECT_EQ(effect.dispatch(effGetNumMidiOutputChannels), c.outputChannels);
        EXPECT_EQ(effect.dispatch(effGetTailSize), 4410);
        EXPECT_EQ(effect.dispatch(effGetVendorVersion), 7);
    }
}

// Each MPE role is tied to a parameter by keeping the index that addParameter returns. The
// defaults describe an enabled lower zone with 15 members and a bend range of 48.
std::unique_ptr<ProbePlugin> withMpe()
{
    auto plugin = std::make_unique<ProbePlugin>();
    plugin->mpeEnabledParam = plugin->addParameter(param(rad::ParamKind::Bool, "mpe", 0.0f, 1.0f, 1.0f));
    plugin->mpeZoneParam = plugin->addParameter(param(rad::ParamKind::Int, "zone", 0.0f, 1.0f, 0.0f));
    plugin->mpeMemberChannelsParam = plugin->addParameter(param(rad::ParamKind::Int, "members", 1.0f, 15.0f, 15.0f));
    plugin->mpePitchBendRangeParam = plugin->addParameter(param(rad::ParamKind::Int, "bend", 0.0f, 96.0f, 48.0f));
    plugin->lockParam1 = plugin->addParameter(param(rad::ParamKind::Bool, "lock1", 0.0f, 1.0f, 1.0f));
    plugin->lockParam2 = plugin->addParameter(param(rad::ParamKind::Bool, "lock2", 0.0f, 1.0f, 0.0f));
    return plugin;
}

TEST(DispatcherMpe, SettingsRequestsReachThePlugin)
{
    DirectEffect effect(withMpe());
    for (const char* capability : {"MPE", "radMPESettings"}) {
        std::string text = capability;
        EXPECT_EQ(effect.dispatch(effCanDo, 0, 0, text.data()), 1) << capability;
    }

    rad::MpeSettings record;
    // The fill makes a field that the reply leaves out stand out. recordSize goes in afterwards,
    // because the caller states the size of its record before asking.
    std::memset(&record, 0xA5, sizeof record);
    record.recordSize = sizeof record;
    // Index kMpes picks the MPE settings and value 1 reads them. Channels count from 0: the lower
    // zone's master is 0, so 15 members run from 1 to 15.
    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpes, 1, &record), 1);
    EXPECT_EQ(record.recordVersion, 1);
    EXPECT_EQ(record.enabled, 1);
    EXPECT_EQ(record.zone, 0);
    EXPECT_EQ(record.firstMemberChannel, 1);
    EXPECT_EQ(record.lastMemberChannel, 15);
    EXPECT_EQ(record.pitchBendRange, 48);

    // Value 2 writes the settings. The upper zone's master is channel 15, so members that start at
    // 8 run up to 14, which makes 7. Fields not changed here still hold what the read returned.
    record.zone = 1;
    record.firstMemberChannel = 8;
    record.pitchBendRange = 24;
    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpes, 2, &record), 1);
    EXPECT_EQ(effect.plugin().getParameterPlain(effect.plugin().mpeZoneParam), 1.0f);
    EXPECT_EQ(effect.plugin().getParameterPlain(effect.plugin().mpeMemberChannelsParam), 7.0f);
    EXPECT_EQ(effect.plugin().getParameterPlain(effect.plugin().mpePitchBendRangeParam), 24.0f);

    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpes, 3, &record), 0);
    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpes, 1, nullptr), 0);
    // The request type is the value's low 32 bits.
    EXPECT_EQ(effect.dispatch(effVendorSpecific, kMpes, static_cast<intptr_t>((int64_t{1} << 32) | 1), &record), 1);
}

TEST(DispatcherLifecycle, SwitchingOnPreparesOncePerChange)
{
    DirectEffect effect(std::make_unique<ProbePlugin>());
    ProbePlugin& plugin = effect.plugin();

    // 48000.5 is exact as a float, so the rate can be compared for equality after it becomes a
    // double.
    EXPECT_EQ(effect.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.5f), 0);
    EXPECT_EQ(effect.dispatch(effSetBlockSize, 0, 256), 0);
    EXPECT_EQ(plugin.sampleRate, 48000.5);
    EXPECT_FALSE(plugin.prepared);
    EXPECT_TRUE(plugin.prepares.empty()) << "settings wait for switching on";

    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 1), 0);
    ASSERT_EQ(plugin.prepares.size(), 1u);
    EXPECT_EQ(plugin.prepares[0].rate, 48000.5);
    EXPECT_EQ(plugin.prepares[0].blockSize, 256);
    EXPECT_EQ(plugin.resets, 1);

    // Switching on again with unchanged settings resets but does not prepare; switching off does
    // neither.
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 1), 0);
    EXPECT_EQ(plugin.prepares.size(), 1u);
    EXPECT_EQ(plugin.resets, 2);
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 0), 0);
    EXPECT_EQ(plugin.prepares.size(), 1u);
    EXPECT_EQ(plugin.resets, 2);

    // An unchanged rate still asks for preparing again; the block size is the low 32 bits.
    EXPECT_EQ(effect.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.5f), 0);
    EXPECT_EQ(effect.dispatch(effSetBlockSize, 0, static_cast<intptr_t>((int64_t{1} << 32) | 64)), 0);
    EXPECT_EQ(plugin.maxBlockSize, 64);
    // Any nonzero value counts as on, as -1 shows here. The two settings made above lead to one
    // prepare, not two.
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, -1), 0);
    ASSERT_EQ(plugin.prepares.size(), 2u);
    EXPECT_EQ(plugin.prepares[1].blockSize, 64);
    EXPECT_EQ(plugin.resets, 3);
}

TEST(DispatcherLifecycle, SwitchingOnDropsQueuedMidi)
{
    DirectEffect effect(std::make_unique<ProbePlugin>());
    VstMidiEvent notes[2] = {};
    VstEvents events = {};
    // VstEvents holds pointers, so the notes must stay alive during the dispatch. The structure
    // itself has room for the two used here.
    events.numEvents = 2;
    for (int i = 0; i < 2; ++i) {
        notes[i].type = kVstMidiType;
        notes[i].byteSize = sizeof(VstMidiEvent);
        notes[i].midiData[0] = static_cast<char>(0x90);
        notes[i].midiData[1] = static_cast<char>(60 + i);
        notes[i].midiData[2] = 100;
        events.events[i] = reinterpret_cast<VstEvent*>(&notes[i]);
    }
    EXPECT_EQ(effect.dispatch(effProcessEvents, 0, 0, &events), 1);
    // A null list also answers 1 and queues nothing, so the count stays at 2.
    EXPECT_EQ(effect.dispatch(effProcessEvents, 0, 0, nullptr), 1);
    EXPECT_EQ(effect.plugin().midiInputCount, 2);
    // Switching off leaves the queue as it is; the next switching on empties it, so notes from
    // before the pause do not reach the first new block.
    effect.dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(effect.plugin().midiInputCount, 2);
    effect.dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(effect.plugin().midiInputCount, 0);
}

TEST(DispatcherLifecycle, ExceptionsStayInsideThePlugin)
{
    auto made = std::make_unique<ProbePlugin>();
    made->addParameter(param(rad::ParamKind::Float, "a", 0.0f, 1.0f, 0.0f));
    // A host calls the dispatcher through a plain function pointer and cannot be expected to catch
    // C++ exceptions, so both failures must end as an ordinary answer.
    made->throwOnReset = true;
    made->throwOnFormat = true;
    DirectEffect effect(std::move(made));

    // The answer is 0 with or without a failure, so the count is what shows that reset ran and
    // threw.
    EXPECT_EQ(effect.dispatch(effMainsChanged, 0, 1), 0);
    EXPECT_EQ(effect.plugin().resets, 1);
    HostBuffer display;
    EXPECT_EQ(effect.dispatch(effGetParamDisplay, 0, 0, display.ptr()), 0);
    EXPECT_TRUE(untouched(display));
}

TEST(DispatcherLifecycle, CloseDestroysThePlugin)
{
    // Declared before the effect, because the plug-in's destructor writes to it.
    bool destroyed = false;
    auto made = std::make_unique<ProbePlugin>();
    made->destroyed = &destroyed;
    DirectEffect effect(std::move(made));
    EXPECT_EQ(effect.close(), 0);
    EXPECT_TRUE(destroyed);
}

}  // namespace
