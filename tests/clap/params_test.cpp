// SPDX-License-Identifier: MIT
// What the host learns of the parameters, ports and latency, and how values reach the
// plug-in without audio: the flush.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "effect/hollowtide.h"
#include "tests/clap/clap_host.h"
#include "tests/support/comma_locale.h"

namespace {

using namespace clap_testing;
using namespace hollowtide;

// Checks the answers of one plug-in instance's CLAP extensions against a HOLLOWTIDE built in the
// test, whose parameter table is the reference. A test gets its own library, host record and
// instance, declared in that order because the instance is built from the other two and must be
// destroyed before them. text() and parse() wrap the two conversions of the params extension, so a
// value can be sent to text and back. The instance stays inactive except where the flush and
// latency tests activate it, and no block is processed.
struct ClapParams : ::testing::Test {
    Library library;
    HostRecord host;
    Instance instance{library, host};
    // Being const it keeps the values it was built with, which are what a newly made instance must
    // report.
    const HOLLOWTIDE table;

    // A refusal comes back as "(refused)", which keeps it apart from an empty text. The capacity
    // is what the plug-in is told, not the size of the real buffer, so it may be smaller than 256
    // but must not be larger.
    std::string text(clap::Id id, double value, uint32_t capacity = 256)
    {
        char buffer[256];
        // The filling shows up in the result if a call returns true without writing, where a
        // zeroed buffer would pass for an empty text.
        std::memset(buffer, '#', sizeof buffer);
        if (!instance.params().valueToText(instance.plugin, id, value, buffer, capacity)) return "(refused)";
        return buffer;
    }
    bool parse(clap::Id id, const char* typed, double& value)
    {
        return instance.params().textToValue(instance.plugin, id, typed, &value);
    }
};

TEST_F(ClapParams, EveryParameterHasItsIndexAsIdAndFlagsForItsKind)
{
    const clap::PluginParams& params = instance.params();
    ASSERT_EQ(params.count(instance.plugin), static_cast<uint32_t>(kNumParams) + 2) << "the meters after them";
    for (uint32_t i = 0; i < kNumParams; ++i) {
        const rad::ParamInfo& expected = table.params[i];
        clap::ParamInfo info;
        ASSERT_TRUE(params.getInfo(instance.plugin, i, &info));
        EXPECT_EQ(info.id, i) << expected.id;
        // Widening a float to double is exact, so these comparisons need no tolerance.
        EXPECT_EQ(info.minValue, static_cast<double>(expected.min)) << expected.id;
        EXPECT_EQ(info.maxValue, static_cast<double>(expected.max)) << expected.id;
        EXPECT_EQ(info.defaultValue, static_cast<double>(expected.defaultValue)) << expected.id;
        EXPECT_EQ(instance.value(i), static_cast<double>(table.getParameterPlain(static_cast<int32_t>(i)))) << expected.id;
        // The flags build up by kind: a Float is automatable, the other kinds are stepped as well,
        // and a Choice is also an enum. The comparison is for equality, so a flag too many fails
        // like a missing one.
        uint32_t flags = clap::kParamIsAutomatable;
        if (expected.kind != rad::ParamKind::Float) flags |= clap::kParamIsStepped;
        if (expected.kind == rad::ParamKind::Choice) flags |= clap::kParamIsEnum;
        EXPECT_EQ(info.flags, flags) << expected.id;
        // Every value of a stepped parameter has a text of its own.
        if (expected.kind != rad::ParamKind::Float) {
            // Both ends are included: a range of 0 to 1 asks for the texts at 0 and at 1.
            for (double v = info.minValue; v <= info.maxValue; v += 1.0) {
                const std::string shown = text(i, v);
                EXPECT_FALSE(shown.empty() || shown == "(refused)") << expected.id << " at " << v;
            }
        }
    }
    clap::ParamInfo info;
    // The two meters take the indices kNumParams and kNumParams + 1, so this is the first one past
    // the end.
    EXPECT_FALSE(params.getInfo(instance.plugin, kNumParams + 2, &info));
    EXPECT_FALSE(params.getInfo(instance.plugin, 0, nullptr));
    double value = 0.0;
    EXPECT_FALSE(params.getValue(instance.plugin, kNumParams + 2, &value));
    EXPECT_FALSE(params.getValue(instance.plugin, clap::kInvalidId, &value));
}

TEST_F(ClapParams, TextsAreThePluginsOwnForTheGivenValue)
{
    // 42.25 is exact in binary and lies midway between 42.2 and 42.3, and the expected text
    // settles that tie on the even digit.
    const struct {
        clap::Id id;
        double value;
        const char* shown;
    } cases[] = {
        {kOutput, -3.0, "-3.0 dB"},   {kOutput, 6.0, "6.0 dB"},      {kRate, 3.0, "1/8"},
        {kRate, 6.0, "1/4D"},         {kShape, 4.0, "Custom"},       {kPumpOn, 0.0, "Off"},
        {kLimiter, 1.0, "On"},        {kSmoothing, 0.5, "0.5 ms"},   {kRelease, 1000.0, "1000.0 ms"},
        {kPoint1 + 7, 42.25, "42.2 %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.id, c.value), c.shown) << c.id;
        // If parse returned true without storing a value, the NaN would stay, its text would be
        // refused, and the comparison below would fail.
        double back = std::nan("");
        ASSERT_TRUE(parse(c.id, c.shown, back)) << c.shown;
        // The texts are compared, not the values, because a text has one decimal: "42.2 %" need
        // not lead back to 42.25, but it must give the same text again.
        EXPECT_EQ(text(c.id, back), c.shown);
    }
    // The values shown were not set.
    EXPECT_EQ(instance.value(kOutput), static_cast<double>(table.getParameterPlain(kOutput)));

    // Every parameter reads back its own texts at its ends and default.
    for (uint32_t i = 0; i < kNumParams; ++i) {
        const rad::ParamInfo& info = table.params[i];
        for (const float v : {info.min, info.defaultValue, info.max}) {
            const std::string shown = text(i, v);
            double back = std::nan("");
            ASSERT_TRUE(parse(i, shown.c_str(), back)) << info.id << ": " << shown;
            EXPECT_EQ(text(i, back), shown) << info.id;
        }
    }
}

// Hosts may run in a locale that writes decimals with a comma: the texts stay the same.
TEST_F(ClapParams, TextsIgnoreTheHostsLocale)
{
    const testing_support::CommaDecimalLocale comma;
    // Without an active comma locale the checks below would pass while testing nothing.
    ASSERT_TRUE(comma.active);
    EXPECT_EQ(text(kSmoothing, 2.5), "2.5 ms");
    double value = 0.0;
    // A conversion that heeded the locale would not take the point as the decimal sign and could
    // stop at -4. The value -4.5 is exact in binary, so equality is fair.
    ASSERT_TRUE(parse(kOutput, "-4.5 dB", value));
    EXPECT_EQ(value, -4.5);
}

TEST_F(ClapParams, TextsStayInsideTheHostsBufferAndRefuseWhatNamesNoValue)
{
    // The capacity counts the terminator: 4 leaves room for three characters of "-3.0 dB", 1 for
    // the terminator alone, and 0 not even for that, so the call is refused.
    EXPECT_EQ(text(kOutput, -3.0, 4), "-3.");
    EXPECT_EQ(text(kOutput, -3.0, 1), "");
    EXPECT_EQ(text(kOutput, -3.0, 0), "(refused)");
    char untouched[4] = {'x', 'x', 'x', 'x'};
    // The array is one byte longer than the capacity given. Two characters and the terminator fill
    // indices 0 to 2, and the byte at index 3 shows whether anything was written past the end.
    EXPECT_TRUE(instance.params().valueToText(instance.plugin, kRate, 0.0, untouched, 3));
    EXPECT_STREQ(untouched, "1/");
    EXPECT_EQ(untouched[3], 'x');
    EXPECT_FALSE(instance.params().valueToText(instance.plugin, kOutput, 0.0, nullptr, 16));
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_EQ(text(kOutput, bad), "(refused)");
    EXPECT_EQ(text(kNumParams + 2, 0.0), "(refused)");

    // A refused parse must leave the host's variable alone; the 7.0 is looked for again after all
    // the refusals.
    double value = 7.0;
    for (const char* typed : {"", "loud", "nan", "inf", "Maybe"}) {
        EXPECT_FALSE(parse(kRate, typed, value)) << typed;
        EXPECT_FALSE(parse(kLimiter, typed, value)) << typed;
    }
    // This has the form of a rate such as "1/8" but is not among the choices.
    EXPECT_FALSE(parse(kRate, "1/7", value));
    EXPECT_FALSE(parse(kOutput, "nan", value));
    EXPECT_FALSE(parse(kOutput, nullptr, value));
    EXPECT_FALSE(parse(kNumParams + 2, "1", value));
    EXPECT_EQ(value, 7.0);
}

// Values sent without audio, before activation and while active, take effect at once, as
// they would at their frame: stepped ones truncated, all held to their range, and what
// names nothing ignored.
TEST_F(ClapParams, FlushAppliesValuesWithoutAudio)
{
    const auto flush = [&](const EventList& events) {
        OutputList out;
        instance.params().flush(instance.plugin, events.list(), &out.record);
        // Values that came from the host are not echoed back to it as output events.
        EXPECT_EQ(out.pushed, 0);
    };
    EventList events;
    // What becomes of these: -6.5 is taken as it is, 2.9 is cut to 2 where rounding would give 3,
    // 1000 is held to 100, and the NaN leaves kMix at 100. The id kNumParams belongs to a
    // read-only meter.
    events.paramValue(0, kOutput, -6.5);
    events.paramValue(0, kRate, 2.9);
    events.paramValue(0, kDepth, 1000.0);
    events.paramValue(0, kMix, std::nan(""));
    events.paramValue(0, kHold, 30.0, 1);  // another event space
    events.paramValue(0, kNumParams, 1.0);
    events.paramValue(0, clap::kInvalidId, 1.0);
    flush(events);
    // The expected value goes through the effect's own setter and getter, so it carries any
    // rounding that this path brings.
    HOLLOWTIDE reference;
    reference.setParameterPlain(kOutput, -6.5f);
    EXPECT_EQ(instance.value(kOutput), static_cast<double>(reference.getParameterPlain(kOutput)));
    EXPECT_EQ(instance.value(kRate), 2.0);
    EXPECT_EQ(instance.value(kDepth), 100.0);
    EXPECT_EQ(instance.value(kMix), 100.0);
    EXPECT_EQ(instance.value(kHold), static_cast<double>(table.getParameterPlain(kHold)));

    ASSERT_TRUE(instance.activate());
    events.clear();
    events.paramValue(0, kShape, 3.0);
    flush(events);
    EXPECT_EQ(instance.value(kShape), 3.0);
    // Both lists may be null. Nothing is checked afterwards: the call just has to return.
    instance.params().flush(instance.plugin, nullptr, nullptr);
}

TEST_F(ClapParams, OneStereoPortEachWayWhichMayShareBuffers)
{
    const auto* ports = instance.extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    ASSERT_NE(ports, nullptr);
    clap::AudioPortInfo input, output;
    ASSERT_TRUE(ports->get(instance.plugin, 0, true, &input));
    ASSERT_TRUE(ports->get(instance.plugin, 0, false, &output));
    for (const clap::AudioPortInfo* port : {&input, &output}) {
        EXPECT_EQ(port->flags, clap::kAudioPortIsMain);
        EXPECT_EQ(port->channelCount, 2u);
        EXPECT_STREQ(port->portType, "stereo");
    }
    EXPECT_STREQ(input.name, "Input");
    EXPECT_STREQ(output.name, "Output");
    // Each port names the other as its pair, which is how CLAP tells a host that it may pass the
    // same buffer for input and output.
    EXPECT_EQ(input.inPlacePair, output.id);
    EXPECT_EQ(output.inPlacePair, input.id);
    EXPECT_FALSE(ports->get(instance.plugin, 1, true, &input));
    EXPECT_FALSE(ports->get(instance.plugin, 0, false, nullptr));
}

TEST_F(ClapParams, LatencyIsTheLookAheadBeforeAndAfterActivation)
{
    const auto* latency = instance.extension<clap::PluginLatency>(clap::kExtLatency);
    ASSERT_NE(latency, nullptr);
    // The latency counts frames, so it is 64 before activation and still 64 at 44100 Hz.
    EXPECT_EQ(latency->get(instance.plugin), 64u);
    ASSERT_TRUE(instance.activate(44100.0, 512));
    EXPECT_EQ(latency->get(instance.plugin), 64u);
}

}  // namespace
