// SPDX-License-Identifier: MIT
#include "lv2/transport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <lv2/time/time.h>

#include "lv2/whole_records.h"

namespace lv2 {
namespace {

// Follows the host's transport between its position events. apply() gathers the properties of a
// position object and takes over the number fields it finds, each read by this function, which
// copies the body out only if the atom claims enough bytes for the type. advance() then moves the
// position on by the frames processed, and fill() turns it from beat units into the quarter notes
// that the plug-in's context uses. Until a first position has been applied, both of these do
// nothing, and the context keeps what it held.
template <typename Body>
bool readBody(const LV2_Atom* atom, double& value)
{
    if (atom->size < sizeof(Body)) return false;
    Body body;
    std::memcpy(&body, reinterpret_cast<const uint8_t*>(atom) + sizeof(LV2_Atom), sizeof body);
    value = static_cast<double>(body);
    return true;
}

// Hosts send the time fields as any of the atom number types.
bool numberOf(const TransportUrids& urids, const LV2_Atom* atom, double& value)
{
    if (atom == nullptr) return false;
    bool read = false;
    if (atom->type == urids.atomDouble) read = readBody<double>(atom, value);
    else if (atom->type == urids.atomFloat) read = readBody<float>(atom, value);
    else if (atom->type == urids.atomLong) read = readBody<int64_t>(atom, value);
    else if (atom->type == urids.atomInt) read = readBody<int32_t>(atom, value);
    return read && std::isfinite(value);
}

// Clamping comes before rounding, so that neither lround nor the cast can overflow. 3.5 becomes 4,
// and 0.2 becomes 1.
int32_t meterNumber(double value) { return static_cast<int32_t>(std::lround(std::clamp(value, 1.0, 1024.0))); }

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

bool Transport::isPosition(const TransportUrids& urids, const LV2_Atom* event)
{
    if (event->type != urids.atomObject && event->type != urids.atomBlank) return false;
    // otype lies in the object's body, so a shorter atom must be turned away before it is read.
    if (event->size < sizeof(LV2_Atom_Object_Body)) return false;
    return reinterpret_cast<const LV2_Atom_Object*>(event)->body.otype == urids.position;
}

void Transport::apply(const TransportUrids& urids, const LV2_Atom* event)
{
    // This also ensures that the body holds an LV2_Atom_Object_Body, so the size of the property
    // list below cannot wrap.
    if (!isPosition(urids, event)) return;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(event);

    const LV2_Atom* barAtom = nullptr;
    const LV2_Atom* barBeatAtom = nullptr;
    const LV2_Atom* beatUnitAtom = nullptr;
    const LV2_Atom* beatsPerBarAtom = nullptr;
    const LV2_Atom* beatsPerMinuteAtom = nullptr;
    const LV2_Atom* frameAtom = nullptr;
    const LV2_Atom* speedAtom = nullptr;
    // One pass over the properties fills the pointers, and the values are then read in a fixed
    // order, whatever order the host wrote them in. The pointers lead into the event and are good
    // only during this call.
    const struct {
        LV2_URID key;
        const LV2_Atom** value;
    } fields[] = {{urids.bar, &barAtom},
                  {urids.barBeat, &barBeatAtom},
                  {urids.beatUnit, &beatUnitAtom},
                  {urids.beatsPerBar, &beatsPerBarAtom},
                  {urids.beatsPerMinute, &beatsPerMinuteAtom},
                  {urids.frame, &frameAtom},
                  {urids.speed, &speedAtom}};
    // A key's first value counts.
    forEachWholeRecord<LV2_Atom_Property_Body>(
        &object->body + 1, object->atom.size - sizeof(LV2_Atom_Object_Body), [&](const LV2_Atom_Property_Body& property) {
            for (const auto& field : fields) {
                if (property.key == field.key && *field.value == nullptr) *field.value = &property.value;
            }
        });
    known = true;
    double value = 0.0;
    // Both meter values are divisors later, hence the tests above zero. Either one makes the meter
    // known; the other keeps its last value, 4 at first. They are taken before the bar, whose
    // arithmetic needs the new beatsPerBar.
    if (numberOf(urids, beatUnitAtom, value) && value > 0.0) {
        beatUnit = value;
        meterKnown = true;
    }
    if (numberOf(urids, beatsPerBarAtom, value) && value > 0.0) {
        beatsPerBar = value;
        meterKnown = true;
    }
    if (numberOf(urids, beatsPerMinuteAtom, value)) {
        beatsPerMinute = value;
        tempoKnown = true;
    }
    if (numberOf(urids, frameAtom, value)) frame = value;
    if (numberOf(urids, speedAtom, value)) speed = value;

    double bar = 0.0;
    double barBeat = 0.0;
    const bool hasBar = numberOf(urids, barAtom, bar);
    const bool hasBarBeat = numberOf(urids, barBeatAtom, barBeat);
    if (hasBar || hasBarBeat) {
        // A beat without a bar falls in the bar already reached: at beats 9.2 with 4 per bar the
        // floor gives bar 2, so a barBeat of 1.5 sets beats to 9.5.
        if (!hasBar) bar = std::floor(beats / beatsPerBar);
        beats = bar * beatsPerBar + barBeat;
        beatKnown = true;
    }
}

void Transport::fill(rad::ProcessContext& context) const
{
    if (!known) return;
    // A beat unit of 8 gives 0.5. In 6/8 at 180 beats per minute and speed 1 the tempo is then 90,
    // and beat 7 lies at quarter 3.5 in a bar that starts at quarter 3.
    const double quarterNotesPerBeat = 4.0 / beatUnit;
    context.hasTransport = true;
    context.isPlaying = speed > 0.0;
    context.tempoValid = tempoKnown;
    // A host that plays faster or slower moves through the music at that speed.
    if (tempoKnown) context.tempo = beatsPerMinute * quarterNotesPerBeat * (context.isPlaying ? speed : 1.0);
    context.ppqValid = beatKnown;
    if (beatKnown) {
        context.ppqPosition = beats * quarterNotesPerBeat;
        context.barStartPosition = std::floor(beats / beatsPerBar) * beatsPerBar * quarterNotesPerBeat;
    }
    context.samplePosition = frame;
    if (meterKnown) {
        context.timeSigNumerator = meterNumber(beatsPerBar);
        context.timeSigDenominator = meterNumber(beatUnit);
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
