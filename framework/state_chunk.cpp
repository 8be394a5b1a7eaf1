// SPDX-License-Identifier: MIT
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "framework/plugin.h"

namespace rad {
namespace {

constexpr uint8_t kChunkMagic[4] = {'M', 'P', 'C', 'P'};
constexpr uint32_t kChunkVersion = 2;
constexpr size_t kChunkHeaderSize = 12;
constexpr size_t kMaxIdLength = 255;

// Little-endian whatever the target, so a project moves between machines.
void appendU32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 24));
}

void appendF32(std::vector<uint8_t>& out, float value) { appendU32(out, std::bit_cast<uint32_t>(value)); }

uint32_t readU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

float readF32(const uint8_t* bytes) { return std::bit_cast<float>(readU32(bytes)); }

struct ChunkEntry {
    const uint8_t* id;
    size_t idLength;
    float plain;
    bool hasNormalized;
    float normalized;
};

// Walks the entries of a chunk whose header has been checked. Every read is bounds
// checked against the host's size, so a lying count or id length stops it cleanly.
class EntryReader {
public:
    EntryReader(const uint8_t* chunk, size_t chunkSize, uint32_t version)
        : bytes(chunk), size(chunkSize), withNormalized(version >= 2)
    {
    }

    bool next(ChunkEntry& entry)
    {
        if (position >= size) return false;
        const size_t idLength = bytes[position];
        if (size - position - 1 < idLength + 4) return false;
        entry.id = bytes + position + 1;
        entry.idLength = idLength;
        entry.plain = readF32(bytes + position + 1 + idLength);
        position += 1 + idLength + 4;
        entry.hasNormalized = withNormalized;
        if (withNormalized) {
            if (size - position < 4) return false;
            entry.normalized = readF32(bytes + position);
            position += 4;
        }
        return true;
    }

    size_t offset() const { return position; }

private:
    const uint8_t* bytes;
    size_t size;
    size_t position = kChunkHeaderSize;
    bool withNormalized;
};

int32_t parameterWithId(const std::vector<ParamInfo>& params, const uint8_t* id, size_t length)
{
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string& candidate = params[i].id;
        if (candidate.size() == length && std::memcmp(candidate.data(), id, length) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace

uint64_t chunkLengthNeeded(const uint8_t* bytes, size_t available)
{
    if (available < kChunkHeaderSize) return kChunkHeaderSize;
    if (std::memcmp(bytes, kChunkMagic, sizeof kChunkMagic) != 0) return 0;
    const uint32_t chunkVersion = readU32(bytes + 4);
    const uint32_t count = readU32(bytes + 8);
    const uint64_t entryValues = chunkVersion >= 2 ? 8 : 4;
    uint64_t position = kChunkHeaderSize;
    for (uint32_t n = 0; n < count; ++n) {
        if (available <= position) return position + 1;
        position += 1 + bytes[position] + entryValues;
    }
    if (available < position + 4) return position + 4;
    return position + 4 + readU32(bytes + position);
}

const std::vector<uint8_t>& Plugin::getChunk()
{
    const ChunkBuffers::Lease lease = chunkBuffers.leaseForThisThread();
    std::vector<uint8_t>& chunkBuffer = lease.buffer;
    chunkBuffer.clear();
    for (const uint8_t byte : kChunkMagic) chunkBuffer.push_back(byte);
    appendU32(chunkBuffer, kChunkVersion);
    appendU32(chunkBuffer, static_cast<uint32_t>(params.size()));
    for (int32_t i = 0; i < numParameters(); ++i) {
        const std::string& id = params[static_cast<size_t>(i)].id;
        const size_t idLength = std::min(id.size(), kMaxIdLength);
        chunkBuffer.push_back(static_cast<uint8_t>(idLength));
        chunkBuffer.insert(chunkBuffer.end(), id.begin(), id.begin() + static_cast<std::ptrdiff_t>(idLength));
        // One read of the cell, so that both values of an entry describe the same setting
        // while the host automates.
        const float normalized = getParameterNormalized(i);
        appendF32(chunkBuffer, params[static_cast<size_t>(i)].toPlain(normalized));
        appendF32(chunkBuffer, normalized);
    }
    std::vector<uint8_t> extra;
    saveExtraState(extra);
    appendU32(chunkBuffer, static_cast<uint32_t>(extra.size()));
    chunkBuffer.insert(chunkBuffer.end(), extra.begin(), extra.end());
    return chunkBuffer;
}

// The whole chunk is checked before any entry is applied: a chunk refused half-way
// would otherwise leave the sound half changed while the host believes nothing loaded.
bool Plugin::setChunk(const void* data, size_t size)
{
    if (data == nullptr || size < kChunkHeaderSize) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (std::memcmp(bytes, kChunkMagic, sizeof kChunkMagic) != 0) return false;
    const uint32_t chunkVersion = readU32(bytes + 4);
    const uint32_t count = readU32(bytes + 8);

    ChunkEntry entry{};
    EntryReader check(bytes, size, chunkVersion);
    for (uint32_t n = 0; n < count; ++n) {
        if (!check.next(entry)) return false;
    }

    const uint8_t lockBits = activeLockBits();
    EntryReader reader(bytes, size, chunkVersion);
    for (uint32_t n = 0; n < count; ++n) {
        reader.next(entry);  // cannot fail: the check above read the same bytes
        const int32_t index = parameterWithId(params, entry.id, entry.idLength);
        if (index < 0 || isLocked(index, lockBits)) continue;
        // The normalized value restores the exact cell unless the mapping has changed
        // since the chunk was written, which shows as a disagreement with the plain value.
        if (entry.hasNormalized && entry.normalized >= 0.0f && entry.normalized <= 1.0f) {
            const float mapped = params[static_cast<size_t>(index)].toPlain(entry.normalized);
            if (std::fabs(mapped - entry.plain) <= (std::fabs(entry.plain) + 1.0f) * 0.0001f) {
                setParameterNormalized(index, entry.normalized);
                continue;
            }
        }
        setParameterPlain(index, entry.plain);
    }

    const size_t extraAt = reader.offset();
    if (size - extraAt >= 4) {
        const uint32_t extraSize = readU32(bytes + extraAt);
        if (extraSize != 0 && extraSize <= size - extraAt - 4) loadExtraState(bytes + extraAt + 4, extraSize);
    }
    resetPending.store(true, std::memory_order_seq_cst);
    return true;
}

}  // namespace rad
