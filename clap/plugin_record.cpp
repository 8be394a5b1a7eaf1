// SPDX-License-Identifier: MIT
// The plug-in record's functions. A call out of its order gets a defined answer (refused,
// or nothing done) rather than an assertion: hosts differ in what they call from where,
// so no call checks its thread. The host knows no exceptions: none leaves a callback.
#include <cmath>
#include <cstring>

#include "clap/instance.h"
#include "framework/editor_loading.h"

namespace clap {
namespace {

bool init(const Plugin* record)
{
    Instance& instance = instanceOf(record);
    if (!instance.initialised) {
        instance.findHostExtensions();
        instance.offersEditor = rad::editorOffered();
    }
    instance.initialised = true;
    return true;
}

void deactivate(const Plugin* record) { instanceOf(record).active = false; }

void destroy(const Plugin* record) { delete &instanceOf(record); }

bool activate(const Plugin* record, double sampleRate, uint32_t, uint32_t maxFrames)
{
    Instance& instance = instanceOf(record);
    if (instance.active || !std::isfinite(sampleRate) || sampleRate <= 0.0 || maxFrames < 1) return false;
    try {
        rad::Plugin& plugin = *instance.plugin;
        plugin.sampleRate.store(sampleRate);
        plugin.maxBlockSize.store(maxFrames > INT32_MAX ? INT32_MAX : static_cast<int32_t>(maxFrames));
        plugin.prepared.store(false);
        plugin.resume();
        instance.transport.forget();
        instance.active = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool startProcessing(const Plugin* record) { return instanceOf(record).active; }

void stopProcessing(const Plugin*) {}

void reset(const Plugin* record)
{
    Instance& instance = instanceOf(record);
    if (instance.active) instance.plugin->resetPending.store(true);
}

ProcessStatus process(const Plugin* record, const Process* block)
{
    Instance& instance = instanceOf(record);
    if (!instance.active || block == nullptr) return kProcessError;
    try {
        return instance.process(*block);
    } catch (...) {
        return kProcessError;
    }
}

// The gui extension only where there is an editor to show: hosts then show their own
// controls.
const void* getExtension(const Plugin* record, const char* id)
{
    if (id == nullptr) return nullptr;
    if (std::strcmp(id, kExtGui) == 0) return instanceOf(record).offersEditor ? &kGui : nullptr;
    const struct {
        const char* id;
        const void* extension;
    } extensions[] = {{kExtAudioPorts, &kAudioPorts},   {kExtParams, &kParams},
                      {kExtState, &kState},             {kExtLatency, &kLatency},
                      {kExtPresetLoad, &kPresetLoad},   {kExtPresetLoadDraft, &kPresetLoad},
                      {kExtTimerSupport, &kTimerSupport}, {kExtPosixFdSupport, &kPosixFdSupport}};
    for (const auto& extension : extensions) {
        if (std::strcmp(id, extension.id) == 0) return extension.extension;
    }
    return nullptr;
}

void onMainThread(const Plugin*) {}

}  // namespace

// Calls no host function: the host is asked for its extensions only in init.
const Plugin* createInstance(const Host* host)
{
    try {
        auto* instance = new Instance(host, &pluginDescriptor());
        instance->record.init = init;
        instance->record.destroy = destroy;
        instance->record.activate = activate;
        instance->record.deactivate = deactivate;
        instance->record.startProcessing = startProcessing;
        instance->record.stopProcessing = stopProcessing;
        instance->record.reset = reset;
        instance->record.process = process;
        instance->record.getExtension = getExtension;
        instance->record.onMainThread = onMainThread;
        return &instance->record;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace clap
