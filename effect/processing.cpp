#include "effect/hollowtide.h"

void HOLLOWTIDE::prepare(double rate, int32_t)
{
    currentSampleRate = rate > 0.0 ? rate : 44100.0;
    reset();
}

void HOLLOWTIDE::reset() {}

void HOLLOWTIDE::process(rad::ProcessContext& context)
{
    if (context.inputs == nullptr || context.outputs == nullptr) return;
    for (int32_t c = 0; c < 2 && c < context.numInputs && c < context.numOutputs; ++c) {
        float* out = context.outputs[c];
        const float* in = context.inputs[c];
        if (in == nullptr || out == nullptr || in == out) continue;
        for (int32_t n = 0; n < context.numSamples; ++n) out[n] = in[n];
    }
}
