// SPDX-License-Identifier: MIT
// The objects hollowtide-host hands to a VST 3 plug-in: itself as the host application,
// the component handler, a stream over bytes and the lists of parameter changes that a
// block carries. Each answers queryInterface for its own interface and FUnknown; the host
// owns them, so addRef and release count nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vst3/interface.h"

namespace host {

class Vst3HostApplication final : public vst3::IHostApplication {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::tresult getName(vst3::String128 name) override;
    // The host makes no objects for the plug-in (no messages: it connects no components).
    vst3::tresult createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;
};

class Vst3ParameterChanges;

// The controller's own edits (a program change that it applies to the other parameters)
// go to the processor with the next block, as hosts carry them; a restart request changes
// nothing that the host has not asked for again by its next use.
class Vst3ComponentHandler final : public vst3::IComponentHandler {
public:
    explicit Vst3ComponentHandler(Vst3ParameterChanges& nextBlock) : changes(nextBlock) {}
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::tresult beginEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::tresult endEdit(vst3::ParamID) override { return vst3::kResultOk; }
    vst3::tresult restartComponent(int32_t) override { return vst3::kResultOk; }

private:
    Vst3ParameterChanges& changes;
};

// Bytes read from their start or written at the end, one cursor for both.
class Vst3ByteStream final : public vst3::IBStream {
public:
    Vst3ByteStream() = default;
    explicit Vst3ByteStream(std::vector<uint8_t> initial) : bytes(std::move(initial)) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    vst3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    vst3::tresult seek(int64_t pos, int32_t mode, int64_t* result) override;
    vst3::tresult tell(int64_t* pos) override;

    std::vector<uint8_t> bytes;
    int64_t position = 0;
};

class Vst3ValueQueue final : public vst3::IParamValueQueue {
public:
    explicit Vst3ValueQueue(vst3::ParamID parameter) : id(parameter) {}
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    vst3::ParamID getParameterId() override { return id; }
    int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
    vst3::tresult getPoint(int32_t index, int32_t& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult addPoint(int32_t sampleOffset, vst3::ParamValue value, int32_t& index) override;

    vst3::ParamID id;
    std::vector<std::pair<int32_t, vst3::ParamValue>> points;
};

// The changes of one block, one queue per parameter in the order of their first point.
class Vst3ParameterChanges final : public vst3::IParameterChanges {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getParameterCount() override { return static_cast<int32_t>(queues.size()); }
    vst3::IParamValueQueue* getParameterData(int32_t index) override;
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, int32_t& index) override;

    // A point of the parameter's queue, made on its first point.
    void add(vst3::ParamID id, int32_t offset, vst3::ParamValue value);

    std::vector<Vst3ValueQueue> queues;
};

}  // namespace host
