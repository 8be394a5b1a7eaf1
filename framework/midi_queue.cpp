// SPDX-License-Identifier: MIT
#include <algorithm>
#include <utility>

#include "framework/plugin.h"

namespace rad {

// Holds short MIDI messages in fixed-size queues between the host and the block being processed.
// Arriving events are stored with their length worked out from the status byte, then put in time
// order and limited to the block before the plug-in sees them. Outgoing events are collected while
// it processes and handed to the host in one call. Both queues refuse events once full, so neither
// ever allocates.
uint8_t midiMessageSize(uint8_t status)
{
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
    if (status == 0xF2) return 3;
    if ((status & 0xFD) == 0xF1) return 2;
    return 1;
}

// A negative offset is taken as the start of the block. False means the queue was full and the
// event was dropped.
bool Plugin::queueMidiInput(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (midiInputCount >= kMaxMidiEvents) return false;
    midiInput[midiInputCount++] = {deltaFrames < 0 ? 0 : deltaFrames, status, data1, data2, midiMessageSize(status)};
    return true;
}

void Plugin::prepareMidiInput(int32_t numFrames)
{
    const int32_t count = midiInputCount;
    bool sorted = true;
    // The check stops at the first event out of order; input already in order costs one pass and
    // no copying.
    for (int32_t i = 1; i < count && sorted; ++i) sorted = midiInput[i - 1].deltaFrames <= midiInput[i].deltaFrames;
    if (!sorted) {
        // Bottom-up merge sort, n log n even for a full queue in reverse order. A merge takes
        // the right run's event only when it is strictly earlier, so equal offsets keep
        // their arrival order.
        MidiEvent* from = midiInput;
        MidiEvent* to = midiSortScratch;
        for (int32_t width = 1; width < count; width *= 2) {
            for (int32_t low = 0; low < count; low += 2 * width) {
                // Both limits are cut to count, so a short last run is merged or copied as it is:
                // with 5 events and width 1, the last run is event 4 alone.
                const int32_t middle = std::min(low + width, count);
                const int32_t high = std::min(low + 2 * width, count);
                int32_t left = low, right = middle, out = low;
                while (left < middle && right < high) {
                    to[out++] = from[right].deltaFrames < from[left].deltaFrames ? from[right++] : from[left++];
                }
                while (left < middle) to[out++] = from[left++];
                while (right < high) to[out++] = from[right++];
            }
            std::swap(from, to);
        }
        // An odd number of passes ends in the scratch array: 5 events take widths 1, 2 and 4, so
        // the result is copied back.
        if (from != midiInput) std::copy(from, from + count, midiInput);
    }
    for (int32_t i = 0; i < count; ++i) {
        // Late events move to the last frame: offset 600 in a block of 512 becomes 511. As this
        // follows the sort, they keep their order among themselves.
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
    // Without a receiver the events stay counted here; processBlock sets the count to zero before
    // the next block.
    if (midiOutputCount == 0 || hostHooks.sendMidi == nullptr || !sendsMidi) return;
    hostHooks.sendMidi(hostHooks.host, midiOutput, midiOutputCount);
    midiOutputCount = 0;
}

}  // namespace rad
