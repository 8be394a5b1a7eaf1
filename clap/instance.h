// SPDX-License-Identifier: MIT
// One CLAP plug-in instance: the record handed to the host, the plug-in object, the host's
// extensions found at init, and the transport of the block being processed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "clap/editor.h"
#include "clap/gesture_queue.h"
#include "clap/interface.h"
#include "clap/transport.h"
#include "framework/gain_meter_reading.h"
#include "framework/plugin.h"

namespace clap {

// The plug-in's id for the host; it never changes.
constexpr const char* kPluginId = "org.lorvane.hollowtide";

// A parameter's CLAP id is its index in the parameter table: VST 2.x hosts keep automation
// by that index, so the table's order is already fixed for good, and new parameters only
// ever come after the others. The meters, read-only, come after them all, in the effect's
// order of meters.
inline bool isParamId(const rad::Plugin& plugin, Id id) { return id < static_cast<Id>(plugin.numParameters()); }

struct Instance {
    Instance(const Host* host, const PluginDescriptor* descriptor);

    // Takes the host's extensions; the host may offer none of them.
    void findHostExtensions();
    // Applies the block's events at their frames, processing the audio between them.
    ProcessStatus process(const Process& block);
    // Applies one event from the host, a parameter value or a transport, if it is one.
    void apply(const EventHeader& event);
    // Tells the host that parameter values changed other than through its events.
    void rescanValues() const;
    // The meter behind an id, or -1.
    int32_t meterIndexOf(Id id) const;

    // Written on the main thread by create and init, then read by every thread.
    Plugin record = {};
    const Host* host;
    std::unique_ptr<rad::Plugin> plugin;
    const HostParams* hostParams = nullptr;
    const HostPresetLoad* hostPresetLoad = nullptr;
    const HostTimerSupport* hostTimerSupport = nullptr;
    const HostPosixFdSupport* hostPosixFdSupport = nullptr;
    // Written on the main thread by init, activate and deactivate; read there and by the
    // audio thread's calls, which hosts never make beside those.
    bool initialised = false;
    bool active = false;
    // Written by init on the main thread, read by the callers of get_extension (any thread,
    // after init): whether the editor's object lies beside the library.
    bool offersEditor = false;
    // The audio thread, and the main thread while not active: the span buffers and the
    // transport of the block in process.
    std::vector<float*> spanInputs;
    std::vector<float*> spanOutputs;
    Transport transport;
    // The meters as read-only parameters, fixed in the constructor.
    std::vector<rad::ParamInfo> meterParameters;
    // Written by the audio thread at the end of a block, read by the main thread: the
    // meters' latest readings in dB.
    std::unique_ptr<std::atomic<float>[]> meterDecibels;
    // The editor's edits, from the main thread to the next process or flush.
    GestureQueue gestures;
    // The main thread's; closed before the plug-in object goes.
    Editor editor{*this};

private:
    void processSpan(const Process& block, uint32_t start, uint32_t count);
    void reportMeters(const Process& block);

    // The audio thread's: the meters' readings of the effect, and the readings last sent
    // to the host.
    std::vector<rad::GainMeterReading> meterReadings;
    std::vector<float> meterDecibelsSent;
};

Instance& instanceOf(const Plugin* plugin);
// A new instance's record, or null; for the factory.
const Plugin* createInstance(const Host* host);

// The extensions that the plug-in offers, each in its own file.
extern const PluginAudioPorts kAudioPorts;
extern const PluginParams kParams;
extern const PluginState kState;
extern const PluginLatency kLatency;
extern const PluginPresetLoad kPresetLoad;
extern const PluginGui kGui;
extern const PluginTimerSupport kTimerSupport;
extern const PluginPosixFdSupport kPosixFdSupport;

// The factories that the entry hands out.
extern const PluginFactory kPluginFactory;
extern const PresetDiscoveryFactory kPresetDiscoveryFactory;
// The descriptor of the one plug-in, filled when the library is first initialised.
const PluginDescriptor& pluginDescriptor();

}  // namespace clap
