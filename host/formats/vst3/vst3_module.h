// SPDX-License-Identifier: MIT
// A VST 3 bundle as Linux hosts open it: the folder NAME.vst3 holds
// Contents/<architecture>-linux/NAME.so for each processor it is built for (x86_64,
// aarch64, armv7l); the library is opened, entered with ModuleEntry and asked for its
// factory, and left with ModuleExit before it is closed.
#pragma once

#include <string>

#include "vst3/interface.h"

namespace host {

// True when --plugin names a VST 3 bundle: a folder whose name ends in .vst3.
bool namesVst3Bundle(const std::string& plugin);

// The folder of this host's processor in a bundle, e.g. "Contents/aarch64-linux".
const char* vst3ArchitectureFolder();

// The bundle's library for this processor; throws LoadError when the bundle has none.
std::string vst3LibraryOf(const std::string& bundle);

class Vst3Module {
public:
    // Throws LoadError when the bundle has no library for this processor, the library does
    // not load or lacks an entry point, ModuleEntry refuses, or there is no factory.
    explicit Vst3Module(const std::string& bundle);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    const std::string& bundle() const { return bundlePath; }
    vst3::IPluginFactory& factory() const { return *pluginFactory; }
    // The factory's second version, for class details; null when it has none.
    vst3::IPluginFactory2* factory2() const { return pluginFactory2; }

private:
    void close();

    std::string bundlePath;
    void* handle = nullptr;
    bool entered = false;
    vst3::IPluginFactory* pluginFactory = nullptr;
    vst3::IPluginFactory2* pluginFactory2 = nullptr;
};

}  // namespace host
