#include <cstdlib>

#include "vst2/adapter.h"

namespace vst2 {

intptr_t vstDispatcher(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float)
{
    try {
        rad::Plugin* plugin = pluginOf(effect);
        if (plugin == nullptr) return 0;
        if (opcode == effClose) {
            delete plugin;
            std::free(effect);
        }
    } catch (...) {
    }
    return 0;
}

}  // namespace vst2
