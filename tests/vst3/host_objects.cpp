// SPDX-License-Identifier: MIT
#include "tests/vst3/host_objects.h"

#include <algorithm>
#include <cstring>

#include "vst3/text.h"

namespace vst3_testing {
namespace {

// Gives a plug-in under test a byte stream and a pair of stereo buses held in plain memory.
// MemoryStream's read, write and seek share one position, and both transfers are cut to `piece`,
// so callers have to loop on the count returned. No references are counted, so the owner of each
// object decides how long it lives.
template <typename Self>
tresult answerFor(Self* self, const Iid& own, const TUID iid, void** obj)
{
    if (sameIid(iid, kFUnknownIid) || sameIid(iid, own)) {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

}  // namespace

std::string textOf(const char16* text) { return vst3::utf8Of(text, 128); }

std::u16string utf16Of(const std::string& text)
{
    // Room for 128 units with the terminator, which the string built below relies on to find its
    // end.
    char16 units[128];
    vst3::copyText(units, 128, text);
    return std::u16string(units);
}

tresult MemoryStream::queryInterface(const TUID iid, void** obj) { return answerFor(this, kIBStreamIid, iid, obj); }

tresult MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead)
{
    if (numBytes < 0) return kInvalidArgument;
    // With 10 bytes, position 8 and 4 asked for, 2 are left to read. Past the end this goes
    // negative and is raised to 0 below, so the end shows as a count of 0 with kResultOk.
    int64_t count = std::min<int64_t>(numBytes, static_cast<int64_t>(bytes.size()) - position);
    if (piece > 0) count = std::min<int64_t>(count, piece);
    count = std::max<int64_t>(count, 0);
    if (count > 0) std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
    position += count;
    ++reads;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32_t>(count);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten)
{
    if (numBytes < 0) return kInvalidArgument;
    int64_t count = numBytes;
    if (piece > 0) count = std::min<int64_t>(count, piece);
    // Grows only: writing inside the bytes replaces them, and a gap left by seeking past the end
    // is filled with zeros.
    if (bytes.size() < static_cast<size_t>(position + count)) bytes.resize(static_cast<size_t>(position + count));
    if (count > 0) std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(count));
    position += count;
    if (numBytesWritten != nullptr) *numBytesWritten = static_cast<int32_t>(count);
    return kResultOk;
}

tresult MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result)
{
    const int64_t base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64_t>(bytes.size());
    // A target before the start is refused with the position unchanged; one past the end is
    // allowed.
    if (base + pos < 0) return kInvalidArgument;
    position = base + pos;
    if (result != nullptr) *result = position;
    return kResultOk;
}

tresult MemoryStream::tell(int64_t* pos)
{
    if (pos == nullptr) return kInvalidArgument;
    *pos = position;
    return kResultOk;
}

// The bus structure takes non-const channel pointers, hence the cast on the inputs. The buses
// point into this object's own arrays.
StereoBuses::StereoBuses(const float* inLeft, const float* inRight, float* outLeft, float* outRight)
    : inputs{const_cast<float*>(inLeft), const_cast<float*>(inRight)}, outputs{outLeft, outRight}
{
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;
}

ProcessData StereoBuses::data(int32_t frames, IParameterChanges* changes, ProcessContext* context,
                              IParameterChanges* outputChanges)
{
    // The result points at this object's buses, so it must not outlive it.
    ProcessData made = {};
    made.processMode = kRealtime;
    made.symbolicSampleSize = kSample32;
    made.numSamples = frames;
    made.numInputs = 1;
    made.numOutputs = 1;
    made.inputs = &inBus;
    made.outputs = &outBus;
    made.inputParameterChanges = changes;
    made.outputParameterChanges = outputChanges;
    made.processContext = context;
    return made;
}

}  // namespace vst3_testing
