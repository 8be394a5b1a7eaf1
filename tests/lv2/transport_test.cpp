// SPDX-License-Identifier: MIT
// The host's time:Position objects as a block's context sees them.
#include "lv2/transport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include "tests/lv2/lv2_host.h"

namespace {

// Builds one object of the given type with whichever time fields a test names.
class ObjectBuilder {
public:
    // Opens the object in the buffer. Fields are then appended in the order of the calls, and
    // atom() closes it. The URID map must be the one that the reader's URIDs come from, or the
    // keys won't be recognised.
    ObjectBuilder(lv2_testing::UridMap& urids, const char* type) : map(urids)
    {
        lv2_atom_forge_init(&forge, static_cast<LV2_URID_Map*>(const_cast<void*>(map.feature()->data)));
        // The buffer is made of 64-bit words because atoms need 8-byte alignment. It holds 512
        // bytes.
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(storage.data()), storage.size() * sizeof(uint64_t));
        // The frame stays open, so that the forge adds the size of later fields to the object's
        // header.
        lv2_atom_forge_object(&forge, &frame, 0, map.map(type));
    }
    // A property is a key followed directly by its value, so the two calls belong together.
    // Returning the builder lets tests chain fields.
    ObjectBuilder& floatField(const char* key, float value)
    {
        lv2_atom_forge_key(&forge, map.map(key));
        lv2_atom_forge_float(&forge, value);
        return *this;
    }
    // Differs from floatField only in the atom type it writes, and a reader has to look at that
    // type before it reads the value.
    ObjectBuilder& longField(const char* key, int64_t value)
    {
        lv2_atom_forge_key(&forge, map.map(key));
        lv2_atom_forge_long(&forge, value);
        return *this;
    }
    ObjectBuilder& doubleField(const char* key, double value)
    {
        lv2_atom_forge_key(&forge, map.map(key));
        lv2_atom_forge_double(&forge, value);
        return *this;
    }
    // Closes the object and must be the last call. The pointer leads into storage, so it is valid
    // only as long as the builder lives.
    const LV2_Atom* atom()
    {
        lv2_atom_forge_pop(&forge, &frame);
        return reinterpret_cast<const LV2_Atom*>(storage.data());
    }

private:
    lv2_testing::UridMap& map;
    std::vector<uint64_t> storage = std::vector<uint64_t>(64);
    // Keeps raw pointers to storage and, while the object is open, to frame. A copied builder
    // would still write through the pointers of the first one.
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame frame;
};

class Lv2Transport : public testing::Test {
protected:
    // Starts from a fresh context, so a field that fill() leaves alone shows the context's own
    // default and not the result of an earlier call.
    rad::ProcessContext filled() const
    {
        rad::ProcessContext context;
        transport.fill(context);
        return context;
    }

    lv2_testing::UridMap map;
    // Members are initialised in the order of declaration, so map has to stay above this one.
    lv2::TransportUrids urids = lv2::TransportUrids::map(*static_cast<const LV2_URID_Map*>(map.feature()->data));
    lv2::Transport transport;
};

TEST_F(Lv2Transport, WithoutAPositionTheContextKeepsTheFallback)
{
    // Advancing before any position has arrived must not move the music: ppqPosition is still
    // expected to be 0.
    transport.advance(512, 48000.0);
    const rad::ProcessContext context = filled();
    EXPECT_FALSE(context.hasTransport || context.isPlaying || context.tempoValid || context.ppqValid);
    EXPECT_EQ(context.tempo, 120.0);
    EXPECT_EQ(context.ppqPosition, 0.0);
    EXPECT_EQ(context.timeSigNumerator, 4);

    // Carries a speed field that a position could have as well, but in an object of another type.
    // Neither isPosition nor apply may go by the field.
    ObjectBuilder rate(map, LV2_TIME__Rate);
    const LV2_Atom* other = rate.floatField(LV2_TIME__speed, 1.0f).atom();
    EXPECT_FALSE(lv2::Transport::isPosition(urids, other));
    transport.apply(urids, other);
    EXPECT_FALSE(filled().hasTransport);
}

TEST_F(Lv2Transport, APositionInSixEightBecomesQuarterNotes)
{
    ObjectBuilder builder(map, LV2_TIME__Position);
    const LV2_Atom* position = builder.longField(LV2_TIME__bar, 2)
                                   .floatField(LV2_TIME__barBeat, 3.0f)
                                   .floatField(LV2_TIME__beatsPerBar, 6.0f)
                                   .longField(LV2_TIME__beatUnit, 8)
                                   .floatField(LV2_TIME__beatsPerMinute, 240.0f)
                                   .floatField(LV2_TIME__speed, 1.0f)
                                   .longField(LV2_TIME__frame, 96000)
                                   .atom();
    ASSERT_TRUE(lv2::Transport::isPosition(urids, position));
    transport.apply(urids, position);
    rad::ProcessContext context = filled();
    EXPECT_TRUE(context.hasTransport && context.isPlaying && context.tempoValid && context.ppqValid);
    // The beat is an eighth, so 240 beats a minute are 120 quarter notes. The position is (2 * 6 +
    // 3) * 4 / 8 = 7.5, and the bar began at 2 * 6 * 4 / 8 = 6.
    EXPECT_EQ(context.tempo, 120.0);
    EXPECT_EQ(context.ppqPosition, 7.5);
    EXPECT_EQ(context.barStartPosition, 6.0);
    EXPECT_EQ(context.samplePosition, 96000.0);
    EXPECT_EQ(context.timeSigNumerator, 6);
    EXPECT_EQ(context.timeSigDenominator, 8);

    // Three eighths later, the next bar begins.
    transport.advance(36000, 48000.0);
    context = filled();
    EXPECT_EQ(context.ppqPosition, 9.0);
    EXPECT_EQ(context.barStartPosition, 9.0);
    EXPECT_EQ(context.samplePosition, 132000.0);
}

TEST_F(Lv2Transport, SpeedStopsOrScalesTheMusic)
{
    // The builder is a temporary that lives until the end of the full expression, so its atom is
    // still valid inside apply().
    transport.apply(urids, ObjectBuilder(map, LV2_TIME__Position)
                               .longField(LV2_TIME__bar, 1)
                               .doubleField(LV2_TIME__barBeat, 0.5)
                               .floatField(LV2_TIME__beatsPerMinute, 100.0f)
                               .floatField(LV2_TIME__speed, 0.0f)
                               .atom());
    transport.advance(4800, 48000.0);
    rad::ProcessContext context = filled();
    EXPECT_TRUE(context.hasTransport && context.ppqValid);
    EXPECT_FALSE(context.isPlaying);
    EXPECT_EQ(context.tempo, 100.0) << "a stopped host's tempo is the song's";
    // One bar of the default four beats plus half a beat. The 4800 frames added nothing, as the
    // speed is 0.
    EXPECT_EQ(context.ppqPosition, 4.5);

    // Sends the speed alone; bar position and tempo must carry over. At half speed, 100 BPM counts
    // as 50, and 9600 frames, 0.2 seconds, add about 0.167 quarter notes.
    transport.apply(urids, ObjectBuilder(map, LV2_TIME__Position).floatField(LV2_TIME__speed, 0.5f).atom());
    transport.advance(9600, 48000.0);
    context = filled();
    EXPECT_TRUE(context.isPlaying);
    EXPECT_EQ(context.tempo, 50.0);
    EXPECT_EQ(context.ppqPosition, 4.5 + 9600 * 0.5 * 100.0 / (60.0 * 48000.0));
}

TEST_F(Lv2Transport, FieldsAPositionLacksKeepTheirValues)
{
    transport.apply(urids, ObjectBuilder(map, LV2_TIME__Position).floatField(LV2_TIME__speed, 1.0f).atom());
    rad::ProcessContext context = filled();
    EXPECT_TRUE(context.hasTransport && context.isPlaying);
    // A speed says nothing about tempo or place, so both stay marked as unknown, and the 120 is
    // only the fallback.
    EXPECT_FALSE(context.tempoValid || context.ppqValid);
    EXPECT_EQ(context.tempo, 120.0);

    // Two separate objects with one field each. The second must not undo the first, nor the speed
    // sent before them. With no bar ever given, beat 2 counts from bar 0.
    transport.apply(urids, ObjectBuilder(map, LV2_TIME__Position).floatField(LV2_TIME__beatsPerMinute, 90.0f).atom());
    transport.apply(urids, ObjectBuilder(map, LV2_TIME__Position).floatField(LV2_TIME__barBeat, 2.0f).atom());
    context = filled();
    EXPECT_TRUE(context.isPlaying && context.tempoValid && context.ppqValid);
    EXPECT_EQ(context.tempo, 90.0);
    EXPECT_EQ(context.ppqPosition, 2.0);
}

}  // namespace

// Hosts send every position alike; one read from the shape of the last must give what the
// same position read on its own gives, whichever of its fields moved, and one of another
// shape (other key order, another number type) must be read anew.
TEST_F(Lv2Transport, APositionLikeTheLastIsReadAsOnItsOwn)
{
    // One position to send. The two flags change how the object is laid out, not what it means.
    struct Step {
        const char* what;
        int64_t frame;
        float speed;
        int64_t bar;
        double barBeat;
        int64_t beatUnit;
        float beatsPerBar;
        float beatsPerMinute;
        bool tempoFirst = false;     // beatsPerMinute before speed
        bool barBeatDouble = false;  // as a double, not a float
    };
    // Rows run in order on the same transport, so a row tests the change from the one before it.
    // The beats are fractions that a float holds exactly, so sending them as float or double gives
    // the same value.
    const Step steps[] = {
        {"the first position", 0, 1.0f, 0, 0.0, 4, 4.0f, 120.0f},
        {"playing on", 512, 1.0f, 0, 0.0625, 4, 4.0f, 120.0f},
        {"into the next bar", 48000, 1.0f, 1, 0.0, 4, 4.0f, 120.0f},
        {"a new tempo", 48512, 1.0f, 1, 0.5, 4, 4.0f, 90.0f},
        {"stopped", 48512, 0.0f, 1, 0.5, 4, 4.0f, 90.0f},
        {"a new meter", 49024, 1.0f, 1, 1.5, 8, 6.0f, 90.0f},
        {"the keys in another order", 49536, 1.0f, 1, 2.0, 8, 6.0f, 90.0f, true},
        {"a beat as a double", 50048, 1.0f, 2, 0.25, 8, 6.0f, 90.0f, true, true},
        {"playing on again", 50560, 1.0f, 2, 0.75, 8, 6.0f, 90.0f, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ObjectBuilder builder(map, LV2_TIME__Position);
        builder.longField(LV2_TIME__frame, step.frame);
        // The tempo is written either here or at the end, never twice, so the flag changes only
        // the order of the keys.
        if (step.tempoFirst) builder.floatField(LV2_TIME__beatsPerMinute, step.beatsPerMinute);
        builder.floatField(LV2_TIME__speed, step.speed).longField(LV2_TIME__bar, step.bar);
        if (step.barBeatDouble) {
            builder.doubleField(LV2_TIME__barBeat, step.barBeat);
        } else {
            builder.floatField(LV2_TIME__barBeat, static_cast<float>(step.barBeat));
        }
        builder.longField(LV2_TIME__beatUnit, step.beatUnit).floatField(LV2_TIME__beatsPerBar, step.beatsPerBar);
        if (!step.tempoFirst) builder.floatField(LV2_TIME__beatsPerMinute, step.beatsPerMinute);
        const LV2_Atom* position = builder.atom();
        transport.apply(urids, position);
        // Has seen no other position, so it can't reuse anything. The object carries all seven
        // fields, so the long-lived transport has no older value left to add and must agree with
        // it.
        lv2::Transport alone;
        alone.apply(urids, position);

        rad::ProcessContext context = filled();
        rad::ProcessContext expected;
        alone.fill(expected);
        EXPECT_EQ(context.isPlaying, expected.isPlaying);
        EXPECT_EQ(context.tempo, expected.tempo);
        EXPECT_EQ(context.ppqPosition, expected.ppqPosition);
        EXPECT_EQ(context.barStartPosition, expected.barStartPosition);
        EXPECT_EQ(context.samplePosition, expected.samplePosition);
        EXPECT_EQ(context.timeSigNumerator, expected.timeSigNumerator);
        EXPECT_EQ(context.timeSigDenominator, expected.timeSigDenominator);
        // Checks against the row itself, since the two transports could agree on a wrong value. At
        // 90 BPM with an eighth as the beat, 45 is expected. Speed needs no factor: the rows use
        // 1, or 0, where the song's tempo is kept.
        EXPECT_EQ(context.tempo, static_cast<double>(step.beatsPerMinute) * 4.0 / static_cast<double>(step.beatUnit)) << "read, not kept";
        // Moves the kept transport on between positions, so the next one has to replace a state
        // that has changed since it was read.
        transport.advance(512, 48000.0);
    }
}
