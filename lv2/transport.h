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

// The time fields of a position, in the order of the field table in transport.cpp.
enum PositionField : uint8_t { kBar, kBarBeat, kBeatUnit, kBeatsPerBar, kBeatsPerMinute, kFrame, kSpeed, kFieldCount };
// The fields that a playing host leaves as they were from one position to the next.
constexpr uint32_t kSteadyFields = 4;
constexpr PositionField kSteadyFieldList[kSteadyFields] = {kBeatUnit, kBeatsPerBar, kBeatsPerMinute, kSpeed};

// The atom number types that hosts send the fields as; None for a property that is no
// readable number.
enum class NumberType : uint8_t { None, Double, Float, Long, Int };

// Where the fields of the last position object lay: hosts send every position alike, so
// that the next one whose property heads (key, context, size and type) are all the same
// holds each field at the same place with the same type, and is read without a search.
struct PositionShape {
    static constexpr uint32_t kMaxProperties = 8;
    struct Head {
        uint64_t keyAndContext;
        uint64_t sizeAndType;
    };
    uint32_t objectSize = 0;  // 0: no shape kept
    uint32_t properties = 0;
    uint32_t headOffsets[kMaxProperties] = {};  // from the object's start
    Head heads[kMaxProperties] = {};
    // The body of each field's first value; for a field the object lacks, its start.
    uint32_t valueOffsets[kFieldCount] = {};
    NumberType types[kFieldCount] = {};
    // The bits of the steady fields (kSteadyFieldList) in the last position taken.
    uint64_t steadyBits[kSteadyFields] = {};
};


// Audio thread only. The atoms given lie whole, header and body, in readable memory; their
// properties are read only where they lie whole inside them.
struct Transport {
    static bool isPosition(const TransportUrids& urids, const LV2_Atom* event)
    {
        if (event->type != urids.atomObject && event->type != urids.atomBlank) return false;
        if (event->size < sizeof(LV2_Atom_Object_Body)) return false;
        return reinterpret_cast<const LV2_Atom_Object*>(event)->body.otype == urids.position;
    }
    // Takes the fields of a time:Position object; those it lacks keep their values. Any
    // other atom is ignored.
    void apply(const TransportUrids& urids, const LV2_Atom* event)
    {
        if (isPosition(urids, event)) applyPosition(urids, *reinterpret_cast<const LV2_Atom_Object*>(event));
    }
    // The same for an atom known to be a position.
    void applyPosition(const TransportUrids& urids, const LV2_Atom_Object& object);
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

private:
    // Finds the fields by walking the object, and keeps its shape when it has one.
    void learnShape(const TransportUrids& urids, const LV2_Atom_Object& object);
    bool hasShapeOf(const LV2_Atom_Object& object) const;
    void steadyBitsOf(const uint8_t* start, uint64_t (&bits)[kSteadyFields]) const;
    // The context's values that follow from the steady fields, worked out when a position
    // may have changed them rather than for every block.
    void deriveContext();

    PositionShape shape;
    double quarterNotesPerBeat = 1.0;
    double contextTempo = 120.0;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
    double meterSeen[2] = {0.0, 0.0};  // beatsPerBar and beatUnit behind the two above
};

}  // namespace lv2
