// SPDX-License-Identifier: MIT
// The preset-load extension: a factory preset by the load key that discovery gave it,
// loaded as its state chunk, as a VST 2.x host loads its program file.
#include <charconv>
#include <cstring>

#include "clap/factory_presets.h"
#include "clap/instance.h"

namespace clap {
namespace {

// The preset that a key names: its index in decimal digits, as discovery writes it.
bool presetOf(const char* key, size_t& index)
{
    if (key == nullptr || key[0] == '\0' || (key[0] == '0' && key[1] != '\0')) return false;
    const char* end = key + std::strlen(key);
    const auto result = std::from_chars(key, end, index);
    return result.ec == std::errc() && result.ptr == end && index < kFactoryPresetCount;
}

bool fromLocation(const Plugin* record, uint32_t kind, const char* location, const char* key)
{
    Instance& instance = instanceOf(record);
    const HostPresetLoad* host = instance.hostPresetLoad;
    size_t index = 0;
    if (kind != kPresetLocationPlugin || location != nullptr || !presetOf(key, index) ||
        !instance.plugin->setChunk(kFactoryPresets[index].chunk, kFactoryPresets[index].chunkSize)) {
        if (host != nullptr && host->onError != nullptr) {
            host->onError(instance.host, kind, location, key, 0, "no factory preset has this location and key");
        }
        return false;
    }
    instance.rescanValues();
    if (host != nullptr && host->loaded != nullptr) host->loaded(instance.host, kind, location, key);
    return true;
}

}  // namespace

const PluginPresetLoad kPresetLoad = {fromLocation};

}  // namespace clap
