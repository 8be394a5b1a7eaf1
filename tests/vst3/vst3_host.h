// SPDX-License-Identifier: MIT
// A host for the VST 3 bundle built with these tests: the bundle's library for this target
// opened as hosts open it (ModuleEntry, then GetPluginFactory), and one instance made
// through the factory and asked for its interfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/vst3/host_objects.h"
#include "vst3/interface.h"

namespace vst3_testing {

using namespace vst3;

// The bundle's library for this target, entered on construction and left on destruction.
class Module {
public:
    // Fails the test when the library does not load.
    explicit Module(const char* path = HOLLOWTIDE_VST3_LIBRARY);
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
    // One block of stereo audio; changes, context and the list for the plug-in's own
    // changes may be null.
    tresult process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t frames,
                    IParameterChanges* changes = nullptr, ProcessContext* context = nullptr,
                    IParameterChanges* outputChanges = nullptr);
    std::vector<uint8_t> state();
    ParameterInfo info(int32_t index);

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IUnitInfo* units = nullptr;
    IProcessContextRequirements* requirements = nullptr;
};

}  // namespace vst3_testing
