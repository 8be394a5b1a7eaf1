#include "framework/plugin.h"

namespace rad {

uint8_t midiMessageSize(uint8_t status)
{
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
    if (status == 0xF2) return 3;
    if ((status & 0xFD) == 0xF1) return 2;
    return 1;
}

bool Plugin::queueMidiInput(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (midiInputCount >= kMaxMidiEvents) return false;
    midiInput[midiInputCount++] = {deltaFrames < 0 ? 0 : deltaFrames, status, data1, data2, midiMessageSize(status)};
    return true;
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
    if (midiOutputCount == 0 || hostHooks.sendMidi == nullptr || !sendsMidi) return;
    hostHooks.sendMidi(hostHooks.host, midiOutput, midiOutputCount);
    midiOutputCount = 0;
}

}  // namespace rad
