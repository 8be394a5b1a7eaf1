// SPDX-License-Identifier: MIT
// A host for the VST 3 bundle built with these tests: the bundle's library for this target
// opened as hosts open it (ModuleEntry, then GetPluginFactory), one instance made through
// the factory and asked for its interfaces, and the objects a host hands to the plug-in:
// streams, parameter changes and a process context.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

class ValueQueue final : public IParamValueQueue {
public:
    explicit ValueQueue(ParamID parameter) : id(parameter) {}
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    ParamID getParameterId() override { return id; }
    int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
    tresult getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) override;
    tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) override;

    ParamID id;
    std::vector<std::pair<int32_t, ParamValue>> points;
};

class ParameterChanges final : public IParameterChanges {
public:
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    int32_t getParameterCount() override { return static_cast<int32_t>(queues.size()); }
    IParamValueQueue* getParameterData(int32_t index) override;
    IParamValueQueue* addParameterData(const ParamID& id, int32_t& index) override;

    // A point of the parameter's queue, made on its first point.
    void add(ParamID id, int32_t offset, ParamValue value);

    std::vector<ValueQueue> queues;
};

// The bundle's library for this target, entered on construction and left on destruction.
class Module {
public:
    Module();  // fails the test when the library does not load
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    IPluginFactory2* factory() const { return factory2; }
    void* symbol(const char* name) const;

private:
    void* handle = nullptr;
    IPluginFactory* factoryReference = nullptr;
    IPluginFactory2* factory2 = nullptr;
};

// One instance of the module's class, its interfaces asked for as a host asks.
class Plugin {
public:
    explicit Plugin(const Module& module);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    bool valid() const { return component != nullptr && processor != nullptr && controller != nullptr; }
    // initialize as component and as controller, setupProcessing, buses, setActive and
    // setProcessing, in Ardour's order.
    void start(double sampleRate = 48000.0, int32_t maxBlock = 1024);
    // One block of stereo audio; changes and context may be null.
    tresult process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t frames,
                    IParameterChanges* changes = nullptr, ProcessContext* context = nullptr);
    std::vector<uint8_t> state();
    ParameterInfo info(int32_t index);

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IUnitInfo* units = nullptr;
    IProcessContextRequirements* requirements = nullptr;
};

}  // namespace vst3_testing
