// SPDX-License-Identifier: MIT
// State through the host's streams: the same chunk as the VST 2.x build saves, written and
// read in pieces of any size, read no further than the chunk goes, and a stream that fails
// or ends early leaves every value as it was.
#include <gtest/gtest.h>

#include <vector>

#include "effect/hollowtide.h"
#include "tests/clap/clap_host.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"

namespace {

using namespace clap_testing;
using namespace hollowtide;
using testing_support::FakeHost;

// Saves and loads the plug-in's state over in-memory streams, and compares the outcome byte for
// byte with the VST 2.x chunk and value by value with the parameters. The tests put these plain
// values in through a parameter flush first, so that the saved chunk holds known settings and not
// just what a new instance starts with. That chunk is then the reference: it goes into a second
// instance, whole, cut short or altered, and the second instance's values show whether the load
// took effect completely or not at all.
const std::vector<std::pair<int32_t, float>> kSettings = {
    {kOutput, -4.5f}, {kRate, 5.0f}, {kShape, 4.0f}, {kPumpOn, 0.0f}, {kRelease, 333.0f}, {kPoint1 + 4, 12.5f}};

// The order of the members matters: instance is built from library and host, and state is looked
// up in instance, so each has to come after what it uses. Destruction runs the other way and takes
// the instance down while its library and host still exist.
struct ClapState : ::testing::Test {
    Library library;
    HostRecord host;
    Instance instance{library, host};
    const clap::PluginState& state = *instance.extension<clap::PluginState>(clap::kExtState);

    void applySettings()
    {
        EventList events;
        for (const auto& [index, plain] : kSettings) events.paramValue(0, static_cast<clap::Id>(index), plain);
        instance.params().flush(instance.plugin, events.list(), nullptr);
    }
    std::vector<uint8_t> saved()
    {
        OutputStream stream;
        // An EXPECT and not an ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. After a failed save the caller still gets the bytes written so far.
        EXPECT_TRUE(state.save(instance.plugin, &stream.record));
        return stream.bytes;
    }
    std::vector<double> values()
    {
        std::vector<double> all;
        for (uint32_t i = 0; i < kNumParams; ++i) all.push_back(instance.value(i));
        return all;
    }
};

std::vector<uint8_t> vstChunk(testing_support::LoadedEffect& effect)
{
    void* data = nullptr;
    const intptr_t size = effect.dispatch(vst2::effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The chunk's memory belongs to the effect, so the bytes are copied out before a later call
    // can replace them.
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST_F(ClapState, TheChunkIsTheVst2BuildsAndMovesBothWays)
{
    applySettings();
    const std::vector<uint8_t> clapChunk = saved();

    const HOLLOWTIDE table;
    FakeHost vstHost;
    testing_support::PluginLibrary vstLibrary;
    testing_support::LoadedEffect effect(vstLibrary, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);
    for (const auto& [index, plain] : kSettings) {
        // VST 2.x parameters run from 0 to 1, while kSettings holds plain values; the table's own
        // conversion bridges the two.
        effect->setParameter(effect.get(), index, table.params[static_cast<size_t>(index)].toNormalized(plain));
    }
    EXPECT_EQ(clapChunk, vstChunk(effect));

    // A chunk that the VST 2.x build saved with other values loads here, and back.
    effect->setParameter(effect.get(), kDepth, 0.25f);
    const std::vector<uint8_t> changed = vstChunk(effect);
    InputStream stream(changed);
    ASSERT_TRUE(state.load(instance.plugin, &stream.record));
    EXPECT_EQ(saved(), changed);
    // Exactly one rescan, for values only: the load has to announce its changes, and neither the
    // flush nor the saves before it may have asked for one.
    EXPECT_EQ(host.rescans, std::vector<uint32_t>{clap::kParamRescanValues});
    ASSERT_EQ(effect.dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(clapChunk.size()),
                              const_cast<uint8_t*>(clapChunk.data())),
              1);
    EXPECT_EQ(vstChunk(effect), clapChunk);
}

// Hosts move state in pieces; a stream may also hold more than the chunk.
TEST_F(ClapState, PiecesOfAnySizeGiveTheWholeChunkAndNoMore)
{
    applySettings();
    const std::vector<uint8_t> chunk = saved();
    const std::vector<double> expected = values();
    // From one byte a call, through a piece that leaves a single byte over, to a limit that never
    // cuts.
    for (const size_t piece : {size_t{1}, size_t{3}, size_t{17}, chunk.size() - 1, SIZE_MAX}) {
        OutputStream written(piece);
        ASSERT_TRUE(state.save(instance.plugin, &written.record)) << piece;
        EXPECT_EQ(written.bytes, chunk) << piece;

        // A separate instance that never saw the settings, so that matching values can only have
        // come from the stream.
        Library otherLibrary;
        HostRecord otherHost;
        Instance other(otherLibrary, otherHost);
        std::vector<uint8_t> followed = chunk;
        followed.insert(followed.end(), {0xDE, 0xAD, 0xBE, 0xEF});
        InputStream read(followed, piece);
        ASSERT_TRUE(other.extension<clap::PluginState>(clap::kExtState)->load(other.plugin, &read.record)) << piece;
        // The four bytes after the chunk must stay unread for whoever reads the stream next.
        EXPECT_EQ(read.position, chunk.size()) << piece;
        for (uint32_t i = 0; i < kNumParams; ++i) EXPECT_EQ(other.value(i), expected[i]) << piece << ": " << i;
    }
}

TEST_F(ClapState, AStreamThatFailsOrEndsEarlyChangesNothing)
{
    applySettings();
    const std::vector<uint8_t> chunk = saved();
    Library freshLibrary;
    HostRecord freshHost;
    Instance fresh(freshLibrary, freshHost);
    const auto& freshState = *fresh.extension<clap::PluginState>(clap::kExtState);
    std::vector<double> defaults;
    for (uint32_t i = 0; i < kNumParams; ++i) defaults.push_back(fresh.value(i));
    // Compares exactly, since a load that fails must not touch a value even by rounding. All
    // rounds share the one fresh instance.
    const auto unchanged = [&](const char* what, size_t at) {
        for (uint32_t i = 0; i < kNumParams; ++i) EXPECT_EQ(fresh.value(i), defaults[i]) << what << " at " << at;
    };

    // At 0 nothing arrives; at size - 1 only the last byte is missing, which catches a load that
    // applies values before it has the whole chunk.
    for (const size_t at : {size_t{0}, size_t{5}, size_t{12}, size_t{13}, chunk.size() / 2, chunk.size() - 1}) {
        InputStream failing(chunk, 7, at);
        EXPECT_FALSE(freshState.load(fresh.plugin, &failing.record)) << at;
        unchanged("failing", at);
        // Unlike the failing stream, this one reports no error and simply ends. With pieces of 7,
        // a cut at 13 falls inside the second piece, after 6 of its bytes.
        InputStream truncated(std::vector<uint8_t>(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(at)), 7);
        EXPECT_FALSE(freshState.load(fresh.plugin, &truncated.record)) << at;
        unchanged("truncated", at);

        OutputStream refusing(5, at);
        EXPECT_FALSE(state.save(instance.plugin, &refusing.record)) << at;
    }
    std::vector<uint8_t> foreign = chunk;
    // Everything but the first byte is still valid, so only that byte can cause the refusal.
    foreign[0] = 'X';
    InputStream wrongMagic(foreign);
    EXPECT_FALSE(freshState.load(fresh.plugin, &wrongMagic.record));
    unchanged("foreign", 0);
    // A host must not be told to read values again when none of the loads succeeded.
    EXPECT_TRUE(freshHost.rescans.empty());
    EXPECT_FALSE(freshState.load(fresh.plugin, nullptr));
    EXPECT_FALSE(state.save(instance.plugin, nullptr));

    // A stream that takes nothing is a failure, not a reason to try for ever.
    OutputStream stuck(0);
    EXPECT_FALSE(state.save(instance.plugin, &stuck.record));
    EXPECT_EQ(stuck.calls, 1);
}

}  // namespace
