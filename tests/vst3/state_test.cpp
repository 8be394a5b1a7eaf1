// SPDX-License-Identifier: MIT
// The saved state: the VST 2.x build's chunk, moved either way between the formats,
// through streams that hand bytes out one at a time or hold other data around the
// chunk; a truncated or foreign state is refused and changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "tests/vst3/vst3_host.h"

namespace {

using namespace vst3_testing;
using testing_support::FakeHost;

// A few values away from their defaults, through the processor as a host sends them.
void changeValues(Plugin& plugin)
{
    ParameterChanges changes;
    changes.add(hollowtide::kDepth, 0, 0.31);
    changes.add(hollowtide::kRate, 0, 5.0 / 6.0);
    changes.add(hollowtide::kRelease, 0, 0.77);
    changes.add(hollowtide::kPumpOn, 0, 0.0);
    ASSERT_EQ(plugin.process(nullptr, nullptr, nullptr, nullptr, 0, &changes), kResultOk);
}

std::vector<uint8_t> vst2Chunk(testing_support::LoadedEffect& effect)
{
    void* data = nullptr;
    const auto size = effect.dispatch(vst2::effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST(Vst3State, TheChunkMovesBetweenVst3AndVst2BothWays)
{
    Module module;
    FakeHost host;
    testing_support::PluginLibrary library;
    {
        Plugin plugin(module);
        ASSERT_TRUE(plugin.valid());
        plugin.start();
        changeValues(plugin);
        const std::vector<uint8_t> saved = plugin.state();
        testing_support::LoadedEffect effect(library, FakeHost::callback);
        std::vector<uint8_t> copy = saved;
        ASSERT_EQ(effect.dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data()), 1);
        EXPECT_EQ(vst2Chunk(effect), saved);
        EXPECT_EQ(effect->getParameter(effect.get(), hollowtide::kRelease), 0.77f);
    }
    {
        testing_support::LoadedEffect effect(library, FakeHost::callback);
        effect->setParameter(effect.get(), hollowtide::kShape, 0.75f);
        effect->setParameter(effect.get(), hollowtide::kCeiling, 0.2f);
        const std::vector<uint8_t> saved = vst2Chunk(effect);
        Plugin plugin(module);
        ASSERT_TRUE(plugin.valid());
        plugin.start();
        MemoryStream stream(saved);
        ASSERT_EQ(plugin.component->setState(&stream), kResultOk);
        EXPECT_EQ(plugin.state(), saved);
        // The controller shows what the processor now plays.
        EXPECT_EQ(plugin.controller->getParamNormalized(hollowtide::kShape), 0.75);
        EXPECT_EQ(plugin.controller->getParamNormalized(hollowtide::kCeiling), static_cast<double>(0.2f));
    }
}

// One byte per call both ways; the chunk written and read where the host's stream stands,
// with other bytes before and after it, as in a preset file.
TEST(Vst3State, StreamsInPiecesAndSharedWithOtherData)
{
    Module module;
    Plugin source(module);
    ASSERT_TRUE(source.valid());
    source.start();
    changeValues(source);
    const std::vector<uint8_t> expected = source.state();

    MemoryStream written(std::vector<uint8_t>(48, 0xAB), 1);
    written.position = 48;
    ASSERT_EQ(source.component->getState(&written), kResultOk);
    ASSERT_EQ(written.bytes.size(), 48 + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.bytes.begin() + 48));

    written.bytes.insert(written.bytes.end(), {'C', 'o', 'n', 't', 0, 0, 0, 0});
    written.position = 48;
    Plugin target(module);
    ASSERT_TRUE(target.valid());
    target.start();
    ASSERT_EQ(target.component->setState(&written), kResultOk);
    EXPECT_EQ(written.position, static_cast<int64_t>(48 + expected.size()));  // nothing read beyond the chunk
    EXPECT_GT(written.reads, 20);
    EXPECT_EQ(target.state(), expected);

    // The controller's side takes the component's state from such a stream too.
    Plugin controllerOnly(module);
    ASSERT_TRUE(controllerOnly.valid());
    written.position = 48;
    ASSERT_EQ(controllerOnly.controller->setComponentState(&written), kResultOk);
    EXPECT_EQ(controllerOnly.controller->getParamNormalized(hollowtide::kRelease), static_cast<double>(0.77f));
    EXPECT_NE(controllerOnly.state(), expected);  // the processor keeps its own values
}

TEST(Vst3State, TruncatedOrForeignStateIsRefusedAndChangesNothing)
{
    Module module;
    Plugin source(module);
    ASSERT_TRUE(source.valid());
    source.start();
    changeValues(source);
    const std::vector<uint8_t> saved = source.state();

    Plugin target(module);
    ASSERT_TRUE(target.valid());
    target.start();
    const std::vector<uint8_t> before = target.state();
    const double controllerBefore = target.controller->getParamNormalized(hollowtide::kRelease);

    std::vector<std::vector<uint8_t>> refused;
    for (size_t length = 0; length < saved.size(); ++length) refused.emplace_back(saved.begin(), saved.begin() + length);
    std::vector<uint8_t> foreign = saved;
    foreign[0] = 'X';
    refused.push_back(foreign);
    refused.push_back({'C', 'c', 'n', 'K', 0, 0, 0, 0, 'F', 'P', 'C', 'h'});
    std::vector<uint8_t> endless = saved;  // an entry count beyond what the chunk holds
    endless[8] = 0xFF;
    endless[9] = 0xFF;
    refused.push_back(endless);
    for (const std::vector<uint8_t>& bytes : refused) {
        MemoryStream stream(bytes);
        EXPECT_NE(target.component->setState(&stream), kResultOk) << bytes.size() << " bytes";
        MemoryStream again(bytes);
        EXPECT_NE(target.controller->setComponentState(&again), kResultOk) << bytes.size() << " bytes";
    }
    EXPECT_NE(target.component->setState(nullptr), kResultOk);
    EXPECT_EQ(target.state(), before);
    EXPECT_EQ(target.controller->getParamNormalized(hollowtide::kRelease), controllerBefore);
}

// A stream that refuses to take or give bytes fails the call instead of hanging in it.
TEST(Vst3State, StreamThatMovesNothingFailsTheCall)
{
    struct StuckStream final : IBStream {
        tresult queryInterface(const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        uint32_t addRef() override { return 1; }
        uint32_t release() override { return 1; }
        tresult read(void*, int32_t, int32_t* moved) override
        {
            *moved = 0;
            return kResultOk;
        }
        tresult write(void*, int32_t, int32_t* moved) override
        {
            *moved = 0;
            return kResultOk;
        }
        tresult seek(int64_t, int32_t, int64_t*) override { return kResultFalse; }
        tresult tell(int64_t*) override { return kResultFalse; }
    } stuck;
    Module module;
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    EXPECT_NE(plugin.component->getState(&stuck), kResultOk);
    EXPECT_NE(plugin.component->setState(&stuck), kResultOk);
    EXPECT_EQ(plugin.controller->getState(&stuck), kResultOk);  // the controller has no state of its own
}

}  // namespace
