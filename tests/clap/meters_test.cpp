// SPDX-License-Identifier: MIT
// The meters as a CLAP host sees them: two read-only parameters after the others, sent as
// output value events when their readings change and given by get_value; they read the
// effect's gains at the end of the last block, and are no part of the state.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/clap/clap_host.h"
#include "tests/effect/meter_cases.h"

namespace {

using namespace clap_testing;
using meter_cases::kBlock;
using meter_cases::MeterCase;

constexpr clap::Id kReductionId = hollowtide::kNumParams;
constexpr clap::Id kPumpId = hollowtide::kNumParams + 1;

// The host's side of one instance: blocks of a tone, the last value sent for each id kept.
struct MeteredHost {
    MeteredHost() { EXPECT_TRUE(instance.activate(meter_cases::kRate, kBlock)); }

    // One block, its output events to the list given.
    void process(const std::vector<float>& tone, const EventList* events, const clap::EventTransport* transport,
                 OutputList& output)
    {
        float* in[2] = {const_cast<float*>(tone.data()), const_cast<float*>(tone.data())};
        float* out[2] = {outLeft.data(), outRight.data()};
        ASSERT_EQ(instance.process(in, out, kBlock, events, transport, &output), clap::kProcessContinue);
        for (size_t v = 0; v < output.valueCount; ++v) {
            const clap::EventParamValue& value = output.values[v];
            EXPECT_EQ(value.header.time, kBlock - 1) << "the value at the block's end";
            EXPECT_EQ(value.header.size, sizeof value);
            EXPECT_EQ(value.header.flags, 0u);
            EXPECT_EQ(value.cookie, nullptr);
            EXPECT_EQ(value.noteId, -1);
            EXPECT_EQ(value.portIndex, -1);
            EXPECT_EQ(value.channel, -1);
            EXPECT_EQ(value.key, -1);
            sent[value.paramId] = value.value;
        }
    }

    // What the host shows: the last value sent, or the default before any.
    double shown(clap::Id id) const
    {
        const auto found = sent.find(id);
        if (found != sent.end()) return found->second;
        clap::ParamInfo info = {};
        EXPECT_TRUE(instance.params().getInfo(instance.plugin, id, &info));
        return info.defaultValue;
    }

    Library library;
    HostRecord host;
    Instance instance{library, host};
    std::vector<float> outLeft = std::vector<float>(kBlock), outRight = std::vector<float>(kBlock);
    std::map<clap::Id, double> sent;
};

EventList settingsOf(const MeterCase& meterCase)
{
    EventList events;
    for (const auto& [parameter, plain] : meterCase.plains) events.paramValue(0, static_cast<clap::Id>(parameter), plain);
    return events;
}

class ClapMeters : public testing::TestWithParam<MeterCase> {};

TEST_P(ClapMeters, ReadTheEffectsGainsAtTheEndOfTheBlock)
{
    const MeterCase& c = GetParam();
    MeteredHost host;
    const EventList first = settingsOf(c);
    const std::vector<float> tone = meter_cases::toneOf(c);
    for (uint32_t b = 0; b < c.blocks; ++b) {
        const clap::EventTransport playing = transportAt(static_cast<double>(b * kBlock) / 24000.0, 120.0, true);
        OutputList output;
        host.process(tone, b == 0 ? &first : nullptr, c.playing ? &playing : nullptr, output);
    }
    const float reduction = meter_cases::reductionOf(c, host.outLeft);
    EXPECT_NEAR(host.shown(kReductionId), reduction, meter_cases::kToleranceDb);
    EXPECT_NEAR(host.shown(kPumpId), c.pumpDb, meter_cases::kToleranceDb);
    EXPECT_EQ(host.instance.value(kReductionId), host.shown(kReductionId)) << "get_value gives the latest reading";
    EXPECT_EQ(host.instance.value(kPumpId), host.shown(kPumpId));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClapMeters, testing::ValuesIn(meter_cases::cases()), meter_cases::nameOf);

TEST(ClapMeterParameters, ComeAfterTheOthersReadOnlyInDecibels)
{
    MeteredHost host;
    const clap::PluginParams& params = host.instance.params();
    const struct {
        clap::Id id;
        const char* name;
        double min, max;
    } meters[] = {{kReductionId, "W1 Reduction", 0.0, 60.0}, {kPumpId, "Pump Gain", -60.0, 0.0}};
    for (const auto& meter : meters) {
        clap::ParamInfo info = {};
        ASSERT_TRUE(params.getInfo(host.instance.plugin, meter.id, &info));
        EXPECT_EQ(info.id, meter.id);
        EXPECT_STREQ(info.name, meter.name);
        EXPECT_EQ(info.flags, clap::kParamIsReadonly) << "read-only, never automated";
        EXPECT_EQ(info.minValue, meter.min);
        EXPECT_EQ(info.maxValue, meter.max);
        EXPECT_EQ(info.defaultValue, 0.0) << "no reduction, the pump at rest";
        EXPECT_EQ(host.instance.value(meter.id), 0.0);
    }
    const struct {
        clap::Id id;
        double value;
        const char* text;
    } texts[] = {{kReductionId, 0.0, "0.0 dB"}, {kReductionId, 15.04, "15.0 dB"}, {kPumpId, -12.0412, "-12.0 dB"},
                 {kPumpId, -60.0, "-60.0 dB"}};
    for (const auto& t : texts) {
        char text[64] = {};
        ASSERT_TRUE(params.valueToText(host.instance.plugin, t.id, t.value, text, sizeof text));
        EXPECT_STREQ(text, t.text);
        double back = 0.0;
        ASSERT_TRUE(params.textToValue(host.instance.plugin, t.id, t.text, &back)) << t.text;
        EXPECT_NEAR(back, t.value, 0.05);
    }
}

// A host whose list takes nothing misses no reading (one that passes no list is a hostile
// host's case): the plug-in sends it in the next block whose list takes it, and only once
// it has changed.
TEST(ClapMeterParameters, AReadingWaitsForAListThatTakesIt)
{
    MeteredHost host;
    const MeterCase loud = meter_cases::cases()[1];
    const EventList first = settingsOf(loud);
    const std::vector<float> tone = meter_cases::toneOf(loud);
    OutputList refusing(true);
    for (uint32_t b = 0; b < loud.blocks; ++b) host.process(tone, b == 0 ? &first : nullptr, nullptr, refusing);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_NEAR(host.instance.value(kReductionId), meter_cases::reductionOf(loud, host.outLeft),
                meter_cases::kToleranceDb)
        << "get_value has the reading all the same";
    OutputList taking;
    host.process(tone, nullptr, nullptr, taking);
    ASSERT_EQ(taking.valueCount, 1u) << "the reduction alone; the pump is off";
    EXPECT_EQ(taking.values[0].paramId, kReductionId);
    EXPECT_NEAR(host.shown(kReductionId), meter_cases::reductionOf(loud, host.outLeft), meter_cases::kToleranceDb);
    OutputList again;
    host.process(tone, nullptr, nullptr, again);
    EXPECT_EQ(again.pushed, 0) << "a held reading is not sent again";
}

// The state holds the parameters only: a session that moved the meters saves the bytes
// that a fresh one saves.
TEST(ClapMeterParameters, AreNoPartOfTheState)
{
    const auto saved = [](const MeteredHost& host) {
        OutputStream stream;
        EXPECT_TRUE(host.instance.extension<clap::PluginState>(clap::kExtState)->save(host.instance.plugin, &stream.record));
        return stream.bytes;
    };
    MeteredHost fresh;
    MeteredHost metered;
    const std::vector<float> tone = meter_cases::toneOf(meter_cases::cases()[1]);
    for (int b = 0; b < 8; ++b) {
        OutputList output;
        metered.process(tone, nullptr, nullptr, output);
    }
    ASSERT_FALSE(metered.sent.empty());
    EXPECT_EQ(saved(metered), saved(fresh));
}

}  // namespace
