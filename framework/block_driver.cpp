#include <cstring>

#include "framework/flush_to_zero.h"
#include "framework/plugin.h"

namespace rad {
namespace {

constexpr intptr_t kTimeRequestMask = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid |
                                      vst2::kVstCyclePosValid | vst2::kVstTimeSigValid;

void readTransport(const vst2::VstTimeInfo& time, ProcessContext& context)
{
    const auto has = [&time](int32_t flag) { return (time.flags & flag) != 0; };
    context.hasTransport = true;
    context.isPlaying = has(vst2::kVstTransportPlaying);
    context.isRecording = has(vst2::kVstTransportRecording);
    context.isCycleActive = has(vst2::kVstTransportCycleActive);
    context.tempoValid = has(vst2::kVstTempoValid);
    context.ppqValid = has(vst2::kVstPpqPosValid);
    if (context.tempoValid) context.tempo = time.tempo;
    if (context.ppqValid) context.ppqPosition = time.ppqPos;
    if (has(vst2::kVstBarsValid)) context.barStartPosition = time.barStartPos;
    if (has(vst2::kVstCyclePosValid)) {
        context.cycleStart = time.cycleStartPos;
        context.cycleEnd = time.cycleEndPos;
    }
    context.samplePosition = time.samplePos;
    if (has(vst2::kVstTimeSigValid)) {
        context.timeSigNumerator = time.timeSigNumerator;
        context.timeSigDenominator = time.timeSigDenominator;
    }
}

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

    if (hostCallback != nullptr && effectRecord != nullptr) {
        const intptr_t answer = hostCallback(effectRecord, vst2::audioMasterGetTime, 0, kTimeRequestMask, nullptr, 0.0f);
        if (answer != 0) readTransport(*reinterpret_cast<const vst2::VstTimeInfo*>(answer), context);
    }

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
