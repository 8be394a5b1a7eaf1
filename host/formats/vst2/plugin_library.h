// SPDX-License-Identifier: MIT
// Opens a VST 2.x plug-in library the way a host does and finds its entry point.
// The host and the tests share this one loader.
#pragma once

#include <string>

#include "host/loading/shared_library.h"
#include "vst2/interface.h"

namespace host {

class PluginLibrary {
public:
    using Entry = vst2::AEffect* (*)(vst2::HostCallback);

    // Checks that the file is a shared library for this processor, opens it and finds
    // VSTPluginMain; throws Failure when the file cannot be read, LoadError otherwise.
    explicit PluginLibrary(const std::string& path);

    Entry entry() const { return entryPoint; }
    const std::string& path() const { return libraryPath; }

private:
    std::string libraryPath;
    SharedLibrary library;
    Entry entryPoint = nullptr;
};

}  // namespace host
