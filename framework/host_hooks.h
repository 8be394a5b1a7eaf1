// SPDX-License-Identifier: MIT
// What the plug-in asks of its host, answered by the adapter of the plug-in format in
// use. A null hook is a request that the host cannot take: the framework goes without.
#pragma once

#include <cstdint>

#include "framework/midi_event.h"
#include "framework/process_context.h"

namespace rad {

struct HostHooks {
    void* host = nullptr;  // handed back to every hook
    // Fills the transport fields of the block's context; leaves them at their defaults
    // when the host has no transport for this block.
    void (*readTransport)(void* host, ProcessContext& context) = nullptr;
    // Hands the block's MIDI output to the host.
    void (*sendMidi)(void* host, const MidiEvent* events, int32_t count) = nullptr;
    // Tells the host that the plug-in itself gave a parameter a new normalized value.
    void (*parameterEdited)(void* host, int32_t index, float normalized) = nullptr;
};

}  // namespace rad
