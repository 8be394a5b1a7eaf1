// SPDX-License-Identifier: MIT
// The cheapest plug-in that does what every stereo effect must: reads both channels, moves
// one smoothed gain, multiplies twice and delays by a 64-frame ring. Other plug-ins' costs
// are measured against it. Built a second time as the transport floor, which also asks the
// host for its time once per block, as every tempo-synced plug-in must.
#include <cstdint>
#include <new>

#include "vst2/interface.h"

namespace {

constexpr int32_t kRing = 64;

struct FloorPlugin {
    vst2::AEffect record = {};
    vst2::HostCallback host = nullptr;
    double tempo = 0.0;  // the host's answer, kept as a plug-in that uses it would
    float gain = 0.0f;
    float ringLeft[kRing] = {};
    float ringRight[kRing] = {};
    int32_t position = 0;
};

FloorPlugin* pluginOf(vst2::AEffect* effect)
{
    return static_cast<FloorPlugin*>(effect->object);
}

intptr_t dispatch(vst2::AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float)
{
    if (opcode == vst2::effClose) delete pluginOf(effect);
    return 0;
}

void processReplacing(vst2::AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    FloorPlugin& p = *pluginOf(effect);
#ifdef FLOOR_ASKS_HOST_TIME
    if (p.host != nullptr) {
        const intptr_t time = p.host(effect, vst2::audioMasterGetTime, 0, vst2::kVstPpqPosValid | vst2::kVstTempoValid,
                                     nullptr, 0.0f);
        if (time != 0) p.tempo = reinterpret_cast<const vst2::VstTimeInfo*>(time)->tempo;
    }
#endif
    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];
    float gain = p.gain;
    int32_t m = p.position;
    for (int32_t n = 0; n < frames; ++n) {
        gain += 0.001f * (1.0f - gain);
        const float left = inLeft[n] * gain;
        const float right = inRight[n] * gain;
        outLeft[n] = p.ringLeft[m];
        outRight[n] = p.ringRight[m];
        p.ringLeft[m] = left;
        p.ringRight[m] = right;
        m = (m + 1) & (kRing - 1);
    }
    p.gain = gain;
    p.position = m;
}

void setParameter(vst2::AEffect*, int32_t, float) {}

float getParameter(vst2::AEffect*, int32_t)
{
    return 0.0f;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback host)
{
    auto* plugin = new (std::nothrow) FloorPlugin;
    if (plugin == nullptr) return nullptr;
    plugin->host = host;
    vst2::AEffect& r = plugin->record;
    r.magic = vst2::kEffectMagic;
    r.dispatcher = dispatch;
    r.setParameter = setParameter;
    r.getParameter = getParameter;
    r.processReplacing = processReplacing;
    r.numInputs = 2;
    r.numOutputs = 2;
    r.initialDelay = kRing;
    r.object = plugin;
    r.uniqueID = 0x466c6f72;  // 'Flor'
    r.flags = vst2::effFlagsCanReplacing;
    return &r;
}
