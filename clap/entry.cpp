// SPDX-License-Identifier: MIT
// The library's one exported symbol. The host initialises the library once or more (each
// init matched by a deinit), and gets its factories only while it is initialised.
#include <atomic>
#include <cstring>
#include <mutex>

#include "clap/instance.h"

namespace clap {
namespace {

// Written by entry init and deinit, which hold the mutex (hosts may call them from any
// thread, never beside another call); read by get_factory on any thread.
std::mutex initMutex;
std::atomic<uint32_t> initCount{0};

bool init(const char*)
{
    try {
        const std::lock_guard<std::mutex> lock(initMutex);
        if (initCount == 0) pluginDescriptor();
        ++initCount;
        return true;
    } catch (...) {
        return false;
    }
}

void deinit()
{
    const std::lock_guard<std::mutex> lock(initMutex);
    if (initCount > 0) --initCount;
}

const void* getFactory(const char* factoryId)
{
    if (factoryId == nullptr) return nullptr;
    if (initCount.load() == 0) return nullptr;
    if (std::strcmp(factoryId, kPluginFactoryId) == 0) return &kPluginFactory;
    if (std::strcmp(factoryId, kPresetDiscoveryFactoryId) == 0 ||
        std::strcmp(factoryId, kPresetDiscoveryFactoryDraftId) == 0) {
        return &kPresetDiscoveryFactory;
    }
    return nullptr;
}

}  // namespace
}  // namespace clap

extern "C" __attribute__((visibility("default"))) const clap::PluginEntry clap_entry = {
    clap::kVersion, clap::init, clap::deinit, clap::getFactory};
