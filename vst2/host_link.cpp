// SPDX-License-Identifier: MIT
#include "vst2/host_link.h"

namespace vst2 {
namespace {

// Translates between the framework's types and the host's binary records. connectHost must run
// before the hooks are used: it stores the callback and hands the plug-in three functions that get
// the Instance back as their host pointer. Through them the plug-in reads the transport, sends
// MIDI and reports edits, while queueMidiEvents carries the host's MIDI the other way.
constexpr intptr_t kTimeRequestMask =
    kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;

// Values without their valid flag are left as the context had them; the play state, sample
// position and validity flags are written each time.
void copyTransport(const VstTimeInfo& time, rad::ProcessContext& context)
{
    const auto has = [&time](int32_t flag) { return (time.flags & flag) != 0; };
    context.hasTransport = true;
    context.isPlaying = has(kVstTransportPlaying);
    context.isRecording = has(kVstTransportRecording);
    context.isCycleActive = has(kVstTransportCycleActive);
    context.tempoValid = has(kVstTempoValid);
    context.ppqValid = has(kVstPpqPosValid);
    if (context.tempoValid) context.tempo = time.tempo;
    if (context.ppqValid) context.ppqPosition = time.ppqPos;
    if (has(kVstBarsValid)) context.barStartPosition = time.barStartPos;
    if (has(kVstCyclePosValid)) {
        context.cycleStart = time.cycleStartPos;
        context.cycleEnd = time.cycleEndPos;
    }
    context.samplePosition = time.samplePos;
    if (has(kVstTimeSigValid)) {
        context.timeSigNumerator = time.timeSigNumerator;
        context.timeSigDenominator = time.timeSigDenominator;
    }
}

void readTransport(void* host, rad::ProcessContext& context)
{
    Instance& instance = *static_cast<Instance*>(host);
    // The host returns the address of its time record as an integer, and 0 when it has none, which
    // leaves the context unchanged.
    const intptr_t answer =
        instance.hostCallback(&instance.record, audioMasterGetTime, 0, kTimeRequestMask, nullptr, 0.0f);
    if (answer != 0) copyTransport(*reinterpret_cast<const VstTimeInfo*>(answer), context);
}

// count must not exceed rad::kMaxMidiEvents, the size of both arrays filled here. The staged
// copies live in the instance, so the pointers stay valid after the host returns, until the next
// call overwrites them.
void sendMidi(void* host, const rad::MidiEvent* events, int32_t count)
{
    Instance& instance = *static_cast<Instance*>(host);
    for (int32_t i = 0; i < count; ++i) {
        const rad::MidiEvent& event = events[i];
        VstMidiEvent& staged = instance.midiOutputStaging[i];
        staged = VstMidiEvent{};
        staged.type = kVstMidiType;
        staged.byteSize = sizeof(VstMidiEvent);
        staged.deltaFrames = event.deltaFrames;
        staged.midiData[0] = static_cast<char>(event.status);
        staged.midiData[1] = static_cast<char>(event.data1);
        staged.midiData[2] = static_cast<char>(event.data2);
        instance.midiOutputEvents.events[i] = reinterpret_cast<VstEvent*>(&staged);
    }
    instance.midiOutputEvents.numEvents = count;
    instance.midiOutputEvents.reserved = 0;
    instance.hostCallback(&instance.record, audioMasterProcessEvents, 0, 0, &instance.midiOutputEvents, 0.0f);
}

void parameterEdited(void* host, int32_t index, float normalized)
{
    Instance& instance = *static_cast<Instance*>(host);
    instance.hostCallback(&instance.record, audioMasterAutomate, index, 0, nullptr, normalized);
}

}  // namespace

void connectHost(Instance& instance, rad::Plugin& plugin, HostCallback callback)
{
    instance.hostCallback = callback;
    // The hooks call hostCallback unchecked, so they may be installed only when it is not null.
    plugin.hostHooks = callback == nullptr ? rad::HostHooks{}
                                           : rad::HostHooks{&instance, readTransport, sendMidi, parameterEdited};
}

void queueMidiEvents(rad::Plugin& plugin, const VstEvents* events)
{
    if (events == nullptr || events->numEvents < 1) return;
    // Hosts allocate as many slots as they announce, beyond the two the record declares.
    VstEvent* const* slots = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = slots[i];
        if (event == nullptr || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // char may be signed: a note-on status of 0x90 would then read as -112 without the cast. A
        // refused event ends the loop, and the rest are not offered.
        if (!plugin.queueMidiInput(midi->deltaFrames, static_cast<uint8_t>(midi->midiData[0]),
                                   static_cast<uint8_t>(midi->midiData[1]), static_cast<uint8_t>(midi->midiData[2]))) {
            return;
        }
    }
}

}  // namespace vst2
