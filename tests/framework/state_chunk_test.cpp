// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "effect/hollowtide.h"
#include "framework/plugin.h"
#include "tests/support/kinds_plugin.h"

namespace {

// These feed values that a plain comparison cannot order or bound: a range check written as v < 0
// || v > 1 lets NaN through, so the load has to handle it on purpose.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The four kinds plus a logarithmic one, with extra state of its own.
class ChunkPlugin : public testing_support::KindsPlugin {
public:
    // The base constructor has already added its four parameters, so cutoff gets index 4, which
    // the tests below use directly.
    ChunkPlugin()
    {
        rad::ParamInfo cutoff;
        cutoff.id = "cutoff";
        cutoff.min = 20.0f;
        cutoff.max = 20000.0f;
        cutoff.defaultValue = 1000.0f;
        cutoff.log = true;
        addParameter(cutoff);
    }

    // The bytes are appended, since the vector handed in belongs to the caller and may already
    // hold something.
    void saveExtraState(std::vector<uint8_t>& extra) override { extra.insert(extra.end(), savedExtra.begin(), savedExtra.end()); }
    // Each call is recorded as its own copy, so a test can tell a call that never came (an empty
    // list) from one with the wrong bytes, and can see a second call.
    void loadExtraState(const uint8_t* data, uint32_t size) override { loadedExtra.emplace_back(data, data + size); }

    std::vector<uint8_t> savedExtra;
    std::vector<std::vector<uint8_t>> loadedExtra;
};

// Writes the low byte first whatever the machine's own byte order, so 23 becomes 17 00 00 00 in
// hex.
void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The bit pattern is written as it is, so NaN, infinities and -0.0 reach the chunk unchanged.
void putF32(std::vector<uint8_t>& out, float value) { putU32(out, std::bit_cast<uint32_t>(value)); }

// A chunk written by hand; the count follows the entries unless set.
struct Chunk {
    explicit Chunk(uint32_t chunkVersion = 2) : version(chunkVersion) {}

    // An entry is one length byte, the id without a terminator, the plain value and, from version
    // 2 on, the normalized value. "gain" thus takes 1 + 4 + 4 + 4 = 13 bytes in version 2 and 9 in
    // version 1, where the normalized argument is dropped. The length is cut to a byte, so ids
    // must stay below 256 characters for the entry to be consistent. Returning the chunk itself
    // allows calls to be chained.
    Chunk& entry(const std::string& id, float plain, float normalized = 0.0f)
    {
        entries.push_back(static_cast<uint8_t>(id.size()));
        entries.insert(entries.end(), id.begin(), id.end());
        putF32(entries, plain);
        if (version >= 2) putF32(entries, normalized);
        ++entryCount;
        return *this;
    }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out = {'M', 'P', 'C', 'P'};
        putU32(out, version);
        // A count that was set replaces the true one, which lets a test announce more or fewer
        // entries than the chunk holds.
        putU32(out, count >= 0 ? static_cast<uint32_t>(count) : entryCount);
        out.insert(out.end(), entries.begin(), entries.end());
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }

    uint32_t version;
    // Negative means not set. The type is wider than the header field so that any 32-bit count can
    // be set and still differ from -1.
    int64_t count = -1;
    uint32_t entryCount = 0;
    std::vector<uint8_t> entries;
    std::vector<uint8_t> tail;  // the extra block, or whatever follows the entries
};

// Cells are compared as bits, because as floats a NaN would differ from itself and -0.0 would
// equal 0.0. Equal results therefore mean that the cells are identical, not merely close.
std::vector<uint32_t> cellBits(const rad::Plugin& plugin)
{
    std::vector<uint32_t> bits;
    for (int32_t i = 0; i < plugin.numParameters(); ++i) {
        bits.push_back(std::bit_cast<uint32_t>(plugin.getParameterNormalized(i)));
    }
    return bits;
}

bool load(rad::Plugin& plugin, const std::vector<uint8_t>& bytes) { return plugin.setChunk(bytes.data(), bytes.size()); }

TEST(StateChunk, HollowTideDefaultsWriteTheDocumentedBytes)
{
    HOLLOWTIDE effect;
    const std::vector<uint8_t>& chunk = effect.getChunk();
    ASSERT_EQ(chunk.size(), 376u);  // 12 + 23 entries of 1 + id + 8 + 4
    // The four magic letters, version 2 and the count 0x17 = 23, both numbers with the low byte
    // first.
    const std::vector<uint8_t> header = {0x4D, 0x50, 0x43, 0x50, 0x02, 0x00, 0x00, 0x00, 0x17, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin(), chunk.begin() + 12), header);
    // "output" at 0 dB: normalized 0.8f (0x3F4CCCCD), whose plain value in one fused
    // multiply-add is 0.8f * 30 - 24 = 2^-22 * 1.5 (0x34C00000), not 0.
    const std::vector<uint8_t> output = {0x06, 'o', 'u', 't', 'p', 'u', 't', 0x00, 0x00, 0xC0, 0x34, 0xCD, 0xCC, 0x4C, 0x3F};
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 12, chunk.begin() + 27), output);
    // Depth is 75 (0x42960000) on its 0 to 100 scale and 0.75 (0x3F400000) normalized. Its 14
    // bytes start at 27, right after the 12 of the header and the 15 of "output".
    const std::vector<uint8_t> depth = {0x05, 0x64, 0x65, 0x70, 0x74, 0x68, 0x00, 0x00, 0x96, 0x42, 0x00, 0x00, 0x40, 0x3F};
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 27, chunk.begin() + 41), depth);
    // The chunk ends with the size of the extra block, which is zero here and is written all the
    // same.
    EXPECT_EQ(std::vector<uint8_t>(chunk.end() - 4, chunk.end()), std::vector<uint8_t>(4, 0x00));

    const uint8_t* storage = chunk.data();
    EXPECT_EQ(effect.getChunk().data(), storage) << "the buffer keeps its capacity between saves";
}

// One depth entry and the normalized value the parameter must hold after loading it. The plain
// value is on the 0 to 100 scale; the normalized one is ignored below version 2, where the entry
// has no room for it.
struct DepthCase {
    const char* what;
    uint32_t version;
    float plain;
    float normalized;
    float expected;
};

class DepthEntry : public testing::TestWithParam<DepthCase> {};

TEST_P(DepthEntry, StoresTheAuthoritativeValue)
{
    const DepthCase& c = GetParam();
    SCOPED_TRACE(c.what);
    HOLLOWTIDE effect;
    std::vector<uint32_t> before = cellBits(effect);
    ASSERT_TRUE(load(effect, Chunk(c.version).entry("depth", c.plain, c.normalized).bytes()));

    EXPECT_EQ(effect.getParameterNormalized(hollowtide::kDepth), c.expected);
    EXPECT_TRUE(effect.resetPending.load());
    // Only the depth cell of the earlier snapshot is replaced, so the comparison also catches a
    // load that touches a neighbour.
    before[hollowtide::kDepth] = std::bit_cast<uint32_t>(c.expected);
    EXPECT_EQ(cellBits(effect), before) << "parameters without an entry keep their values";
}

// The two values agree if the normalized one, turned into a plain value, lies close to the stored
// one: 0.5 gives 50, so 50.004 is near enough and the cell becomes exactly 0.5, while 50.01 is not
// and yields 0.5001. Where 0.75 is expected after a NaN, it is the default left in place. The
// chunk itself must still be accepted in each of these cases.
INSTANTIATE_TEST_SUITE_P(
    StateChunk, DepthEntry,
    testing::Values(DepthCase{"version 0 has plain values only", 0, 50.0f, 0.0f, 0.5f},
                    DepthCase{"version 1 has plain values only", 1, 50.0f, 0.0f, 0.5f},
                    DepthCase{"agreeing values restore the exact cell", 2, 75.0f, 0.75f, 0.75f},
                    DepthCase{"a disagreeing normalized value loses", 2, 50.0f, 0.9f, 0.5f},
                    DepthCase{"within the tolerance the normalized value wins", 2, 50.004f, 0.5f, 0.5f},
                    DepthCase{"beyond the tolerance the plain value wins", 2, 50.01f, 0.5f, 50.01f / 100.0f},
                    DepthCase{"a normalized value above 1 loses", 2, 25.0f, 1.5f, 0.25f},
                    DepthCase{"a NaN normalized value loses", 2, 25.0f, kNaN, 0.25f},
                    DepthCase{"a plain value out of range clamps", 2, 500.0f, 2.0f, 1.0f},
                    DepthCase{"a higher version reads like version 2", 3, 20.0f, 0.2f, 0.2f},
                    DepthCase{"the highest version reads like version 2", 0xFFFFFFFFu, 30.0f, 0.9f, 0.3f},
                    DepthCase{"a NaN plain value leaves the parameter alone", 2, kNaN, kNaN, 0.75f},
                    DepthCase{"a NaN plain value beside a valid normalized one", 2, kNaN, 0.3f, 0.75f},
                    DepthCase{"a NaN plain value in version 1", 1, kNaN, 0.0f, 0.75f},
                    DepthCase{"an infinite plain value clamps", 1, -kInf, 0.0f, 0.0f}));

TEST(StateChunk, RoundTripRestoresEveryCellAndRequestsOneReset)
{
    ChunkPlugin plugin;
    plugin.setParameterPlain(0, -7.3f);
    plugin.setParameterPlain(1, 8.0f);
    plugin.setParameterPlain(2, 1.0f);
    plugin.setParameterNormalized(3, 0.4f);
    plugin.setParameterNormalized(4, 0.123456f);
    plugin.savedExtra = {9, 8, 7};
    // The expected cells are read back after the setters, so the test does not depend on how those
    // round or step a value.
    const std::vector<uint32_t> saved = cellBits(plugin);
    // A copy is needed: getChunk returns a reference to a buffer the plug-in uses again for its
    // next save.
    const std::vector<uint8_t> chunk = plugin.getChunk();

    // Moving the parameters away first makes a load that does nothing fail. The log is then
    // cleared so that it holds the load's own changes.
    for (int32_t i = 0; i < plugin.numParameters(); ++i) plugin.setParameterNormalized(i, 0.0f);
    plugin.changes.clear();
    ASSERT_TRUE(load(plugin, chunk));

    EXPECT_EQ(cellBits(plugin), saved);
    ASSERT_EQ(plugin.changes.size(), 5u);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(plugin.changes[static_cast<size_t>(i)].first, i);
    EXPECT_EQ(plugin.loadedExtra, (std::vector<std::vector<uint8_t>>{{9, 8, 7}}));
    EXPECT_TRUE(plugin.resetPending.load());
}

TEST(StateChunk, EntriesApplyInChunkOrderAndUnknownIdsAreSkipped)
{
    ChunkPlugin plugin;
    // "gai" is a mere prefix of "gain" and the empty id matches no parameter, so both must be
    // passed over without losing the place of the entries after them. "steps" comes twice; both
    // changes are reported and the later value, 9, remains.
    const Chunk chunk = Chunk(0).entry("steps", 7.0f).entry("gai", 1.0f).entry("gain", -12.0f).entry("", 2.0f).entry("steps", 9.0f);
    ASSERT_TRUE(load(plugin, chunk.bytes()));
    const rad::ParamInfo& gain = plugin.params[0];
    // Gain is reported after a trip through its normalized cell, so the expected value makes the
    // same trip instead of assuming that exactly -12 comes back.
    const std::vector<std::pair<int32_t, float>> expected = {{1, 7.0f}, {0, gain.toPlain(gain.toNormalized(-12.0f))}, {1, 9.0f}};
    EXPECT_EQ(plugin.changes, expected);
    EXPECT_EQ(plugin.getParameterPlain(1), 9.0f);
}

// Twelve bytes with a count of zero and no extra size field are a complete chunk. It still
// requests a reset, which sets it apart from a refused one.
TEST(StateChunk, HeaderOnlyChunkIsAcceptedAndChangesNothing)
{
    ChunkPlugin plugin;
    const std::vector<uint32_t> before = cellBits(plugin);
    ASSERT_TRUE(load(plugin, Chunk().bytes()));
    EXPECT_EQ(cellBits(plugin), before);
    EXPECT_TRUE(plugin.changes.empty());
    EXPECT_TRUE(plugin.resetPending.load());
}

// In several cases valid entries come before the damage. Since neither a cell nor the change log
// may show them, the whole chunk must be checked before the first value is applied.
TEST(StateChunk, RefusedChunksChangeNothing)
{
    std::vector<uint8_t> elevenBytes = Chunk().bytes();
    elevenBytes.pop_back();
    std::vector<uint8_t> wrongMagic = Chunk().entry("gain", 3.0f, 0.9f).bytes();
    wrongMagic[3] = 'Q';
    std::vector<uint8_t> truncatedThird = Chunk().entry("gain", -3.0f, 0.7f).entry("steps", 5.0f, 0.5f).entry("mode", 2.0f, 1.0f).bytes();
    // The "mode" entry has 13 bytes, so 7 remain: its length, its id and two bytes of the plain
    // value.
    truncatedThird.resize(truncatedThird.size() - 6);
    std::vector<uint8_t> truncatedNormalized = Chunk().entry("gain", -3.0f, 0.7f).entry("steps", 5.0f, 0.5f).bytes();
    truncatedNormalized.pop_back();
    Chunk countTooHigh = Chunk(1).entry("gain", -3.0f).entry("steps", 5.0f);
    countTooHigh.count = 3;
    Chunk idPastTheEnd = Chunk(1).entry("gain", -3.0f);
    idPastTheEnd.count = 2;
    // The second entry claims an id of 200 bytes while only nine follow.
    idPastTheEnd.entries.push_back(200);
    idPastTheEnd.entries.insert(idPastTheEnd.entries.end(), {'s', 't', 'e', 'p', 's', 0, 0, 0, 0});
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"eleven bytes", elevenBytes},
        {"wrong magic", wrongMagic},
        {"cut in the third entry", truncatedThird},
        {"cut in a normalized value", truncatedNormalized},
        {"count beyond the entries", countTooHigh.bytes()},
        {"id length beyond the end", idPastTheEnd.bytes()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ChunkPlugin plugin;
        const std::vector<uint32_t> before = cellBits(plugin);
        EXPECT_FALSE(load(plugin, bytes));
        EXPECT_EQ(cellBits(plugin), before);
        EXPECT_TRUE(plugin.changes.empty());
        EXPECT_FALSE(plugin.resetPending.load());
    }
    ChunkPlugin plugin;
    // The stated size would be enough for a header, so the null pointer has to be refused on its
    // own account.
    EXPECT_FALSE(plugin.setChunk(nullptr, 100));
    EXPECT_FALSE(plugin.resetPending.load());
}

// A damaged extra block does not refuse the chunk: the entries still load and a reset is
// requested, but loadExtraState is not called. It is not called for an empty block either. The
// size 0xFFFFFFFF catches a bounds check whose sum wraps around in 32 bits.
TEST(StateChunk, ExtraStateIsLoadedOnlyWhenComplete)
{
    struct ExtraCase {
        const char* what;
        std::vector<uint8_t> tail;
        std::vector<std::vector<uint8_t>> loaded;
    };
    const std::vector<ExtraCase> cases = {
        {"complete block", {3, 0, 0, 0, 1, 2, 3}, {{1, 2, 3}}},
        {"bytes after the block are ignored", {2, 0, 0, 0, 1, 2, 3, 4, 5}, {{1, 2}}},
        {"size 10 with 6 bytes", {10, 0, 0, 0, 1, 2, 3, 4, 5, 6}, {}},
        {"size beyond any buffer", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, {}},
        {"empty block", {0, 0, 0, 0}, {}},
        {"partial size field", {5, 0}, {}},
        {"no size field", {}, {}},
    };
    for (const ExtraCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkPlugin plugin;
        Chunk chunk = Chunk().entry("mode", 2.0f, 1.0f);
        chunk.tail = c.tail;
        EXPECT_TRUE(load(plugin, chunk.bytes()));
        EXPECT_EQ(plugin.loadedExtra, c.loaded);
        EXPECT_EQ(plugin.getParameterPlain(3), 2.0f);
        EXPECT_TRUE(plugin.resetPending.load());
    }
}

TEST(StateChunk, LockedParametersKeepTheirValuesWithLocksTakenBeforeTheLoad)
{
    ChunkPlugin plugin;
    plugin.mpeEnabledParam = 2;
    plugin.mpeZoneParam = 2;
    plugin.mpeMemberChannelsParam = 1;
    plugin.mpePitchBendRangeParam = 1;
    plugin.lockParam1 = 2;  // toggle: on, so group bit 0 is active
    plugin.lockParam2 = 3;  // mode: index 0, so group bit 1 is not
    // One mask per parameter, in index order: gain belongs to group bit 0 and cutoff to bit 1, the
    // others to none.
    plugin.paramLockGroups = {1, 0, 0, 0, 2};
    plugin.setParameterPlain(2, 1.0f);
    plugin.setParameterPlain(3, 0.0f);
    plugin.changes.clear();

    const float gain = plugin.getParameterNormalized(0);
    // The toggle entry switches the lock off before the gain entry is read. Gain must keep its
    // value all the same, while cutoff, whose group is inactive, loads.
    const Chunk chunk = Chunk().entry("toggle", 0.0f, 0.0f).entry("gain", 6.0f, 1.0f).entry("cutoff", 20.0f, 0.0f);
    ASSERT_TRUE(load(plugin, chunk.bytes()));
    EXPECT_EQ(plugin.getParameterNormalized(0), gain);
    EXPECT_EQ(plugin.getParameterPlain(2), 0.0f);
    EXPECT_EQ(plugin.getParameterNormalized(4), 0.0f);
    const std::vector<std::pair<int32_t, float>> expected = {{2, 0.0f}, {4, 20.0f}};
    EXPECT_EQ(plugin.changes, expected);
}

TEST(StateChunk, IdsLongerThan255BytesAreCutAndMatchNothing)
{
    ChunkPlugin plugin;
    rad::ParamInfo longId;
    longId.id = std::string(300, 'x');
    longId.defaultValue = 0.25f;
    const int32_t index = plugin.addParameter(longId);
    const std::vector<uint8_t> chunk = plugin.getChunk();
    // Only the length of these four entries counts, 13 + 14 + 15 + 13 = 55 bytes; their values are
    // not compared.
    const std::vector<uint8_t> ownEntries = Chunk().entry("gain", 0.0f, 0.8f).entry("steps", 3.0f, 0.3f)
                                                .entry("toggle", 0.0f, 0.0f).entry("mode", 1.0f, 0.5f).entries;
    // Skips the header, the four entries and cutoff's 1 + 6 + 8 bytes, which gives 12 + 55 + 15 =
    // 82.
    const size_t longEntry = 12 + ownEntries.size() + 1 + 6 + 8;
    ASSERT_GT(chunk.size(), longEntry + 256);
    EXPECT_EQ(chunk[longEntry], 255);
    EXPECT_EQ(chunk[longEntry + 255], 'x');
    EXPECT_EQ(chunk[longEntry + 256], 0x00) << "plain 0.25 follows the 255 bytes";

    // A value different from the saved 0.25 shows that the shortened id of 255 letters is not
    // taken for the parameter's id of 300.
    plugin.setParameterNormalized(index, 0.9f);
    ASSERT_TRUE(load(plugin, chunk));
    EXPECT_EQ(plugin.getParameterNormalized(index), 0.9f);
}

// Every input either loads completely or leaves the plug-in exactly as it was.
class ChunkOracle {
public:
    // The values are set before the snapshots are taken, so loading the valid chunk gives the
    // baseline again.
    ChunkOracle()
    {
        plugin.savedExtra = {1, 2, 3, 4, 5};
        plugin.setParameterPlain(0, -5.5f);
        plugin.setParameterPlain(1, 6.0f);
        plugin.setParameterPlain(2, 1.0f);
        plugin.setParameterPlain(3, 2.0f);
        plugin.setParameterPlain(4, 440.0f);
        baseline = cellBits(plugin);
        valid = plugin.getChunk();
    }

    // Puts the plug-in back to the baseline, loads the bytes and checks the outcome that setChunk
    // reported: after success a reset request and cells within 0 to 1, after refusal no trace at
    // all. Each input is thus judged by itself, whatever the one before it changed.
    bool feed(const std::vector<uint8_t>& bytes)
    {
        for (int32_t i = 0; i < plugin.numParameters(); ++i) {
            plugin.setParameterNormalized(i, std::bit_cast<float>(baseline[static_cast<size_t>(i)]));
        }
        // The setters above may log changes of their own, so the records are cleared after them
        // and not before.
        plugin.changes.clear();
        plugin.loadedExtra.clear();
        plugin.resetPending.store(false);
        // An exact-size copy, so any read past the end leaves the host's buffer.
        const std::vector<uint8_t> exact(bytes);
        // The data pointer of an empty vector may be null. A real address with size zero tests the
        // size check instead of the null check.
        static const uint8_t none = 0;
        const bool accepted = plugin.setChunk(exact.empty() ? &none : exact.data(), exact.size());
        if (accepted) {
            ++accepts;
            EXPECT_TRUE(plugin.resetPending.load());
            for (int32_t i = 0; i < plugin.numParameters(); ++i) {
                const float v = plugin.getParameterNormalized(i);
                // Written so that NaN fails: both comparisons are false for it.
                EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "parameter " << i << " holds " << v;
            }
        } else {
            ++refusals;
            EXPECT_EQ(cellBits(plugin), baseline);
            EXPECT_TRUE(plugin.changes.empty());
            EXPECT_TRUE(plugin.loadedExtra.empty());
            EXPECT_FALSE(plugin.resetPending.load());
        }
        return accepted;
    }

    ChunkPlugin plugin;
    std::vector<uint32_t> baseline;
    std::vector<uint8_t> valid;
    // Counted so that a test can prove its inputs reached both outcomes.
    int accepts = 0;
    int refusals = 0;
};

TEST(StateChunk, TruncationsOfAValidChunkLoadOnlyWithAllEntriesPresent)
{
    ChunkOracle oracle;
    // Takes off the four size bytes and the five extra bytes: the chunk has 91 bytes and its
    // entries end at 82. Lengths 0 to 81 must be refused, and 82 to 90 accepted because a cut
    // extra block is merely left out.
    const size_t entriesEnd = oracle.valid.size() - 4 - oracle.plugin.savedExtra.size();
    for (size_t length = 0; length < oracle.valid.size(); ++length) {
        SCOPED_TRACE(length);
        const bool accepted = oracle.feed(std::vector<uint8_t>(oracle.valid.begin(), oracle.valid.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_EQ(accepted, length >= entriesEnd);
        if (accepted) {
            EXPECT_EQ(cellBits(oracle.plugin), oracle.baseline);
        }
    }
}

TEST(StateChunk, MutatedAndRandomChunksLoadWholeOrNotAtAll)
{
    ChunkOracle oracle;
    // A fixed seed gives the same inputs in each run, so the number in a failure's trace leads
    // back to its input.
    std::mt19937 random(20240601u);
    const std::vector<uint8_t>& valid = oracle.valid;

    for (size_t at = 0; at < valid.size(); ++at) {
        // Setting the lowest bit keeps the random mask from being zero, which would leave the byte
        // unchanged.
        for (const uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}, static_cast<uint8_t>(random() | 1)}) {
            std::vector<uint8_t> flipped = valid;
            flipped[at] ^= mask;
            SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int{mask});
            oracle.feed(flipped);
        }
    }

    std::vector<size_t> lengthBytes;
    // Walks the entries by their own lengths, each taking 1 + id + 8 bytes, and so finds the
    // length bytes at 12, 25, 39, 54 and 67.
    for (size_t p = 12, n = 0; n < 5; ++n) {
        lengthBytes.push_back(p);
        p += 1 + valid[p] + 8;
    }
    for (const size_t at : lengthBytes) {
        for (int length = 0; length < 256; ++length) {
            std::vector<uint8_t> bogus = valid;
            bogus[at] = static_cast<uint8_t>(length);
            SCOPED_TRACE(testing::Message() << "id length " << length << " at " << at);
            oracle.feed(bogus);
        }
    }

    // The true count, 5, is left out. A smaller one makes the remaining entries look like the
    // extra block, and versions 0 and 1 expect entries four bytes shorter, so reading falls out of
    // step after the first.
    for (const uint32_t count : {0u, 1u, 4u, 6u, 7u, 100u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        for (const uint32_t chunkVersion : {0u, 1u, 2u, 9u}) {
            std::vector<uint8_t> bogus = valid;
            for (int k = 0; k < 4; ++k) {
                bogus[4 + k] = static_cast<uint8_t>(chunkVersion >> (8 * k));
                bogus[8 + k] = static_cast<uint8_t>(count >> (8 * k));
            }
            SCOPED_TRACE(testing::Message() << "count " << count << " version " << chunkVersion);
            oracle.feed(bogus);
        }
    }

    const std::vector<std::string> ids = {"gain", "steps", "toggle", "mode", "cutoff", "gai", "", "x"};
    const float oddValues[] = {kNaN, kInf, -kInf, -1.0f, 0.5f, 2.0f, 1e30f, -0.0f};
    for (int n = 0; n < 4000; ++n) {
        std::vector<uint8_t> bytes;
        if (n % 2 == 0) {
            // Well-formed in shape, with values and ids from anywhere.
            Chunk chunk(random() % 4);
            const uint32_t entries = random() % 8;
            for (uint32_t e = 0; e < entries; ++e) {
                const float plain = random() % 3 == 0 ? oddValues[random() % 8] : std::bit_cast<float>(static_cast<uint32_t>(random()));
                const float normalized = random() % 2 == 0 ? oddValues[random() % 8] : static_cast<float>(random() % 1001) / 1000.0f;
                chunk.entry(ids[random() % ids.size()], plain, normalized);
            }
            // The count may exceed the entries by up to two, in which case the random tail is read
            // as entries.
            if (random() % 3 == 0) chunk.count = chunk.entryCount + random() % 3;
            for (uint32_t t = random() % 12; t > 0; --t) chunk.tail.push_back(static_cast<uint8_t>(random()));
            bytes = chunk.bytes();
            if (random() % 4 == 0) bytes.resize(random() % (bytes.size() + 1));
        } else {
            bytes.resize(random() % 96);
            // A quarter of the bytes are below 8, so that plausible id lengths turn up often.
            for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % 4 == 0 ? random() % 8 : random());
            // Pure noise would nearly always fail at the magic. Most inputs long enough for a
            // header therefore get the right one and a count of at most 255, while the version
            // stays random.
            if (bytes.size() >= 12 && random() % 4 != 0) {
                bytes[0] = 'M';
                bytes[1] = 'P';
                bytes[2] = 'C';
                bytes[3] = 'P';
                bytes[9] = bytes[10] = bytes[11] = 0;
            }
        }
        SCOPED_TRACE(n);
        oracle.feed(bytes);
    }

    // If a change made nearly all inputs fail early, or pass, the checks above would prove little;
    // these limits make that visible.
    EXPECT_GT(oracle.accepts, 1000);
    EXPECT_GT(oracle.refusals, 1000);
}

}  // namespace
