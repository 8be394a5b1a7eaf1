#include <cstring>

#include "framework/flush_to_zero.h"
#include "framework/plugin.h"

namespace rad {
namespace {

bool isInputBuffer(float** inputs, int32_t numInputs, const float* buffer)
{
    if (inputs == nullptr) return false;
    for (int32_t c = 0; c < numInputs; ++c) {
        if (inputs[c] == buffer) return true;
    }
    return false;
}

}  // namespace

void Plugin::processBlock(float** inputs, float** outputs, int32_t numFrames)
{
    const FlushToZeroScope flushToZero;

    if (!prepared) {
        prepare(sampleRate, maxBlockSize > 0 ? maxBlockSize : numFrames);
        prepared = true;
    }
    if (resetPending.exchange(false, std::memory_order_seq_cst)) reset();
    if (maxBlockSize < numFrames) maxBlockSize = numFrames;

    ProcessContext context;
    prepareMidiInput(numFrames);
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = numInputs;
    context.numOutputs = numOutputs;
    context.numSamples = numFrames;
    context.events = midiInput;
    context.numEvents = midiInputCount;
    context.sampleRate = sampleRate;

    if (hostHooks.readTransport != nullptr) hostHooks.readTransport(hostHooks.host, context);

    if (outputs != nullptr) {
        for (int32_t c = 0; c < numOutputs; ++c) {
            float* buffer = outputs[c];
            if (buffer == nullptr || isInputBuffer(inputs, numInputs, buffer)) continue;
            std::memset(buffer, 0, static_cast<size_t>(numFrames) * sizeof(float));
        }
    }

    midiOutputCount = 0;
    process(context);
    midiInputCount = 0;
    flushMidiOutput();
}

void Plugin::resume()
{
    if (!prepared) {
        prepare(sampleRate, maxBlockSize);
        prepared = true;
    }
    reset();
    midiInputCount = 0;
}

}  // namespace rad
