// SPDX-License-Identifier: MIT
// The plug-in factory and the descriptor of its one plug-in, whose name, vendor and version
// are the plug-in's own.
#include <cstring>
#include <string>

#include "clap/instance.h"

namespace clap {
namespace {

struct Identity {
    Identity()
    {
        const auto plugin = rad::createPlugin();
        name = plugin->name;
        vendor = plugin->vendor;
        // 1100 is 1.1.0.
        const int32_t number = plugin->version;
        version = std::to_string(number / 1000) + "." + std::to_string(number / 100 % 10) + "." +
                  std::to_string(number / 10 % 10);
        descriptor = PluginDescriptor{kVersion,      kPluginId, name.c_str(), vendor.c_str(), "", "", "",
                                      version.c_str(), "A tempo-synchronised volume pump before a look-ahead limiter",
                                      kFeatures};
    }

    static constexpr const char* kFeatures[] = {"audio-effect", "limiter", "mixing", "mastering", "stereo", nullptr};
    std::string name;
    std::string vendor;
    std::string version;
    PluginDescriptor descriptor;
};

uint32_t getPluginCount(const PluginFactory*) { return 1; }

const PluginDescriptor* getPluginDescriptor(const PluginFactory*, uint32_t index)
{
    try {
        return index == 0 ? &pluginDescriptor() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

const Plugin* createPlugin(const PluginFactory*, const Host* host, const char* pluginId)
{
    if (host == nullptr || pluginId == nullptr || std::strcmp(pluginId, kPluginId) != 0) return nullptr;
    return createInstance(host);
}

}  // namespace

// Made on first use, which the library's initialisation makes, and kept until it is unloaded.
const PluginDescriptor& pluginDescriptor()
{
    static const Identity identity;
    return identity.descriptor;
}

const PluginFactory kPluginFactory = {getPluginCount, getPluginDescriptor, createPlugin};

}  // namespace clap
