#include "tests/support/plugin_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace testing_support {

PluginLibrary::PluginLibrary()
{
    handle = dlopen(HOLLOWTIDE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        ADD_FAILURE() << "cannot load " << HOLLOWTIDE_LIBRARY << ": " << dlerror();
        return;
    }
    entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
    EXPECT_NE(entry, nullptr);
}

PluginLibrary::~PluginLibrary()
{
    if (handle != nullptr) dlclose(handle);
}

LoadedEffect::LoadedEffect(const PluginLibrary& library, vst2::HostCallback host)
{
    if (library.entry != nullptr) effect = library.entry(host);
}

LoadedEffect::~LoadedEffect() { close(); }

void LoadedEffect::close()
{
    if (effect != nullptr) effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
    effect = nullptr;
}

intptr_t LoadedEffect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

}  // namespace testing_support
