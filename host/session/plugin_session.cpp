// SPDX-License-Identifier: MIT
#include "host/session/plugin_session.h"

#include "host/formats/clap/clap_library.h"
#include "host/formats/clap/clap_plugin.h"
#include "host/loading/effect_check.h"
#include "host/formats/vst2/effect_host.h"
#include "host/formats/lv2/lv2_plugin.h"
#include "host/formats/vst2/program_files.h"
#include "host/formats/vst3/vst3_plugin.h"

namespace host {

namespace {

// The library and its one instance, destroyed in that order's reverse.
struct Vst2Plugin {
    Vst2Plugin(const std::string& path, double sampleRate, int32_t blockSize, const TransportSettings& transport)
        : library(path), host(library, sampleRate, blockSize, transport)
    {
    }
    // Must stay declared before host, which is constructed from it: members are initialised in the
    // order of declaration.
    PluginLibrary library;
    EffectHost host;
};

}  // namespace

// The closures hold host by reference and the session returned here does not own it, so the caller
// must keep host alive as long as the session is used.
PluginSession vst2Session(EffectHost& host)
{
    PluginSession session;
    const vst2::AEffect& effect = host.effect();
    session.inputs = effect.numInputs;
    session.outputs = effect.numOutputs;
    session.blockSize = host.blockSize();
    session.parameters = [&host] { return describe(host).parameters; };
    session.start = [&host] { host.start(); };
    session.stop = [&host] { host.stop(); };
    // Left empty when the effect has no processReplacing; renderAligned tests for this and refuses
    // the plug-in before starting it.
    if (effect.processReplacing != nullptr)
        session.process = [&host](float** inputs, float** outputs, int32_t frames) { host.process(inputs, outputs, frames); };
    session.set = [&host](const Parameter& parameter, const std::string& text, OutOfRange outOfRange) {
        return setFromText(host, parameter, text, outOfRange);
    };
    session.setNormalized = [&host](const Parameter& parameter, const std::string& text, OutOfRange outOfRange) {
        return setNormalized(host, parameter, text, outOfRange);
    };
    // Reads initialDelay anew at each call, unlike the pin counts copied above, and checks it
    // before handing it on.
    session.latency = [&host] {
        checkLatency(host.effect().initialDelay, host.pluginPath());
        return host.effect().initialDelay;
    };
    session.loadState = [&host](const std::string& path) { loadStateFile(host, path); };
    session.saveState = [&host](const std::string& path) { return stateFileBytes(host, path); };
    session.applyPreset = [&host](const std::string& preset) { applyPreset(host, preset); };
    return session;
}

// Asks each format in turn whether the name is one of its own; what none of them claims is opened
// as a VST 2.x library.
PluginSession openPlugin(const std::string& plugin, double sampleRate, int32_t blockSize,
                         const TransportSettings& transport)
{
    if (namesVst3Bundle(plugin)) return vst3Session(plugin, sampleRate, blockSize, transport);
    if (namesLv2Plugin(plugin)) return lv2Session(plugin, sampleRate, blockSize, transport);
    if (namesClapPlugin(plugin)) return clapSession(plugin, sampleRate, blockSize, transport);
    auto owner = std::make_shared<Vst2Plugin>(plugin, sampleRate, blockSize, transport);
    PluginSession session = vst2Session(owner->host);
    // The session shares ownership of the library and host, which keeps the references in its
    // closures valid after this function returns. Both live on the heap, so moving the session
    // does not move them.
    session.instance = owner;
    return session;
}

}  // namespace host
