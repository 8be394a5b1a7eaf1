// SPDX-License-Identifier: MIT
// One short MIDI message as the framework's queues hold it.
#pragma once

#include <cstdint>

namespace rad {

struct MidiEvent {
    int32_t deltaFrames;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    uint8_t size;
};
static_assert(sizeof(MidiEvent) == 8);

constexpr int32_t kMaxMidiEvents = 1024;

// Length in bytes of the message that a status byte opens.
uint8_t midiMessageSize(uint8_t status);

}  // namespace rad
