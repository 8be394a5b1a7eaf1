// SPDX-License-Identifier: MIT
// What the adapter keeps for one plug-in besides the plug-in object: the record that the
// host holds, the host's callback, and the host-format copy of the MIDI output. The
// framework's requests to the host arrive here through the plug-in's host hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/plugin.h"
#include "vst2/interface.h"

namespace vst2 {

// Laid out like the host's event list, with room for a whole output queue.
struct MidiOutputEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[rad::kMaxMidiEvents];
};
static_assert(offsetof(MidiOutputEvents, numEvents) == offsetof(VstEvents, numEvents));
static_assert(offsetof(MidiOutputEvents, reserved) == offsetof(VstEvents, reserved));
static_assert(offsetof(MidiOutputEvents, events) == offsetof(VstEvents, events));

// Allocated zero-filled with the C allocator and released with it by effClose; the
// record comes first, so the host's record pointer is the instance's.
struct Instance {
    AEffect record;
    HostCallback hostCallback;  // written once at creation, read by every request
    VstMidiEvent midiOutputStaging[rad::kMaxMidiEvents];  // audio thread only
    MidiOutputEvents midiOutputEvents;                     // audio thread only
};
static_assert(std::is_standard_layout_v<Instance> && offsetof(Instance, record) == 0);

inline Instance& instanceOf(AEffect& record) { return *reinterpret_cast<Instance*>(&record); }

// Routes the plug-in's time, MIDI output and automation requests to callback; with a
// null callback the plug-in asks the host nothing.
void connectHost(Instance& instance, rad::Plugin& plugin, HostCallback callback);

// Queues the MIDI events of a host's event list for the next block; other events are
// skipped, and events beyond the queue's capacity dropped.
void queueMidiEvents(rad::Plugin& plugin, const VstEvents* events);

}  // namespace vst2
