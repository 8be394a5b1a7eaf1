// SPDX-License-Identifier: MIT
// The playback as the editor reads it from blocks that really ran: the pump's place in its
// period and the meters' bars, published while an editor's model lives and only then.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "editor/playback_reading.h"
#include "effect/hollowtide.h"
#include "framework/gain_meter_reading.h"
#include "tests/editor/editor_fixture.h"

using namespace editor_tests;

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 1000;

void runBlocks(rad::Plugin& plugin, int32_t count)
{
    std::vector<float> left(kBlock, 0.5f);
    std::vector<float> right(kBlock, -0.5f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {left.data(), right.data()};
    for (int32_t b = 0; b < count; ++b) plugin.processBlock(inputs, outputs, kBlock);
}

}  // namespace

TEST(PlaybackReading, FollowsTheBlocksWhileAnEditorLives)
{
    std::unique_ptr<rad::Plugin> plugin = rad::createPlugin();
    plugin->sampleRate = kRate;
    // With the transport stopped, the pump runs on its own clock at 120 BPM: a quarter note,
    // the period at rate 1/4, every 24000 frames.
    plugin->setParameterPlain(hollowtide::kRunStopped, 1.0f);
    plugin->setParameterPlain(hollowtide::kThreshold, -24.0f);
    std::optional<editor::EditorModel> view;
    RecordedEdits edits;
    view.emplace(*plugin, edits);
    runBlocks(*plugin, 30);
    const editor::PlaybackReading reading = editor::readPlayback(*plugin);
    EXPECT_NEAR(reading.periodPosition, 30000.0 / 24000.0 - 1.0, 1e-9);
    for (size_t m = 0; m < plugin->meters.size(); ++m) {
        SCOPED_TRACE(m);
        rad::GainMeterReading decibels(plugin->meters[m]);
        decibels.update();
        EXPECT_FLOAT_EQ(reading.meterFills[m], editor::meterFillOf(plugin->meters[m], decibels.decibels()));
        EXPECT_GT(reading.meterFills[m], 0.0f);
    }
    // With the editor gone, the blocks publish nothing more.
    view.reset();
    runBlocks(*plugin, 6);
    EXPECT_EQ(editor::readPlayback(*plugin).periodPosition, reading.periodPosition);
}
