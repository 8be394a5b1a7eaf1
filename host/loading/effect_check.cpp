// SPDX-License-Identifier: MIT
#include "host/loading/effect_check.h"

#include "host/loading/plugin_loader.h"

namespace host {

namespace {

// Rejects an unusable VST 2.x effect record with a LoadError. checkEffectRecord tests the mark,
// then the three callbacks, then the counts; the counts and the latency all go through checkCount,
// which accepts zero up to and including its limit.
void checkCount(int32_t count, int32_t most, const char* what, const std::string& path)
{
    if (count < 0 || count > most)
        throw LoadError(path + " is not a usable VST 2.x plug-in: it reports " + std::to_string(count) + " " + what +
                        " (at most " + std::to_string(most) + " make sense)");
}

}  // namespace

void checkEffectRecord(const vst2::AEffect& effect, const std::string& path)
{
    if (effect.magic != vst2::kEffectMagic) throw LoadError(path + " is not a VST 2.x plug-in: its effect record has no 'VstP' mark");
    // The message names only the first one missing, in the order dispatcher, getParameter,
    // setParameter.
    if (effect.dispatcher == nullptr || effect.getParameter == nullptr || effect.setParameter == nullptr)
        throw LoadError(path + " is not a usable VST 2.x plug-in: its effect record lacks " +
                        (effect.dispatcher == nullptr ? "the dispatcher" :
                         effect.getParameter == nullptr ? "getParameter" : "setParameter"));
    checkCount(effect.numParams, kMostParameters, "parameters", path);
    checkCount(effect.numPrograms, kMostPrograms, "programs", path);
    checkCount(effect.numInputs, kMostChannels, "inputs", path);
    checkCount(effect.numOutputs, kMostChannels, "outputs", path);
    checkLatency(effect.initialDelay, path);
}

void checkLatency(int32_t frames, const std::string& path)
{
    // Zero to 1 << 24, that is 16777216 frames, pass; a negative latency is refused too.
    checkCount(frames, kMostLatencyFrames, "frames of latency", path);
}

}  // namespace host
