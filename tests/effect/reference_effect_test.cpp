// SPDX-License-Identifier: MIT
// Every build of the frame loops that this processor can run, held sample for sample to the
// plain reference of the whole effect over a table of host sessions: every shape and rate,
// the drawn curve, tempo and meter changes, transport jumps and loops, stopped and playing,
// host blocks from 1 to 4096 frames, hot and subnormal input. The emulated runs add the
// loops of each processor model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "framework/flush_to_zero.h"
#include "tests/effect/effect_rig.h"
#include "tests/effect/reference_effect.h"

using effect_tests::EffectRig;
using effect_tests::Stereo;

namespace {

// What a host tells about one block: its transport (a host without one tells nothing).
struct HostTime {
    // When this is false, the reference gets stopped, no position and a tempo of 120, whatever the
    // other fields hold. Those fields keep their values, and the host's own clock goes on from
    // them.
    bool transport = true;
    bool playing = true;
    bool tempoValid = true;
    bool positionValid = true;
    double tempo = 120.0;
    // In quarter notes, like the ppqPos it is copied to. It is the position of the first frame of
    // the block about to run.
    double position = 0.0;
    // The meter reaches the effect alone: the reference's HostBlock has no field for it. A session
    // that changes it therefore holds the effect to an output that does not depend on the meter.
    int32_t numerator = 4;
    int32_t denominator = 4;
    // A loop from loopStart to loopEnd when loopEnd is above loopStart.
    double loopStart = 0.0;
    double loopEnd = 0.0;
};

enum class Kind { Set, Play, Stop, Tempo, Meter, Jump, Loop, PositionLost, TransportLost };

// A change before the block of that index: Set (index, plain), Play (from position a),
// Tempo (a), Meter (a / b), Jump (to a), Loop (from a to b).
struct Change {
    // Counts host blocks, not frames, so the same index falls at another time when the block sizes
    // differ. A session with fewer blocks than this never carries the change out.
    int block;
    Kind kind;
    // For Set this carries the parameter index and b the plain value, both cast back in
    // applyChanges.
    double a = 0.0;
    double b = 0.0;
};

enum class Input { Noise, Hot, Subnormal };

// How the host hands over its channels: two each, a missing right input or output, or the
// outputs being the inputs.
enum class Channels { Stereo, NoRightInput, NoRightOutput, InPlace };

struct Session {
    // Shown in a failure's trace, and its length is the seed of the input noise: renaming a
    // session can change the samples it runs on.
    std::string name;
    double rate;
    std::vector<Change> changes;
    // Must hold at least one size, as the lookup takes size() - 1 as its upper bound, and the
    // sizes must be positive, or the session would never reach its last frame.
    std::vector<int32_t> blocks;  // host block sizes, the last one repeating
    // The length of the whole session. The last block is cut short where the sizes do not add up
    // to it.
    int32_t frames;
    Input input = Input::Noise;
    Channels channels = Channels::Stereo;
};

Change set(int block, int32_t index, float plain)
{
    // Nothing is lost on the way through double: it holds each int32_t and each finite float
    // exactly, so applyChanges gets back the same index and value.
    return {block, Kind::Set, static_cast<double>(index), static_cast<double>(plain)};
}

Stereo inputOf(Input kind, int32_t frames, uint32_t seed)
{
    // A fixed seed makes the input repeatable from run to run. The samples are drawn once per
    // session and shared by the reference and all loops, so the comparison does not rest on how
    // the library's distributions round.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    Stereo in{std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
    // Taken by frame index and not by a draw: a special sample at frame 9 is entry 9 % 7 = 2, the
    // NaN.
    constexpr float kSpecials[] = {INFINITY, -INFINITY, NAN, 32.5f, -1e30f, 32.0f, -0.0f};
    for (size_t n = 0; n < in.left.size(); ++n) {
        switch (kind) {
        case Input::Noise:
            in.left[n] = 1.5f * unit(generator);
            in.right[n] = 0.8f * unit(generator);
            break;
        case Input::Hot:
            // Far over full scale, with samples that the effect must make safe.
            in.left[n] = 60.0f * unit(generator);
            // The pick runs from 0 to 99, so about 5 in 100 right samples are special; the others
            // stay within 8 either way. The left channel has no specials, so a frame can pair a
            // NaN with an ordinary loud sample.
            in.right[n] = pick(generator) < 5 ? kSpecials[n % std::size(kSpecials)] : 8.0f * unit(generator);
            break;
        case Input::Subnormal:
            // Subnormal samples, now and then a normal one among them.
            in.left[n] = 1e-39f * unit(generator);
            // About 3 in 100 samples are drawn from the range up to 0.5. They also keep the
            // session from coming out silent: the blocks run with subnormals flushed, and the
            // energy check on the reference output needs something above zero.
            in.right[n] = pick(generator) < 3 ? 0.5f * unit(generator) : 1e-41f * unit(generator);
            break;
        }
    }
    return in;
}

// Carries out the session's changes before one block, on the host's side.
void applyChanges(const Session& session, int block, HostTime& time, const std::function<void(int32_t, float)>& setPlain)
{
    // The whole list is scanned for each block, so changes need not be sorted by block. Those of
    // the same block are carried out in list order, and a later one wins over an earlier one for
    // the same field.
    for (const Change& change : session.changes) {
        if (change.block != block) continue;
        switch (change.kind) {
        case Kind::Set:
            setPlain(static_cast<int32_t>(change.a), static_cast<float>(change.b));
            break;
        case Kind::Play:
            // Starting to play also brings back a lost transport and a lost position, so Play is
            // what ends PositionLost and TransportLost.
            time.transport = time.playing = time.positionValid = true;
            time.position = change.a;
            break;
        case Kind::Stop:
            // The position stays where it is, since advance does nothing for a stopped host, and
            // the next blocks all report that same position.
            time.playing = false;
            break;
        case Kind::Tempo:
            time.tempo = change.a;
            break;
        case Kind::Meter:
            time.numerator = static_cast<int32_t>(change.a);
            time.denominator = static_cast<int32_t>(change.b);
            break;
        case Kind::Jump:
            time.position = change.a;
            break;
        case Kind::Loop:
            time.loopStart = change.a;
            time.loopEnd = change.b;
            break;
        case Kind::PositionLost:
            // The position itself still moves on while it is marked as invalid. The flag alone
            // tells the effect not to use it.
            time.positionValid = false;
            break;
        case Kind::TransportLost:
            // The playing flag is left as it was, so code that reads it for the reference must
            // also ask for the transport.
            time.transport = false;
            break;
        }
    }
}

// A playing host moves on by the block at its own tempo (a usable one), and loops.
void advance(HostTime& time, double rate, int32_t frames)
{
    if (!time.playing) return;
    // Zero, negative, NaN and infinite tempos would stop, reverse or spoil the host's clock, so
    // 120 stands in for them here. NaN fails the first test and infinity the second. The raw tempo
    // in HostTime is not touched and is what both sides are given.
    const double tempo = time.tempo > 0.0 && std::isfinite(time.tempo) ? time.tempo : 120.0;
    // For example, 128 frames at tempo 120 and 48000 Hz move it by 128 * 120 / (48000 * 60), about
    // 0.00533 quarter notes. Far out the step can vanish: at 1e15 doubles lie 0.125 apart, so the
    // position stands still.
    time.position += frames * tempo / (rate * 60.0);
    // Takes off one loop length and keeps what ran past the end: in a loop from 1.0 to 1.3333,
    // position 1.3350 becomes 1.0017. The wrap happens between blocks, so a block that crosses the
    // end is not split. A NaN position fails the comparison and stays.
    if (time.loopEnd > time.loopStart && time.position >= time.loopEnd) time.position -= time.loopEnd - time.loopStart;
}

// Runs the session's host blocks, each after its changes: block(first, frames).
template <typename Block>
void forEachBlock(const Session& session, HostTime& time, const std::function<void(int32_t, float)>& setPlain,
                  const Block& block)
{
    // The reference run and the effect run both go through this loop from a fresh HostTime, which
    // gives them the same blocks, changes and positions. A schedule of their own in either would
    // make the bit comparison meaningless.
    int32_t first = 0;
    for (int b = 0; first < session.frames; ++b) {
        applyChanges(session, b, time, setPlain);
        // With sizes {200, 37}, block 0 takes 200 frames and each later one 37.
        const int32_t wanted = session.blocks[std::min(static_cast<size_t>(b), session.blocks.size() - 1)];
        const int32_t frames = std::min(wanted, session.frames - first);
        block(first, frames);
        // Comes after the block so that the callback sees the position at which its block starts.
        // A Jump or Play then replaces the advanced position before the next block.
        advance(time, session.rate, frames);
        first += frames;
    }
}

// The reference's output of the session. The parameters' plain values are those that a
// host reads back after setting them, as the effect reads them.
Stereo referenceOutput(const Session& session, const Stereo& in)
{
    // An instance of the effect that serves as the store of the parameters: it processes no audio
    // here. Setting and reading back through it gives the reference any rounding or limiting that
    // the parameters apply.
    HOLLOWTIDE values;
    reference::PlainValues plain;
    const auto readValues = [&] {
        for (int32_t i = 0; i < reference::kNumParameters; ++i) plain[i] = values.getParameterPlain(i);
    };
    // Both channels start as zeros. With no right output the right one is never written, here or
    // in effectOutput, so it compares as equal.
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    reference::Effect effect;
    HostTime time;
    const auto setPlain = [&](int32_t index, float value) { values.setParameterPlain(index, value); };
    bool prepared = false;
    forEachBlock(session, time, setPlain, [&](int32_t first, int32_t frames) {
        // Blocks run with subnormals flushed, as the block driver runs them.
        const rad::FlushToZeroScope flushToZero;
        // Read again for each block, after its changes. Within a block the values are constant.
        readValues();
        // Prepared inside the first block and not before the loop, so that the changes of block 0
        // are already in the plain values that prepare starts from.
        if (!prepared) effect.prepare(session.rate, plain);
        prepared = true;
        // Without a transport the host cannot say that it plays, though HostTime may still hold
        // true.
        const bool playing = time.transport && time.playing;
        const bool positionValid = time.transport && time.positionValid;
        const bool noRightInput = session.channels == Channels::NoRightInput;
        const bool noRightOutput = session.channels == Channels::NoRightOutput;
        // The tempo goes in as the host tells it, hostile values included, so the reference has to
        // deal with a zero or NaN tempo itself. A position that is not valid is given as 0.0.
        const reference::HostBlock block{in.left.data() + first,
                                         noRightInput ? nullptr : in.right.data() + first,
                                         out.left.data() + first,
                                         noRightOutput ? nullptr : out.right.data() + first,
                                         frames,
                                         playing,
                                         positionValid,
                                         time.transport && time.tempoValid ? time.tempo : 120.0,
                                         positionValid ? time.position : 0.0};
        effect.process(plain, block);
    });
    return out;
}

// The effect's output of the session with the given loops, driven as a host drives it.
Stereo effectOutput(const Session& session, const Stereo& in, const hollowtide::FrameLoops& loops)
{
    EffectRig rig(session.rate);
    // Chosen before the first block, so the whole session runs on the loops under test and not on
    // those the effect would pick for this processor.
    rig.effect.useFrameLoops(loops);
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    HostTime time;
    // The reference's index is used on the effect as it is. ParametersAreInTheHostsOrder holds the
    // two orders together.
    const auto setPlain = [&](int32_t index, float value) { rig.set(index, value); };
    forEachBlock(session, time, setPlain, [&](int32_t first, int32_t frames) {
        rig.host.hasTransport = time.transport;
        vst2::VstTimeInfo& info = rig.host.timeInfo;
        // The flags are built anew for each block, so one that was set for the last block cannot
        // linger. The meter is marked as valid throughout.
        info.flags = vst2::kVstTimeSigValid | (time.playing ? vst2::kVstTransportPlaying : 0) |
                     (time.tempoValid ? vst2::kVstTempoValid : 0) | (time.positionValid ? vst2::kVstPpqPosValid : 0);
        info.tempo = time.tempo;
        // Written even when its flag is clear, while the reference is given 0.0 in that case: an
        // effect that used the position without looking at the flag would be found out.
        info.ppqPos = time.position;
        info.timeSigNumerator = time.numerator;
        info.timeSigDenominator = time.denominator;
        // The effect takes pointers to non-const samples, hence the casts. The input must stay
        // unchanged, since the same vectors serve the runs with the other loops.
        float* inputs[2] = {const_cast<float*>(in.left.data()) + first, const_cast<float*>(in.right.data()) + first};
        float* outputs[2] = {out.left.data() + first, out.right.data() + first};
        if (session.channels == Channels::NoRightInput) inputs[1] = nullptr;
        if (session.channels == Channels::NoRightOutput) outputs[1] = nullptr;
        // The block is copied to the output buffers, which then serve as input too, so the shared
        // input is not overwritten. The reference runs on separate buffers in this case as well:
        // processing in place has to give the same bits.
        if (session.channels == Channels::InPlace) {
            std::copy_n(inputs[0], frames, outputs[0]);
            std::copy_n(inputs[1], frames, outputs[1]);
            inputs[0] = outputs[0];
            inputs[1] = outputs[1];
        }
        rig.effect.processBlock(inputs, outputs, frames);
        rig.host.calls.clear();
    });
    return out;
}

uint32_t bitsOf(float value)
{
    // Copies the bits because comparing floats with == would take 0.0 and -0.0 as equal and a NaN
    // as different from itself.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The first frame at which two outputs differ in a bit, or -1.
int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    // Walks the length of a, so b must be at least as long. Both callers' outputs are sized by the
    // same input.
    for (size_t n = 0; n < a.size(); ++n) {
        if (bitsOf(a[n]) != bitsOf(b[n])) return static_cast<int64_t>(n);
    }
    return -1;
}

void expectEveryLoopsMatchTheReference(const std::vector<Session>& sessions)
{
    // The input and the reference output are made once per session, and each of the runnable loops
    // is then compared with that one result.
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.name);
        const Stereo in = inputOf(session.input, session.frames, static_cast<uint32_t>(session.name.size()));
        const Stereo expected = referenceOutput(session, in);
        // A session that comes out silent would hold nothing to the reference.
        double energy = 0.0;
        for (size_t n = 0; n < expected.left.size(); ++n) {
            // Absolute values, so that positive and negative samples do not cancel. A NaN in the
            // reference output makes the sum NaN, which fails the check below too.
            energy += std::fabs(static_cast<double>(expected.left[n])) + std::fabs(static_cast<double>(expected.right[n]));
        }
        EXPECT_GT(energy, 0.0);
        for (const hollowtide::FrameLoops* loops : effect_tests::runnableLoops()) {
            SCOPED_TRACE(loops->name);
            const Stereo out = effectOutput(session, in, *loops);
            for (const auto& [channel, got, want] :
                 {std::tuple{"left", &out.left, &expected.left}, std::tuple{"right", &out.right, &expected.right}}) {
                const int64_t n = firstDifference(*got, *want);
                EXPECT_EQ(n, -1) << channel << " frame " << n << ": " << (*got)[static_cast<size_t>(std::max<int64_t>(n, 0))]
                                 << " instead of " << (*want)[static_cast<size_t>(std::max<int64_t>(n, 0))];
            }
        }
    }
}

// Has sizes just below, at and just above 128, single frames and one large block. The list adds up
// to 4863 frames; a longer session goes on in blocks of 127.
const std::vector<int32_t> kMixedBlocks = {1, 7, 64, 128, 129, 4096, 3, 300, 8, 127};

TEST(ReferenceEffect, ParametersAreInTheHostsOrder)
{
    HOLLOWTIDE effect;
    // Stops the test on a mismatch, as the loop below indexes the effect's parameters by the
    // reference's count, 15 + 8 = 23.
    ASSERT_EQ(effect.numParameters(), reference::kNumParameters);
    for (int32_t i = 0; i < reference::kNumParameters; ++i) {
        EXPECT_EQ(effect.params[static_cast<size_t>(i)].id, reference::kParameterIds[i]) << i;
    }
}

// Each of the 35 pairs once, with hold, recovery, phase, depth and the block sizes varied
// from pair to pair.
TEST(ReferenceEffect, EveryShapeAtEveryRate)
{
    std::vector<Session> sessions;
    for (int shape = 0; shape < 5; ++shape) {
        for (int rate = 0; rate < 7; ++rate) {
            // Runs from 0 to 34 and drives all the other settings. Shape 2 at rate 3 gives k = 17:
            // 44100 Hz, hold 19, recovery 40, phase 75, depth 65, smoothing 9.5, a start at 4.25,
            // tempo 209 and a first block of 300 frames.
            const int k = shape * 7 + rate;
            // These names all have 14 characters, so the 35 sessions share one seed and run on the
            // same noise.
            sessions.push_back({"shape " + std::to_string(shape) + " rate " + std::to_string(rate),
                                k % 2 == 0 ? 48000.0 : 44100.0,
                                {set(0, reference::kShape, static_cast<float>(shape)),
                                 set(0, reference::kRate, static_cast<float>(rate)),
                                 set(0, reference::kHold, static_cast<float>(k % 5) * 9.5f),
                                 set(0, reference::kRecovery, 10.0f + static_cast<float>(k % 4) * 30.0f),
                                 set(0, reference::kPhase, static_cast<float>(k % 3) * 37.5f),
                                 set(0, reference::kDepth, 100.0f - static_cast<float>(k % 6) * 7.0f),
                                 set(0, reference::kSmoothing, 0.5f + static_cast<float>(k % 7) * 3.0f),
                                 {0, Kind::Play, 0.25 * k},
                                 {0, Kind::Tempo, 90.0 + 7.0 * k}},
                                {kMixedBlocks[static_cast<size_t>(k) % kMixedBlocks.size()], 128},
                                6000});
        }
    }
    expectEveryLoopsMatchTheReference(sessions);
}

TEST(ReferenceEffect, DrawnCurve)
{
    const float points[8] = {0.0f, 100.0f, 20.0f, 80.0f, 0.0f, 50.0f, 100.0f, 30.0f};
    std::vector<Change> changes = {set(0, reference::kShape, 4.0f), set(0, reference::kHold, 0.0f),
                                   set(0, reference::kRecovery, 100.0f), {0, Kind::Play, 0.0}};
    // The eight points follow each other in the parameter order, so kPoint1 + k is point k.
    for (int32_t k = 0; k < 8; ++k) changes.push_back(set(0, reference::kPoint1 + k, points[k]));
    // The points move while it plays, and a shape index past the last draws them too.
    changes.push_back(set(20, reference::kPoint1 + 3, 3.3f));
    changes.push_back(set(40, reference::kPoint1 + 7, 100.0f));
    changes.push_back(set(60, reference::kRate, 4.0f));
    changes.push_back(set(60, reference::kDepth, 100.0f));
    // The same change list falls at different times in the two sessions: block 60 starts at frame
    // 129 + 1 + 7 + 57 * 64 = 3785 in the first and at frame 60 in the second.
    expectEveryLoopsMatchTheReference({{"drawn", 44100.0, changes, {129, 1, 7, 64}, 12000},
                                       {"drawn, blocks of 1", 48000.0, changes, {1}, 3000}});
}

TEST(ReferenceEffect, TempoMeterAndTransport)
{
    // Lengths and change indices go together: 8000 frames in blocks of 128 make 63 blocks, so a
    // change at block 30 comes at frame 3840. Shortening a session or enlarging its blocks can
    // push its last changes past the end, where they are silently left out.
    const std::vector<Session> sessions = {
        {"tempo changes, hostile tempos",
         48000.0,
         {{0, Kind::Play, 0.0}, {0, Kind::Tempo, 97.3}, {10, Kind::Tempo, 140.0}, {20, Kind::Tempo, 0.0},
          {25, Kind::Tempo, NAN}, {30, Kind::Tempo, 1000.0}, {35, Kind::Tempo, 10.0}, {40, Kind::Tempo, INFINITY},
          {45, Kind::Tempo, -60.0}, {50, Kind::Tempo, 173.123456789}},
         {200, 37},
         12000},
        {"meter changes",
         44100.0,
         {{0, Kind::Play, 3.0}, {0, Kind::Meter, 7, 8}, {15, Kind::Meter, 3, 4}, {30, Kind::Meter, 5, 16},
          set(0, reference::kRate, 0.0f)},
         {128},
         8000},
        {"jumps",
         44100.0,
         {{0, Kind::Play, 0.0}, set(0, reference::kRate, 5.0f), {10, Kind::Jump, 1e6 + 1.0 / 3.0},
          {20, Kind::Jump, -3.7}, {30, Kind::Jump, 0.99999999995}, {40, Kind::Jump, 1e15},
          // So far out that the cycles overflow: the frames count as cycle starts.
          {50, Kind::Jump, 1e308}, {55, Kind::Jump, 2.0}, {60, Kind::Jump, NAN}},
         {100},
         8000},
        {"loops",
         48000.0,
         {{0, Kind::Play, 3.5}, {0, Kind::Loop, 4.0, 5.7}, set(0, reference::kRate, 6.0f),
          set(0, reference::kPhase, 12.5f), {40, Kind::Loop, 1.0, 1.0 + 1.0 / 3.0}, {40, Kind::Jump, 1.1}},
         {64, 129},
         16000},
        {"stopped, playing, stopped running on",
         44100.0,
         {{0, Kind::Play, 0.0}, {15, Kind::Stop}, {30, Kind::Play, 8.0}, set(45, reference::kRunStopped, 1.0f),
          {45, Kind::Stop}, {60, Kind::Play, 2.25}, {75, Kind::Stop}, set(80, reference::kRunStopped, 0.0f)},
         {128, 7},
         10000},
        {"playing without a position, then without a transport",
         48000.0,
         {{0, Kind::Play, 5.0}, {0, Kind::PositionLost}, {20, Kind::Play, 1.5}, {40, Kind::TransportLost},
          set(50, reference::kRunStopped, 1.0f), {70, Kind::Play, 0.0}},
         {96, 1},
         8000},
        {"pump off and on, depth and mix to zero",
         44100.0,
         {{0, Kind::Play, 0.0}, set(10, reference::kPumpOn, 0.0f), set(25, reference::kPumpOn, 1.0f),
          set(40, reference::kDepth, 0.0f), set(55, reference::kDepth, 60.0f), set(55, reference::kMix, 0.0f),
          set(70, reference::kMix, 35.0f)},
         {128, 129, 7},
         12000},
    };
    expectEveryLoopsMatchTheReference(sessions);
}

TEST(ReferenceEffect, GlidesAndSwitches)
{
    // Some changes come while an earlier one is barely under way. In the second session the
    // limiter goes off at block 20 and on again at block 22, and with blocks of 1 by then that is
    // two frames later.
    const std::vector<Session> sessions = {
        {"limiter settings glide",
         48000.0,
         {{0, Kind::Play, 0.0}, set(5, reference::kThreshold, -14.0f), set(20, reference::kCeiling, -6.5f),
          set(30, reference::kRelease, 10.0f), set(40, reference::kThreshold, -3.0f), set(45, reference::kRelease, 1000.0f),
          set(60, reference::kThreshold, -24.0f), set(60, reference::kCeiling, -12.0f)},
         {128, 64, 1, 7, 129},
         16000},
        {"output gain and the limiter switch glide",
         44100.0,
         {{0, Kind::Play, 0.0}, set(0, reference::kOutput, -24.0f), set(10, reference::kOutput, 6.0f),
          set(20, reference::kLimiter, 0.0f), set(22, reference::kLimiter, 1.0f), set(40, reference::kLimiter, 0.0f),
          set(41, reference::kOutput, -3.3f), set(70, reference::kLimiter, 1.0f)},
         {7, 128, 1},
         8000},
        {"smoothing from its shortest to its longest",
         96000.0,
         {{0, Kind::Play, 0.0}, set(0, reference::kSmoothing, 0.5f), set(20, reference::kSmoothing, 20.0f),
          set(40, reference::kSmoothing, 3.3f), set(40, reference::kShape, 2.0f)},
         {128},
         12000},
        {"a rate so low that every glide is a jump",
         100.0,
         {{0, Kind::Play, 0.0}, {0, Kind::Tempo, 400.0}, set(3, reference::kOutput, 2.0f),
          set(6, reference::kLimiter, 0.0f)},
         {7, 1, 64},
         2000},
        {"limiter off from the start",
         22050.0,
         {{0, Kind::Play, 1.0}, set(0, reference::kLimiter, 0.0f), set(0, reference::kThreshold, -20.0f)},
         {129},
         4000},
    };
    expectEveryLoopsMatchTheReference(sessions);
}

TEST(ReferenceEffect, EveryBlockSize)
{
    std::vector<Session> sessions;
    for (const int32_t size : {1, 7, 64, 128, 129, 4096}) {
        // The changes at blocks 1 and 2 need at least three blocks even at size 4096. 3 * 4096 + 5
        // = 12293 frames give three full ones and a last one of 5; at size 128 they give 96 full
        // blocks and again 5 frames.
        const int32_t frames = size >= 128 ? 3 * 4096 + 5 : 3000;
        sessions.push_back({"blocks of " + std::to_string(size),
                            48000.0,
                            {{0, Kind::Play, 0.0}, set(0, reference::kThreshold, -9.0f),
                             set(1, reference::kThreshold, -10.0f), set(2, reference::kOutput, 3.0f)},
                            {size},
                            frames});
    }
    sessions.push_back({"mixed blocks", 44100.0, {{0, Kind::Play, 0.0}, set(0, reference::kShape, 4.0f)}, kMixedBlocks, 20000});
    expectEveryLoopsMatchTheReference(sessions);
}

TEST(ReferenceEffect, HotAndSubnormalInput)
{
    const std::vector<Session> sessions = {
        {"hot, driven hard",
         48000.0,
         {{0, Kind::Play, 0.0}, set(0, reference::kThreshold, -24.0f), set(0, reference::kCeiling, -12.0f),
          set(0, reference::kOutput, 6.0f), set(30, reference::kThreshold, -1.0f)},
         {128, 5, 300},
         12000,
         Input::Hot},
        {"hot, limiter off", 44100.0, {{0, Kind::Play, 0.0}, set(0, reference::kLimiter, 0.0f)}, {64, 1}, 4000, Input::Hot},
        {"subnormal", 44100.0, {{0, Kind::Play, 0.0}}, {128, 7}, 6000, Input::Subnormal},
        {"subnormal, ducked to silence",
         48000.0,
         {{0, Kind::Play, 0.0}, set(0, reference::kDepth, 100.0f), set(0, reference::kHold, 40.0f),
          set(0, reference::kOutput, -24.0f), set(20, reference::kLimiter, 0.0f)},
         {129, 1},
         6000,
         Input::Subnormal},
    };
    expectEveryLoopsMatchTheReference(sessions);
}

TEST(ReferenceEffect, MissingAndSharedChannels)
{
    // The threshold of -6 is set in block 0, so these sessions run with it from the first frame.
    const std::vector<Change> playing = {{0, Kind::Play, 0.0}, set(0, reference::kThreshold, -6.0f)};
    // A missing channel is a null pointer on both sides. With no right output the left channel
    // alone supplies the energy that the check asks for.
    expectEveryLoopsMatchTheReference({
        {"no right input", 44100.0, playing, {128, 7, 129}, 4000, Input::Noise, Channels::NoRightInput},
        {"no right output", 44100.0, playing, {128, 7, 129}, 4000, Input::Noise, Channels::NoRightOutput},
        {"in place", 48000.0, playing, {128, 1, 7, 300}, 4000, Input::Hot, Channels::InPlace},
    });
}

}  // namespace
