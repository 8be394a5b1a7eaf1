// SPDX-License-Identifier: MIT
#include <cstring>
#include <memory>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "framework/plugin.h"
#include "lv2/instance.h"

namespace lv2 {
namespace {

// Connects the LV2 C interface to Instance. A host gets the descriptor from lv2_descriptor and
// calls instantiate, whose result is the handle that the other callbacks cast back to an Instance,
// until cleanup deletes it. Between those calls, activate resumes the plug-in and run processes a
// block on the ports connected so far.
const LV2_URID_Map* findUridMap(const LV2_Feature* const* features)
{
    if (features == nullptr) return nullptr;
    // The feature array has no count; a null pointer ends it.
    for (const LV2_Feature* const* feature = features; *feature != nullptr; ++feature) {
        if (std::strcmp((*feature)->URI, LV2_URID__map) == 0) return static_cast<const LV2_URID_Map*>((*feature)->data);
    }
    return nullptr;
}

Instance& instanceOf(LV2_Handle handle) { return *static_cast<Instance*>(handle); }

// The host knows no exceptions: none leaves a callback.

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features)
{
    try {
        return new Instance(rad::createPlugin(), rate, findUridMap(features));
    } catch (...) {
        // A null handle tells the host that instantiation failed.
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    // Needs no try: connect stores pointers and adjusts counters, which cannot throw.
    instanceOf(handle).connect(port, data);
}

void activate(LV2_Handle handle)
{
    try {
        instanceOf(handle).plugin->resume();
    } catch (...) {
    }
}

void run(LV2_Handle handle, uint32_t frames)
{
    try {
        instanceOf(handle).run(frames);
    } catch (...) {
    }
}

void deactivate(LV2_Handle) {}

// The cast matters: deleting through the void pointer would not run Instance's destructor.
void cleanup(LV2_Handle handle) { delete static_cast<Instance*>(handle); }

const void* extensionData(const char* uri)
{
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptor = {kPluginUri, instantiate, connectPort, activate, run, deactivate, cleanup,
                                    extensionData};

}  // namespace
}  // namespace lv2

// Hosts count the index up from 0 until they get null, so this library offers one plug-in.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &lv2::kDescriptor : nullptr;
}
