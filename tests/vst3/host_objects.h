// SPDX-License-Identifier: MIT
// The objects a host hands to a VST 3 plug-in: streams that move their bytes in pieces,
// the host's parameter changes, and texts between the host's UTF-16 and UTF-8. Shared by
// the tests and the fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/formats/vst3/vst3_objects.h"
#include "vst3/interface.h"

namespace vst3_testing {

using namespace vst3;

std::string textOf(const char16* text);
std::u16string utf16Of(const std::string& text);

// A stream over bytes of its own; each read or write moves at most `piece` bytes (0: as
// many as asked), as hosts that hand state out in pieces do.
class MemoryStream final : public IBStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> initial, int32_t pieceBytes = 0)
        : bytes(std::move(initial)), piece(pieceBytes)
    {
    }

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    tresult seek(int64_t pos, int32_t mode, int64_t* result) override;
    tresult tell(int64_t* pos) override;

    std::vector<uint8_t> bytes;
    int32_t piece = 0;
    int64_t position = 0;
    int32_t reads = 0;
};

// The parameter changes of a block, as the host hands them to every VST 3 plug-in.
using ValueQueue = host::Vst3ValueQueue;
using ParameterChanges = host::Vst3ParameterChanges;

// One stereo input bus and one stereo output bus over the host's channels, and the
// process data of a 32-bit block through them.
struct StereoBuses {
    StereoBuses(const float* inLeft, const float* inRight, float* outLeft, float* outRight);
    StereoBuses(const StereoBuses&) = delete;
    StereoBuses& operator=(const StereoBuses&) = delete;

    ProcessData data(int32_t frames, IParameterChanges* changes, ProcessContext* context,
                     IParameterChanges* outputChanges = nullptr);

    float* inputs[2];
    float* outputs[2];
    AudioBusBuffers inBus = {};
    AudioBusBuffers outBus = {};
};

}  // namespace vst3_testing
