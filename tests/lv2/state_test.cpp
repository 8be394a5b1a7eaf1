// SPDX-License-Identifier: MIT
// The LV2 state is the VST 2.x chunk: a preset saved by one build loads in the other.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include <lv2/state/state.h>

#include "effect/hollowtide.h"
#include "tests/lv2/lv2_host.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"

namespace {

using namespace hollowtide;
using testing_support::FakeHost;
using testing_support::LoadedEffect;
using testing_support::PluginLibrary;

// Moves settings between the VST and LV2 builds as raw chunk bytes and checks that nothing changes
// on the way. The table pairs parameter indices with plain values, which a test writes into one
// side before it saves there and restores on the other. VST parameters take effect through
// setParameter, while LV2 controls are port values that the instance reads when it runs, so the
// LV2 tests run a short block before saving. Saved bytes, parameter values or rendered samples are
// then compared for exact equality.
const std::vector<std::pair<int32_t, float>> kPreset = {
    {kOutput, -3.5f}, {kDepth, 40.0f},  {kRate, 5.0f},     {kShape, 4.0f},    {kSmoothing, 7.0f},
    {kMix, 80.0f},    {kRunStopped, 1.0f}, {kLimiter, 0.0f}, {kRelease, 300.0f}, {kPoint1 + 2, 33.0f}};

// The effect returns the size and writes a pointer to memory that it owns, so the bytes are copied
// out at once. A size of 0 or less gives an empty vector, which the caller can assert on.
std::vector<uint8_t> vstChunk(const LoadedEffect& effect)
{
    void* data = nullptr;
    const intptr_t size = effect.dispatch(vst2::effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
}

struct Block {
    std::vector<float> left = std::vector<float>(512), right = std::vector<float>(512);
};

Block inputBlock()
{
    Block in;
    for (size_t n = 0; n < in.left.size(); ++n) {
        // The remainder runs from 0 to 100, so the sample lies between -1 and 1; frame 1 gives 37
        // / 50 - 1 = -0.26. The right channel does the same with 0 to 88 over 44. No random source
        // is involved, so each call returns the same block.
        in.left[n] = static_cast<float>((n * 37) % 101) / 50.0f - 1.0f;
        in.right[n] = static_cast<float>((n * 53) % 89) / 44.0f - 1.0f;
    }
    return in;
}

// The library, world and map are members so that they outlive the effects and instances made
// inside a test. The table serves to convert plain values to normalized ones.
class StateInterchange : public testing::Test {
protected:
    const HOLLOWTIDE table;
    FakeHost host;
    PluginLibrary library;
    lv2_testing::World world;
    lv2_testing::UridMap map;
};

TEST_F(StateInterchange, AVstChunkRestoresIntoLv2AndSoundsTheSame)
{
    LoadedEffect vst(library, FakeHost::callback);
    ASSERT_NE(vst.get(), nullptr);
    for (const auto& [index, plain] : kPreset) {
        vst->setParameter(vst.get(), index, table.params[static_cast<size_t>(index)].toNormalized(plain));
    }
    const std::vector<uint8_t> chunk = vstChunk(vst);
    ASSERT_FALSE(chunk.empty());

    // The VST effect is sent no sample rate in this test and keeps the one it starts with, so this
    // instance has to use that same rate.
    lv2_testing::Instance lv2(world, map, 44100.0);
    ASSERT_TRUE(lv2.valid());
    ASSERT_EQ(lv2.restoreState(chunk), LV2_STATE_SUCCESS);
    // Saved before any audio has run, so this compares the restore itself, byte for byte.
    EXPECT_EQ(lv2.saveState(), chunk);

    vst.dispatch(vst2::effMainsChanged, 0, 1);
    lv2.activate();
    Block in = inputBlock();
    // Both sides keep their inner state from round to round, so a difference that builds up slowly
    // can still show within the 2048 frames. No control is set on the LV2 side, so its settings
    // come from the chunk.
    for (int round = 0; round < 4; ++round) {
        Block fromVst, fromLv2;
        float* inputs[2] = {in.left.data(), in.right.data()};
        float* outputs[2] = {fromVst.left.data(), fromVst.right.data()};
        vst->processReplacing(vst.get(), inputs, outputs, 512);
        lv2.run(in.left.data(), in.right.data(), fromLv2.left.data(), fromLv2.right.data(), 512);
        EXPECT_EQ(std::memcmp(fromVst.left.data(), fromLv2.left.data(), 512 * sizeof(float)), 0) << round;
        EXPECT_EQ(std::memcmp(fromVst.right.data(), fromLv2.right.data(), 512 * sizeof(float)), 0) << round;
    }
}

TEST_F(StateInterchange, LV2StateLoadsIntoVstAsTheSameChunk)
{
    lv2_testing::Instance lv2(world, map, 48000.0);
    ASSERT_TRUE(lv2.valid());
    for (const auto& [index, plain] : kPreset) lv2.setControl(index, plain);
    lv2.activate();
    Block in = inputBlock(), out;
    // The controls are only port values until the instance runs; this short block lets it take
    // them in before the state is saved.
    lv2.run(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 64);
    const auto saved = lv2.saveState();
    ASSERT_TRUE(saved.has_value());

    LoadedEffect vst(library, FakeHost::callback);
    ASSERT_NE(vst.get(), nullptr);
    // Index 0 marks the chunk as a bank, matching the index vstChunk uses to read it back. The
    // cast is there because the dispatcher takes a non-const pointer.
    EXPECT_EQ(vst.dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(saved->size()), const_cast<uint8_t*>(saved->data())), 1);
    EXPECT_EQ(vstChunk(vst), *saved);
    for (const auto& [index, plain] : kPreset) {
        // Exact equality: the value that went through the LV2 port and the chunk must normalize to
        // the same float as the table's direct conversion.
        EXPECT_EQ(vst->getParameter(vst.get(), index), table.params[static_cast<size_t>(index)].toNormalized(plain))
            << table.params[static_cast<size_t>(index)].id;
    }
}

// A restored state holds until the host moves a control: unchanged port values are not
// taken again.
TEST_F(StateInterchange, RestoredValuesOutliveUnmovedControls)
{
    lv2_testing::Instance source(world, map, 48000.0);
    ASSERT_TRUE(source.valid());
    for (const auto& [index, plain] : kPreset) source.setControl(index, plain);
    Block in = inputBlock(), out;
    source.run(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 32);
    const auto preset = source.saveState();
    ASSERT_TRUE(preset.has_value());

    lv2_testing::Instance target(world, map, 48000.0);
    ASSERT_EQ(target.restoreState(*preset), LV2_STATE_SUCCESS);
    // The target's controls have not been touched since the restore, so this run must leave the
    // restored values in place.
    target.run(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 32);
    EXPECT_EQ(target.saveState(), preset);

    target.setControl(kDepth, 10.0f);
    target.run(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 32);
    // The source gets the same change, so equal states show that the target took this one control
    // and kept the other nine values of the preset.
    source.setControl(kDepth, 10.0f);
    source.run(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 32);
    EXPECT_EQ(target.saveState(), source.saveState());
    // Guards the comparison above: if both sides had ignored the move from 40 to 10, their states
    // would still be equal.
    EXPECT_NE(target.saveState(), preset);
}

TEST_F(StateInterchange, LilvCarriesTheStateFromOneInstanceToAnother)
{
    lv2_testing::Instance source(world, map, 48000.0);
    ASSERT_TRUE(source.valid());
    for (const auto& [index, plain] : kPreset) source.setControl(index, plain);
    Block in = inputBlock(), out;
    source.run(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 32);

    auto* uridMap = static_cast<LV2_URID_Map*>(map.feature()->data);
    const LV2_Feature* features[] = {map.feature(), nullptr};
    // The null arguments leave out the directories and the callback for reading port values, so
    // the state carries just what the plug-in saves itself.
    LilvState* state = lilv_state_new_from_instance(world.plugin(), source.get(), uridMap, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, LV2_STATE_IS_POD, features);
    ASSERT_NE(state, nullptr);
    lv2_testing::Instance target(world, map, 48000.0);
    lilv_state_restore(state, target.get(), nullptr, nullptr, 0, features);
    // Freed before the comparison, so the target must by now hold its own copy of what it was
    // given.
    lilv_state_free(state);
    EXPECT_EQ(target.saveState(), source.saveState());
}

TEST_F(StateInterchange, RefusedWithoutAUridMapOrWithABrokenChunk)
{
    // The last argument withholds the URID map. The instance is still valid, because the plug-in
    // lists that feature as optional, but it can neither save nor restore.
    lv2_testing::Instance unmapped(world, map, 48000.0, false);
    ASSERT_TRUE(unmapped.valid());
    EXPECT_FALSE(unmapped.saveState().has_value());
    lv2_testing::Instance mapped(world, map, 48000.0);
    const auto chunk = mapped.saveState();
    ASSERT_TRUE(chunk.has_value());
    // The chunk comes from a working instance, so the error is due to the missing feature and not
    // to the data.
    EXPECT_EQ(unmapped.restoreState(*chunk), LV2_STATE_ERR_NO_FEATURE);

    std::vector<uint8_t> broken = *chunk;
    broken[3] = 'X';
    EXPECT_NE(mapped.restoreState(broken), LV2_STATE_SUCCESS);
    // A refused restore must leave the earlier settings whole, with nothing from the broken chunk
    // applied.
    EXPECT_EQ(mapped.saveState(), chunk);
}

}  // namespace
