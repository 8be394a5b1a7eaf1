// SPDX-License-Identifier: MIT
#include "host/formats/vst2/effect_check.h"

#include "host/loading/load_error.h"
#include "host/loading/plugin_limits.h"

namespace host {

// Vets the record a plug-in's entry point returned before anything is dispatched to it, and stops
// with LoadError at the first test that fails.
const char* const kVst2FormatName = "VST 2.x";

void checkEffectRecord(const vst2::AEffect& effect, const std::string& path)
{
    // The mark comes first, since without it the other fields cannot be taken for what their names
    // say.
    if (effect.magic != vst2::kEffectMagic) throw LoadError(path + " is not a VST 2.x plug-in: its effect record has no 'VstP' mark");
    // The message names only the first one missing: with dispatcher and setParameter both null it
    // says "the dispatcher".
    if (effect.dispatcher == nullptr || effect.getParameter == nullptr || effect.setParameter == nullptr)
        throw LoadError(path + " is not a usable VST 2.x plug-in: its effect record lacks " +
                        (effect.dispatcher == nullptr ? "the dispatcher" :
                         effect.getParameter == nullptr ? "getParameter" : "setParameter"));
    checkCount(effect.numParams, kMostParameters, "parameters", path, kVst2FormatName);
    checkCount(effect.numPrograms, kMostPrograms, "programs", path, kVst2FormatName);
    checkCount(effect.numInputs, kMostChannels, "inputs", path, kVst2FormatName);
    checkCount(effect.numOutputs, kMostChannels, "outputs", path, kVst2FormatName);
    checkLatency(effect.initialDelay, path, kVst2FormatName);
}

}  // namespace host
