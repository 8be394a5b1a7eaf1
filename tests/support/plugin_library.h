// SPDX-License-Identifier: MIT
// The built plug-in library, loaded with the host's loader as a host loads it.
#pragma once

#include <memory>

#include "host/formats/vst2/loaded_effect.h"

namespace testing_support {

class PluginLibrary {
public:
    PluginLibrary();  // loads HOLLOWTIDE_LIBRARY; fails the test when it cannot

    host::PluginLibrary::Entry entry = nullptr;

private:
    std::unique_ptr<host::PluginLibrary> library;
};

// An effect instance from the library, closed with effClose at the end of the scope.
class LoadedEffect : public host::LoadedEffect {
public:
    LoadedEffect(const PluginLibrary& library, vst2::HostCallback host) : host::LoadedEffect(library.entry, host) {}
};

}  // namespace testing_support
