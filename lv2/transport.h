// SPDX-License-Identifier: MIT
// The host's transport as LV2 hosts send it, time:Position objects at frame offsets, kept
// between them and moved on with every processed span, and read into a block's context
// as a VST 2.x host's time info would be.
#pragma once

#include <cstdint>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include "framework/process_context.h"

namespace lv2 {

struct TransportUrids {
    LV2_URID atomBlank;
    LV2_URID atomObject;
    LV2_URID atomDouble;
    LV2_URID atomFloat;
    LV2_URID atomInt;
    LV2_URID atomLong;
    LV2_URID position;
    LV2_URID bar;
    LV2_URID barBeat;
    LV2_URID beatUnit;
    LV2_URID beatsPerBar;
    LV2_URID beatsPerMinute;
    LV2_URID frame;
    LV2_URID speed;

    static TransportUrids map(const LV2_URID_Map& map);
};

// Audio thread only. The atoms given lie whole, header and body, in readable memory; their
// properties are read only where they lie whole inside them.
struct Transport {
    static bool isPosition(const TransportUrids& urids, const LV2_Atom* event);
    // Takes the fields of a time:Position object; those it lacks keep their values.
    void apply(const TransportUrids& urids, const LV2_Atom* event);
    void fill(rad::ProcessContext& context) const;
    // The host's position moves on by frames at its speed.
    void advance(int32_t frames, double sampleRate);

    bool known = false;  // a position has arrived
    bool tempoKnown = false;
    bool beatKnown = false;
    bool meterKnown = false;
    double beatsPerMinute = 120.0;
    double beatUnit = 4.0;
    double beatsPerBar = 4.0;
    double beats = 0.0;  // in beat units from the song's start
    double frame = 0.0;
    double speed = 0.0;
};

}  // namespace lv2
