// SPDX-License-Identifier: MIT
// The presets of a CLAP plug-in as its preset-discovery factory indexes them: each
// provider declares its locations (inside the plug-in, or files and folders), and the host
// asks it for the presets there, keeping those that are for the plug-in it loads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/formats/clap/clap_library.h"

namespace host {

struct ClapPreset {
    std::string name;
    uint32_t locationKind = clap::kPresetLocationPlugin;
    std::optional<std::string> location;  // a path; none inside the plug-in
    std::optional<std::string> loadKey;   // which preset of a file or of the plug-in
};

// In the order the providers give them; none without the factory.
std::vector<ClapPreset> discoverClapPresets(const ClapLibrary& library);

// Where the preset is, for info: its file, or "in the plug-in", with its key.
std::string clapPresetPlace(const ClapPreset& preset);

}  // namespace host
