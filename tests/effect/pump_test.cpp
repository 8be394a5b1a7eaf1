// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "effect/hollowtide.h"
#include "tests/effect/effect_rig.h"

using namespace hollowtide;
using effect_tests::EffectRig;
using effect_tests::Stereo;

namespace {

constexpr float kDefaultPoints[kNumCurvePoints] = {0.0f, 0.04f, 0.16f, 0.40f, 0.70f, 0.91f, 1.0f, 1.0f};

// The raw gain of frame n of the block through the pump loop that ships: a smoother
// coefficient of 1 lands on every raw gain exactly.
float rawGain(const PumpBlock& pump, int32_t n)
{
    float gain;
    hostFrameLoops().pumpTrack(pump, 1.0f, 1.0f, n, 1, &gain);
    return gain;
}

// A block whose cycle of one quarter note starts at 0 and has no hold, recovers over the
// whole cycle and ducks fully: at position u its gain is 1 - (1 - curve(u)), the curve
// itself wherever 1 - curve(u) is exact.
PumpBlock curveBlock(int32_t shape, const float (&points)[kNumCurvePoints], float u)
{
    PumpBlock pump = {};
    pump.cycleLength = 1.0;
    pump.cycleReciprocal = 1.0;
    pump.cycleIsPowerOfTwo = true;
    // The last position of a cycle is as close to its end as a position gets.
    pump.startPosition = u >= 1.0f ? 0.9999999999 : static_cast<double>(u);
    pump.recoverySpan = 1.0f;
    pump.duckFactor = -1.0f;
    pump.shape = shape;
    std::copy(std::begin(points), std::end(points), pump.points);
    pump.active = true;
    return pump;
}

float curveValue(int32_t shape, const float (&points)[kNumCurvePoints], float u)
{
    return rawGain(curveBlock(shape, points, u), 0);
}

// One smoother step of the pump loop towards a raw gain of 0 (a full duck at the cycle
// start) or 1 (an idle pump).
float smoothTowards(float g, float target, float coef)
{
    EXPECT_TRUE(target == 0.0f || target == 1.0f);
    PumpBlock pump = curveBlock(0, kDefaultPoints, 0.0f);
    pump.active = target == 0.0f;
    float next;
    hostFrameLoops().pumpTrack(pump, g, coef, 0, 1, &next);
    return next;
}

rad::ProcessContext playingAt(double position, double tempo = 120.0)
{
    rad::ProcessContext context;
    context.numSamples = 128;
    context.isPlaying = true;
    context.ppqValid = true;
    context.ppqPosition = position;
    context.tempo = tempo;
    return context;
}

struct PreparedEffect {
    explicit PreparedEffect(double rate = 44100.0) { effect.prepare(rate, 128); }
    PumpBlock at(double position)
    {
        effect.refreshSettings();
        return effect.beginPumpBlock(playingAt(position));
    }
    HOLLOWTIDE effect;
};

double smoothstep(double u)
{
    return u * u * (3.0 - 2.0 * u);
}

// With the limiter off, output 0 dB and an input of ones, each output frame is the pump
// gain of the frame 64 earlier.
Stereo ones(size_t frames)
{
    return Stereo{std::vector<float>(frames, 1.0f), std::vector<float>(frames, 1.0f)};
}

}  // namespace

TEST(PumpCurve, FixedCurvesRunFromZeroToOne)
{
    struct Case {
        int32_t shape;
        float atHalf;
    };
    const Case cases[] = {{0, 0.75f}, {1, 0.5f}, {2, 0.125f}, {3, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        EXPECT_EQ(curveValue(c.shape, kDefaultPoints, 0.0f), 0.0f);
        EXPECT_EQ(curveValue(c.shape, kDefaultPoints, 0.5f), c.atHalf);
        EXPECT_EQ(curveValue(c.shape, kDefaultPoints, 1.0f), 1.0f);
    }
}

TEST(PumpCurve, CustomCurvePassesThroughEveryPointWithSmoothstepBetween)
{
    EXPECT_NEAR(curveValue(4, kDefaultPoints, 0.5f), 0.55f, 1e-6f);
    EXPECT_EQ(curveValue(4, kDefaultPoints, 1.0f), kDefaultPoints[7]);
    // Point 3 at 100 % with lower points after it: the curve reaches 1 and falls again.
    const float peaked[kNumCurvePoints] = {0.0f, 0.5f, 1.0f, 0.2f, 0.1f, 0.3f, 0.6f, 0.9f};
    for (const auto* points : {&kDefaultPoints, &peaked}) {
        for (int32_t k = 0; k < kNumCurvePoints; ++k) {
            SCOPED_TRACE(k);
            const float u = static_cast<float>(k) / 7.0f;
            EXPECT_NEAR(curveValue(4, *points, u), (*points)[k], 1e-6f);
            if (k < kNumCurvePoints - 1) {
                const float between = (static_cast<float>(k) + 0.25f) / 7.0f;
                const double low = (*points)[k];
                const double high = (*points)[k + 1];
                const double expected = low + (high - low) * smoothstep(0.25);
                EXPECT_NEAR(curveValue(4, *points, between), expected, 1e-6);
            }
        }
    }
    for (const int32_t other : {5, -1, 99}) EXPECT_EQ(curveValue(other, peaked, 0.3f), curveValue(4, peaked, 0.3f));
}

// Defaults at 120 BPM and 44100 Hz from position 0: one quarter-note cycle of 22050 frames.
TEST(PumpGain, DefaultCycleHoldsThenRecoversAlongTheSmoothstep)
{
    PreparedEffect prepared;
    const PumpBlock pump = prepared.at(0.0);
    EXPECT_EQ(rawGain(pump, 0), 0.25f);
    for (int32_t n = 0; n < 22050 + 2000; ++n) {
        const double x = std::fmod(n / 22050.0, 1.0);
        const float g = rawGain(pump, n);
        if (x < 0.0799) {
            ASSERT_EQ(g, 0.25f) << n;
        } else if (x > 0.7701) {
            ASSERT_EQ(g, 1.0f) << n;
        } else {
            const double u = std::clamp((x - 0.08) / 0.69, 0.0, 1.0);
            ASSERT_NEAR(g, 1.0 - 0.75 * (1.0 - smoothstep(u)), 2e-6) << n;
        }
    }
}

TEST(PumpGain, CyclePositionWrapsAndSnapsToTheCycleStart)
{
    struct Case {
        double position;
        float gain;
    };
    const Case cases[] = {
        {0.99999999995, 0.25f}, {3.99999999995, 0.25f}, {-1e-11, 0.25f}, {1e-11, 0.25f}, {0.9999999998, 1.0f},
        {-0.1, 1.0f},  // a pre-roll position lies in the cycle before 0
    };
    PreparedEffect prepared;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(rawGain(prepared.at(c.position), 0), c.gain);
    }
}

TEST(PumpGain, DepthAndMixSetTheDuck)
{
    struct Case {
        float depth;
        float mix;
        float heldGain;
    };
    const Case cases[] = {{0.0f, 100.0f, 1.0f}, {75.0f, 0.0f, 1.0f}, {100.0f, 100.0f, 0.0f}, {50.0f, 50.0f, 0.75f}};
    for (const Case& c : cases) {
        for (int32_t shape = 0; shape <= 4; ++shape) {
            SCOPED_TRACE(testing::Message() << "depth " << c.depth << " mix " << c.mix << " shape " << shape);
            PreparedEffect prepared;
            prepared.effect.setParameterPlain(kDepth, c.depth);
            prepared.effect.setParameterPlain(kMix, c.mix);
            prepared.effect.setParameterPlain(kShape, static_cast<float>(shape));
            const PumpBlock pump = prepared.at(0.0);
            EXPECT_EQ(rawGain(pump, 0), c.heldGain);
            EXPECT_EQ(rawGain(pump, 1000), c.heldGain);  // x = 0.045, inside the 8 % hold
            const float recovering = rawGain(pump, 8000);
            if (c.heldGain == 1.0f) EXPECT_EQ(recovering, 1.0f);
            else EXPECT_GT(recovering, c.heldGain);
        }
    }
}

TEST(PumpGain, EveryRateStartsItsCycleOnItsNoteLength)
{
    const double lengths[] = {4.0, 2.0, 1.0, 0.5, 0.25, 1.0 / 3.0, 1.5};
    for (int32_t rate = 0; rate < 7; ++rate) {
        SCOPED_TRACE(rate);
        PreparedEffect prepared;
        prepared.effect.setParameterPlain(kRate, static_cast<float>(rate));
        const double length = lengths[rate];
        EXPECT_EQ(rawGain(prepared.at(length), 0), 0.25f);
        EXPECT_EQ(rawGain(prepared.at(5.0 * length), 0), 0.25f);
        const float halfway = rawGain(prepared.at(length * 1.5), 0);
        EXPECT_GT(halfway, 0.25f);
        EXPECT_LT(halfway, 1.0f);
    }
}

TEST(PumpGain, PhaseShiftsTheCycleAgainstTheBeat)
{
    PreparedEffect plain;
    PreparedEffect shifted;
    shifted.effect.setParameterPlain(kPhase, 25.0f);
    // The shifted cycle starts where 0.25 + position is whole: at 0.75 quarter notes.
    EXPECT_EQ(rawGain(shifted.at(0.75), 0), 0.25f);
    for (const double position : {0.0, 0.1, 0.3, 0.5, 1.9}) {
        SCOPED_TRACE(position);
        EXPECT_NEAR(rawGain(shifted.at(position), 0), rawGain(plain.at(position + 0.25), 0), 1e-6f);
    }
}

TEST(PumpGain, InactiveBlocksGiveUnity)
{
    struct Case {
        const char* what;
        bool playing;
        float pumpOn;
        float runStopped;
        bool active;
    };
    const Case cases[] = {
        {"playing", true, 1.0f, 0.0f, true},
        {"pump off while playing", true, 0.0f, 1.0f, false},
        {"stopped", false, 1.0f, 0.0f, false},
        {"stopped, run_stopped on", false, 1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedEffect prepared;
        prepared.effect.setParameterPlain(kPumpOn, c.pumpOn);
        prepared.effect.setParameterPlain(kRunStopped, c.runStopped);
        rad::ProcessContext context = playingAt(0.0);
        context.isPlaying = c.playing;
        prepared.effect.refreshSettings();
        EXPECT_EQ(rawGain(prepared.effect.beginPumpBlock(context), 0), c.active ? 0.25f : 1.0f);
    }
}

TEST(PumpSmoothing, CoefficientFollowsTheTimeConstantInFrames)
{
    PreparedEffect prepared;
    prepared.at(0.0);
    EXPECT_NEAR(prepared.effect.chunk.pumpCoef, 1.0 - std::exp(-1.0 / 88.2), 2e-7);
    EXPECT_EQ(prepared.effect.lastSmoothingMs, prepared.effect.getParameterPlain(kSmoothing));
    EXPECT_NEAR(prepared.effect.lastSmoothingMs, 2.0f, 1e-5f);

    // Half a frame at 1000 Hz: the gain follows the raw gain at once.
    PreparedEffect slow(1000.0);
    slow.effect.setParameterPlain(kSmoothing, 0.5f);
    slow.at(0.0);
    EXPECT_EQ(slow.effect.chunk.pumpCoef, 1.0f);
}

TEST(PumpSmoothing, CoefficientIsComputedOnlyWhenSmoothingChanges)
{
    PreparedEffect prepared;
    prepared.at(0.0);
    prepared.effect.chunk.pumpCoef = 0.5f;
    prepared.at(0.0);
    EXPECT_EQ(prepared.effect.chunk.pumpCoef, 0.5f);
    prepared.effect.setParameterPlain(kSmoothing, 10.0f);
    prepared.at(0.0);
    EXPECT_NEAR(prepared.effect.chunk.pumpCoef, 1.0 - std::exp(-1.0 / 441.0), 2e-7);
}

TEST(PumpSmoothing, StepLandsOnTheTargetWithinOneMillionth)
{
    EXPECT_EQ(smoothTowards(0.5f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(smoothTowards(0.5f, 1.0f, 0.5f), 0.75f);
    EXPECT_EQ(smoothTowards(0.999f, 1.0f, 0.9995f), 1.0f);  // 5e-7 short: snaps
    EXPECT_LT(smoothTowards(0.999f, 1.0f, 0.998f), 1.0f);   // 2e-6 short: does not
    EXPECT_EQ(smoothTowards(2e-6f, 0.0f, 0.5f), 1e-6f);     // exactly 1e-6 away: does not
    // A small coefficient stalls the gain where its step rounds away, short of the snap:
    // 44 float steps below 1 with the 2 ms coefficient at 44100 Hz.
    const float coef = onePoleCoef(2.0f * 0.001f * 44100.0f);
    const float stalled = 1.0f - 44.0f * 0x1p-24f;
    EXPECT_EQ(smoothTowards(stalled, 1.0f, coef), stalled);
    EXPECT_GT(smoothTowards(stalled - 0x1p-24f, 1.0f, coef), stalled - 0x1p-24f);
}

// The effect's clock as the host's tempo sets it: a stopped transport with "run_stopped"
// on advances the clock by the block's length at the pump's tempo.
TEST(PumpClock, HostTempoIsSanitisedAndClamped)
{
    struct Case {
        double hostTempo;
        double used;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.0, 120.0},  {-90.0, 120.0}, {std::nan(""), 120.0}, {inf, 120.0}, {-inf, 120.0},
        {10.0, 20.0},  {1000.0, 400.0}, {20.0, 20.0},         {400.0, 400.0}, {93.5, 93.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostTempo);
        EffectRig rig;
        rig.set(kRunStopped, 1.0f);
        rig.stop(c.hostTempo);
        std::vector<float> silence(441);
        std::vector<float> out(441);
        rig.block(silence.data(), silence.data(), out.data(), out.data(), 441);
        EXPECT_DOUBLE_EQ(rig.effect.clockPosition, 441.0 * c.used / (44100.0 * 60.0));
    }
}

// The own clock moves on by each block's length at the block's tempo with the one rounding
// of a multiply-add, on every target: for power-of-two lengths, for the others, and as the
// tempo moves between blocks.
TEST(PumpClock, OwnClockMovesOnWithTheOneRoundingOfAMultiplyAdd)
{
    struct Block {
        int32_t length;
        double tempo;
    };
    const Block blocks[] = {{1, 97.3},  {2, 97.3},   {64, 97.3}, {128, 131.7}, {3, 131.7},
                            {100, 97.3}, {441, 97.3}, {4096, 61.1}, {1, 61.1}, {7, 97.3}};
    EffectRig rig(48000.0);
    rig.set(kRunStopped, 1.0f);
    std::vector<float> silence(4096);
    std::vector<float> out(4096);
    double expected = 0.0;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.length);
        rig.stop(b.tempo);
        rig.block(silence.data(), silence.data(), out.data(), out.data(), b.length);
        expected = std::fma(static_cast<double>(b.length), b.tempo / (48000.0 * 60.0), expected);
        ASSERT_EQ(rig.effect.clockPosition, expected);
    }
}

TEST(PumpClock, UnusableHostPositionsFallBackToTheOwnClock)
{
    struct Case {
        const char* what;
        double position;
        bool positionValid;
    };
    const Case cases[] = {
        {"not a number", std::nan(""), true},
        {"infinite", std::numeric_limits<double>::infinity(), true},
        {"no valid flag", 7.3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectRig rig;
        std::vector<float> silence(100);
        std::vector<float> out(100);
        for (int block = 1; block <= 3; ++block) {
            rig.host.timeInfo.flags = vst2::kVstTransportPlaying | vst2::kVstTempoValid |
                                      (c.positionValid ? vst2::kVstPpqPosValid : 0);
            rig.host.timeInfo.tempo = 120.0;
            rig.host.timeInfo.ppqPos = c.position;
            float* inputs[2] = {silence.data(), silence.data()};
            float* outputs[2] = {out.data(), out.data()};
            rig.effect.processBlock(inputs, outputs, 100);
            EXPECT_NEAR(rig.effect.clockPosition, block * 100.0 / 22050.0, 1e-15);
        }
    }
}

TEST(PumpClock, StoppingWithRunStoppedCarriesOnWithoutAJump)
{
    const Stereo in = ones(6000);
    Stereo playedThrough;
    {
        EffectRig rig;
        rig.set(kLimiter, 0.0f);
        rig.play(120.0, 3.3);
        playedThrough = rig.run(in, {2000});
    }
    EffectRig rig;
    rig.set(kLimiter, 0.0f);
    rig.set(kRunStopped, 1.0f);
    rig.play(120.0, 3.3);
    Stereo out{std::vector<float>(6000), std::vector<float>(6000)};
    rig.block(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 2000);
    rig.stop(120.0);
    rig.block(in.left.data() + 2000, in.right.data() + 2000, out.left.data() + 2000, out.right.data() + 2000, 2000);
    rig.block(in.left.data() + 4000, in.right.data() + 4000, out.left.data() + 4000, out.right.data() + 4000, 2000);
    EXPECT_NEAR(rig.effect.clockPosition, 3.3 + 6000.0 / 22050.0, 1e-12);
    for (size_t n = 0; n < in.left.size(); ++n) ASSERT_NEAR(out.left[n], playedThrough.left[n], 1e-6f) << n;
}

TEST(PumpClock, StoppingWithoutRunStoppedGlidesBackToUnityAndHoldsTheClock)
{
    EffectRig rig;
    rig.set(kLimiter, 0.0f);
    const Stereo in = ones(6000);
    Stereo out{std::vector<float>(6000), std::vector<float>(6000)};
    rig.play(120.0, 0.0);
    rig.block(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 512);  // within the hold
    const double clock = rig.effect.clockPosition;
    EXPECT_NEAR(rig.effect.chunk.pumpGain, 0.25f, 5e-3f);
    rig.stop(120.0);
    rig.block(in.left.data() + 512, in.right.data() + 512, out.left.data() + 512, out.right.data() + 512, 5488);
    EXPECT_EQ(rig.effect.clockPosition, clock);
    // Frames entered from 512 on leave from 576 on, rising at the 2 ms (88.2 frames) rate.
    EXPECT_GT(out.left[577], out.left[576]);
    for (size_t n = 577; n < out.left.size(); ++n) ASSERT_GE(out.left[n], out.left[n - 1]) << n;
    EXPECT_NEAR(1.0f - out.left[576 + 88], (1.0f - out.left[576]) * std::exp(-1.0f), 2e-3f);
    EXPECT_NEAR(rig.effect.chunk.pumpGain, 1.0f, 3e-6f);
}
