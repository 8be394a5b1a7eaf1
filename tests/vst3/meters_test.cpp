// SPDX-License-Identifier: MIT
// The meters as a VST 3 host sees them: two read-only parameters after the others, whose
// values the processor reports through the host's list of output changes and the host
// hands the controller, as Ardour does; they read the effect's gains at the end of the
// last block, and are no part of the state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/effect/meter_cases.h"
#include "tests/vst3/vst3_host.h"

namespace {

using namespace vst3_testing;
using meter_cases::kBlock;
using meter_cases::MeterCase;

constexpr ParamID kReductionId = 1001;
constexpr ParamID kPumpId = 1002;

// The host's side of one instance: blocks of a tone, the plug-in's reported changes handed
// to its controller as they come.
struct MeteredHost {
    explicit MeteredHost(const Module& module) : plugin(module) { plugin.start(meter_cases::kRate, kBlock); }

    // One block; a null output list stands for a host that passes none.
    void process(const std::vector<float>& tone, ParameterChanges* changes, ProcessContext* context,
                 ParameterChanges* reported)
    {
        ASSERT_EQ(plugin.process(tone.data(), tone.data(), outLeft.data(), outRight.data(), kBlock, changes, context,
                                 reported),
                  kResultOk);
        if (reported == nullptr) return;
        for (ValueQueue& queue : reported->queues) {
            ASSERT_EQ(queue.points.size(), 1u) << queue.id;
            EXPECT_EQ(queue.points[0].first, static_cast<int32_t>(kBlock) - 1) << "the value at the block's end";
            plugin.controller->setParamNormalized(queue.id, queue.points[0].second);
            ++reports;
        }
    }

    float decibels(ParamID id)
    {
        return static_cast<float>(plugin.controller->normalizedParamToPlain(id, plugin.controller->getParamNormalized(id)));
    }

    Plugin plugin;
    std::vector<float> outLeft = std::vector<float>(kBlock), outRight = std::vector<float>(kBlock);
    int reports = 0;
};

class Vst3Meters : public testing::TestWithParam<MeterCase> {};

TEST_P(Vst3Meters, ReadTheEffectsGainsAtTheEndOfTheBlock)
{
    const MeterCase& c = GetParam();
    Module module;
    MeteredHost host(module);
    ASSERT_TRUE(host.plugin.valid());
    const HOLLOWTIDE table;
    ParameterChanges first;
    for (const auto& [parameter, plain] : c.plains) {
        first.add(static_cast<ParamID>(parameter), 0, table.params[static_cast<size_t>(parameter)].toNormalized(plain));
    }
    const std::vector<float> tone = meter_cases::toneOf(c);
    for (uint32_t b = 0; b < c.blocks; ++b) {
        ProcessContext context = {};
        context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                        ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid;
        context.sampleRate = meter_cases::kRate;
        context.tempo = 120.0;
        context.projectTimeSamples = static_cast<int64_t>(b) * kBlock;
        context.projectTimeMusic = static_cast<double>(b * kBlock) / 24000.0;
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;
        ParameterChanges reported;
        host.process(tone, b == 0 ? &first : nullptr, c.playing ? &context : nullptr, &reported);
    }
    EXPECT_NEAR(host.decibels(kReductionId), meter_cases::reductionOf(c, host.outLeft), meter_cases::kToleranceDb);
    EXPECT_NEAR(host.decibels(kPumpId), c.pumpDb, meter_cases::kToleranceDb);
}

INSTANTIATE_TEST_SUITE_P(Cases, Vst3Meters, testing::ValuesIn(meter_cases::cases()), meter_cases::nameOf);

TEST(Vst3MeterParameters, ComeAfterTheOthersReadOnlyInDecibels)
{
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    plugin.start();
    ASSERT_EQ(plugin.controller->getParameterCount(), hollowtide::kNumParams + 3);
    const struct {
        ParamID id;
        const char* title;
        double defaultNormalized;  // of 0 dB: no reduction, the pump at rest
    } meters[] = {{kReductionId, "W1 Reduction", 0.0}, {kPumpId, "Pump Gain", 1.0}};
    for (int32_t m = 0; m < 2; ++m) {
        const ParameterInfo info = plugin.info(hollowtide::kNumParams + 1 + m);
        EXPECT_EQ(info.id, meters[m].id);
        EXPECT_EQ(textOf(info.title), meters[m].title);
        EXPECT_EQ(textOf(info.units), "dB");
        EXPECT_EQ(info.flags, ParameterInfo::kIsReadOnly) << "read-only, never automated";
        EXPECT_EQ(info.stepCount, 0);
        EXPECT_EQ(info.defaultNormalizedValue, meters[m].defaultNormalized);
        EXPECT_EQ(plugin.controller->getParamNormalized(info.id), meters[m].defaultNormalized);
    }
    // Texts of the value asked about, in dB over each meter's range.
    const struct {
        ParamID id;
        double normalized;
        const char* text;
    } texts[] = {{kReductionId, 0.0, "0.0"}, {kReductionId, 0.25, "15.0"}, {kReductionId, 1.0, "60.0"},
                 {kPumpId, 0.0, "-60.0"},    {kPumpId, 0.7993, "-12.0"},   {kPumpId, 1.0, "0.0"}};
    for (const auto& t : texts) {
        String128 text = {};
        ASSERT_EQ(plugin.controller->getParamStringByValue(t.id, t.normalized, text), kResultOk);
        EXPECT_EQ(textOf(text), t.text) << t.id << " at " << t.normalized;
        std::u16string typed = utf16Of(t.text);
        ParamValue back = -1.0;
        ASSERT_EQ(plugin.controller->getParamValueByString(t.id, typed.data(), back), kResultOk);
        EXPECT_NEAR(back, t.normalized, 1e-3);
    }
}

// A host that passes no list, or one that takes nothing, misses no reading: the plug-in
// reports it in the next block whose list takes it, and only once it has changed.
TEST(Vst3MeterParameters, AReadingWaitsForAListThatTakesIt)
{
    Module module;
    MeteredHost host(module);
    ASSERT_TRUE(host.plugin.valid());
    const MeterCase loud = meter_cases::cases()[1];
    const HOLLOWTIDE table;
    ParameterChanges first;
    for (const auto& [parameter, plain] : loud.plains) {
        first.add(static_cast<ParamID>(parameter), 0, table.params[static_cast<size_t>(parameter)].toNormalized(plain));
    }
    const std::vector<float> tone = meter_cases::toneOf(loud);
    host.process(tone, &first, nullptr, nullptr);
    for (uint32_t b = 1; b < loud.blocks; ++b) host.process(tone, nullptr, nullptr, nullptr);
    EXPECT_EQ(host.decibels(kReductionId), 0.0f) << "nothing reported yet";
    ParameterChanges reported;
    host.process(tone, nullptr, nullptr, &reported);
    EXPECT_EQ(host.reports, 1) << "the reduction alone; the pump is off";
    EXPECT_NEAR(host.decibels(kReductionId), meter_cases::reductionOf(loud, host.outLeft), meter_cases::kToleranceDb);
    ParameterChanges again;
    host.process(tone, nullptr, nullptr, &again);
    EXPECT_TRUE(again.queues.empty()) << "a held reading is not reported again";
}

// The state holds the parameters only: a session that moved the meters saves the bytes
// that a fresh one saves.
TEST(Vst3MeterParameters, AreNoPartOfTheState)
{
    Module module;
    MeteredHost fresh(module);
    MeteredHost metered(module);
    const std::vector<float> tone = meter_cases::toneOf(meter_cases::cases()[1]);
    for (int b = 0; b < 8; ++b) {
        ParameterChanges reported;
        metered.process(tone, nullptr, nullptr, &reported);
    }
    ASSERT_GT(metered.reports, 0);
    EXPECT_EQ(metered.plugin.state(), fresh.plugin.state());
    MemoryStream controllerState;
    ASSERT_EQ(metered.plugin.controller->getState(&controllerState), kResultOk);
    MemoryStream freshControllerState;
    ASSERT_EQ(fresh.plugin.controller->getState(&freshControllerState), kResultOk);
    EXPECT_EQ(controllerState.bytes, freshControllerState.bytes);
}

}  // namespace
