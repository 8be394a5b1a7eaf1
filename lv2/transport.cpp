// SPDX-License-Identifier: MIT
#include "lv2/transport.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>

#include <lv2/time/time.h>

#include "lv2/whole_records.h"

namespace lv2 {
namespace {

template <typename Body>
double bodyAt(const uint8_t* body)
{
    Body value;
    std::memcpy(&value, body, sizeof value);
    return static_cast<double>(value);
}

// Hosts send the time fields as any of the atom number types; a body too small for its
// type is no number.
NumberType numberTypeOf(const TransportUrids& urids, const LV2_Atom& atom)
{
    const auto fits = [&atom](size_t size) { return atom.size >= size; };
    if (atom.type == urids.atomDouble && fits(sizeof(double))) return NumberType::Double;
    if (atom.type == urids.atomFloat && fits(sizeof(float))) return NumberType::Float;
    if (atom.type == urids.atomLong && fits(sizeof(int64_t))) return NumberType::Long;
    if (atom.type == urids.atomInt && fits(sizeof(int32_t))) return NumberType::Int;
    return NumberType::None;
}

// False, and value untouched, unless the body holds a finite number (every integer is).
bool readNumber(NumberType type, const uint8_t* body, double& value)
{
    // Tested in the order of how often hosts send each type: the frame and the bar as longs,
    // the beat and the other fields as floats.
    if (type == NumberType::Long) {
        value = bodyAt<int64_t>(body);
        return true;
    }
    double read = 0.0;
    if (type == NumberType::Float) {
        read = bodyAt<float>(body);
    } else if (type == NumberType::Double) {
        read = bodyAt<double>(body);
    } else if (type == NumberType::Int) {
        value = bodyAt<int32_t>(body);
        return true;
    } else {
        return false;
    }
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

// Clamping comes before rounding, so that neither lround nor the cast can overflow. 3.5 becomes 4,
// and 0.2 becomes 1.
int32_t meterNumber(double value) { return static_cast<int32_t>(std::lround(std::clamp(value, 1.0, 1024.0))); }

// Sixteen bytes as one vector, which ARM and x86 compare in one instruction.
using SixteenBytes = uint64_t __attribute__((vector_size(16)));

SixteenBytes sixteenAt(const uint8_t* bytes)
{
    SixteenBytes bits;
    std::memcpy(&bits, bytes, sizeof bits);
    return bits;
}

}  // namespace

TransportUrids TransportUrids::map(const LV2_URID_Map& map)
{
    // The strings are looked up once, here, so that the audio thread compares only integers.
    const auto urid = [&map](const char* uri) { return map.map(map.handle, uri); };
    TransportUrids urids = {};
    urids.atomBlank = urid(LV2_ATOM__Blank);
    urids.atomObject = urid(LV2_ATOM__Object);
    urids.atomDouble = urid(LV2_ATOM__Double);
    urids.atomFloat = urid(LV2_ATOM__Float);
    urids.atomInt = urid(LV2_ATOM__Int);
    urids.atomLong = urid(LV2_ATOM__Long);
    urids.position = urid(LV2_TIME__Position);
    urids.bar = urid(LV2_TIME__bar);
    urids.barBeat = urid(LV2_TIME__barBeat);
    urids.beatUnit = urid(LV2_TIME__beatUnit);
    urids.beatsPerBar = urid(LV2_TIME__beatsPerBar);
    urids.beatsPerMinute = urid(LV2_TIME__beatsPerMinute);
    urids.frame = urid(LV2_TIME__frame);
    urids.speed = urid(LV2_TIME__speed);
    return urids;
}

void Transport::learnShape(const TransportUrids& urids, const LV2_Atom_Object& object)
{
    const LV2_URID keys[kFieldCount] = {urids.bar,         urids.barBeat,        urids.beatUnit, urids.beatsPerBar,
                                        urids.beatsPerMinute, urids.frame, urids.speed};
    static_assert(kBar == 0 && kBarBeat == 1 && kBeatUnit == 2 && kBeatsPerBar == 3 && kBeatsPerMinute == 4 &&
                  kFrame == 5 && kSpeed == 6 && kFieldCount == 7);
    const auto* start = reinterpret_cast<const uint8_t*>(&object);
    bool found[kFieldCount] = {};
    std::fill(std::begin(shape.types), std::end(shape.types), NumberType::None);
    std::fill(std::begin(shape.valueOffsets), std::end(shape.valueOffsets), 0u);
    const uint32_t size = object.atom.size - sizeof(LV2_Atom_Object_Body);
    // A key's first value counts.
    const bool whole = forEachWholeRecord<LV2_Atom_Property_Body>(
        &object.body + 1, size, [&](const LV2_Atom_Property_Body& property) {
            const auto offset = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(&property) - start);
            for (uint32_t f = 0; f < kFieldCount; ++f) {
                if (property.key != keys[f] || found[f]) continue;
                found[f] = true;
                shape.valueOffsets[f] = offset + static_cast<uint32_t>(sizeof(LV2_Atom_Property_Body));
                shape.types[f] = numberTypeOf(urids, property.value);
            }
        });
    // An object whose walk ended at a broken record is not kept: what the walk did not
    // reach could differ in the next.
    const uint32_t bytes = static_cast<uint32_t>(sizeof(LV2_Atom)) + object.atom.size;
    shape.objectBytes = whole && bytes <= PositionShape::kMaxBytes ? bytes : 0;
    for (size_t m = 0; m < std::size(kMovingFieldList); ++m) {
        const PositionField field = kMovingFieldList[m];
        const bool number = shape.types[field] != NumberType::None;
        shape.copiedFrom[m] = number ? shape.valueOffsets[field] : 0;
        shape.copiedTo[m] = number ? shape.valueOffsets[field] : PositionShape::kMaxBytes;
        // A 4-byte value that ends the object has no padding to copy with it.
        if (number && shape.valueOffsets[field] + 8 > bytes) shape.objectBytes = 0;
    }
    if (shape.objectBytes == 0) return;
    std::memcpy(shape.bytes, start, bytes);
}

// Sixteen bytes at a time from the properties on (the header's size is compared first, the
// caller has checked that its type and the object's are a position's, and the object's id
// is read by no field), the last sixteen overlapping those before them: nothing past the
// object is read. The moving fields' values (and their padding, which holds nothing) are
// taken into the bytes kept first, so that no byte needs a mask. Inline in its one caller,
// which then makes no call.
[[gnu::always_inline]] inline bool Transport::movedOnly(const LV2_Atom_Object& object)
{
    const size_t bytes = sizeof(LV2_Atom) + object.atom.size;
    if (bytes != shape.objectBytes) return false;
    const auto* start = reinterpret_cast<const uint8_t*>(&object);
    uint8_t* const kept = shape.bytes;
#pragma GCC unroll 3
    for (size_t m = 0; m < std::size(kMovingFieldList); ++m) std::memcpy(kept + shape.copiedTo[m], start + shape.copiedFrom[m], 8);
    const auto differenceAt = [&](size_t offset) { return sixteenAt(start + offset) ^ sixteenAt(kept + offset); };
    SixteenBytes differences = differenceAt(bytes - 16);
    size_t offset = sizeof(LV2_Atom_Object);
    for (; offset + 32 < bytes; offset += 32) differences |= differenceAt(offset) | differenceAt(offset + 16);
    if (offset + 16 < bytes) differences |= differenceAt(offset);
    return (differences[0] | differences[1]) == 0;
}

// A position that moved on only is taken without a call, so that it saves no registers.
void Transport::applyPosition(const TransportUrids& urids, const LV2_Atom_Object& object)
{
    if (movedOnly(object)) {
        takeMovingFields(object);
    } else {
        takeWhole(urids, object);
    }
}

bool Transport::read(const LV2_Atom_Object& object, PositionField field, double& value) const
{
    return readNumber(shape.types[field], reinterpret_cast<const uint8_t*>(&object) + shape.valueOffsets[field], value);
}

void Transport::takeWhole(const TransportUrids& urids, const LV2_Atom_Object& object)
{
    learnShape(urids, object);
    known = true;
    double value = 0.0;
    if (read(object, kBeatUnit, value) && value > 0.0) {
        beatUnit = value;
        meterKnown = true;
    }
    if (read(object, kBeatsPerBar, value) && value > 0.0) {
        beatsPerBar = value;
        meterKnown = true;
    }
    if (read(object, kBeatsPerMinute, beatsPerMinute)) tempoKnown = true;
    read(object, kSpeed, speed);
    deriveContext();
    takeMovingFields(object);
}

[[gnu::always_inline]] inline void Transport::takeMovingFields(const LV2_Atom_Object& object)
{
    read(object, kFrame, frame);
    double bar = 0.0;
    double barBeat = 0.0;
    const bool hasBar = read(object, kBar, bar);
    const bool hasBarBeat = read(object, kBarBeat, barBeat);
    if (hasBar || hasBarBeat) {
        if (!hasBar) bar = std::floor(beats / beatsPerBar);
        beats = bar * beatsPerBar + barBeat;
        beatKnown = true;
    }
}

void Transport::deriveContext()
{
    quarterNotesPerBeat = 4.0 / beatUnit;
    // A host that plays faster or slower moves through the music at that speed.
    contextTempo = beatsPerMinute * quarterNotesPerBeat * (speed > 0.0 ? speed : 1.0);
    if (beatsPerBar != meterSeen[0] || beatUnit != meterSeen[1]) {
        timeSigNumerator = meterNumber(beatsPerBar);
        timeSigDenominator = meterNumber(beatUnit);
        meterSeen[0] = beatsPerBar;
        meterSeen[1] = beatUnit;
    }
}

void Transport::fill(rad::ProcessContext& context) const
{
    if (!known) return;
    context.hasTransport = true;
    context.isPlaying = speed > 0.0;
    context.tempoValid = tempoKnown;
    if (tempoKnown) context.tempo = contextTempo;
    context.ppqValid = beatKnown;
    if (beatKnown) {
        context.ppqPosition = beats * quarterNotesPerBeat;
        context.barStartPosition = std::floor(beats / beatsPerBar) * beatsPerBar * quarterNotesPerBeat;
    }
    context.samplePosition = frame;
    if (meterKnown) {
        context.timeSigNumerator = timeSigNumerator;
        context.timeSigDenominator = timeSigDenominator;
    }
}

void Transport::advance(int32_t frames, double sampleRate)
{
    if (!known) return;
    const double moved = static_cast<double>(frames) * speed;
    frame += moved;
    // 22050 frames at 44100 Hz, speed 1 and 120 beats per minute move on by one beat. Speed 0
    // holds the position and a negative speed moves it back.
    if (beatKnown && sampleRate > 0.0) beats += moved * beatsPerMinute / (60.0 * sampleRate);
}

}  // namespace lv2
