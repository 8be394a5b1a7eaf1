// SPDX-License-Identifier: MIT
// The host's transport as LV2 hosts send it, time:Position objects at frame offsets, kept
// between them and moved on with every processed span, and read into a block's context
// as a VST 2.x host's time info would be.
#pragma once

#include <cstdint>
#include <iterator>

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
// The fields that move while a host plays on; a position whose other bytes are those of
// the last one holds the same values in every other field.
constexpr PositionField kMovingFieldList[] = {kBar, kBarBeat, kFrame};

// The atom number types that hosts send the fields as; None for a property that is no
// readable number.
enum class NumberType : uint8_t { None, Double, Float, Long, Int };

// Where the fields of the last position object lay, and its bytes: hosts send every
// position alike, so that the next one whose bytes are all the same but for the values of
// the moving fields holds each field at the same place with the same type, and each other
// field with the same value. It is read without a search or a decoding of those fields.
struct PositionShape {
    // Room for the positions hosts send: eight number properties.
    static constexpr uint32_t kMaxBytes = 224;
    uint32_t objectBytes = 0;  // header and body; 0: no shape kept
    // The last position's bytes, and past them room for the copies below that go nowhere.
    alignas(16) uint8_t bytes[kMaxBytes + 8] = {};
    // Per moving field, the 8 bytes of its value and padding are copied from this offset in
    // a position to this one in the bytes kept, which then compare whole; for a field that
    // the object lacks or holds as no number, from its start to past the bytes compared.
    uint32_t copiedFrom[std::size(kMovingFieldList)] = {};
    uint32_t copiedTo[std::size(kMovingFieldList)] = {};
    // The body of each field's first value; for a field the object lacks, its start.
    uint32_t valueOffsets[kFieldCount] = {};
    NumberType types[kFieldCount] = {};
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
    // The position differs from the last one at most in the moving fields' values.
    bool movedOnly(const LV2_Atom_Object& object);
    // A field of the position, where the shape has it; false, and value untouched, unless
    // it holds a finite number.
    bool read(const LV2_Atom_Object& object, PositionField field, double& value) const;
    // Every field of a position whose shape is new, the moving ones too.
    [[gnu::noinline]] void takeWhole(const TransportUrids& urids, const LV2_Atom_Object& object);
    void takeMovingFields(const LV2_Atom_Object& object);
    // The context's values that follow from the other fields, worked out when a position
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
