// SPDX-License-Identifier: MIT
// Opens a VST 2.x plug-in library the way a host does and makes effect instances from it.
// The host and the tests share this one loader.
#pragma once

#include <stdexcept>
#include <string>

#include "vst2/interface.h"

namespace host {

// A library that cannot be used as a plug-in; what() is one line for the user.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PluginLibrary {
public:
    using Entry = vst2::AEffect* (*)(vst2::HostCallback);

    // Checks that the file is a shared library for this processor, opens it and finds
    // VSTPluginMain; throws Failure when the file cannot be read, LoadError otherwise.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    Entry entry() const { return entryPoint; }
    const std::string& path() const { return libraryPath; }

private:
    std::string libraryPath;
    void* handle = nullptr;
    Entry entryPoint = nullptr;
};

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

// Reads a library's ELF header itself, so that a library for another processor or a file
// that is no library gets a clear message rather than the dynamic loader's: throws
// Failure when the file cannot be read, else LoadError saying e.g. PATH + " " + isNot +
// ": not a shared library", or naming the processor it is for.
void checkLibraryFile(const std::string& path, const std::string& isNot);

// The name of the processor an ELF machine number stands for, e.g. "AArch64".
std::string machineName(unsigned machine);

}  // namespace host
