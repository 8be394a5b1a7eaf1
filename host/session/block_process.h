// SPDX-License-Identifier: MIT
// One block through a plug-in as one indirect call: a plain function and the format's object
// it works on. The per-block call of a render or a bench carries nothing more.
#pragma once

#include <cstdint>

namespace host {

class BlockProcess {
public:
    BlockProcess() = default;

    // Calls plugin.process(inputs, outputs, frames).
    template <typename Plugin>
    static BlockProcess of(Plugin& plugin)
    {
        BlockProcess block;
        block.call = [](void* object, float** inputs, float** outputs, int32_t frames) {
            static_cast<Plugin*>(object)->process(inputs, outputs, frames);
        };
        block.plugin = &plugin;
        return block;
    }

    void operator()(float** inputs, float** outputs, int32_t frames) const { call(plugin, inputs, outputs, frames); }
    explicit operator bool() const { return call != nullptr; }

private:
    void (*call)(void* plugin, float** inputs, float** outputs, int32_t frames) = nullptr;
    void* plugin = nullptr;
};

}  // namespace host
