// SPDX-License-Identifier: MIT
// A VST 3 plug-in as hollowtide-host drives it: the bundle's first audio module class made
// through its factory, with its edit controller (the same object, or the class that the
// component names), one main audio bus each way, the transport as the process context,
// parameter changes in each block's queues, presets from the program-change parameter and
// state as the component's and the controller's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/formats/vst3/vst3_module.h"
#include "host/formats/vst3/vst3_objects.h"
#include "host/session/parameters.h"
#include "host/session/plugin_session.h"
#include "host/session/transport.h"
#include "vst3/interface.h"

namespace host {

// What the controller tells of a parameter beyond the host's Parameter record.
struct Vst3ParameterDetails {
    vst3::ParamID id = 0;
    int32_t stepCount = 0;
    int32_t flags = 0;
    vst3::UnitID unitId = 0;
    double defaultNormalized = 0.0;
    std::string shortTitle;
};

struct Vst3ClassIdentity {
    vst3::Iid classId = {};
    std::string name;
    std::string category;
    std::string subCategories;  // empty without IPluginFactory2
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    std::string url;
    std::string email;
    bool separateController = false;
};

class Vst3Plugin {
public:
    // Throws LoadError when the bundle has no usable audio module class for this processor
    // or the instance refuses to be set up at that rate and block size; the instance is then
    // active and processing.
    Vst3Plugin(const std::string& bundle, double sampleRate, int32_t blockSize, const TransportSettings& transport);
    ~Vst3Plugin();
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    const std::string& bundle() const { return module.bundle(); }
    const Vst3ClassIdentity& identity() const { return classIdentity; }
    // True for HOLLOW TIDE's own class.
    bool isOwnClass() const;
    int32_t audioInputs() const { return inputChannels; }
    int32_t audioOutputs() const { return outputChannels; }
    int32_t blockSize() const { return maxBlock; }
    const std::vector<Parameter>& parameters() const { return hostParameters; }
    const std::vector<Vst3ParameterDetails>& details() const { return parameterDetails; }
    // The controller's text for a normalized value of the parameter, with its unit.
    std::string display(size_t parameter, double normalized) const;
    double normalized(size_t parameter) const;
    // Throws LoadError beyond kMostLatencyFrames.
    int32_t latency() const;
    uint32_t tail() const { return processor->getTailSamples(); }
    bool takesTransport() const { return requirements != 0; }
    // The program-change parameter's programs, in their order.
    std::vector<std::string> presets() const;

    void start();
    void stop();
    void process(float** inputs, float** outputs, int32_t frames);
    std::string set(const Parameter& parameter, const std::string& text, OutOfRange outOfRange);
    std::string setNormalized(const Parameter& parameter, const std::string& text, OutOfRange outOfRange);
    void loadState(const std::string& path);
    // The state as a file of that name holds it: HOLLOW TIDE's as a program file for a name
    // ending in .fxp, else the component's and the controller's (vst3_state_file.h).
    std::vector<char> saveState(const std::string& path);
    void applyPreset(const std::string& preset);
    // The frame of the next block at which the changes set from now on apply.
    void changesAt(int32_t frame) { changeFrame = frame; }

private:
    void makeInstance();
    void setUpBuses();
    void describeParameters();
    int64_t programParameter() const;
    // The value goes to the controller now and to the processor with the next block.
    void change(size_t parameter, double normalized);
    void restoreComponent(const std::vector<uint8_t>& component, const std::vector<uint8_t>& controllerState,
                          const std::string& what);
    std::vector<char> ownProgramFile(const std::vector<uint8_t>& chunk, const std::string& path) const;
    void release();

    Vst3Module module;
    Vst3HostApplication application;
    Vst3ParameterChanges pending;
    Vst3ComponentHandler handler{pending};
    Vst3ClassIdentity classIdentity;
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IUnitInfo* units = nullptr;
    bool componentInitialized = false;
    bool controllerInitialized = false;
    bool active = false;
    bool processing = false;
    uint32_t requirements = 0;

    double rate;
    int32_t maxBlock;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    std::vector<vst3::AudioBusBuffers> buses[2];  // by direction, every audio bus, the first one's channels the host's
    std::vector<Parameter> hostParameters;
    std::vector<Vst3ParameterDetails> parameterDetails;

    Transport transport;
    int64_t framesProcessed = 0;
    Vst3ParameterChanges produced;
    int32_t changeFrame = 0;
};

}  // namespace host
