// SPDX-License-Identifier: MIT
// CLAP plug-ins: an instance made from a ClapLibrary with the host record and the host
// extensions that a command-line host gives (log, params, latency, state, thread-check,
// preset-load), activated for the render's rate and block, fed its transport at each
// block's start and as a transport event, and parameter changes as value events. Main-
// thread calls come from the thread that made it; processing runs on an audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clap/interface.h"
#include "host/formats/clap/audio_thread.h"
#include "host/formats/clap/clap_library.h"
#include "host/formats/clap/clap_presets.h"
#include "host/session/parameters.h"
#include "host/session/plugin_session.h"
#include "host/session/transport.h"

namespace host {

struct ClapParameter {
    clap::Id id = 0;
    uint32_t flags = 0;
    void* cookie = nullptr;  // the plug-in's, given back with each value
    std::string module;
    Parameter parameter;
};

struct ClapPort {
    std::string name;
    uint32_t channels = 0;
    uint32_t flags = 0;
    std::string type;
    bool inPlace = false;
};

class ClapPlugin {
public:
    // Throws LoadError when the plug-in cannot be made, refuses to start or activate, or
    // reports a count no plug-in could have; the instance is then active.
    ClapPlugin(const std::string& path, double sampleRate, int32_t blockSize, const TransportSettings& transport);
    ~ClapPlugin();
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    const clap::PluginDescriptor& descriptor() const { return library.descriptor(); }
    const std::string& path() const { return library.path(); }
    // The channels of the main input and output port (the first of each); none without.
    int32_t audioInputs() const { return ports(true).empty() ? 0 : static_cast<int32_t>(inputPorts[0].channels); }
    int32_t audioOutputs() const { return ports(false).empty() ? 0 : static_cast<int32_t>(outputPorts[0].channels); }
    const std::vector<ClapPort>& ports(bool input) const { return input ? inputPorts : outputPorts; }
    int32_t blockSize() const { return maxBlock; }
    const std::vector<ClapParameter>& parameterList() const { return clapParameters; }
    std::vector<Parameter> parameters() const;
    // The parameter's value now and the plug-in's text for it; NaN and "-" when it gives none.
    double value(const ClapParameter& parameter) const;
    std::string valueText(const ClapParameter& parameter, double value) const;
    // Throws LoadError beyond kMostLatencyFrames; 0 without the latency extension.
    int32_t latency() const;
    bool hasState() const { return state != nullptr; }
    std::vector<ClapPreset> presets() const { return discoverClapPresets(library); }

    void start();
    void stop();
    void process(float** inputs, float** outputs, int32_t frames);
    std::string set(const Parameter& parameter, const std::string& text, OutOfRange outOfRange);
    std::string setNormalized(const Parameter& parameter, const std::string& text, OutOfRange outOfRange);
    // Throws Failure (status 1) when the plug-in keeps no state or refuses these bytes.
    void loadState(const std::vector<char>& bytes, const std::string& path);
    std::vector<char> saveState();
    // A preset by name (any case), or a preset file by path; throws Failure as the others.
    void applyPreset(const std::string& preset);

private:
    template <typename Extension>
    const Extension* extension(const char* id) const;
    void describePorts();
    void describeParameters();
    void activate();
    void deactivate();
    void serveRequests();
    void flushQueued();
    void queueValue(const ClapParameter& parameter, double value);
    const ClapParameter& clapParameterOf(const Parameter& parameter) const;
    void runProcess();
    static const void* hostExtension(const clap::Host* host, const char* id);
    static ClapPlugin& of(const clap::Host* host) { return *static_cast<ClapPlugin*>(host->hostData); }

    ClapLibrary library;
    double rate;
    int32_t maxBlock;
    Transport transport;
    std::thread::id mainThread = std::this_thread::get_id();
    AudioThread audioThread;

    clap::Host hostRecord = {};
    clap::HostLog hostLog = {};
    clap::HostParams hostParams = {};
    clap::HostLatency hostLatency = {};
    clap::HostState hostState = {};
    clap::HostThreadCheck hostThreadCheck = {};
    clap::HostPresetLoad hostPresetLoad = {};
    // Set by the plug-in on any thread, read and cleared on the main thread.
    std::atomic<bool> restartRequested{false};
    std::atomic<bool> callbackRequested{false};
    std::atomic<bool> flushRequested{false};
    // Written by the plug-in's preset-load error on the main thread, read there.
    std::string presetError;

    const clap::Plugin* plugin = nullptr;
    const clap::PluginAudioPorts* audioPorts = nullptr;
    const clap::PluginParams* params = nullptr;
    const clap::PluginState* state = nullptr;
    const clap::PluginLatency* latencyExtension = nullptr;
    const clap::PluginPresetLoad* presetLoad = nullptr;
    bool active = false;
    bool processing = false;

    std::vector<ClapPort> inputPorts, outputPorts;
    std::vector<ClapParameter> clapParameters;

    // What one process call takes: written on the main thread before the audio thread
    // runs it, read there while the main thread waits.
    std::vector<clap::EventParamValue> queued;
    clap::EventTransport position = {};
    bool eventsCarryTransport = true;  // false for a flush, which takes values alone
    clap::InputEvents inputEvents = {};
    clap::OutputEvents outputEvents = {};
    std::vector<std::vector<float>> spareChannels;  // ports beyond the first, and silence
    std::vector<std::vector<float*>> channelPointers;  // by port, inputs then outputs
    std::vector<clap::AudioBuffer> inputBuffers, outputBuffers;
    clap::Process block = {};
    int64_t steadyTime = 0;
};

}  // namespace host
