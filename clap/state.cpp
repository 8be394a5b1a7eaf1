// SPDX-License-Identifier: MIT
// The state extension: the same chunk as the other builds save, written to and read from
// the host's streams, which may move any number of bytes per call. The chunk is read by
// its own structure, so that reading stops where it ends whatever follows in the stream.
#include <cstdint>
#include <vector>

#include "clap/instance.h"

namespace clap {
namespace {

constexpr size_t kHeaderSize = 12;  // magic, version, entry count
// Far beyond any chunk of this plug-in: a stream that never ends is refused there.
constexpr size_t kMaxChunkSize = 1u << 24;

uint32_t readU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

class ChunkReader {
public:
    explicit ChunkReader(const IStream& source) : stream(source) {}

    // Appends size more bytes; false when the stream fails or ends first. atEnd tells
    // whether it ended before the first of them.
    bool append(size_t size)
    {
        if (size > kMaxChunkSize - bytes.size()) return false;
        const size_t start = bytes.size();
        bytes.resize(start + size);
        size_t done = 0;
        while (done < size) {
            const int64_t got = stream.read(&stream, bytes.data() + start + done, size - done);
            if (got <= 0 || static_cast<uint64_t>(got) > size - done) {
                atEnd = got == 0 && done == 0;
                bytes.resize(start + done);
                return false;
            }
            done += static_cast<size_t>(got);
        }
        return true;
    }

    bool readChunk()
    {
        if (!append(kHeaderSize)) return false;
        const uint32_t version = readU32(bytes.data() + 4);
        const uint32_t count = readU32(bytes.data() + 8);
        const size_t valueBytes = version >= 2 ? 8 : 4;
        for (uint32_t n = 0; n < count; ++n) {
            if (!append(1) || !append(bytes.back() + valueBytes)) return false;
        }
        // The extra state that follows the entries is optional.
        if (!append(4)) return atEnd;
        return append(readU32(bytes.data() + bytes.size() - 4));
    }

    std::vector<uint8_t> bytes;

private:
    const IStream& stream;
    bool atEnd = false;
};

bool save(const Plugin* record, const OStream* stream)
{
    if (stream == nullptr || stream->write == nullptr) return false;
    try {
        const std::vector<uint8_t>& chunk = instanceOf(record).plugin->getChunk();
        size_t done = 0;
        while (done < chunk.size()) {
            const int64_t written = stream->write(stream, chunk.data() + done, chunk.size() - done);
            if (written <= 0 || static_cast<uint64_t>(written) > chunk.size() - done) return false;
            done += static_cast<size_t>(written);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool load(const Plugin* record, const IStream* stream)
{
    if (stream == nullptr || stream->read == nullptr) return false;
    try {
        Instance& instance = instanceOf(record);
        ChunkReader reader(*stream);
        if (!reader.readChunk() || !instance.plugin->setChunk(reader.bytes.data(), reader.bytes.size())) return false;
        instance.rescanValues();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

const PluginState kState = {save, load};

}  // namespace clap
