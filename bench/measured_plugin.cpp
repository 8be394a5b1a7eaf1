// SPDX-License-Identifier: MIT
#include "bench/measured_plugin.h"

#include <cmath>
#include <cstdlib>

#include "host/loading/load_error.h"
#include "host/loading/plugin_text.h"

namespace measuring {
namespace {

// One transport for the whole process: every plug-in hears the same playing host.
vst2::VstTimeInfo transport = {};

// Hands out the address of the shared record itself, so a later request shows what
// Buffers::advance has added. The fields asked for are not looked at: the record's own flags tell
// the plug-in which are valid.
intptr_t hostCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    switch (opcode) {
    case vst2::audioMasterVersion:
        return 2400;
    case vst2::audioMasterGetTime:
        return reinterpret_cast<intptr_t>(&transport);
    default:
        return 0;
    }
}

}  // namespace

// Switches the effect off before the members go: the instance is destroyed first, then the library
// it runs from. A failed open leaves effect null, so nothing is sent then.
Plugin::~Plugin()
{
    if (effect != nullptr) effect->dispatcher(effect, vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
}

bool Plugin::open(const std::string& path, int32_t maxBlock, std::string& error)
{
    // Tempo and metre are set again by each open, but the positions are left alone, so a plug-in
    // opened later joins the transport where it stands.
    transport.sampleRate = kSampleRate;
    transport.tempo = kTempo;
    transport.timeSigNumerator = 4;
    transport.timeSigDenominator = 4;
    transport.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                      vst2::kVstTimeSigValid;
    // Without a slash find_last_of gives npos, and adding 1 wraps it to 0, so the whole path
    // becomes the name.
    name = path.substr(path.find_last_of('/') + 1);
    try {
        library = std::make_unique<host::PluginLibrary>(path);
    } catch (const host::LoadError& failure) {
        error = failure.what();
        return false;
    }
    instance = std::make_unique<host::LoadedEffect>(library->entry(), hostCallback);
    effect = instance->get();
    // The magic number is checked before any other field is trusted or any opcode is sent.
    if (effect == nullptr || effect->magic != vst2::kEffectMagic || effect->processReplacing == nullptr) {
        error = "no VST 2.x effect with processReplacing";
        if (effect != nullptr) instance->abandon();
        effect = nullptr;
        return false;
    }
    if (effect->numInputs < 2 || effect->numOutputs < 2) {
        error = "not a stereo effect";
        effect = nullptr;
        return false;
    }
    // Sample rate and block size are given while the effect is still switched off, since plug-ins
    // may allocate for them when effMainsChanged turns them on.
    instance->dispatch(vst2::effOpen);
    instance->dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    instance->dispatch(vst2::effSetBlockSize, 0, maxBlock);
    instance->dispatch(vst2::effMainsChanged, 0, 1);
    return true;
}

// Tries 1001 evenly spaced values and reads back the display, because VST 2.x does not tell how a
// normalized value maps to decibels. On a linear range from -60 to 0 dB, a wish of -12 ends at
// 0.8. Needs a successful open.
int Plugin::setThreshold(float thresholdDb)
{
    int set = 0;
    for (int32_t index = 0; index < effect->numParams; ++index) {
        const std::string parameterName = host::askText(
            [&](void* buffer) { effect->dispatcher(effect, vst2::effGetParamName, index, 0, buffer, 0.0f); },
            host::kParameterTextLength);
        if (!namesAThreshold(parameterName)) continue;
        // Search the normalized range for the value whose display is nearest the wish.
        float best = effect->getParameter(effect, index);
        // Infinity lets the first finite reading win. Of equally near values the lowest is kept,
        // as only a smaller distance replaces it.
        float bestDistance = INFINITY;
        for (int step = 0; step <= 1000; ++step) {
            const float value = static_cast<float>(step) / 1000.0f;
            effect->setParameter(effect, index, value);
            const std::string display = host::askText(
                [&](void* buffer) { effect->dispatcher(effect, vst2::effGetParamDisplay, index, 0, buffer, 0.0f); },
                host::kParameterTextLength);
            char* end = nullptr;
            // Reads the leading number and ignores what follows, so "-12.0 dB" gives -12. Text
            // without a number is skipped, and "-inf" is never chosen because its distance is
            // infinite.
            const float shown = std::strtof(display.c_str(), &end);
            if (end == display.c_str()) continue;
            const float distance = std::fabs(shown - thresholdDb);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = value;
            }
        }
        // The search has left the parameter at 1, so the choice must be set again. If no display
        // could be read, this restores the value from before the search.
        effect->setParameter(effect, index, best);
        ++set;
    }
    return set;
}

// Passes the buffers straight on, so frames must not exceed the maxBlock given to open.
void Plugin::process(float** in, float** out, int32_t frames)
{
    effect->processReplacing(effect, in, out, frames);
}

void Buffers::advance(int32_t frames)
{
    transport.ppqPos += frames * kTempo / (kSampleRate * 60.0);
    transport.samplePos += frames;
    SignalBuffers::advance(frames);
}

}  // namespace measuring
