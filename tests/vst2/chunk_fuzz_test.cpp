// SPDX-License-Identifier: MIT
// Whatever bytes a host or a damaged project hands to effSetChunk, a chunk is either
// taken whole or leaves every parameter as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "vst2/interface.h"

namespace {

using testing_support::FakeHost;
using testing_support::LoadedEffect;
using testing_support::PluginLibrary;
using namespace vst2;

constexpr int kRandomChunks = 2000;
constexpr int kMutatedChunks = 3000;

// Feeds chunks to one effect and judges each answer against the parameters before and after. One
// generator with a fixed seed supplies both the scrambled values and the fuzz choices, so the same
// order of calls gives the same cases; an extra draw anywhere changes all the later ones.
class ChunkFeeder {
public:
    explicit ChunkFeeder(const LoadedEffect& loaded) : effect(loaded) {}

    // Compared as bits because a NaN is unequal to itself and -0.0 equals 0.0 as floats, which
    // would blur whether a parameter changed.
    std::vector<uint32_t> valueBits() const
    {
        std::vector<uint32_t> bits;
        for (int32_t i = 0; i < effect->numParams; ++i) {
            bits.push_back(std::bit_cast<uint32_t>(effect->getParameter(effect.get(), i)));
        }
        return bits;
    }

    // Values unlike any chunk's, so that a chunk applied in part would show.
    void scramble()
    {
        for (int32_t i = 0; i < effect->numParams; ++i) {
            effect->setParameter(effect.get(), i, static_cast<float>(random() % 1001) / 1000.0f);
        }
    }

    intptr_t feed(const std::vector<uint8_t>& chunk, int caseNumber)
    {
        scramble();
        // Read back after scrambling rather than taken from the values sent, so the comparison
        // rests on what the plug-in itself reports.
        const std::vector<uint32_t> before = valueBits();
        const intptr_t answer = effect.dispatch(effSetChunk, 0, static_cast<intptr_t>(chunk.size()),
                                                const_cast<uint8_t*>(chunk.data()));
        const std::vector<uint32_t> after = valueBits();
        if (answer == 0) {
            ++refused;
            if (after != before) report(caseNumber, "refused, but parameters changed");
            return answer;
        }
        ++accepted;
        if (answer != 1) report(caseNumber, "answer is neither 0 nor 1");
        for (uint32_t bits : after) {
            const float v = std::bit_cast<float>(bits);
            // Written as a negated range so that NaN, which fails both comparisons, is reported
            // too.
            if (!(v >= 0.0f && v <= 1.0f)) report(caseNumber, "accepted, but a value left 0..1");
        }
        return answer;
    }

    uint32_t next(uint32_t bound) { return static_cast<uint32_t>(random() % bound); }
    uint8_t nextByte() { return static_cast<uint8_t>(random()); }

    int accepted = 0;
    int refused = 0;
    int failures = 0;

private:
    void report(int caseNumber, const char* what)
    {
        // Prints the first ten failures only but counts them all; the test checks the total at the
        // end.
        if (++failures <= 10) ADD_FAILURE() << "case " << caseNumber << ": " << what;
    }

    // Held by reference, so the effect must outlive the feeder.
    const LoadedEffect& effect;
    std::mt19937 random{0x5eedc0de};
};

// Writes the low byte first and stops at the chunk's end: 0x7fffffff at offset 4 becomes ff ff ff
// 7f, and a 6-byte chunk takes just the first two.
void putU32(std::vector<uint8_t>& chunk, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4 && at + i < chunk.size(); ++i) chunk[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Offsets of every entry's id-length byte and of the value slots after it.
struct EntryLayout {
    std::vector<size_t> lengthBytes;
    std::vector<size_t> valueSlots;
};

// Walks entries of a length byte, the id and two 4-byte slots, starting at offset 12. With a
// 4-byte id the first entry has its slots at 17 and 21, and the next entry starts at 25. Lengths
// are followed without bounds checks, so the chunk must be well formed and hold count entries.
EntryLayout layoutOf(const std::vector<uint8_t>& chunk, uint32_t count)
{
    EntryLayout layout;
    size_t p = 12;
    for (uint32_t n = 0; n < count; ++n) {
        layout.lengthBytes.push_back(p);
        const size_t length = chunk[p];
        layout.valueSlots.push_back(p + 1 + length);
        layout.valueSlots.push_back(p + 1 + length + 4);
        p += 1 + length + 8;
    }
    return layout;
}

// Applies one of eight kinds of damage to a copy, so the layout's offsets still fit when they are
// used. The result may still be acceptable, or even unchanged when a drawn byte equals the old
// one, so feed accepts either answer.
std::vector<uint8_t> mutate(const std::vector<uint8_t>& valid, const EntryLayout& layout, ChunkFeeder& f)
{
    std::vector<uint8_t> chunk = valid;
    const uint32_t specialValues[] = {0u, 1u, 2u, 3u, 22u, 23u, 24u, 0x7fffffffu, 0xffffffffu};
    const float oddFloats[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), -1.0f, 2.0f, 1e30f, -0.0f};
    switch (f.next(8)) {
    case 0:
        chunk[f.next(static_cast<uint32_t>(chunk.size()))] = f.nextByte();
        break;
    case 1:
        // The new length runs from 0 to one less than the old, so this case always shortens the
        // chunk.
        chunk.resize(f.next(static_cast<uint32_t>(chunk.size())));
        break;
    case 2:
        putU32(chunk, 8, f.next(2) == 0 ? specialValues[f.next(9)] : f.next(0xffffffffu));
        break;
    case 3:
        chunk[layout.lengthBytes[f.next(static_cast<uint32_t>(layout.lengthBytes.size()))]] = f.nextByte();
        break;
    case 4: {
        const size_t slot = layout.valueSlots[f.next(static_cast<uint32_t>(layout.valueSlots.size()))];
        // Of these, only -0.0 passes feed's range check, since it compares equal to zero; the
        // others would be reported if a chunk left them in a parameter.
        putU32(chunk, slot, std::bit_cast<uint32_t>(oddFloats[f.next(7)]));
        break;
    }
    case 5:
        putU32(chunk, 4, specialValues[f.next(9)]);
        break;
    case 6:
        for (uint32_t n = 1 + f.next(8); n > 0; --n) chunk[f.next(static_cast<uint32_t>(chunk.size()))] = f.nextByte();
        break;
    default: {
        const auto at = static_cast<std::ptrdiff_t>(f.next(static_cast<uint32_t>(chunk.size())));
        // Removing or adding one byte shifts everything behind it, so later lengths and values are
        // read from the wrong places.
        if (f.next(2) == 0) {
            chunk.erase(chunk.begin() + at);
        } else {
            chunk.insert(chunk.begin() + at, f.nextByte());
        }
        break;
    }
    }
    return chunk;
}

std::vector<uint8_t> randomChunk(ChunkFeeder& f)
{
    // Lengths run from 0 to 199, so empty chunks and ones shorter than the 12 bytes before the
    // entries occur too.
    std::vector<uint8_t> chunk(f.next(200));
    for (uint8_t& byte : chunk) byte = f.nextByte();
    // Most get past the magic, so that the entries are what is tried.
    if (f.next(4) != 0 && chunk.size() >= 4) std::memcpy(chunk.data(), "MPCP", 4);
    if (f.next(2) == 0) putU32(chunk, 4, f.next(4));
    // Small numbers here, because four random bytes would nearly always give a huge one.
    if (f.next(2) == 0) putU32(chunk, 8, f.next(30));
    return chunk;
}

TEST(SetChunkFuzz, ARefusedChunkLeavesEveryParameterAsItWas)
{
    FakeHost host;
    PluginLibrary library;
    LoadedEffect effect(library, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);
    ChunkFeeder feeder(effect);

    feeder.scramble();
    void* data = nullptr;
    const intptr_t size = effect.dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 12);
    const std::vector<uint8_t> valid(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    const std::vector<uint32_t> saved = feeder.valueBits();
    const EntryLayout layout = layoutOf(valid, static_cast<uint32_t>(effect->numParams));
    // The last slot's own 4 bytes and 4 more must end the chunk exactly; otherwise the offsets are
    // wrong and the mutations would miss their targets.
    ASSERT_EQ(layout.valueSlots.back() + 4 + 4, valid.size()) << "entries then the extra size";

    // Because feed scrambles first, getting the saved bits back shows that the chunk was applied,
    // not merely that nothing moved.
    ASSERT_EQ(feeder.feed(valid, -1), 1);
    EXPECT_EQ(feeder.valueBits(), saved);

    // Random chunks are cases 0 to 1999 and mutated ones 2000 to 4999; -1 and -2 mark the intact
    // chunk.
    for (int n = 0; n < kRandomChunks; ++n) feeder.feed(randomChunk(feeder), n);
    for (int n = 0; n < kMutatedChunks; ++n) {
        feeder.feed(mutate(valid, layout, feeder), kRandomChunks + n);
    }

    // After 5000 cases on the same instance, the intact chunk must still load in full.
    EXPECT_EQ(feeder.feed(valid, -2), 1);
    EXPECT_EQ(feeder.valueBits(), saved);
    EXPECT_EQ(feeder.failures, 0);
    EXPECT_GT(feeder.accepted, 100) << "the mutations should keep many chunks valid";
    // Together with the floor on accepted chunks, this keeps the test from passing with only one
    // of feed's two branches exercised.
    EXPECT_GT(feeder.refused, 1000);
}

}  // namespace
