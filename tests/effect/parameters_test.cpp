// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effect/hollowtide.h"

namespace {

TEST(HollowtideParameters, Descriptor)
{
    const HOLLOWTIDE effect;
    EXPECT_STREQ(effect.name, "HOLLOW TIDE");
    EXPECT_STREQ(effect.vendor, "Lorvane");
    EXPECT_EQ(effect.uniqueId, 0x4C763154u);
    EXPECT_EQ(effect.version, 1100);
    EXPECT_FALSE(effect.isInstrument);
    EXPECT_EQ(effect.numInputs, 2);
    EXPECT_EQ(effect.numOutputs, 2);
    EXPECT_FALSE(effect.receivesMidi);
    EXPECT_FALSE(effect.sendsMidi);
    // Hosts use this figure to line the effect up with other tracks. It has to match the real
    // delay, which processing_test.cpp measures as kDelay, also 64.
    EXPECT_EQ(effect.latencySamples, 64);
    EXPECT_EQ(effect.tailSamples, 0);
    EXPECT_TRUE(effect.programs.empty());
    // Parameter indices run from 0 to 22, so -1 can't name one; it stands for a role that no
    // parameter fills here.
    EXPECT_EQ(effect.mpeEnabledParam, -1);
    EXPECT_EQ(effect.lockParam1, -1);
    EXPECT_EQ(effect.lockParam2, -1);
    EXPECT_EQ(effect.mpeZoneParam, -1);
    EXPECT_EQ(effect.mpeMemberChannelsParam, -1);
    EXPECT_EQ(effect.mpePitchBendRangeParam, -1);
    EXPECT_TRUE(effect.paramLockGroups.empty());
}

// One parameter's expected description. normalizedDefault follows from the other columns. Linear:
// (default - min) / (max - min), so Output gives (0 + 24) / 30 = 0.8. Logarithmic: ln(default /
// min) / ln(max / min), so Smooth gives ln 4 / ln 40. A choice divides its index by the highest
// one, so Rate gives 2 / 6.
struct Row {
    const char* id;
    const char* name;
    const char* unit;
    rad::ParamKind kind;
    float min, max, defaultValue;
    bool log;
    int32_t decimals;
    float normalizedDefault;
    const char* defaultText;
};

constexpr auto F = rad::ParamKind::Float;
constexpr auto B = rad::ParamKind::Bool;
constexpr auto C = rad::ParamKind::Choice;

TEST(HollowtideParameters, TheTableInIndexOrder)
{
    // A row's place is its parameter index, so a row inserted in the middle shifts all those after
    // it. The decimals of Bool and Choice rows don't show in their text, which is a label such as
    // "Off" or "1/4".
    const Row rows[] = {
        {"output", "Output", "dB", F, -24, 6, 0, false, 1, 0.8f, "0.0"},
        {"depth", "Depth", "%", F, 0, 100, 75, false, 1, 0.75f, "75.0"},
        {"rate", "Rate", "", C, 0, 6, 2, false, 2, 2.0f / 6.0f, "1/4"},
        {"shape", "Shape", "", C, 0, 4, 1, false, 2, 0.25f, "Classic"},
        {"hold", "Hold", "%", F, 0, 40, 8, false, 1, 0.2f, "8.0"},
        {"recovery", "Recovery", "%", F, 10, 100, 75, false, 1, 65.0f / 90.0f, "75.0"},
        {"phase", "Phase", "%", F, 0, 100, 0, false, 1, 0.0f, "0.0"},
        {"smoothing", "Smooth", "ms", F, 0.5f, 20, 2, true, 1, logf(4.0f) / logf(40.0f), "2.0"},
        {"mix", "Mix", "%", F, 0, 100, 100, false, 1, 1.0f, "100.0"},
        {"pump_on", "Pump On", "", B, 0, 1, 1, false, 2, 1.0f, "On"},
        {"run_stopped", "Run Stopped", "", B, 0, 1, 0, false, 2, 0.0f, "Off"},
        {"limiter", "W1 On", "", B, 0, 1, 1, false, 2, 1.0f, "On"},
        {"threshold", "W1 Threshold", "dB", F, -24, 0, 0, false, 1, 1.0f, "0.0"},
        {"ceiling", "W1 Ceiling", "dB", F, -12, 0, -1, false, 1, 11.0f / 12.0f, "-1.0"},
        {"release", "W1 Release", "ms", F, 10, 1000, 120, true, 1, logf(12.0f) / logf(100.0f), "120.0"},
        {"point_1", "Point 1", "%", F, 0, 100, 0, false, 1, 0.0f, "0.0"},
        {"point_2", "Point 2", "%", F, 0, 100, 4, false, 1, 0.04f, "4.0"},
        {"point_3", "Point 3", "%", F, 0, 100, 16, false, 1, 0.16f, "16.0"},
        {"point_4", "Point 4", "%", F, 0, 100, 40, false, 1, 0.4f, "40.0"},
        {"point_5", "Point 5", "%", F, 0, 100, 70, false, 1, 0.7f, "70.0"},
        {"point_6", "Point 6", "%", F, 0, 100, 91, false, 1, 0.91f, "91.0"},
        {"point_7", "Point 7", "%", F, 0, 100, 100, false, 1, 1.0f, "100.0"},
        {"point_8", "Point 8", "%", F, 0, 100, 100, false, 1, 1.0f, "100.0"},
    };
    HOLLOWTIDE effect;
    // These two stop the test on a mismatch, since the loop indexes rows and effect.params up to
    // 22.
    ASSERT_EQ(effect.numParameters(), 23);
    ASSERT_EQ(hollowtide::kNumParams, 23);
    for (int32_t index = 0; index < 23; ++index) {
        const Row& row = rows[index];
        const rad::ParamInfo& info = effect.params[static_cast<size_t>(index)];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(info.id, row.id);
        EXPECT_EQ(info.name, row.name);
        EXPECT_EQ(info.unit, row.unit);
        EXPECT_EQ(info.kind, row.kind);
        EXPECT_EQ(info.min, row.min);
        EXPECT_EQ(info.max, row.max);
        EXPECT_EQ(info.defaultValue, row.defaultValue);
        EXPECT_EQ(info.skew, 1.0f);
        EXPECT_EQ(info.log, row.log);
        EXPECT_EQ(info.decimals, row.decimals);
        EXPECT_TRUE(info.automatable);
        // Nothing has been set yet, so this reads the default. It allows a few units in the last
        // place because values such as 65 / 90 and the logarithms are rounded; the plain fields
        // above must match exactly.
        EXPECT_FLOAT_EQ(effect.getParameterNormalized(index), row.normalizedDefault);
        EXPECT_EQ(effect.parameterDisplayText(index), row.defaultText);
    }
    // The position in the list is the plain value: "1/8T" is 5 and "1/4D" is 6. Reordering the
    // labels would change what a stored number means.
    EXPECT_EQ(effect.params[hollowtide::kRate].choices,
              (std::vector<std::string>{"1/1", "1/2", "1/4", "1/8", "1/16", "1/8T", "1/4D"}));
    EXPECT_EQ(effect.params[hollowtide::kShape].choices,
              (std::vector<std::string>{"Gentle", "Classic", "Hard", "Swell", "Custom"}));
}

TEST(HollowtideParameters, MappingsAtChosenPoints)
{
    HOLLOWTIDE effect;
    // Writes a normalized value and reads the plain one back. The write stays in effect, so the
    // display text checks below see the value of the latest call.
    const auto plainAt = [&effect](int32_t index, float normalized) {
        effect.setParameterNormalized(index, normalized);
        return effect.getParameterPlain(index);
    };
    // Halfway on a logarithmic scale is the geometric mean of the ends: sqrt(0.5 × 20) = sqrt(10),
    // about 3.16, shown as 3.2 with one decimal. Release likewise gives sqrt(10 × 1000) = 100.
    EXPECT_NEAR(plainAt(hollowtide::kSmoothing, 0.5f), std::sqrt(10.0f), 1e-5f);
    EXPECT_EQ(effect.parameterDisplayText(hollowtide::kSmoothing), "3.2");
    EXPECT_NEAR(plainAt(hollowtide::kRelease, 0.5f), 100.0f, 1e-4f);
    // Linear: -24 + 0.5 × 30 = -9.
    EXPECT_EQ(plainAt(hollowtide::kOutput, 0.5f), -9.0f);
    EXPECT_EQ(plainAt(hollowtide::kRate, 1.0f), 6.0f);
    EXPECT_EQ(effect.parameterDisplayText(hollowtide::kRate), "1/4D");
    // Five choices span 0 to 4 and the nearest one wins: 0.24 × 4 = 0.96 and 0.13 × 4 = 0.52 both
    // give 1, while 0.12 × 4 = 0.48 gives 0.
    EXPECT_EQ(plainAt(hollowtide::kShape, 0.24f), 1.0f);
    EXPECT_EQ(plainAt(hollowtide::kShape, 0.13f), 1.0f);
    EXPECT_EQ(plainAt(hollowtide::kShape, 0.12f), 0.0f);
    EXPECT_EQ(effect.parameterDisplayText(hollowtide::kShape), "Gentle");

    EXPECT_TRUE(effect.setParameterFromText(hollowtide::kRate, "1/8T"));
    EXPECT_EQ(effect.getParameterPlain(hollowtide::kRate), 5.0f);
    // Text for a choice must be one of its labels. "5" is refused although 5 is the plain value of
    // "1/8T", and the parameter keeps its value.
    EXPECT_FALSE(effect.setParameterFromText(hollowtide::kRate, "5"));
    EXPECT_EQ(effect.getParameterPlain(hollowtide::kRate), 5.0f);
}

}  // namespace
