// SPDX-License-Identifier: MIT
#include "host/formats/vst2/loaded_effect.h"

namespace host {

LoadedEffect::LoadedEffect(PluginLibrary::Entry entry, vst2::HostCallback host)
{
    if (entry != nullptr) effect = entry(host);
}

LoadedEffect::~LoadedEffect() { close(); }

void LoadedEffect::close()
{
    // A record of unknown layout, or one without a dispatcher, cannot be told to close.
    if (effect != nullptr && effect->magic == vst2::kEffectMagic && effect->dispatcher != nullptr)
        effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
    effect = nullptr;
}

intptr_t LoadedEffect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

}  // namespace host
