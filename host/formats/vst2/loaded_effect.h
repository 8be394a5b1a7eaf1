// SPDX-License-Identifier: MIT
// An effect instance made by a VST 2.x library's entry point, closed at the end of its scope.
#pragma once

#include <cstdint>

#include "host/formats/vst2/plugin_library.h"
#include "vst2/interface.h"

namespace host {

// An effect instance made by a library's entry point (null when it made none), closed
// with effClose at the end of the scope.
class LoadedEffect {
public:
    LoadedEffect(PluginLibrary::Entry entry, vst2::HostCallback host);
    ~LoadedEffect();
    LoadedEffect(const LoadedEffect&) = delete;
    LoadedEffect& operator=(const LoadedEffect&) = delete;

    vst2::AEffect* operator->() const { return effect; }
    vst2::AEffect* get() const { return effect; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    // Closes now; the destructor then does nothing.
    void close();
    // Forgets an instance that cannot be closed safely (its record is not a VST 2.x one).
    void abandon() { effect = nullptr; }

private:
    vst2::AEffect* effect = nullptr;
};

}  // namespace host
