// The built plug-in library, loaded with dlopen as a host loads it.
#pragma once

#include "vst2/interface.h"

namespace testing_support {

class PluginLibrary {
public:
    PluginLibrary();  // loads HOLLOWTIDE_LIBRARY; fails the test when it cannot
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    using Entry = vst2::AEffect* (*)(vst2::HostCallback);
    Entry entry = nullptr;

private:
    void* handle = nullptr;
};

// An effect instance from the library, closed with effClose at the end of the scope.
class LoadedEffect {
public:
    LoadedEffect(const PluginLibrary& library, vst2::HostCallback host);
    ~LoadedEffect();
    LoadedEffect(const LoadedEffect&) = delete;
    LoadedEffect& operator=(const LoadedEffect&) = delete;

    vst2::AEffect* operator->() const { return effect; }
    vst2::AEffect* get() const { return effect; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const;
    // Closes now; the destructor then does nothing.
    void close();

private:
    vst2::AEffect* effect = nullptr;
};

}  // namespace testing_support
