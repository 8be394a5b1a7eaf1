// SPDX-License-Identifier: MIT
#include <vector>

#include "lv2/instance.h"

namespace lv2 {
namespace {

// Saving may run beside run() on another thread; it only reads the value cells.
LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*)
{
    // An exception must not cross the C interface into the host, so it becomes a status here and
    // in restore().
    try {
        auto& instance = *static_cast<Instance*>(handle);
        // Without a map chunkKey and atomChunk are both 0, which leaves no key to store under.
        if (!instance.mapped) return LV2_STATE_ERR_NO_FEATURE;
        const std::vector<uint8_t>& chunk = instance.plugin->getChunk();
        return store(state, instance.chunkKey, chunk.data(), chunk.size(), instance.atomChunk,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const*)
{
    try {
        auto& instance = *static_cast<Instance*>(handle);
        if (!instance.mapped) return LV2_STATE_ERR_NO_FEATURE;
        size_t size = 0;
        uint32_t type = 0;
        uint32_t flags = 0;
        const void* data = retrieve(state, instance.chunkKey, &size, &type, &flags);
        // A state without the chunk leaves the parameters as they are, since setChunk is not
        // reached.
        if (data == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
        if (type != instance.atomChunk) return LV2_STATE_ERR_BAD_TYPE;
        // Only the type is checked here; setChunk gets the size with the data, and its refusal is
        // reported as an unknown error.
        return instance.plugin->setChunk(data, size) ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

}  // namespace

// The order is that of the LV2 struct's members: save, then restore.
const LV2_State_Interface kStateInterface = {save, restore};

}  // namespace lv2
