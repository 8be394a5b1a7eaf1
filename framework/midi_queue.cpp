#include "framework/plugin.h"

namespace rad {

uint8_t midiMessageSize(uint8_t status)
{
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
    if (status == 0xF2) return 3;
    if ((status & 0xFD) == 0xF1) return 2;
    return 1;
}

void Plugin::queueMidiEvents(const vst2::VstEvents* events)
{
    if (events == nullptr || events->numEvents < 1) return;
    // Hosts allocate as many slots as they announce, beyond the two the record declares.
    vst2::VstEvent* const* slots = events->events;
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const vst2::VstEvent* event = slots[i];
        if (event == nullptr || event->type != vst2::kVstMidiType) continue;
        if (midiInputCount >= kMaxMidiEvents) return;
        const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(event);
        MidiEvent& queued = midiInput[midiInputCount++];
        queued.deltaFrames = midi->deltaFrames < 0 ? 0 : midi->deltaFrames;
        queued.status = static_cast<uint8_t>(midi->midiData[0]);
        queued.data1 = static_cast<uint8_t>(midi->midiData[1]);
        queued.data2 = static_cast<uint8_t>(midi->midiData[2]);
        queued.size = midiMessageSize(queued.status);
    }
}

void Plugin::prepareMidiInput(int32_t numFrames)
{
    for (int32_t i = 1; i < midiInputCount; ++i) {
        const MidiEvent event = midiInput[i];
        int32_t j = i;
        for (; j > 0 && midiInput[j - 1].deltaFrames > event.deltaFrames; --j) midiInput[j] = midiInput[j - 1];
        midiInput[j] = event;
    }
    for (int32_t i = 0; i < midiInputCount; ++i) {
        if (midiInput[i].deltaFrames >= numFrames) midiInput[i].deltaFrames = numFrames - 1;
    }
}

bool Plugin::queueMidiOutput(const MidiEvent& event)
{
    if (midiOutputCount >= kMaxMidiEvents) return false;
    midiOutput[midiOutputCount++] = event;
    return true;
}

void Plugin::flushMidiOutput()
{
    if (midiOutputCount == 0 || hostCallback == nullptr || effectRecord == nullptr || !sendsMidi) return;
    for (int32_t i = 0; i < midiOutputCount; ++i) {
        const MidiEvent& event = midiOutput[i];
        vst2::VstMidiEvent& staged = midiOutputStaging[i];
        staged = vst2::VstMidiEvent{};
        staged.type = vst2::kVstMidiType;
        staged.byteSize = sizeof(vst2::VstMidiEvent);
        staged.deltaFrames = event.deltaFrames;
        staged.midiData[0] = static_cast<char>(event.status);
        staged.midiData[1] = static_cast<char>(event.data1);
        staged.midiData[2] = static_cast<char>(event.data2);
        midiOutputEvents.events[i] = reinterpret_cast<vst2::VstEvent*>(&staged);
    }
    midiOutputEvents.numEvents = midiOutputCount;
    midiOutputEvents.reserved = 0;
    hostCallback(effectRecord, vst2::audioMasterProcessEvents, 0, 0, &midiOutputEvents, 0.0f);
    midiOutputCount = 0;
}

}  // namespace rad
