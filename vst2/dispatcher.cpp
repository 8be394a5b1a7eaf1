// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vst2/adapter.h"
#include "vst2/copy_text.h"
#include "vst2/dispatcher_identity.h"
#include "vst2/host_link.h"

namespace vst2 {
namespace {

// Hosts hand 32-byte buffers for parameter texts, not the published 8 characters.
constexpr size_t kParamTextChars = 31;
// Stands in for an empty program list, which the effect record still announces to the host as one
// program.
constexpr const char* kImplicitProgramName = "Default";

// Does no range check: callers test isParameterIndex first, since a negative index would become a
// huge size_t.
const rad::ParamInfo& paramAt(const rad::Plugin& plugin, int32_t index)
{
    return plugin.params[static_cast<size_t>(index)];
}

// Writes the name of the current program. A currentProgram outside a non-empty list gives an empty
// text, so the buffer still ends up terminated.
intptr_t getProgramName(const rad::Plugin& plugin, void* ptr)
{
    const char* source = "";
    if (plugin.programs.empty()) {
        source = kImplicitProgramName;
    } else if (plugin.isProgramIndex(plugin.currentProgram)) {
        source = plugin.programs[static_cast<size_t>(plugin.currentProgram)].name.c_str();
    }
    if (ptr != nullptr) copyText(static_cast<char*>(ptr), source, kVstMaxProgNameLen);
    return 0;
}

// Here the return value says whether the index names a program, even when ptr is null. A refused
// index leaves the buffer as it was.
intptr_t getProgramNameIndexed(const rad::Plugin& plugin, int32_t index, void* ptr)
{
    const char* source = nullptr;
    if (plugin.programs.empty()) {
        // Index 0 is the one implicit program; index 1 is already out of range.
        if (index != 0) return 0;
        source = kImplicitProgramName;
    } else {
        if (!plugin.isProgramIndex(index)) return 0;
        source = plugin.programs[static_cast<size_t>(index)].name.c_str();
    }
    if (ptr != nullptr) copyText(static_cast<char*>(ptr), source, kVstMaxProgNameLen);
    return 1;
}

// Serves both effGetParamName and effGetParamLabel, with name choosing between the parameter's
// name and its unit. The 0 returned carries no result; the text does.
intptr_t getParamText(const rad::Plugin& plugin, int32_t index, void* ptr, bool name)
{
    if (!plugin.isParameterIndex(index) || ptr == nullptr) return 0;
    const rad::ParamInfo& info = paramAt(plugin, index);
    copyText(static_cast<char*>(ptr), (name ? info.name : info.unit).c_str(), kParamTextChars);
    return 0;
}

intptr_t getParamDisplay(rad::Plugin& plugin, int32_t index, void* ptr)
{
    if (!plugin.isParameterIndex(index)) return 0;
    const std::string text = plugin.parameterDisplayText(index);
    if (ptr != nullptr) copyText(static_cast<char*>(ptr), text.c_str(), kParamTextChars);
    return 0;
}

// Returns 1 once the record is filled, and 0 with the record untouched for a bad index or a null
// ptr.
intptr_t getParameterProperties(const rad::Plugin& plugin, int32_t index, void* ptr)
{
    if (!plugin.isParameterIndex(index) || ptr == nullptr) return 0;
    const rad::ParamInfo& info = paramAt(plugin, index);
    auto& properties = *static_cast<VstParameterProperties*>(ptr);
    // A Float parameter sets nothing in the switch below, so this clearing is what gives it flags
    // of 0 and steps of 0.
    std::memset(&properties, 0, sizeof properties);
    copyText(properties.label, info.name.c_str(), sizeof properties.label - 1);
    // The 8-byte field keeps seven characters: "Resonance" arrives as "Resonan".
    copyText(properties.shortLabel, info.name.c_str(), sizeof properties.shortLabel - 1);
    switch (info.kind) {
    case rad::ParamKind::Bool:
        properties.flags = kVstParameterIsSwitch;
        break;
    case rad::ParamKind::Int:
    case rad::ParamKind::Choice: {
        // One whole number as a step of the normalized value. Hosts read integer limits as
        // the raw range of what they send to setParameter, which would reach only the
        // two ends of the range.
        const float range = info.max - info.min;
        // A range of 0 to 4 gives 0.25. An empty or reversed range gives 1 instead of a division
        // by zero or a negative step.
        const float step = range > 0.0f ? 1.0f / range : 1.0f;
        properties.flags = kVstParameterUsesFloatStep;
        properties.stepFloat = step;
        properties.smallStepFloat = step;
        properties.largeStepFloat = step;
        break;
    }
    case rad::ParamKind::Float:
        break;
    }
    return 1;
}

// Gives the host the address of the chunk's bytes, not a copy, so the vector behind the reference
// must outlive this call.
intptr_t getChunk(rad::Plugin& plugin, void* ptr)
{
    if (ptr == nullptr) return 0;
    const std::vector<uint8_t>& chunk = plugin.getChunk();
    *static_cast<const void**>(ptr) = chunk.data();
    return static_cast<intptr_t>(chunk.size());
}

intptr_t setChunk(rad::Plugin& plugin, intptr_t value, const void* ptr)
{
    // A negative count is no size; as size_t it would claim most of the address space.
    if (value < 0) return 0;
    return plugin.setChunk(ptr, static_cast<size_t>(value)) ? 1 : 0;
}

intptr_t dispatch(AEffect* effect, rad::Plugin& plugin, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                  float opt)
{
    switch (opcode) {
    case effClose:
        // Deletes the plug-in while the instance its host hooks point to still exists, then frees
        // the instance: the record is its first member, so both share one address.
        delete &plugin;
        std::free(effect);
        return 0;
    case effSetProgram:
        plugin.setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram:
        return plugin.currentProgram;
    case effGetProgramName:
        return getProgramName(plugin, ptr);
    case effGetParamLabel:
        return getParamText(plugin, index, ptr, false);
    case effGetParamDisplay:
        return getParamDisplay(plugin, index, ptr);
    case effGetParamName:
        return getParamText(plugin, index, ptr, true);
    case effSetSampleRate:
        // Stored before prepared is cleared, so a thread that sees the flag cleared here also
        // finds the new rate.
        plugin.sampleRate.store(static_cast<double>(opt));
        plugin.prepared.store(false);
        return 0;
    case effSetBlockSize:
        plugin.maxBlockSize.store(static_cast<int32_t>(value));
        plugin.prepared.store(false);
        return 0;
    case effMainsChanged:
        if (value != 0) plugin.resume();
        return 0;
    case effGetChunk:
        return getChunk(plugin, ptr);
    case effSetChunk:
        return setChunk(plugin, value, ptr);
    case effProcessEvents:
        queueMidiEvents(plugin, static_cast<const VstEvents*>(ptr));
        return 1;
    case effCanBeAutomated:
        // The index test must stay first, as paramAt relies on it.
        return plugin.isParameterIndex(index) && paramAt(plugin, index).automatable ? 1 : 0;
    case effString2Parameter:
        return plugin.setParameterFromText(index, static_cast<const char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        return getProgramNameIndexed(plugin, index, ptr);
    case effGetParameterProperties:
        return getParameterProperties(plugin, index, ptr);
    default:
        return dispatchIdentity(plugin, opcode, index, value, ptr);
    }
}

}  // namespace

// The host knows no exceptions: none leaves the dispatcher.
intptr_t vstDispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    try {
        rad::Plugin* plugin = pluginOf(effect);
        // effOpen is 0 and lies below effClose, so it is answered here with 0 like an unknown
        // opcode.
        if (plugin == nullptr || opcode < effClose || opcode > effGetNumMidiOutputChannels) return 0;
        return dispatch(effect, *plugin, opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

}  // namespace vst2
