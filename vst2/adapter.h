// SPDX-License-Identifier: MIT
// The callbacks that the effect record offers the host.
#pragma once

#include <cstdint>

#include "framework/plugin.h"
#include "vst2/interface.h"

namespace vst2 {

inline rad::Plugin* pluginOf(AEffect* effect)
{
    return effect == nullptr ? nullptr : static_cast<rad::Plugin*>(effect->object);
}

intptr_t vstDispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
void vstSetParameter(AEffect* effect, int32_t index, float value);
float vstGetParameter(AEffect* effect, int32_t index);
void vstProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);

// Fills a zero-filled record for plug-in; the record takes ownership of it.
void fillEffectRecord(AEffect& record, rad::Plugin& plugin);

}  // namespace vst2

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback audioMaster);
