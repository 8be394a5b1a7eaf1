// SPDX-License-Identifier: MIT
// The LV2 plug-in's identity and port order, shared by the plug-in library and the
// program that writes its Turtle description: audio inputs, audio outputs, one control
// input per parameter in parameter order, the latency output, the atom input that carries
// the host's transport, then one control output per meter in meter order (added last, so
// that no earlier port moved).
#pragma once

#include <cstdint>

#include "framework/plugin.h"

namespace lv2 {

constexpr const char* kPluginUri = "urn:lorvane:hollowtide";
// The key under which the state chunk is saved.
constexpr const char* kChunkKeyUri = "urn:lorvane:hollowtide#chunk";

struct PortLayout {
    uint32_t firstAudioInput;
    uint32_t firstAudioOutput;
    uint32_t firstParameter;
    uint32_t latency;
    uint32_t control;
    uint32_t firstMeter;
    uint32_t count;

    static PortLayout of(const rad::Plugin& plugin)
    {
        PortLayout layout = {};
        layout.firstAudioInput = 0;
        layout.firstAudioOutput = static_cast<uint32_t>(plugin.numInputs);
        layout.firstParameter = layout.firstAudioOutput + static_cast<uint32_t>(plugin.numOutputs);
        layout.latency = layout.firstParameter + static_cast<uint32_t>(plugin.numParameters());
        layout.control = layout.latency + 1;
        layout.firstMeter = layout.control + 1;
        layout.count = layout.firstMeter + static_cast<uint32_t>(plugin.meters.size());
        return layout;
    }
};

}  // namespace lv2
