// SPDX-License-Identifier: MIT
#include "host/formats/vst2/vst2_session.h"

#include <memory>

#include "host/formats/vst2/effect_host.h"
#include "host/formats/vst2/program_files.h"
#include "host/formats/vst2/vst2_info.h"
#include "host/formats/vst2/vst2_parameters.h"
#include "host/formats/vst2/effect_check.h"
#include "host/formats/vst2/plugin_library.h"
#include "host/loading/plugin_limits.h"
#include "host/session/own_plugin.h"

namespace host {

namespace {

// The library and its one instance, destroyed in that order's reverse.
struct Vst2Plugin {
    // Members are built in the order of their declaration, whatever this list says. library has to
    // stay declared above host, whose constructor takes it.
    Vst2Plugin(const std::string& path, double sampleRate, int32_t blockSize, const TransportSettings& transport)
        : library(path), host(library, sampleRate, blockSize, transport)
    {
    }
    PluginLibrary library;
    EffectHost host;
};

}  // namespace

// The callbacks hold the host by reference, so it has to outlive the record and its copies.
// Identity, channel counts and block size are read once here; the callbacks ask the host anew on
// each call.
PluginSession vst2Session(EffectHost& host)
{
    PluginSession session;
    const vst2::AEffect& effect = host.effect();
    session.identity = {host.text(vst2::effGetEffectName), effect.uniqueID == kOwnVstId};
    session.inputs = effect.numInputs;
    session.outputs = effect.numOutputs;
    session.blockSize = host.blockSize();
    session.parameters = [&host] { return describe(host).parameters; };
    session.display = [&host](const Parameter& parameter) { return host.text(vst2::effGetParamDisplay, parameter.index); };
    session.start = [&host] { host.start(); };
    session.stop = [&host] { host.stop(); };
    // A plug-in without processReplacing leaves process at its default, so a caller has to test it
    // before use.
    if (effect.processReplacing != nullptr) session.process = BlockProcess::of(host);
    session.set = [&host](const Parameter& parameter, const std::string& text, OutOfRange outOfRange) {
        return setFromText(host, parameter, text, outOfRange);
    };
    session.setNormalized = [&host](const Parameter& parameter, const std::string& text, OutOfRange outOfRange) {
        return setNormalized(host, parameter, text, outOfRange);
    };
    // The delay is read at the time of the call, since a plug-in may change it while it runs, and
    // it is checked before it is handed out.
    session.latency = [&host] {
        checkLatency(host.effect().initialDelay, host.pluginPath(), kVst2FormatName);
        return host.effect().initialDelay;
    };
    session.loadState = [&host](const std::string& path) { return loadStateFile(host, path); };
    session.saveState = [&host](const std::string& path) { return stateFileBytes(host, path); };
    session.applyPreset = [&host](const std::string& preset) { applyPreset(host, preset); };
    session.presets = [&host] { return vst2Presets(host); };
    session.report = [&host](const ReportRequest& request) { return vst2Report(host, request); };
    return session;
}

PluginSession vst2Session(const std::string& path, double sampleRate, int32_t blockSize,
                          const TransportSettings& transport)
{
    // Made on the heap so that the host's address stays the same when the record is moved or
    // copied; the callbacks refer to that address.
    auto owner = std::make_shared<Vst2Plugin>(path, sampleRate, blockSize, transport);
    PluginSession session = vst2Session(owner->host);
    // This share of the ownership keeps library and instance loaded while the record exists.
    // Without it both would be gone on return and the callbacks would refer to a destroyed host.
    session.instance = owner;
    return session;
}

}  // namespace host
