// SPDX-License-Identifier: MIT
// The audio-ports extension: one main stereo input and one main stereo output, which the
// host may hand the same buffers.
#include "clap/instance.h"

namespace clap {
namespace {

constexpr Id kInputPortId = 0;
constexpr Id kOutputPortId = 1;

uint32_t count(const Plugin* record, bool isInput)
{
    const rad::Plugin& plugin = *instanceOf(record).plugin;
    return (isInput ? plugin.numInputs : plugin.numOutputs) > 0 ? 1 : 0;
}

bool get(const Plugin* record, uint32_t index, bool isInput, AudioPortInfo* info)
{
    if (info == nullptr || index >= count(record, isInput)) return false;
    const rad::Plugin& plugin = *instanceOf(record).plugin;
    *info = AudioPortInfo{};
    info->id = isInput ? kInputPortId : kOutputPortId;
    const char* name = isInput ? "Input" : "Output";
    for (size_t i = 0; name[i] != '\0'; ++i) info->name[i] = name[i];
    info->flags = kAudioPortIsMain;
    info->channelCount = static_cast<uint32_t>(isInput ? plugin.numInputs : plugin.numOutputs);
    info->portType = kPortStereo;
    info->inPlacePair = isInput ? kOutputPortId : kInputPortId;
    return true;
}

}  // namespace

const PluginAudioPorts kAudioPorts = {count, get};

}  // namespace clap
