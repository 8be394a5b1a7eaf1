// SPDX-License-Identifier: MIT
// The saved state: the chunk that the VST 2.x build saves, byte for byte, so that a
// session or preset moves between the formats. Hosts hand out streams that may hold more
// than the chunk (a preset file around it) and move its bytes in pieces: the chunk's own
// length fields say how much to read, from the stream's current position on.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "vst3/effect.h"

namespace vst3 {
namespace {

// Far beyond any chunk of this plug-in; a stream that claims more is no state of it.
constexpr uint64_t kMaxChunkBytes = 1u << 20;

bool readExactly(IBStream& stream, uint8_t* to, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const auto asked = static_cast<int32_t>(std::min<size_t>(count - done, std::numeric_limits<int32_t>::max()));
        int32_t moved = 0;
        if (stream.read(to + done, asked, &moved) != kResultOk || moved <= 0) return false;
        done += static_cast<size_t>(std::min(moved, asked));
    }
    return true;
}

bool writeExactly(IBStream& stream, const uint8_t* from, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const auto asked = static_cast<int32_t>(std::min<size_t>(count - done, std::numeric_limits<int32_t>::max()));
        int32_t moved = 0;
        if (stream.write(const_cast<uint8_t*>(from + done), asked, &moved) != kResultOk || moved <= 0) return false;
        done += static_cast<size_t>(std::min(moved, asked));
    }
    return true;
}

// False, with nothing applied anywhere, for a stream that holds no whole chunk.
bool readChunk(IBStream* stream, std::vector<uint8_t>& bytes)
{
    if (stream == nullptr) return false;
    for (;;) {
        const uint64_t wanted = rad::chunkLengthNeeded(bytes.data(), bytes.size());
        if (wanted == 0 || wanted > kMaxChunkBytes) return false;
        if (wanted <= bytes.size()) return true;
        const size_t have = bytes.size();
        bytes.resize(static_cast<size_t>(wanted));
        if (!readExactly(*stream, bytes.data() + have, bytes.size() - have)) return false;
    }
}

}  // namespace

tresult Effect::getProcessorState(IBStream* state)
{
    if (state == nullptr) return kInvalidArgument;
    try {
        const std::vector<uint8_t>& chunk = processor->getChunk();
        return writeExactly(*state, chunk.data(), chunk.size()) ? kResultOk : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

// The controller's values follow the processor's: hosts that restore the component alone
// then show what plays.
tresult Effect::setProcessorState(IBStream* state)
{
    try {
        std::vector<uint8_t> chunk;
        if (!readChunk(state, chunk) || !processor->setChunk(chunk.data(), chunk.size())) return kResultFalse;
        controller->setChunk(chunk.data(), chunk.size());
        return kResultOk;
    } catch (...) {
        return kOutOfMemory;
    }
}

tresult Effect::setComponentState(IBStream* state)
{
    try {
        std::vector<uint8_t> chunk;
        return readChunk(state, chunk) && controller->setChunk(chunk.data(), chunk.size()) ? kResultOk : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

// Every value is in the component's chunk: the controller keeps nothing of its own.
tresult Effect::setControllerState(IBStream*) { return kResultOk; }
tresult Effect::getControllerState(IBStream*) { return kResultOk; }

}  // namespace vst3
