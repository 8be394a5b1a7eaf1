// SPDX-License-Identifier: MIT
// Saved state is never lost: a chunk taken after any automation brings back every value
// bit for bit in a fresh instance, and a chunk is the same bytes on every target.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/reliability/session.h"
#include "tests/support/plugin_library.h"

namespace {

using reliability::Session;

TEST(State, ChunkAfterRandomAutomationRestoresEveryValueBitForBit)
{
    testing_support::PluginLibrary library;
    Session original(library.entry);
    ASSERT_NE(original.effect, nullptr);
    reliability::RandomHost random(5, false);
    const float edges[] = {0.0f, 1.0f, 1e-38f, 1.4e-45f, 0.99999994f, 0.5f, 1.0f / 3.0f};
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        for (int32_t i = 0; i < reliability::kNumParams; ++i) {
            original.set(i, round < 7 ? edges[round] : random.unit());
        }
        Session restored(library.entry);
        ASSERT_TRUE(restored.load(original.chunk()));
        ASSERT_EQ(restored.valueBits(), original.valueBits());
    }
}

// Written by every target from the same settings: the same bytes; read by every target:
// the same values.
const float kSavedValues[reliability::kNumParams] = {
    0.0f,  1.0f,        1.0f / 6.0f, 0.75f,  0.123456789f, 0.999f,   0.5f,     1e-30f,
    0.25f, 0.0f,        1.0f,        1.0f,   0.3f,         2.0f / 3, 0.0001f,  0.11f,
    0.22f, 0.33333334f, 0.44f,       0.555f, 0.6666f,      0.77777f, 0.888888f,
};

std::vector<uint8_t> committedChunk()
{
    std::ifstream file(RELIABILITY_DATA_DIR "/saved_state.chunk", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(State, ChunkFileIsTheSameOnEveryTarget)
{
    testing_support::PluginLibrary library;
    const std::vector<uint8_t> committed = committedChunk();
    ASSERT_FALSE(committed.empty());

    Session writer(library.entry);
    ASSERT_NE(writer.effect, nullptr);
    for (int32_t i = 0; i < reliability::kNumParams; ++i) writer.set(i, kSavedValues[i]);
    EXPECT_EQ(writer.chunk(), committed);

    Session reader(library.entry);
    ASSERT_TRUE(reader.load(committed));
    for (int32_t i = 0; i < reliability::kNumParams; ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(reader.get(i)), std::bit_cast<uint32_t>(kSavedValues[i])) << i;
    }
}

}  // namespace
