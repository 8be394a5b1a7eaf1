// SPDX-License-Identifier: MIT
#include <cstdlib>

#include "framework/plugin.h"
#include "vst2/adapter.h"
#include "vst2/host_link.h"

namespace vst2 {

// Creates a plug-in instance for the host and passes the host's audio and parameter calls on to
// it. VSTPluginMain checks the host, builds the plug-in and a zero-filled Instance, has the record
// filled and the host connected, and returns the record's address. The host then calls through the
// record's function pointers, and the callbacks find the plug-in again through record.object.
// Fields not set here, such as user and the reserved ones, rely on the zero fill.
void fillEffectRecord(AEffect& record, rad::Plugin& plugin)
{
    record.magic = kEffectMagic;
    record.dispatcher = vstDispatcher;
    record.process = nullptr;
    record.setParameter = vstSetParameter;
    record.getParameter = vstGetParameter;
    record.numPrograms = plugin.programs.empty() ? 1 : static_cast<int32_t>(plugin.programs.size());
    record.numParams = plugin.numParameters();
    record.numInputs = plugin.numInputs;
    record.numOutputs = plugin.numOutputs;
    record.flags = effFlagsCanReplacing | effFlagsProgramChunks | (plugin.isInstrument ? effFlagsIsSynth : 0);
    record.initialDelay = plugin.latencySamples;
    record.ioRatio = 1.0f;
    record.object = &plugin;
    record.uniqueID = static_cast<int32_t>(plugin.uniqueId);
    record.version = plugin.version;
    record.processReplacing = vstProcessReplacing;
    record.processDoubleReplacing = nullptr;
}

// The host knows no exceptions: none leaves a callback.

void vstSetParameter(AEffect* effect, int32_t index, float value)
{
    try {
        if (rad::Plugin* plugin = pluginOf(effect)) plugin->setParameterNormalized(index, value);
    } catch (...) {
    }
}

float vstGetParameter(AEffect* effect, int32_t index)
{
    try {
        if (rad::Plugin* plugin = pluginOf(effect)) return plugin->getParameterNormalized(index);
    } catch (...) {
    }
    // Reached with no plug-in, or when the plug-in threw.
    return 0.0f;
}

void vstProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames)
{
    // An empty or negative block ends here, before processBlock sees the count.
    if (sampleFrames < 1) return;
    try {
        if (rad::Plugin* plugin = pluginOf(effect)) plugin->processBlock(inputs, outputs, sampleFrames);
    } catch (...) {
    }
}

}  // namespace vst2

extern "C" vst2::AEffect* VSTPluginMain(vst2::HostCallback audioMaster)
{
    try {
        // A host that reports version 0 is turned away before anything is allocated; a null
        // callback is accepted.
        if (audioMaster != nullptr && audioMaster(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
            return nullptr;
        }
        rad::Plugin* plugin = rad::createPlugin().release();
        auto* instance = static_cast<vst2::Instance*>(std::calloc(1, sizeof(vst2::Instance)));
        if (instance == nullptr) {
            // release() has given up ownership, so this path must delete the plug-in itself.
            delete plugin;
            return nullptr;
        }
        vst2::fillEffectRecord(instance->record, *plugin);
        vst2::connectHost(*instance, *plugin, audioMaster);
        return &instance->record;
    } catch (...) {
        return nullptr;
    }
}
