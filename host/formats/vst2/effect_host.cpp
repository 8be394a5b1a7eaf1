// SPDX-License-Identifier: MIT
#include "host/formats/vst2/effect_host.h"

#include <cstring>

#include "effect/version.h"
#include "host/formats/vst2/time_info.h"
#include "host/formats/vst2/effect_check.h"
#include "host/loading/load_error.h"
#include "host/loading/plugin_text.h"

namespace host {

namespace {

// Host requests beyond the ones the records declare, with their published numbers.
enum MoreHostOpcodes : int32_t {
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
};

constexpr int32_t kToolRequest = vst2::fourCharCode("MPcs");
constexpr intptr_t kToolDescriptor = 1;
// Far beyond any parameter table's description.
constexpr intptr_t kLongestDescriptor = 16 << 20;

// The instances alive, each with its host, so that a callback reaches the host of the
// effect that calls. Written and read on the one thread that drives the plug-ins.
struct Driven {
    const vst2::AEffect* effect;
    EffectHost* host;
};
constexpr size_t kMostInstances = 64;
Driven driven[kMostInstances] = {};
size_t drivenCount = 0;
// The entry found last: a host drives one instance for many calls in a row.
size_t lastFound = 0;
// The instance being made: set before VSTPluginMain runs, since the plug-in may call back
// before the host has its record.
EffectHost* constructing = nullptr;

void copyOut(void* ptr, const char* text, size_t room)
{
    if (ptr == nullptr) return;
    std::strncpy(static_cast<char*>(ptr), text, room - 1);
    static_cast<char*>(ptr)[room - 1] = '\0';
}

EffectHost* hostOf(const vst2::AEffect* effect)
{
    if (lastFound < drivenCount && driven[lastFound].effect == effect) return driven[lastFound].host;
    for (size_t k = 0; k < drivenCount; ++k) {
        if (driven[k].effect == effect) {
            lastFound = k;
            return driven[k].host;
        }
    }
    // A plug-in that calls without its record (or with another pointer) while it is being
    // made, or while it is the only one, means that one.
    if (constructing != nullptr || drivenCount != 1) return constructing;
    return driven[0].host;
}

// The callback for the instance that host is about to make.
vst2::HostCallback beginConstruction(EffectHost* host, vst2::HostCallback callback)
{
    if (drivenCount == kMostInstances)
        throw LoadError("more than " + std::to_string(kMostInstances) + " VST 2.x instances at once");
    constructing = host;
    return callback;
}

void forget(const EffectHost* host)
{
    for (size_t k = 0; k < drivenCount; ++k) {
        if (driven[k].host == host) {
            driven[k] = driven[--drivenCount];
            break;
        }
    }
    if (constructing == host) constructing = nullptr;
}

}  // namespace

intptr_t EffectHost::callback(vst2::AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
    EffectHost* host = hostOf(effect);
    switch (opcode) {
    case vst2::audioMasterVersion: return 2400;
    case vst2::audioMasterGetTime:
        if (host == nullptr) return 0;
        fillTimeInfo(host->time, host->transport.now());
        return reinterpret_cast<intptr_t>(&host->time);
    case audioMasterGetSampleRate: return host != nullptr ? static_cast<intptr_t>(host->sampleRate) : 0;
    case audioMasterGetBlockSize: return host != nullptr ? host->maxBlock : 0;
    case audioMasterGetVendorString: copyOut(ptr, "Lorvane", 64); return 1;
    case audioMasterGetProductString: copyOut(ptr, "hollowtide-host", 64); return 1;
    case audioMasterGetVendorVersion: return hollowtide::kVstVersion;
    case audioMasterCanDo:
        return ptr != nullptr && std::strcmp(static_cast<const char*>(ptr), "sendVstTimeInfo") == 0 ? 1 : 0;
    default: return 0;
    }
}

EffectHost::EffectHost(const PluginLibrary& library, double rate, int32_t blockSize,
                       const TransportSettings& settings)
    : libraryPath(library.path()), sampleRate(rate), maxBlock(blockSize), transport(rate, settings),
      instance(library.entry(), beginConstruction(this, &EffectHost::callback))
{
    try {
        if (instance.get() == nullptr)
            throw LoadError(library.path() + " is not a VST 2.x plug-in: VSTPluginMain made no effect");
        checkEffectRecord(*instance.get(), library.path());
        driven[drivenCount++] = {instance.get(), this};
        constructing = nullptr;
        dispatch(vst2::effOpen);
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
        dispatch(vst2::effSetBlockSize, 0, maxBlock);
    } catch (...) {
        instance.close();
        forget(this);
        throw;
    }
}

EffectHost::~EffectHost()
{
    stop();
    instance.close();
    forget(this);
}

void EffectHost::start()
{
    if (running) return;
    dispatch(vst2::effMainsChanged, 0, 1);
    dispatch(vst2::effStartProcess);
    running = true;
}

void EffectHost::stop()
{
    if (!running) return;
    dispatch(vst2::effStopProcess);
    dispatch(vst2::effMainsChanged, 0, 0);
    running = false;
}

std::optional<std::string> EffectHost::descriptorJson() const
{
    // The pointer variable sits in room of ours: a plug-in that reads the request as
    // something else of its own and writes a text there writes nothing that matters.
    const char** answer = static_cast<const char**>(guardedBuffer());
    const intptr_t length = dispatch(vst2::effVendorSpecific, kToolRequest, kToolDescriptor, answer);
    const char* json = *answer;
    if (length <= 0 || length > kLongestDescriptor || json == nullptr) return std::nullopt;
    return std::string(json, static_cast<size_t>(length));
}

std::vector<char> EffectHost::state(int32_t index) const
{
    void* data = nullptr;
    const intptr_t size = dispatch(vst2::effGetChunk, index, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

bool EffectHost::loadState(const std::vector<char>& bytes, int32_t index) const
{
    std::vector<char> copy = bytes;
    return dispatch(vst2::effSetChunk, index, static_cast<intptr_t>(copy.size()), copy.data()) != 0;
}

std::string EffectHost::text(int32_t opcode, int32_t index) const
{
    size_t longest = kParameterTextLength;
    switch (opcode) {
    case vst2::effGetEffectName: longest = vst2::kVstMaxEffectNameLen; break;
    case vst2::effGetVendorString: longest = vst2::kVstMaxVendorStrLen; break;
    case vst2::effGetProductString: longest = vst2::kVstMaxProductStrLen; break;
    case vst2::effGetProgramName:
    case vst2::effGetProgramNameIndexed: longest = vst2::kVstMaxProgNameLen; break;
    default: break;
    }
    return askText([&](void* buffer) { dispatch(opcode, index, 0, buffer); }, longest);
}

}  // namespace host
