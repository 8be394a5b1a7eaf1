// SPDX-License-Identifier: MIT
// The module's entry points, the only symbols it exports.
#include <atomic>

#include "vst3/factory.h"

namespace {

// Hosts may enter the module more than once; nothing needs doing on the first entry or
// the last exit, so the count only answers whether an exit matches an entry.
std::atomic<int32_t> moduleEntries{0};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool ModuleEntry(void*)
{
    moduleEntries.fetch_add(1);
    return true;
}

__attribute__((visibility("default"))) bool ModuleExit()
{
    int32_t count = moduleEntries.load();
    while (count > 0 && !moduleEntries.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0;
}

// The host owns the reference handed out; the host knows no exceptions, so none leaves.
__attribute__((visibility("default"))) vst3::IPluginFactory* GetPluginFactory()
{
    try {
        vst3::Factory& factory = vst3::moduleFactory();
        factory.addRef();
        return &factory;
    } catch (...) {
        return nullptr;
    }
}
}
