// SPDX-License-Identifier: MIT
// The LV2 plug-in's identity and port order, shared by the plug-in library and the
// program that writes its Turtle description: audio inputs, audio outputs, one control
// input per parameter in parameter order, the latency output, the atom input that carries
// the host's transport, one control output per meter in meter order, then the control
// output of the place in the period (each added last, so that no earlier port moved).
#pragma once

#include <cstdint>

#include "framework/plugin.h"

namespace lv2 {

constexpr const char* kPluginUri = "urn:lorvane:hollowtide";
// The key under which the state chunk is saved.
constexpr const char* kChunkKeyUri = "urn:lorvane:hollowtide#chunk";
// The editor, a UI of its own binary.
constexpr const char* kUiUri = "urn:lorvane:hollowtide#editor";

struct PortLayout {
    uint32_t firstAudioInput;
    uint32_t firstAudioOutput;
    uint32_t firstParameter;
    uint32_t latency;
    uint32_t control;
    uint32_t firstMeter;
    uint32_t position;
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
        layout.position = layout.firstMeter + static_cast<uint32_t>(plugin.meters.size());
        layout.count = layout.position + 1;
        return layout;
    }
};

}  // namespace lv2
