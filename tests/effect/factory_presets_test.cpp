// SPDX-License-Identifier: MIT
// The factory preset table: what every preset holds is a setting the parameters can take.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>
#include <string>

#include "effect/factory_presets.h"

namespace {

using hollowtide::FactoryPreset;
using hollowtide::kFactoryPresets;

// A preset lists only changes, by parameter index. presetPlainValues turns them into one plain
// value per parameter, and the range checks run over that full set, not just over the changed
// entries.
TEST(FactoryPresets, EveryValueIsOneTheParameterCanTake)
{
    const HOLLOWTIDE effect;
    for (const FactoryPreset& preset : kFactoryPresets) {
        std::set<int32_t> changed;
        // insert reports false when the index is already in the set, which is how a parameter
        // listed twice shows up.
        for (const hollowtide::PresetValue& change : preset.changes) {
            ASSERT_TRUE(effect.isParameterIndex(change.parameter)) << preset.name;
            EXPECT_TRUE(changed.insert(change.parameter).second)
                << preset.name << " sets parameter " << change.parameter << " twice";
        }
        const std::vector<float> values = hollowtide::presetPlainValues(preset, effect);
        ASSERT_EQ(values.size(), effect.params.size());
        // The size check above must stop the test on a mismatch, because i indexes both values and
        // effect.params.
        for (size_t i = 0; i < values.size(); ++i) {
            const rad::ParamInfo& info = effect.params[i];
            EXPECT_GE(values[i], info.min) << preset.name << ": " << info.id;
            EXPECT_LE(values[i], info.max) << preset.name << ": " << info.id;
            // Bool and Choice values are whole numbers kept in a float, so 2.0 passes and 2.5
            // fails.
            if (info.kind != rad::ParamKind::Float) {
                EXPECT_EQ(values[i], std::round(values[i])) << preset.name << ": " << info.id << " takes whole numbers";
            }
            // The value survives the host's normalized cell: what the preset says is what plays.
            EXPECT_NEAR(info.toPlain(info.toNormalized(values[i])), values[i], 1e-3f * (info.max - info.min))
                << preset.name << ": " << info.id;
        }
    }
}

TEST(FactoryPresets, NamesFileNamesAndCommentsAreDistinctAndFitHosts)
{
    std::set<std::string> names, stems, comments;
    for (const FactoryPreset& preset : kFactoryPresets) {
        EXPECT_TRUE(names.insert(std::string(preset.name)).second) << preset.name;
        EXPECT_TRUE(stems.insert(std::string(preset.fileStem)).second) << preset.fileStem;
        EXPECT_TRUE(comments.insert(std::string(preset.comment)).second) << preset.name;
        // One line of printable text: the Turtle string and the document's table row end at a
        // line break.
        EXPECT_FALSE(preset.comment.empty()) << preset.name;
        for (const char c : preset.comment) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << preset.name;
        // VST 2.x hosts show program names of at most 24 characters.
        EXPECT_LE(preset.name.size(), 24u) << preset.name;
        EXPECT_FALSE(preset.fileStem.empty());
        for (const char c : preset.fileStem)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << preset.fileStem;
    }
    EXPECT_GE(names.size(), 10u);
}

TEST(FactoryPresets, DefaultIsTheParametersDefaultsBitForBit)
{
    const HOLLOWTIDE effect;
    // The comparison below reads entry 0, so the default preset has to stay first in the table.
    ASSERT_EQ(kFactoryPresets[0].name, "Default");
    const std::vector<float> values = hollowtide::presetPlainValues(kFactoryPresets[0], effect);
    // Comparing bits is stricter than comparing floats: -0.0 equals 0.0 as a float but fails here.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(values[i]), std::bit_cast<uint32_t>(effect.params[i].defaultValue))
            << effect.params[i].id;
}

}  // namespace
