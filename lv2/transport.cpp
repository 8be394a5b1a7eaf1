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
    double read = 0.0;
    switch (type) {
    case NumberType::Long: value = bodyAt<int64_t>(body); return true;
    case NumberType::Int: value = bodyAt<int32_t>(body); return true;
    case NumberType::Double: read = bodyAt<double>(body); break;
    case NumberType::Float: read = bodyAt<float>(body); break;
    case NumberType::None: return false;
    }
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

int32_t meterNumber(double value) { return static_cast<int32_t>(std::lround(std::clamp(value, 1.0, 1024.0))); }

PositionShape::Head headAt(const uint8_t* bytes)
{
    PositionShape::Head head;
    std::memcpy(&head, bytes, sizeof head);
    return head;
}

// A head as one 16-byte vector, which ARM and x86 compare in one instruction.
using HeadBits = uint64_t __attribute__((vector_size(16)));

HeadBits headBitsAt(const void* bytes)
{
    HeadBits bits;
    std::memcpy(&bits, bytes, sizeof bits);
    return bits;
}

}  // namespace

TransportUrids TransportUrids::map(const LV2_URID_Map& map)
{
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
    uint32_t properties = 0;
    const uint32_t size = object.atom.size - sizeof(LV2_Atom_Object_Body);
    // A key's first value counts.
    const bool whole = forEachWholeRecord<LV2_Atom_Property_Body>(
        &object.body + 1, size, [&](const LV2_Atom_Property_Body& property) {
            const auto* at = reinterpret_cast<const uint8_t*>(&property);
            const auto offset = static_cast<uint32_t>(at - start);
            if (properties < PositionShape::kMaxProperties) {
                shape.headOffsets[properties] = offset;
                shape.heads[properties] = headAt(at);
            }
            ++properties;
            for (uint32_t f = 0; f < kFieldCount; ++f) {
                if (property.key != keys[f] || found[f]) continue;
                found[f] = true;
                shape.valueOffsets[f] = offset + static_cast<uint32_t>(sizeof(LV2_Atom_Property_Body));
                shape.types[f] = numberTypeOf(urids, property.value);
            }
        });
    // An object whose walk ended at a broken record is not kept: what the heads do not show
    // could differ in the next.
    const bool kept = whole && properties <= PositionShape::kMaxProperties;
    shape.properties = kept ? properties : 0;
    shape.objectSize = kept ? object.atom.size : 0;
}

bool Transport::hasShapeOf(const LV2_Atom_Object& object) const
{
    if (object.atom.size != shape.objectSize) return false;
    const auto* start = reinterpret_cast<const uint8_t*>(&object);
    HeadBits differences = {0, 0};
    for (uint32_t k = 0; k < shape.properties; ++k) {
        differences |= headBitsAt(start + shape.headOffsets[k]) ^ headBitsAt(&shape.heads[k]);
    }
    return (differences[0] | differences[1]) == 0;
}

// The bits of the fields that stay while a host plays on, each its body's 4 or 8 bytes.
void Transport::steadyBitsOf(const uint8_t* start, uint64_t (&bits)[kSteadyFields]) const
{
    for (uint32_t k = 0; k < kSteadyFields; ++k) {
        const PositionField field = kSteadyFieldList[k];
        const uint8_t* body = start + shape.valueOffsets[field];
        const bool wide = shape.types[field] == NumberType::Double || shape.types[field] == NumberType::Long;
        uint32_t low;
        uint32_t high;
        std::memcpy(&low, body, sizeof low);
        std::memcpy(&high, body + (wide ? 4 : 0), sizeof high);
        bits[k] = wide ? (uint64_t{high} << 32 | low) : low;
    }
}

void Transport::applyPosition(const TransportUrids& urids, const LV2_Atom_Object& object)
{
    const auto* start = reinterpret_cast<const uint8_t*>(&object);
    const auto read = [&](PositionField field, double& value) {
        return readNumber(shape.types[field], start + shape.valueOffsets[field], value);
    };
    // A position of the last one's shape whose steady fields hold the same bits as the
    // last one's moves the transport to its place and changes nothing else: those fields
    // would give the values they gave then.
    uint64_t steady[kSteadyFields];
    const bool shaped = hasShapeOf(object);
    if (shaped) steadyBitsOf(start, steady);
    if (!shaped || std::memcmp(steady, shape.steadyBits, sizeof steady) != 0) {
        if (!shaped) learnShape(urids, object);
        steadyBitsOf(start, shape.steadyBits);
        known = true;
        double value = 0.0;
        if (read(kBeatUnit, value) && value > 0.0) {
            beatUnit = value;
            meterKnown = true;
        }
        if (read(kBeatsPerBar, value) && value > 0.0) {
            beatsPerBar = value;
            meterKnown = true;
        }
        if (read(kBeatsPerMinute, beatsPerMinute)) tempoKnown = true;
        read(kSpeed, speed);
        deriveContext();
    }
    read(kFrame, frame);
    double bar = 0.0;
    double barBeat = 0.0;
    const bool hasBar = read(kBar, bar);
    const bool hasBarBeat = read(kBarBeat, barBeat);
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
    if (beatKnown && sampleRate > 0.0) beats += moved * beatsPerMinute / (60.0 * sampleRate);
}

}  // namespace lv2
