// SPDX-License-Identifier: MIT
// Sessions rendered through the CLAP library and through the VST 2.x library give the same
// bits. The CLAP host sends parameter values and transport news as events inside its
// blocks, the transport of each block at its start in fixed point; the VST 2.x host
// splits its blocks where those events fall and reports, for each part, the position that
// the CLAP host's last news and its tempo give there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "effect/factory_presets.h"
#include "effect/hollowtide.h"
#include "tests/clap/clap_host.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "tests/support/same_bits.h"

namespace {

using testing_support::expectSameBits;

using namespace hollowtide;
using testing_support::FakeHost;

// Renders a list of sessions through both libraries over the same generated input and compares the
// results. A Session holds block lengths, transport segments, parameter changes and preset loads,
// and both renderers walk it with forEachBlock and eventsOf, so they agree on where each thing
// falls. renderClap hands a block over whole with its events in a list, while renderVst cuts it at
// each event and carries the position from part to part in a Reported. Both start from the
// fixed-point positions of positionAt, so rounding cannot set them apart.
constexpr double kSampleRate = 48000.0;
// Both hosts announce this as their largest block, so no session may use a longer one.
constexpr uint32_t kMaxBlock = 2048;
constexpr uint32_t kTimeline = clap::kTransportHasTempo | clap::kTransportHasBeatsTimeline;

// From its start frame on, the host's transport plays (or stands) from a beat at a tempo.
struct Segment {
    // Counted in frames from the start of the session. The segments must be in ascending order and
    // the first must start at 0, because positionAt takes the last one that has begun and
    // subtracts its start in unsigned arithmetic.
    uint32_t start;
    double beats;
    double tempo;
    bool playing;
    uint32_t flags = kTimeline;
};

// The frame counts from the start of the session, and eventsOf makes it relative to the block. The
// value is the plain one, sent as it is through CLAP and normalized for VST 2.x.
struct Change {
    uint32_t frame;
    int32_t param;
    float plain;
};

// Must be listed in ascending order of frame. With blocks of 480, 7 and 1 frames, a load at 1500
// falls inside the block that starts at 1464 and so waits for the one at 1944.
struct PresetLoad {
    uint32_t frame;  // before the first block that starts at or after it
    size_t preset;
};

// The block pattern must hold at least one length and no zero: its size is used as a divisor, and
// an empty block would keep the session from advancing.
struct Session {
    const char* name;
    std::vector<uint32_t> blocks;  // block lengths, repeated until the session ends
    uint32_t frames;
    std::vector<Segment> timeline;  // none: the host has no transport
    bool transportEvents;           // segments starting inside a block come as events there
    std::vector<Change> changes;
    std::vector<PresetLoad> presets = {};
};

// Needs a timeline with at least one segment; callers check for an empty one first.
clap::EventTransport positionAt(const Session& session, uint32_t frame)
{
    const Segment* segment = &session.timeline.front();
    for (const Segment& s : session.timeline) {
        if (s.start <= frame) segment = &s;
    }
    // Beats are frames times tempo over 60 times the sample rate: 24000 frames at 120 give 24000 *
    // 120 / 2880000 = 1 beat. A standing transport stays at the segment's beat.
    const double moved = segment->playing ? (frame - segment->start) * segment->tempo / (60.0 * kSampleRate) : 0.0;
    clap::EventTransport position = clap_testing::transportAt(segment->beats + moved, segment->tempo, segment->playing,
                                                              0.0, segment->flags);
    return position;
}

// What the VST 2.x host reports: the CLAP host's last transport, moved on by its tempo.
struct Reported {
    // Stays false until the first transport is taken, and the VST 2.x host then answers that it
    // has none.
    bool known = false;
    bool playing = false;
    bool tempoKnown = false;
    bool beatsKnown = false;
    double tempo = 0.0;
    double beats = 0.0;

    // A tempo or position missing from the news keeps its old number, but its flag goes down, so
    // the old number is not reported as valid. A tempo of zero, as in the session whose first
    // block has no flags, counts as unknown.
    void take(const clap::EventTransport& position)
    {
        known = true;
        playing = (position.flags & clap::kTransportIsPlaying) != 0;
        tempoKnown = (position.flags & clap::kTransportHasTempo) != 0 && std::isfinite(position.tempo) &&
                     position.tempo > 0.0;
        beatsKnown = (position.flags & clap::kTransportHasBeatsTimeline) != 0;
        if (tempoKnown) tempo = position.tempo;
        // Converts back from the fixed-point number that the CLAP side receives, not from the
        // segment's own double, so the rounding is the same on both sides.
        if (beatsKnown) beats = static_cast<double>(position.songPosBeats) / clap::kBeatTimeFactor;
    }
    void advance(uint32_t frames)
    {
        // Without a tempo, or while the transport stands, there is nothing to move the position
        // by.
        if (known && playing && tempoKnown && beatsKnown) beats += static_cast<double>(frames) * tempo / (60.0 * kSampleRate);
    }
};

// The events of the block [start, start + frames): changes, and segments that start inside it.
struct TimedEvent {
    // Relative to the start of the block. One of the two pointers below is set and the other null,
    // and they point into the session, which must outlive the events.
    uint32_t time;
    const Change* change;
    const Segment* segment;
};

std::vector<TimedEvent> eventsOf(const Session& session, uint32_t start, uint32_t frames)
{
    std::vector<TimedEvent> events;
    for (const Change& c : session.changes) {
        // The end is excluded, so a change on the border of two blocks belongs to the later one
        // and is sent once.
        if (c.frame >= start && c.frame < start + frames) events.push_back({c.frame - start, &c, nullptr});
    }
    if (session.transportEvents) {
        for (const Segment& s : session.timeline) {
            // A segment that starts exactly with the block is left out, because the block's own
            // transport already tells it.
            if (s.start > start && s.start < start + frames) events.push_back({s.start - start, nullptr, &s});
        }
    }
    // CLAP wants the events of a block in order of time. The sort is stable, so changes at the
    // same frame keep the session's order and come before a transport event there.
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) { return a.time < b.time; });
    return events;
}

// Puts the preset's values into an effect of its own and returns that effect's state, which the
// VST 2.x host can load where the CLAP host loads the preset by key.
std::vector<uint8_t> presetChunk(size_t preset)
{
    HOLLOWTIDE plugin;
    const std::vector<float> values = presetPlainValues(kFactoryPresets[preset], plugin);
    for (size_t i = 0; i < values.size(); ++i) plugin.setParameterPlain(static_cast<int32_t>(i), values[i]);
    return plugin.getChunk();
}

struct Stereo {
    std::vector<float> left, right;
};

// The same on every run: the noise comes from a fixed seed, and its unsigned arithmetic wraps by
// definition.
Stereo input(uint32_t frames)
{
    Stereo in{std::vector<float>(frames), std::vector<float>(frames)};
    uint32_t noise = 987654321u;
    for (uint32_t n = 0; n < frames; ++n) {
        noise = noise * 1103515245u + 12345u;
        // The shift leaves 23 bits, which a float holds exactly; divided by 2 to the 23rd and
        // lowered by a half, they lie from -0.5 up to but not including 0.5.
        const float hiss = static_cast<float>(noise >> 9) / 8388608.0f - 0.5f;
        const auto t = static_cast<float>(n);
        // The left channel can reach about 1.55, well past full scale. The hiss has the opposite
        // sign on the right, so swapped or mixed channels would show.
        in.left[n] = 1.4f * std::sin(0.0171f * t) + 0.3f * hiss;
        in.right[n] = 0.8f * std::cos(0.0093f * t) - 0.3f * hiss;
    }
    return in;
}

// Calls block(start, frames) for every block of the session, and load(preset) before it
// for each preset due.
template <typename Block, typename Load>
void forEachBlock(const Session& session, Block block, Load load)
{
    size_t pattern = 0;
    size_t nextPreset = 0;
    for (uint32_t start = 0; start < session.frames;) {
        // Several presets due at the same block are all loaded, in their order.
        while (nextPreset < session.presets.size() && session.presets[nextPreset].frame <= start) {
            load(session.presets[nextPreset++].preset);
        }
        // The last block is cut to what is left: 4800 frames in blocks of 7 end with one of 5.
        const uint32_t frames = std::min(session.blocks[pattern++ % session.blocks.size()], session.frames - start);
        block(start, frames);
        start += frames;
    }
}

// If the instance cannot be made or activated, the result is silence of full length, so the
// comparison still gets vectors of equal size.
Stereo renderClap(const Session& session, const Stereo& in)
{
    Stereo out{std::vector<float>(session.frames), std::vector<float>(session.frames)};
    clap_testing::Library library;
    clap_testing::HostRecord host;
    clap_testing::Instance instance(library, host);
    if (instance.plugin == nullptr || !instance.activate(kSampleRate, kMaxBlock)) return out;
    const auto* presets = instance.extension<clap::PluginPresetLoad>(clap::kExtPresetLoad);
    clap_testing::EventList list;
    forEachBlock(
        session,
        [&](uint32_t start, uint32_t frames) {
            list.clear();
            for (const TimedEvent& event : eventsOf(session, start, frames)) {
                if (event.change != nullptr) {
                    list.paramValue(event.time, static_cast<clap::Id>(event.change->param), event.change->plain);
                } else {
                    // The event carries the position at the segment's own start, which is the
                    // frame where the event falls.
                    list.transport(event.time, positionAt(session, event.segment->start));
                }
            }
            const clap::EventTransport position =
                session.timeline.empty() ? clap::EventTransport{} : positionAt(session, start);
            float* inputs[] = {const_cast<float*>(in.left.data()) + start, const_cast<float*>(in.right.data()) + start};
            float* outputs[] = {out.left.data() + start, out.right.data() + start};
            // A session without a timeline passes a null transport; the empty record above just
            // fills the variable.
            EXPECT_EQ(instance.process(inputs, outputs, frames, &list, session.timeline.empty() ? nullptr : &position),
                      clap::kProcessContinue);
        },
        [&](size_t preset) {
            const std::string key = std::to_string(preset);
            EXPECT_TRUE(presets->fromLocation(instance.plugin, clap::kPresetLocationPlugin, nullptr, key.c_str()));
        });
    return out;
}

Stereo renderVst(const Session& session, const Stereo& in)
{
    Stereo out{std::vector<float>(session.frames), std::vector<float>(session.frames)};
    const HOLLOWTIDE table;
    FakeHost host;
    testing_support::PluginLibrary library;
    testing_support::LoadedEffect effect(library, FakeHost::callback);
    if (effect.get() == nullptr) return out;
    // Sample rate and block size are set while the effect is still switched off, and
    // effMainsChanged with 1 then starts it.
    effect.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    effect.dispatch(vst2::effSetBlockSize, 0, kMaxBlock);
    effect.dispatch(vst2::effMainsChanged, 0, 1);
    Reported reported;
    // Renders one stretch in which nothing changes. The host's time info is filled in before the
    // call, since the effect may ask for it during processing, and the position moves on
    // afterwards.
    const auto part = [&](uint32_t start, uint32_t frames) {
        // An event at the block's first frame, or a second one at the same frame, leaves nothing
        // to render before it.
        if (frames == 0) return;
        host.hasTransport = reported.known;
        host.timeInfo.flags = (reported.playing ? vst2::kVstTransportPlaying : 0) |
                              (reported.tempoKnown ? vst2::kVstTempoValid : 0) |
                              (reported.beatsKnown ? vst2::kVstPpqPosValid : 0);
        host.timeInfo.tempo = reported.tempo;
        host.timeInfo.ppqPos = reported.beats;
        float* inputs[] = {const_cast<float*>(in.left.data()) + start, const_cast<float*>(in.right.data()) + start};
        float* outputs[] = {out.left.data() + start, out.right.data() + start};
        effect->processReplacing(effect.get(), inputs, outputs, static_cast<int32_t>(frames));
        reported.advance(frames);
    };
    forEachBlock(
        session,
        [&](uint32_t start, uint32_t frames) {
            if (session.timeline.empty()) {
                reported.known = false;
            } else {
                reported.take(positionAt(session, start));
            }
            // Counts the frames of the block already rendered. In the block of 333 frames at 1008,
            // the events at 1100, 1203 and 1204 have the times 92, 195 and 196, which gives parts
            // of 92, 103, 1 and 137 frames.
            uint32_t done = 0;
            for (const TimedEvent& event : eventsOf(session, start, frames)) {
                // The frames before the event must be rendered first, with the old values;
                // applying the event earlier would move it forward in time.
                part(start + done, event.time - done);
                done = event.time;
                if (event.change != nullptr) {
                    // VST 2.x takes parameters from 0 to 1, so the plain value goes through the
                    // effect's own table.
                    const float normalized = table.params[static_cast<size_t>(event.change->param)].toNormalized(event.change->plain);
                    effect->setParameter(effect.get(), event.change->param, normalized);
                } else {
                    reported.take(positionAt(session, event.segment->start));
                }
            }
            part(start + done, frames - done);
        },
        [&](size_t preset) {
            std::vector<uint8_t> chunk = presetChunk(preset);
            effect.dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
        });
    return out;
}

// Two changes share frame 0, and some lie a single frame apart, such as 1203 and 1204, which makes
// the VST 2.x host render a part of one frame. The last comes at 4500, inside the shortest
// session.
const std::vector<Change> kAutomation = {
    {0, kDepth, 95.0f},       {0, kRate, 4.0f},           {301, kShape, 2.0f},       {777, kPhase, 30.0f},
    {1203, kOutput, 4.5f},    {1204, kThreshold, -10.0f}, {1650, kRate, 5.0f},       {2100, kShape, 4.0f},
    {2101, kPoint1 + 2, 5.0f}, {2500, kSmoothing, 0.7f},  {2999, kLimiter, 0.0f},    {3333, kLimiter, 1.0f},
    {3600, kCeiling, -6.0f},  {3900, kHold, 35.0f},       {4200, kRate, 1.0f},       {4500, kMix, 40.0f},
};

std::vector<Session> sessions()
{
    const std::vector<Segment> lateStart = {{0, 37.25, 127.35, true}};
    // Jumps at 1100 with the tempo kept, stops at 1900 with a new one, goes on from the same beat
    // at 2600 and jumps back at 3400.
    const std::vector<Segment> relocating = {{0, 3.5, 93.7, true},       {1100, 16.0, 93.7, true},
                                             {1900, 16.5, 141.125, false}, {2600, 16.5, 141.125, true},
                                             {3400, 2.0, 77.77, true}};
    return {
        {"one-frame blocks, playing from late in the song at a fractional tempo", {1}, 4800, lateStart, false,
         kAutomation},
        {"seven-frame blocks with events inside them, relocating and stopping", {7}, 4800, relocating, true,
         kAutomation},
        {"stopped throughout, the pump on its own clock",
         {7, 1, 500},
         4800,
         {{0, 12.0, 110.5, false}},
         true,
         [] {
             std::vector<Change> changes = kAutomation;
             // Put first, so that it is sent before the other changes at frame 0.
             changes.insert(changes.begin(), {0, kRunStopped, 1.0f});
             return changes;
         }()},
        {"host blocks of mixed lengths, transport news inside them", {1000, 7, 1, 333, 2048}, 9000, relocating, true,
         kAutomation},
        {"a host without transport", {256}, 4800, {}, false, kAutomation},
        {"a transport whose first block has no flags", {512, 64}, 4800,
         {{0, 0.0, 0.0, false, 0}, {1000, 4.0, 120.5, true}}, true, kAutomation},
        {"factory presets between blocks", {480, 7, 1}, 9000, lateStart, false, {{0, kRunStopped, 0.0f}},
         {{0, 3}, {1500, 5}, {3000, 9}, {4500, 12}, {6000, 1}}},
    };
}

TEST(ClapSameOutput, ClapAndVst2RenderTheSameSessionsBitForBit)
{
    for (const Session& session : sessions()) {
        const Stereo in = input(session.frames);
        const Stereo clapOut = renderClap(session, in);
        const Stereo vstOut = renderVst(session, in);
        expectSameBits(clapOut.left, vstOut.left, std::string(session.name) + ": left");
        expectSameBits(clapOut.right, vstOut.right, std::string(session.name) + ": right");

        // No trivial session: the pump and the limiter have shaped it.
        double difference = 0.0;
        // The output is late by the look-ahead of 64 frames, so sample n is held against input n -
        // 64. An effect that did nothing but delay would give a difference of 0.
        for (size_t n = 64; n < in.left.size(); ++n) {
            difference += static_cast<double>(std::fabs(clapOut.left[n] - in.left[n - 64]));
        }
        EXPECT_GT(difference / static_cast<double>(in.left.size()), 0.05) << session.name;
    }
}

}  // namespace
