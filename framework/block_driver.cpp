// SPDX-License-Identifier: MIT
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

    // prepared is taken before the setup is read: a change the host makes meanwhile clears
    // it again after storing its value, and the next block prepares once more. Each flag is
    // loaded before it is exchanged: the locked exchange is only needed when it is to change,
    // and it orders what follows it. The loads need no order of their own (each reads its
    // value whole), so none pays for the barriers that ARM processors would run every block.
    const bool wasPrepared = prepared.load(std::memory_order_relaxed) || prepared.exchange(true);
    const double rate = sampleRate.load(std::memory_order_relaxed);
    if (!wasPrepared) {
        const int32_t size = maxBlockSize.load(std::memory_order_relaxed);
        try {
            prepare(rate, size > 0 ? size : numFrames);
        } catch (...) {
            prepared.store(false);
            throw;
        }
    }
    if (resetPending.load(std::memory_order_relaxed) && resetPending.exchange(false, std::memory_order_seq_cst)) {
        reset();
    }
    // Raised only if no smaller size came from the host meanwhile.
    int32_t largest = maxBlockSize.load(std::memory_order_relaxed);
    while (largest < numFrames && !maxBlockSize.compare_exchange_weak(largest, numFrames)) {
    }

    if (midiInputCount > 0) prepareMidiInput(numFrames);
    // Built with its values in place: the transport fields keep their defaults unless the
    // host has a transport for this block.
    ProcessContext context{.inputs = inputs,
                           .outputs = outputs,
                           .events = midiInput,
                           .sampleRate = rate,
                           .numInputs = numInputs,
                           .numOutputs = numOutputs,
                           .numSamples = numFrames,
                           .numEvents = midiInputCount};
    if (hostHooks.readTransport != nullptr) hostHooks.readTransport(hostHooks.host, context);

    if (outputs != nullptr && !writesEveryOutputFrame) {
        for (int32_t c = 0; c < numOutputs; ++c) {
            float* buffer = outputs[c];
            if (buffer == nullptr || isInputBuffer(inputs, numInputs, buffer)) continue;
            std::memset(buffer, 0, static_cast<size_t>(numFrames) * sizeof(float));
        }
    }

    midiOutputCount = 0;
    process(context);
    midiInputCount = 0;
    if (midiOutputCount != 0) flushMidiOutput();
}

void Plugin::resume()
{
    if (!prepared.load()) {
        prepare(sampleRate.load(), maxBlockSize.load());
        prepared.store(true);
    }
    reset();
    midiInputCount = 0;
}

}  // namespace rad
