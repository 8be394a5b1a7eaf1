// SPDX-License-Identifier: MIT
#include "clap/instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace clap {
namespace {

// Runs the host's block in stretches: it cuts the block at its parameter and transport events,
// processes the audio up to each event and then applies it. The constructor gives the plug-in a
// hook that reads the transport back from the instance, so each stretch sees the position as
// process took it, events changed it and processSpan advanced it. Queued editor gestures go out
// before the audio, meter readings after it. The span pointers and the transport serve all these
// steps, so only one thread at a time may run them.
void readTransport(void* host, rad::ProcessContext& context)
{
    static_cast<const Instance*>(host)->transport.fill(context);
}

template <typename Extension>
const Extension* hostExtension(const Host* host, const char* id)
{
    if (host == nullptr || host->getExtension == nullptr) return nullptr;
    return static_cast<const Extension*>(host->getExtension(host, id));
}

// The host's buffer of 32-bit channels, when it is one with as many channels as the plug-in has.
float** channelsOf(const AudioBuffer* buffers, uint32_t count, int32_t channels)
{
    // Only the first buffer is looked at. More channels than needed are accepted; with fewer the
    // whole buffer is refused, not just the channels that are absent.
    if (buffers == nullptr || count < 1 || buffers[0].data32 == nullptr) return nullptr;
    return buffers[0].channelCount >= static_cast<uint32_t>(channels) ? buffers[0].data32 : nullptr;
}

// An output that the plug-in cannot fill, 64-bit or with too few channels, gets silence.
void silenceUnfilledOutput(const Process& block, int32_t channels)
{
    if (block.audioOutputs == nullptr || block.audioOutputsCount < 1) return;
    const AudioBuffer& output = block.audioOutputs[0];
    // The same test by which processSpan chooses its outputs: where it succeeds, the channels were
    // handed to the plug-in and must not be cleared.
    if (channelsOf(block.audioOutputs, block.audioOutputsCount, channels) != nullptr) return;
    for (uint32_t c = 0; c < output.channelCount; ++c) {
        if (output.data32 != nullptr && output.data32[c] != nullptr) {
            std::memset(output.data32[c], 0, block.framesCount * sizeof(float));
        } else if (output.data32 == nullptr && output.data64 != nullptr && output.data64[c] != nullptr) {
            std::memset(output.data64[c], 0, block.framesCount * sizeof(double));
        }
    }
}

bool isAppliedEvent(const EventHeader& event)
{
    // Type numbers count only within their space. The size tests matter because apply copies a
    // whole record, and a shorter event would be read past its end.
    if (event.spaceId != kCoreEventSpace) return false;
    if (event.type == kEventParamValue) return event.size >= sizeof(EventParamValue);
    if (event.type == kEventTransport) return event.size >= sizeof(EventTransport);
    return false;
}

}  // namespace

// Members are initialised in the order of their declaration, and plugin is declared before the
// span vectors, which take their sizes from it.
Instance::Instance(const Host* clapHost, const PluginDescriptor* descriptor)
    : host(clapHost),
      plugin(rad::createPlugin()),
      spanInputs(static_cast<size_t>(plugin->numInputs), nullptr),
      spanOutputs(static_cast<size_t>(plugin->numOutputs), nullptr)
{
    record.desc = descriptor;
    // The record and the hook below both keep this address, so the instance must stay where it was
    // built.
    record.pluginData = this;
    plugin->hostHooks = rad::HostHooks{this, readTransport, nullptr, nullptr};
    meterDecibels = std::make_unique<std::atomic<float>[]>(plugin->meters.size());
    for (const rad::GainMeter& meter : plugin->meters) {
        meterParameters.push_back(rad::readOnlyParameterOf(meter));
        meterReadings.emplace_back(meter);
        // The first reading counts as already sent, so a meter is reported only once it differs
        // from that.
        meterDecibelsSent.push_back(meterReadings.back().decibels());
        meterDecibels[meterDecibelsSent.size() - 1].store(meterDecibelsSent.back(), std::memory_order_relaxed);
    }
}

int32_t Instance::meterIndexOf(Id id) const
{
    // Meter ids follow the parameters: with 10 parameters and 2 meters, ids 10 and 11 give 0 and
    // 1, and 12 gives -1. The test against first guards the subtraction, which would wrap for
    // smaller ids.
    const auto first = static_cast<Id>(plugin->numParameters());
    return id >= first && id - first < meterParameters.size() ? static_cast<int32_t>(id - first) : -1;
}

Instance& instanceOf(const Plugin* clapPlugin) { return *static_cast<Instance*>(clapPlugin->pluginData); }

void Instance::findHostExtensions()
{
    hostParams = hostExtension<HostParams>(host, kExtParams);
    hostPresetLoad = hostExtension<HostPresetLoad>(host, kExtPresetLoad);
    // The draft id is tried only when the final one finds nothing; both lead to the same record
    // type.
    if (hostPresetLoad == nullptr) hostPresetLoad = hostExtension<HostPresetLoad>(host, kExtPresetLoadDraft);
    hostTimerSupport = hostExtension<HostTimerSupport>(host, kExtTimerSupport);
    hostPosixFdSupport = hostExtension<HostPosixFdSupport>(host, kExtPosixFdSupport);
}

void Instance::rescanValues() const
{
    if (hostParams != nullptr && hostParams->rescan != nullptr) hostParams->rescan(host, kParamRescanValues);
}

void Instance::apply(const EventHeader& event)
{
    if (!isAppliedEvent(event)) return;
    // Copied out: the host's list need not align its events for their doubles.
    if (event.type == kEventTransport) {
        EventTransport position;
        std::memcpy(&position, &event, sizeof position);
        transport.take(position);
        return;
    }
    EventParamValue change;
    std::memcpy(&change, &event, sizeof change);
    // std::clamp would let a NaN through unchanged, so values that are not finite are dropped
    // here.
    if (!isParamId(*plugin, change.paramId) || !std::isfinite(change.value)) return;
    const auto index = static_cast<int32_t>(change.paramId);
    // min may lie above max, and std::clamp needs its lower bound first, hence the sorting of the
    // two below.
    const rad::ParamInfo& info = plugin->params[change.paramId];
    // Held to the range before it becomes a float, which could not hold every double.
    // Stepped values are whole numbers: hosts truncate theirs.
    const double held = std::clamp(change.value, static_cast<double>(std::min(info.min, info.max)),
                                   static_cast<double>(std::max(info.min, info.max)));
    // Kinds other than Float lose their fraction towards zero: 3.9 is set as 3.
    const double value = info.kind == rad::ParamKind::Float ? held : std::trunc(held);
    plugin->setParameterPlain(index, static_cast<float>(value));
}

ProcessStatus Instance::process(const Process& block)
{
    // processBlock counts frames in an int32_t.
    if (block.framesCount > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return kProcessError;
    if (block.transport != nullptr) {
        transport.take(*block.transport);
    } else {
        transport.forget();
    }
    // Gestures carry frame 0 and meter values the last frame, so sending these first keeps the
    // output list in time order.
    gestures.send(block.outEvents);
    const uint32_t frames = block.framesCount;
    uint32_t done = 0;
    const InputEvents* events = block.inEvents;
    const uint32_t count = events != nullptr && events->size != nullptr && events->get != nullptr ? events->size(events) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const EventHeader* event = events->get(events, i);
        if (event == nullptr || !isAppliedEvent(*event)) continue;
        // An event before the last one counts from there, one past the block at its end.
        const uint32_t at = event->time < done ? done : event->time > frames ? frames : event->time;
        // In a block of 512 frames, events at 100, 100 and 600 give spans of 100, 0 and 412
        // frames, and the rest after the loop is empty.
        processSpan(block, done, at - done);
        done = at;
        apply(*event);
    }
    processSpan(block, done, frames - done);
    silenceUnfilledOutput(block, plugin->numOutputs);
    // Without frames there is no last frame, and framesCount - 1 would wrap.
    if (frames > 0) reportMeters(block);
    return kProcessContinue;
}

// Each meter whose reading differs from the one last sent goes to the host as a value
// event at the block's last frame; one that the host does not take waits for the next block.
void Instance::reportMeters(const Process& block)
{
    const OutputEvents* events = block.outEvents;
    const bool sends = events != nullptr && events->tryPush != nullptr;
    for (size_t m = 0; m < meterReadings.size(); ++m) {
        // Updated even when the host takes no events, so that the main thread's copy stays
        // current.
        if (meterReadings[m].update()) meterDecibels[m].store(meterReadings[m].decibels(), std::memory_order_relaxed);
        const float decibels = meterReadings[m].decibels();
        if (!sends || decibels == meterDecibelsSent[m]) continue;
        EventParamValue value = {};
        value.header = {sizeof value, block.framesCount - 1, kCoreEventSpace, kEventParamValue, 0};
        value.paramId = static_cast<Id>(plugin->numParameters()) + static_cast<Id>(m);
        value.noteId = -1;
        value.portIndex = -1;
        value.channel = -1;
        value.key = -1;
        value.value = static_cast<double>(decibels);
        if (events->tryPush(events, &value.header)) meterDecibelsSent[m] = decibels;
    }
}

void Instance::processSpan(const Process& block, uint32_t start, uint32_t count)
{
    // Events that share a frame lead here with nothing to process.
    if (count == 0) return;
    float** inputs = channelsOf(block.audioInputs, block.audioInputsCount, plugin->numInputs);
    float** outputs = channelsOf(block.audioOutputs, block.audioOutputsCount, plugin->numOutputs);
    for (size_t c = 0; c < spanInputs.size(); ++c) {
        // A channel that is absent stays null; start is added only to a real pointer.
        spanInputs[c] = inputs == nullptr || inputs[c] == nullptr ? nullptr : inputs[c] + start;
    }
    for (size_t c = 0; c < spanOutputs.size(); ++c) {
        spanOutputs[c] = outputs == nullptr || outputs[c] == nullptr ? nullptr : outputs[c] + start;
    }
    plugin->processBlock(spanInputs.data(), spanOutputs.data(), static_cast<int32_t>(count));
    // Moved on only after the span, so the plug-in saw the position of the span's first frame.
    transport.advance(count, plugin->sampleRate.load(std::memory_order_relaxed));
}

}  // namespace clap
