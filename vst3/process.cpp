// SPDX-License-Identifier: MIT
// The audio thread's work: the host's parameter changes applied at their frames, the block
// rendered in spans between them. Nothing here allocates, locks or waits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "vst3/effect.h"
#include "vst3/parameter_ids.h"

namespace vst3 {
namespace {

bool takeBus(const ProcessData& data, bool input, float* (&channels)[Effect::kChannels])
{
    const int32_t count = input ? data.numInputs : data.numOutputs;
    const AudioBusBuffers* buses = input ? data.inputs : data.outputs;
    if (count < 1 || buses == nullptr || buses[0].numChannels < Effect::kChannels) return false;
    float** buffers = buses[0].channelBuffers32;
    if (buffers == nullptr) return false;
    for (int32_t c = 0; c < Effect::kChannels; ++c) {
        if (buffers[c] == nullptr) return false;
        channels[c] = buffers[c];
    }
    return true;
}

}  // namespace

int32_t Effect::parameterIndexOf(ParamID id) const
{
    return id < kFirstAdapterId && processor->isParameterIndex(static_cast<int32_t>(id)) ? static_cast<int32_t>(id)
                                                                                          : -1;
}

int32_t Effect::meterIndexOf(ParamID id) const
{
    return id >= kFirstMeterId && id - kFirstMeterId < static_cast<ParamID>(meterCount())
               ? static_cast<int32_t>(id - kFirstMeterId)
               : -1;
}

int32_t Effect::programAt(ParamValue normalized) const
{
    const double unit = std::clamp(std::isnan(normalized) ? 0.0 : normalized, 0.0, 1.0);
    return static_cast<int32_t>(std::lround(unit * static_cast<double>(lastProgram())));
}

// Whether every value that the program sets already has the program's value.
bool Effect::holdsProgram(int32_t program) const
{
    const rad::Program& values = processor->programs[static_cast<size_t>(program)];
    const uint8_t lockBits = processor->activeLockBits();
    const size_t count = std::min(values.values.size(), processor->params.size());
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<int32_t>(i);
        if (processor->isLocked(index, lockBits)) continue;
        if (processor->getParameterNormalized(index) != processor->params[i].toNormalized(values.values[i])) return false;
    }
    return true;
}

// A program chosen again applies only if the values have moved away from it since: hosts
// may send the program change's value again, and applying a program starts the sound
// afresh.
void Effect::applyChange(ParamID id, ParamValue value)
{
    if (std::isnan(value)) return;
    const double unit = std::clamp(value, 0.0, 1.0);
    const int32_t index = parameterIndexOf(id);
    if (index >= 0) {
        processor->setParameterNormalized(index, static_cast<float>(unit));
    } else if (id == kProgramChangeId && hasProgramChange()) {
        const int32_t program = programAt(unit);
        if (!holdsProgram(program)) processor->setProgram(program);
    }
}

// Both buses whole, or no audio: a missing input is silence, a missing output leaves
// nothing to render.
bool Effect::takeBuffers(const ProcessData& data)
{
    if (data.numSamples < 1 || data.symbolicSampleSize != kSample32) return false;
    if (!takeBus(data, false, blockOutputs)) return false;
    if (!takeBus(data, true, blockInputs)) {
        for (float* channel : blockOutputs) std::memset(channel, 0, static_cast<size_t>(data.numSamples) * sizeof(float));
        std::copy(std::begin(blockOutputs), std::end(blockOutputs), blockInputs);
    }
    data.outputs[0].silenceFlags = 0;
    return true;
}

bool Effect::loadPoint(PendingQueue& pending, int32_t frames)
{
    for (; pending.next < pending.count; ++pending.next) {
        int32_t offset = 0;
        ParamValue value = 0.0;
        if (pending.queue->getPoint(pending.next, offset, value) != kResultOk) continue;
        pending.offset = std::clamp(offset, 0, frames);
        pending.value = value;
        return true;
    }
    return false;
}

// The queues of parameters that this plug-in has, each with its first point loaded.
int32_t Effect::takeQueues(IParameterChanges* changes, int32_t frames)
{
    if (changes == nullptr) return 0;
    int32_t taken = 0;
    const int32_t count = changes->getParameterCount();
    for (int32_t i = 0; i < count && taken < kMaxQueues; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr) continue;
        const ParamID id = queue->getParameterId();
        if (parameterIndexOf(id) < 0 && !(id == kProgramChangeId && hasProgramChange())) continue;
        PendingQueue& pending = pendingQueues[taken];
        pending = PendingQueue{queue, id, queue->getPointCount(), 0, 0, 0.0};
        if (loadPoint(pending, frames)) ++taken;
    }
    return taken;
}

void Effect::renderSpan(int32_t start, int32_t count)
{
    for (int32_t c = 0; c < kChannels; ++c) {
        spanInputs[c] = blockInputs[c] + start;
        spanOutputs[c] = blockOutputs[c] + start;
    }
    transport.spanStart = start;
    processor->processBlock(spanInputs, spanOutputs, count);
}

// Each meter whose reading differs from the one last reported goes to the host as one
// point at the block's last frame; without the host's list it waits for the next block.
void Effect::reportMeters(const ProcessData& data)
{
    for (size_t m = 0; m < meterReadings.size(); ++m) meterReadings[m].update();
    if (data.outputParameterChanges == nullptr) return;
    for (size_t m = 0; m < meterReadings.size(); ++m) {
        const rad::ParamInfo& parameter = meterParameters[m];
        const auto value = static_cast<double>(parameter.toNormalized(meterReadings[m].decibels()));
        if (value == meterValuesReported[m]) continue;
        int32_t index = 0;
        IParamValueQueue* queue =
            data.outputParameterChanges->addParameterData(kFirstMeterId + static_cast<ParamID>(m), index);
        int32_t point = 0;
        if (queue == nullptr || queue->addPoint(data.numSamples - 1, value, point) != kResultOk) continue;
        meterValuesReported[m] = value;
    }
}

// The block is rendered up to the next frame at which a change lies, the changes of that
// frame applied, and so on; changes at the block's end (offset numSamples) apply after its
// last frame. A block without frames or buffers applies its changes and renders nothing.
tresult Effect::process(ProcessData& data)
{
    try {
        const bool renders = takeBuffers(data);
        const int32_t frames = renders ? data.numSamples : 0;
        transport.take(data.processContext, processor->sampleRate.load(std::memory_order_relaxed));
        const int32_t queues = takeQueues(data.inputParameterChanges, frames);
        int32_t done = 0;
        for (;;) {
            int32_t next = frames;
            for (int32_t q = 0; q < queues; ++q) {
                PendingQueue& pending = pendingQueues[q];
                while (pending.next < pending.count && pending.offset <= done) {
                    applyChange(pending.id, pending.value);
                    ++pending.next;
                    if (!loadPoint(pending, frames)) pending.next = pending.count;
                }
                if (pending.next < pending.count) next = std::min(next, pending.offset);
            }
            if (done == frames) break;
            renderSpan(done, next - done);
            done = next;
        }
        if (renders) reportMeters(data);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

}  // namespace vst3
