// SPDX-License-Identifier: MIT
// One varied session, automation, tempo and meter changes, relocations, a stop and half
// speed, rendered through the LV2 bundle and through the VST 2.x library with the same
// transport and parameter values: the two outputs are the same bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/lv2/lv2_host.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "tests/support/same_bits.h"

namespace {

using testing_support::expectSameBits;

using namespace hollowtide;
using lv2_testing::Position;
using testing_support::FakeHost;

constexpr double kSampleRate = 48000.0;

// One stretch of the session. It is a single run for LV2; for VST it becomes two calls when the
// position arrives inside it.
struct Step {
    // Must not exceed the 1500 frames that renderVst announces as its block size.
    uint32_t frames;
    std::vector<std::pair<int32_t, float>> plains;  // set before the step
    std::optional<Position> position = std::nullopt;  // the host's news, at frame `at`
    // Must stay below frames: renderVst subtracts it from frames in unsigned arithmetic, which
    // would wrap round.
    uint32_t at = 0;
};

// What a VST 2.x host reports for the transport that an LV2 host describes.
struct VstTransport {
    // False until the first position arrives, so the opening steps run with no transport on either
    // side.
    bool known = false;
    bool playing = false;
    double tempo = 0.0;
    double ppq = 0.0;

    // Converts beats of the host's meter to quarter notes. For bar 2, beat 3 in 6/8 at 240 BPM, a
    // beat is 0.5 quarter notes, which gives a tempo of 120 and a ppq of (2 * 6 + 3) * 0.5 = 7.5.
    void take(const Position& p)
    {
        const double quarterNotesPerBeat = 4.0 / p.beatUnit;
        known = true;
        playing = p.speed > 0.0f;
        // VST time info has no speed, so it is folded into the tempo: 120 BPM at half speed
        // becomes 60. When stopped, the factor is 1, since a speed of 0 would otherwise wipe out
        // the song's tempo.
        tempo = static_cast<double>(p.beatsPerMinute) * quarterNotesPerBeat * (playing ? static_cast<double>(p.speed) : 1.0);
        ppq = (static_cast<double>(p.bar) * static_cast<double>(p.beatsPerBar) + static_cast<double>(p.barBeat)) *
              quarterNotesPerBeat;
    }
};

// The defaults describe a 4/4 song at full speed; a speed of 0 is a stop.
Position at(int64_t bar, float barBeat, float bpm, float speed = 1.0f, float beatsPerBar = 4.0f, int32_t unit = 4)
{
    Position p;
    p.bar = bar;
    p.barBeat = barBeat;
    p.beatsPerMinute = bpm;
    p.speed = speed;
    p.beatsPerBar = beatsPerBar;
    p.beatUnit = unit;
    return p;
}

// Every stretch between two positions moves the music on by whole 64ths of a quarter note,
// so both hosts' positions are exact.
std::vector<Step> session()
{
    // Frame counts and tempos are chosen together: 375 frames at 120 BPM are 375 * 120 / 2,880,000
    // = 1/64 quarter note, and so are 500 frames at 90 BPM and 300 at 150. Other lengths would
    // bring rounding into the ppq that renderVst accumulates. The step of 1100 frames has its
    // position at frame 500, which tests a relocation inside a block.
    return {
        {500, {{kRunStopped, 1.0f}, {kDepth, 90.0f}, {kRate, 4.0f}}},
        {500, {}},
        {1000, {{kShape, 2.0f}}},
        {375, {{kRunStopped, 0.0f}, {kRate, 2.0f}}, at(0, 0.0f, 120.0f)},
        {750, {{kShape, 0.0f}, {kPhase, 25.0f}}},
        {1125, {{kHold, 20.0f}, {kRecovery, 50.0f}}},
        {375, {{kShape, 4.0f}, {kPoint1 + 3, 10.0f}, {kPoint1 + 5, 60.0f}}},
        {750, {{kSmoothing, 10.0f}, {kRate, 5.0f}}},
        {500, {{kRate, 6.0f}}, at(4, 2.0f, 90.0f)},
        {1000, {{kOutput, 6.0f}, {kThreshold, -12.0f}, {kCeiling, -3.0f}}},
        {1100, {{kRelease, 50.0f}}, at(12, 1.0f, 150.0f), 500},
        {300, {{kLimiter, 0.0f}}},
        {900, {{kMix, 50.0f}}},
        {600, {{kLimiter, 1.0f}}, at(13, 0.0f, 150.0f, 0.0f)},
        {600, {{kRunStopped, 1.0f}}},
        {1200, {{kRate, 3.0f}}},
        {375, {{kRunStopped, 0.0f}}, at(2, 3.0f, 240.0f, 1.0f, 6.0f, 8)},
        {750, {{kDepth, 100.0f}, {kPumpOn, 0.0f}}},
        {1125, {{kPumpOn, 1.0f}, {kShape, 3.0f}}},
        {375, {}, at(7, 1.5f, 120.0f, 0.5f)},
        {1500, {{kSmoothing, 0.5f}, {kOutput, -6.0f}}},
        {750, {}},
    };
}

struct Signal {
    std::vector<float> left, right;
};

// A sine plus repeatable noise, so both renderers get the same input on each run. The left channel
// can reach about 1.7, beyond full scale, which gives the limiter work to do. The noise enters the
// right channel with the opposite sign, so swapped channels would show.
Signal input(size_t frames)
{
    Signal in{std::vector<float>(frames), std::vector<float>(frames)};
    uint32_t state = 12345u;
    for (size_t n = 0; n < frames; ++n) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on any platform.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and scales them to the range from
        // -0.5 up to, but not including, 0.5. The low bits of such a generator repeat quickly and
        // are dropped.
        const float noise = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        in.left[n] = 1.2f * std::sin(0.013f * static_cast<float>(n)) + noise;
        in.right[n] = 0.9f * std::sin(0.021f * static_cast<float>(n)) - noise;
    }
    return in;
}

size_t totalFrames(const std::vector<Step>& steps)
{
    size_t total = 0;
    for (const Step& step : steps) total += step.frames;
    return total;
}

Signal renderVst(const std::vector<Step>& steps, const Signal& in)
{
    const HOLLOWTIDE table;
    FakeHost host;
    testing_support::PluginLibrary library;
    testing_support::LoadedEffect effect(library, FakeHost::callback);
    Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    if (effect.get() == nullptr) return out;
    effect.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    // The longest step of the session.
    effect.dispatch(vst2::effSetBlockSize, 0, 1500);
    effect.dispatch(vst2::effMainsChanged, 0, 1);

    VstTransport transport;
    size_t offset = 0;
    // Runs one processReplacing call at the current offset. It shows the host's transport as of
    // the first frame, then moves ppq and offset on for the next call. While stopped, ppq stays
    // where it is.
    const auto block = [&](uint32_t frames) {
        host.hasTransport = transport.known;
        host.timeInfo.flags = (transport.playing ? vst2::kVstTransportPlaying : 0) | vst2::kVstTempoValid |
                              vst2::kVstPpqPosValid | vst2::kVstBarsValid | vst2::kVstTimeSigValid;
        host.timeInfo.tempo = transport.tempo;
        host.timeInfo.ppqPos = transport.ppq;
        float* inputs[2] = {const_cast<float*>(in.left.data()) + offset, const_cast<float*>(in.right.data()) + offset};
        float* outputs[2] = {out.left.data() + offset, out.right.data() + offset};
        effect->processReplacing(effect.get(), inputs, outputs, static_cast<int32_t>(frames));
        if (transport.playing) transport.ppq += frames * transport.tempo / (60.0 * kSampleRate);
        offset += frames;
    };
    for (const Step& step : steps) {
        for (const auto& [index, plain] : step.plains) {
            // VST 2.x parameters travel as 0 to 1, while the LV2 ports take the plain value. Equal
            // output therefore also depends on the way there and back through toNormalized.
            effect->setParameter(effect.get(), index, table.params[static_cast<size_t>(index)].toNormalized(plain));
        }
        uint32_t done = 0;
        // VST time info applies to a whole call, so a position inside the step needs a split: 1100
        // frames with news at 500 run as 500 under the old transport and 600 under the new. With
        // at equal to 0 the first call is left out instead of being made with no frames.
        if (step.position) {
            if (step.at > 0) block(step.at);
            done = step.at;
            transport.take(*step.position);
        }
        block(step.frames - done);
    }
    return out;
}

// Writes latency only after a full render; if the instance isn't valid, the caller's value stays
// and the output is silence.
Signal renderLv2(const std::vector<Step>& steps, const Signal& in, float& latency)
{
    lv2_testing::World world;
    lv2_testing::UridMap map;
    lv2_testing::Instance instance(world, map, kSampleRate);
    Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    if (!instance.valid()) return out;
    instance.activate();
    size_t offset = 0;
    for (const Step& step : steps) {
        for (const auto& [index, plain] : step.plains) instance.setControl(index, plain);
        std::vector<lv2_testing::TimedPosition> events;
        // No split is needed here: the event carries its frame within the run, and the plug-in has
        // to switch at that frame by itself.
        if (step.position) events.push_back({step.at, *step.position});
        instance.run(in.left.data() + offset, in.right.data() + offset, out.left.data() + offset,
                     out.right.data() + offset, step.frames, events);
        offset += step.frames;
    }
    // Read after the runs, because an LV2 plug-in reports latency through an output port.
    latency = instance.latency();
    return out;
}

TEST(SameOutput, LV2AndVst2RenderTheSameSessionBitForBit)
{
    const std::vector<Step> steps = session();
    const Signal in = input(totalFrames(steps));
    float latency = 0.0f;
    const Signal lv2 = renderLv2(steps, in, latency);
    const Signal vst = renderVst(steps, in);
    // Also fails when the bundle couldn't be instantiated, as latency is then still 0.
    EXPECT_EQ(latency, 64.0f);
    expectSameBits(lv2.left, vst.left, "left");
    expectSameBits(lv2.right, vst.right, "right");

    // The session is no trivial one: the pump and the limiter have shaped it.
    double difference = 0.0;
    // The output lags by the 64 frames of latency, so output sample n is compared with input
    // sample n - 64. Without that shift, a plain delay would already count as a difference.
    for (size_t n = 64; n < in.left.size(); ++n) difference += static_cast<double>(std::fabs(vst.left[n] - in.left[n - 64]));
    EXPECT_GT(difference / static_cast<double>(in.left.size()), 0.05);
}

}  // namespace
