// SPDX-License-Identifier: MIT
#include "host/formats/vst3/vst3_objects.h"

#include <algorithm>
#include <cstring>

#include "vst3/text.h"

namespace host {

using namespace vst3;

namespace {

// Carries out the host's side of the calls a plug-in makes on the objects it was given. answerFor
// is the shared queryInterface: it hands out the object itself for FUnknown or the one interface
// its class names, and nulls the result otherwise. Parameter edits pass from performEdit through
// Vst3ParameterChanges::add into a Vst3ValueQueue, where they are read by index. The byte stream
// keeps one cursor that read, write and seek move, so what was written must be rewound before it
// is read.
template <typename Self>
tresult answerFor(Self* self, const Iid& own, const TUID iid, void** obj)
{
    if (obj == nullptr) return kInvalidArgument;
    if (sameIid(iid, kFUnknownIid) || sameIid(iid, own)) {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

}  // namespace

tresult Vst3HostApplication::queryInterface(const TUID iid, void** obj)
{
    return answerFor(this, kIHostApplicationIid, iid, obj);
}

tresult Vst3HostApplication::getName(String128 name)
{
    if (name == nullptr) return kInvalidArgument;
    copyText(name, 128, "hollowtide-host");
    return kResultOk;
}

tresult Vst3HostApplication::createInstance(TUID, TUID, void** obj)
{
    if (obj != nullptr) *obj = nullptr;
    return kNotImplemented;
}

tresult Vst3ComponentHandler::queryInterface(const TUID iid, void** obj)
{
    return answerFor(this, kIComponentHandlerIid, iid, obj);
}

tresult Vst3ComponentHandler::performEdit(ParamID id, ParamValue valueNormalized)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(valueNormalized >= 0.0 && valueNormalized <= 1.0)) return kInvalidArgument;
    changes.add(id, 0, valueNormalized);
    return kResultOk;
}

tresult Vst3ByteStream::queryInterface(const TUID iid, void** obj) { return answerFor(this, kIBStreamIid, iid, obj); }

tresult Vst3ByteStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead)
{
    if (numBytes < 0 || (numBytes > 0 && buffer == nullptr)) return kInvalidArgument;
    // With 10 bytes and the cursor at 8, a request for 4 gives 2. A cursor past the end makes the
    // difference negative, which becomes 0: the end is told by the count, not by an error.
    const int64_t count = std::clamp<int64_t>(static_cast<int64_t>(bytes.size()) - position, 0, numBytes);
    if (count > 0) std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
    position += count;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32_t>(count);
    return kResultOk;
}

tresult Vst3ByteStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten)
{
    if (numBytes < 0 || (numBytes > 0 && buffer == nullptr)) return kInvalidArgument;
    // Writing starts at the cursor and replaces what is there: with 10 bytes, the cursor at 8 and
    // 4 to write, end is 12, so two bytes are replaced and two added.
    const size_t end = static_cast<size_t>(position) + static_cast<size_t>(numBytes);
    if (bytes.size() < end) bytes.resize(end);
    if (numBytes > 0) std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(numBytes));
    position += numBytes;
    if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
    return kResultOk;
}

tresult Vst3ByteStream::seek(int64_t pos, int32_t mode, int64_t* result)
{
    // An unknown mode gives -1 and is refused below. With 10 bytes, -4 from the end puts the
    // cursor at 6, while -11 would lie before the start and is refused.
    const int64_t base = mode == kIBSeekSet   ? 0
                         : mode == kIBSeekCur ? position
                         : mode == kIBSeekEnd ? static_cast<int64_t>(bytes.size())
                                              : -1;
    // Past the end is allowed, as in a file; a later write fills the gap with zeros.
    if (base < 0 || pos < -base || pos > (int64_t{1} << 40)) return kInvalidArgument;
    position = base + pos;
    if (result != nullptr) *result = position;
    return kResultOk;
}

tresult Vst3ByteStream::tell(int64_t* pos)
{
    if (pos == nullptr) return kInvalidArgument;
    *pos = position;
    return kResultOk;
}

tresult Vst3ValueQueue::queryInterface(const TUID iid, void** obj)
{
    return answerFor(this, kIParamValueQueueIid, iid, obj);
}

tresult Vst3ValueQueue::getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    sampleOffset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult Vst3ValueQueue::addPoint(int32_t sampleOffset, ParamValue value, int32_t& index)
{
    points.emplace_back(sampleOffset, value);
    index = getPointCount() - 1;
    return kResultOk;
}

tresult Vst3ParameterChanges::queryInterface(const TUID iid, void** obj)
{
    return answerFor(this, kIParameterChangesIid, iid, obj);
}

IParamValueQueue* Vst3ParameterChanges::getParameterData(int32_t index)
{
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return &queues[static_cast<size_t>(index)];
}

IParamValueQueue* Vst3ParameterChanges::addParameterData(const ParamID& id, int32_t& index)
{
    // A known parameter gets its queue back, so its further points join the earlier ones and no id
    // has two queues.
    for (size_t i = 0; i < queues.size(); ++i) {
        if (queues[i].id == id) {
            index = static_cast<int32_t>(i);
            return &queues[i];
        }
    }
    queues.emplace_back(id);
    index = getParameterCount() - 1;
    return &queues.back();
}

void Vst3ParameterChanges::add(ParamID id, int32_t offset, ParamValue value)
{
    // index takes the queue's place first and then the point's; neither is needed here.
    int32_t index = 0;
    addParameterData(id, index)->addPoint(offset, value, index);
}

}  // namespace host
