// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/effect/effect_rig.h"

using namespace hollowtide;
using effect_tests::EffectRig;
using effect_tests::noise;
using effect_tests::runnableLoops;
using effect_tests::Stereo;

namespace {

// Frames from an input sample to the output made from it, with the limiter on or off. Tests
// compare out[n] with in[n - kDelay], and must start at n = kDelay because the unsigned
// subtraction would wrap below it.
constexpr size_t kDelay = 64;

Stereo stereoNoise(size_t frames, float peak, uint32_t seed)
{
    // The next seed makes the right channel differ from the left, so swapped or merged channels
    // would show.
    return Stereo{noise(frames, peak, seed), noise(frames, peak, seed + 1)};
}

// Noise with loud bursts, so that the limiter works, and transport playing from 0.
Stereo runPumpedAndLimited(const Stereo& in, const std::vector<int32_t>& blocks, bool ownClock)
{
    // The rig is gone when the function returns, so callers can run several sessions in turn
    // without two rigs alive at once, and each session starts from fresh state.
    EffectRig rig;
    // -12 dB is an amplitude of about 0.25.
    rig.set(kThreshold, -12.0f);
    rig.set(kRelease, 30.0f);
    if (ownClock) {
        // With the transport stopped the pump runs only if this is on, and then from the effect's
        // own clock instead of the host's position.
        rig.set(kRunStopped, 1.0f);
        rig.stop(120.0);
    } else {
        rig.play(120.0, 0.0);
    }
    return rig.run(in, blocks);
}

Stereo burstyNoise(size_t frames)
{
    // The bursts reach ±9 on the left and ±18 on the right, far over the limiter's threshold but
    // under the ±32 at which input samples are clamped. They fall at different times in the two
    // channels. The signal must have at least 210 frames, or the second burst would write past its
    // end.
    Stereo in = stereoNoise(frames, 0.3f, 20);
    for (size_t n = 100; n < 140; ++n) in.left[n] *= 30.0f;
    for (size_t n = 200; n < 210; ++n) in.right[n] *= 60.0f;
    return in;
}

}  // namespace

// The pump is on by default but rests while the transport is stopped, and noise within ±1 doesn't
// exceed the 0 dB threshold. What remains is the delay and the default -1 dB ceiling, a factor of
// 10^(-1/20), about 0.891.
TEST(Processing, DefaultsWithTheTransportStoppedDelayBy64AndLowerByOneDecibel)
{
    EffectRig rig;
    rig.stop(120.0);
    const Stereo in = stereoNoise(5000, 1.0f, 1);
    const Stereo out = rig.run(in, {512});
    const float factor = std::pow(10.0f, -0.05f);
    for (size_t n = 0; n < kDelay; ++n) {
        ASSERT_EQ(out.left[n], 0.0f);
        ASSERT_EQ(out.right[n], 0.0f);
    }
    for (size_t n = kDelay; n < in.left.size(); ++n) {
        ASSERT_NEAR(out.left[n], in.left[n - kDelay] * factor, 1e-6f) << n;
        ASSERT_NEAR(out.right[n], in.right[n - kDelay] * factor, 1e-6f) << n;
    }
}

// With "limiter" off each output is the safe input of 64 frames earlier times the pump and
// output gains of that frame, exactly. An input of ones reads the gain product out.
TEST(Processing, LimiterOffGivesTheDelayedSafeSampleExactly)
{
    // Called once with ones and once with the test signal. Both calls make the same settings at
    // the same frames with a new rig, so the gains of the first run are those of the second, frame
    // by frame.
    const auto runWith = [](const Stereo& in) {
        EffectRig rig;
        rig.set(kLimiter, 0.0f);
        rig.set(kOutput, -3.0f);
        rig.play(120.0, 0.0);
        Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
        rig.block(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 3000);
        // The products below are compared bit for bit, which needs the limiter's share of the
        // output to be exactly zero, not merely small.
        EXPECT_EQ(rig.effect.chunk.limiterMix, 0.0f);
        rig.set(kOutput, 4.0f);  // the output gain now glides
        rig.block(in.left.data() + 3000, in.right.data() + 3000, out.left.data() + 3000, out.right.data() + 3000, 9000);
        return out;
    };
    const size_t frames = 12000;
    const Stereo gains = runWith(Stereo{std::vector<float>(frames, 1.0f), std::vector<float>(frames, 1.0f)});

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A sample placed in the input and the value the effect must use for it: zero for NaN and
    // infinities, otherwise the sample clamped to ±32. So 100 becomes 32, while 32 and -31.5 pass
    // unchanged.
    struct Odd {
        size_t at;
        float sample;
        float safe;
    };
    const Odd odd[] = {{10, nan, 0.0f},     {2000, inf, 0.0f},     {5000, -inf, 0.0f},  {7000, 100.0f, 32.0f},
                       {7001, -40.0f, -32.0f}, {7002, 32.0f, 32.0f}, {7003, -31.5f, -31.5f}};
    Stereo in = stereoNoise(frames, 2.0f, 2);
    Stereo safe = in;
    // The right channel gets each odd sample one frame later, so at most of these frames only one
    // channel is odd or the two hold different values.
    for (const Odd& o : odd) {
        in.left[o.at] = o.sample;
        in.right[o.at + 1] = o.sample;
        safe.left[o.at] = o.safe;
        safe.right[o.at + 1] = o.safe;
    }
    const Stereo out = runWith(in);
    for (size_t n = 0; n < kDelay; ++n) ASSERT_EQ(out.left[n], 0.0f);
    for (size_t n = kDelay; n < frames; ++n) {
        ASSERT_EQ(out.left[n], gains.left[n] * safe.left[n - kDelay]) << n;
        ASSERT_EQ(out.right[n], gains.right[n] * safe.right[n - kDelay]) << n;
    }
    // The -3 dB output gain alone would read about 0.71 here, so a value below 0.5 needs the pump.
    EXPECT_LT(gains.left[kDelay + 1000], 0.5f);  // the pump was at work
}

TEST(Processing, OutputIsIndependentOfTheHostBlockSize)
{
    // 300 frames are enough for both bursts to come out: the right one enters at 200 to 209 and
    // leaves at 264 to 273.
    const Stereo in = burstyNoise(300);
    for (const bool ownClock : {false, true}) {
        SCOPED_TRACE(ownClock ? "own clock" : "host position");
        const Stereo whole = runPumpedAndLimited(in, {300}, ownClock);
        const Stereo chunked = runPumpedAndLimited(in, {128, 128, 44}, ownClock);
        const Stereo hundreds = runPumpedAndLimited(in, {100}, ownClock);
        const Stereo single = runPumpedAndLimited(in, {1}, ownClock);
        // 128 frames are an exact step of the position, so nothing but the blocks differ.
        EXPECT_EQ(chunked.left, whole.left);
        EXPECT_EQ(chunked.right, whole.right);
        // Steps of 100 frames or 1 frame are rounded as they add up to the position, so the pump's
        // gain may differ in its last bits. These runs are therefore compared with a tolerance,
        // not exactly.
        for (size_t n = 0; n < in.left.size(); ++n) {
            ASSERT_NEAR(hundreds.left[n], whole.left[n], 1e-6f) << n;
            ASSERT_NEAR(single.left[n], whole.left[n], 1e-6f) << n;
            ASSERT_NEAR(single.right[n], whole.right[n], 1e-6f) << n;
        }
    }
}

// Chunks shorter than eight frames run frame by frame, the others through the loops over a
// chunk (the limiter's frame by frame again below sixteen). With the pump's step per frame
// a power of two, every position is exact however the blocks fall, so a session in short
// blocks must give the bits of the same session in long ones, on every instruction set's
// loops.
TEST(Processing, ShortBlocksGiveTheBitsOfLongOnesOnEveryLoops)
{
    // About 80.75 BPM. The rig divides the tempo by 44100 × 60 to get the step, which leaves
    // exactly 1 / 32768.
    constexpr double kTempoOfAnExactStep = 44100.0 * 60.0 / 32768.0;  // 2^-15 quarter notes a frame
    struct Case {
        const char* what;
        float shape;
        float rate;
        float limiter;
        bool ownClock;
        bool rightMissing;
    };
    const Case cases[] = {
        {"classic curve, quarter notes", 1.0f, 2.0f, 1.0f, false, false},
        {"drawn curve, eighth triplets", 4.0f, 5.0f, 1.0f, false, false},
        {"gentle curve, dotted quarters, own clock", 0.0f, 6.0f, 1.0f, true, false},
        {"hard curve, limiter off", 2.0f, 3.0f, 0.0f, false, false},
        {"swell curve, right input missing", 3.0f, 4.0f, 1.0f, false, true},
    };
    const Stereo in = burstyNoise(1500);
    const auto run = [&in, kTempoOfAnExactStep](const FrameLoops& loops, const Case& c,
                                                const std::vector<int32_t>& sizes) {
        EffectRig rig;
        // Chosen before the first block, so that the whole session runs on the loops under test.
        rig.effect.useFrameLoops(loops);
        rig.set(kThreshold, -12.0f);
        rig.set(kPhase, 30.0f);
        rig.set(kShape, c.shape);
        rig.set(kRate, c.rate);
        rig.set(kLimiter, c.limiter);
        if (c.ownClock) {
            rig.set(kRunStopped, 1.0f);
            rig.stop(kTempoOfAnExactStep);
        } else {
            rig.play(kTempoOfAnExactStep, 0.0);
        }
        Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
        size_t offset = 0;
        // The sizes repeat as a cycle here, whereas EffectRig::run repeats the last one. The mixed
        // list adds up to 474 frames, so it goes round three times to frame 1422, then gives 1, 3
        // and a block of 130 cut to the remaining 74.
        for (size_t b = 0; offset < in.left.size(); ++b) {
            const int32_t wanted = sizes[b % sizes.size()];
            const auto frames = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(wanted), in.left.size() - offset));
            rig.block(in.left.data() + offset, c.rightMissing ? nullptr : in.right.data() + offset,
                      out.left.data() + offset, out.right.data() + offset, frames);
            offset += static_cast<size_t>(frames);
        }
        return out;
    };
    // 1 and 5 stay below eight frames, and 15 lies between eight and sixteen. The mixed list moves
    // between all the ranges, so state must carry over from one way of running to another.
    const std::vector<std::vector<int32_t>> shortBlocks = {{1}, {5}, {15}, {1, 3, 130, 7, 15, 300, 2, 16}};
    // Each set of loops is compared with its own single long block, not with another set.
    for (const FrameLoops* loops : runnableLoops()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(loops->name) + ", " + c.what);
            const Stereo whole = run(*loops, c, {1500});
            EXPECT_LT(*std::min_element(whole.left.begin() + 200, whole.left.end()), -0.1f);  // the signal got through
            for (const std::vector<int32_t>& sizes : shortBlocks) {
                const Stereo pieces = run(*loops, c, sizes);
                EXPECT_EQ(pieces.left, whole.left) << "blocks of " << sizes.front() << " first";
                EXPECT_EQ(pieces.right, whole.right) << "blocks of " << sizes.front() << " first";
            }
        }
    }
}

TEST(Processing, MissingInputChannelsReadAsSilenceOrAsTheLeft)
{
    const Stereo in = stereoNoise(1000, 0.5f, 3);
    Stereo monoReference;
    {
        // The inner scope ends this rig before the loop makes the next one.
        EffectRig rig;
        rig.play(120.0, 0.0);
        monoReference = rig.run(Stereo{in.left, in.left}, {1000});
    }
    struct Case {
        const char* what;
        int32_t numInputs;
        bool rightNull;
        bool arrayNull;
    };
    const Case cases[] = {
        {"one input", 1, false, false},
        {"null right channel", 2, true, false},
        {"null input array", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectRig rig;
        rig.play(120.0, 0.0);
        // The right pointer stays valid and holds different noise in the one-input case, so
        // reading it would change the result.
        rig.effect.numInputs = c.numInputs;
        std::vector<float> left = in.left;
        std::vector<float> right = in.right;
        // The fill of 9 shows any frame left unwritten; missing input must still produce written
        // zeros.
        std::vector<float> outLeft(1000, 9.0f), outRight(1000, 9.0f);
        float* inputs[2] = {left.data(), c.rightNull ? nullptr : right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        // processBlock is called directly because block() can't pass a null input array. block()
        // also copies the rig's transport into the host's time info, so that has to be done by
        // hand here.
        rig.host.timeInfo.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid;
        rig.host.timeInfo.tempo = 120.0;
        rig.effect.processBlock(c.arrayNull ? nullptr : inputs, outputs, 1000);
        if (c.arrayNull) {
            EXPECT_EQ(outLeft, std::vector<float>(1000, 0.0f));
            EXPECT_EQ(outRight, std::vector<float>(1000, 0.0f));
        } else {
            EXPECT_EQ(outLeft, monoReference.left);
            EXPECT_EQ(outRight, monoReference.left);
        }
    }
}

TEST(Processing, OneOutputChannelGetsTheLeftResultAndNothingElseIsWritten)
{
    const Stereo in = stereoNoise(700, 0.5f, 4);
    Stereo stereo;
    {
        EffectRig rig;
        rig.play(120.0, 0.0);
        stereo = rig.run(in, {700});
    }
    EffectRig rig;
    rig.play(120.0, 0.0);
    // The output array still carries a right pointer, filled with 7 below. Only the channel count
    // tells the effect to leave it alone.
    rig.effect.numOutputs = 1;
    const Stereo out = [&] {
        Stereo o{std::vector<float>(700, 0.0f), std::vector<float>(700, 7.0f)};
        rig.block(in.left.data(), in.right.data(), o.left.data(), o.right.data(), 700);
        return o;
    }();
    EXPECT_EQ(out.left, stereo.left);
    EXPECT_EQ(out.right, std::vector<float>(700, 7.0f));

    // No output array at all: the state still advances.
    float* inputs[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
    rig.effect.processBlock(inputs, nullptr, 700);
    // The position moves on one per frame and wraps at 64. Two blocks of 700 frames give 1400 = 21
    // × 64 + 56, so 56 is expected only if the block without outputs counted too.
    EXPECT_EQ(rig.effect.chunk.limiter.position, 1400 % 64);
}

TEST(Processing, InPlaceBuffersGiveTheSameResultAsSeparateOnes)
{
    const Stereo in = burstyNoise(1000);
    const Stereo separate = runPumpedAndLimited(in, {300}, false);
    EffectRig rig;
    // These settings and the blocks of 300 must match runPumpedAndLimited, whose result is
    // compared bit for bit.
    rig.set(kThreshold, -12.0f);
    rig.set(kRelease, 30.0f);
    rig.play(120.0, 0.0);
    Stereo buffers = in;
    for (size_t offset = 0; offset < 1000; offset += 300) {
        const auto frames = static_cast<int32_t>(std::min<size_t>(300, 1000 - offset));
        // Input and output are the same memory, so each sample has to be read before the output of
        // its frame overwrites it.
        rig.block(buffers.left.data() + offset, buffers.right.data() + offset, buffers.left.data() + offset,
                  buffers.right.data() + offset, frames);
    }
    EXPECT_EQ(buffers.left, separate.left);
    EXPECT_EQ(buffers.right, separate.right);
}

// At threshold 0 dB the quiet tone leaves at -1 dB; at -12 dB at +11 dB. The change glides
// in, without a step, and then the limiter runs with the new values as they stand.
TEST(Processing, ThresholdChangeBetweenBlocksGlidesInThenHolds)
{
    EffectRig rig;
    rig.stop(120.0);
    const size_t frames = 20000;
    // 0.05 is about -26 dB, under both thresholds, so the limiter never reduces it and the output
    // shows the scaling alone.
    const Stereo in{std::vector<float>(frames, 0.05f), std::vector<float>(frames, 0.05f)};
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    rig.block(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1000);
    const W1Limiter& limiter = rig.effect.chunk.limiter;
    EXPECT_EQ(limiter.glideInputScale, limiter.inputScale);
    rig.set(kThreshold, -12.0f);
    for (size_t offset = 1000; offset < frames; offset += 500) {
        rig.block(in.left.data() + offset, in.right.data() + offset, out.left.data() + offset,
                  out.right.data() + offset, 500);
    }
    // Exact equality: the glide has to land on its target, not just come near it.
    EXPECT_EQ(limiter.glideInputScale, limiter.inputScale);
    EXPECT_EQ(limiter.glideOutputScale, limiter.outputScale);
    const float before = 0.05f * std::pow(10.0f, -0.05f);
    const float after = 0.05f * std::pow(10.0f, 0.55f);
    EXPECT_NEAR(out.left[999], before, 1e-7f);
    EXPECT_NEAR(out.left[frames - 1], after, 1e-6f);
    // The output rises from about 0.045 to 0.177. Each frame may add less than 0.2 % of the final
    // level, some 0.00035, so a jump would break the limit several hundred times over.
    for (size_t n = 1001; n < frames; ++n) {
        ASSERT_GE(out.left[n], out.left[n - 1]) << n;
        ASSERT_LT(out.left[n] - out.left[n - 1], 0.002f * after) << n;
    }
}

TEST(Processing, LimiterSwitchCrossfadesWithA5MillisecondConstantAndKeepsTheDelay)
{
    EffectRig rig;
    rig.stop(120.0);
    const size_t frames = 5000;
    std::vector<float> ramp(frames);
    // The ramp starts at 0.1, so the ratio below never divides by zero, and it stays under 0.9, so
    // the limiter only applies its -1 dB. Since every sample differs, a wrong delay would change
    // the ratio.
    for (size_t n = 0; n < frames; ++n) ramp[n] = 0.1f + 0.8f * static_cast<float>(n) / frames;
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    rig.block(ramp.data(), ramp.data(), out.left.data(), out.right.data(), 1000);
    rig.set(kLimiter, 0.0f);
    rig.block(ramp.data() + 1000, ramp.data() + 1000, out.left.data() + 1000, out.right.data() + 1000, 221);
    // 5 ms at 44100 Hz is 220.5 frames.
    EXPECT_NEAR(rig.effect.chunk.limiterMix, std::exp(-221.0f / 220.5f), 2e-4f);
    rig.block(ramp.data() + 1221, ramp.data() + 1221, out.left.data() + 1221, out.right.data() + 1221, 3779);
    EXPECT_EQ(rig.effect.chunk.limiterMix, 0.0f);
    const float limited = std::pow(10.0f, -0.05f);
    // Both paths delay by 64 frames, so any mix of them is the same sample scaled by something
    // between 0.891 and 1. Paths that were out of step would leave that range.
    for (size_t n = kDelay; n < frames; ++n) {
        const float ratio = out.left[n] / ramp[n - kDelay];
        ASSERT_GE(ratio, limited * (1.0f - 1e-6f)) << n;
        ASSERT_LE(ratio, 1.0f + 1e-6f) << n;
        if (n < 1000) {
            ASSERT_NEAR(ratio, limited, 1e-6f) << n;
        }
    }
    EXPECT_EQ(out.left[frames - 1], ramp[frames - 1 - kDelay]);
}

TEST(Processing, OutputGainGlidesToItsTarget)
{
    EffectRig rig;
    rig.stop(120.0);
    std::vector<float> silence(4000, 0.0f), out(4000);
    // Both channels may share one output buffer because only the gain state is read afterwards.
    rig.block(silence.data(), silence.data(), out.data(), out.data(), 100);
    EXPECT_EQ(rig.effect.chunk.outputGain, 1.0f);
    rig.set(kOutput, 6.0f);
    rig.block(silence.data(), silence.data(), out.data(), out.data(), 4000);
    EXPECT_NEAR(rig.effect.chunk.outputTarget, std::pow(10.0, 0.3), 1e-6);
    // 4000 frames are about 18 time constants of 220.5 frames, which leaves a remainder far below
    // the tolerance.
    EXPECT_NEAR(rig.effect.chunk.outputGain, rig.effect.chunk.outputTarget, 2e-5f);

    // A reset takes the value at once.
    rig.effect.resetPending = true;
    // One frame is enough, since the pending reset is carried out by the next block.
    rig.block(silence.data(), silence.data(), out.data(), out.data(), 1);
    EXPECT_EQ(rig.effect.chunk.outputGain, rig.effect.chunk.outputTarget);
}

TEST(Processing, ResetSilencesTheDelayAndRestartsTheClock)
{
    EffectRig rig;
    // Without this the effect's clock would not run while the transport is stopped.
    rig.set(kRunStopped, 1.0f);
    rig.stop(120.0);
    const Stereo in = stereoNoise(2000, 0.5f, 5);
    Stereo out{std::vector<float>(2000), std::vector<float>(2000)};
    rig.block(in.left.data(), in.right.data(), out.left.data(), out.right.data(), 1000);
    rig.effect.resetPending = true;
    rig.block(in.left.data() + 1000, in.right.data() + 1000, out.left.data() + 1000, out.right.data() + 1000, 1000);
    // Input frames 936 to 999 were still in the delay at the reset and must not be heard. Frame
    // 1064 is the first to carry input from after it.
    for (size_t n = 1000; n < 1000 + kDelay; ++n) ASSERT_EQ(out.left[n], 0.0f) << n;
    EXPECT_NE(out.left[1000 + kDelay], 0.0f);
    // A quarter note lasts 22050 frames at 120 BPM and 44100 Hz. Only the 1000 frames since the
    // reset count, about 0.045; a clock that ran on would read twice that.
    EXPECT_NEAR(rig.effect.clockPosition, 1000.0 / 22050.0, 1e-15);
}

TEST(Processing, UnusableSampleRatesFallBackTo44100)
{
    // Prepared directly at 44100 Hz, without a rig or a block, to supply the coefficients that the
    // fallback must equal.
    HOLLOWTIDE reference;
    reference.prepare(44100.0, 128);
    for (const double rate : {0.0, -48000.0, std::nan("")}) {
        SCOPED_TRACE(rate);
        EffectRig rig(rate);
        std::vector<float> silence(64), out(64);
        rig.block(silence.data(), silence.data(), out.data(), out.data(), 64);
        EXPECT_EQ(rig.effect.currentSampleRate, 44100.0);
        EXPECT_EQ(rig.effect.chunk.outputCoef, reference.chunk.outputCoef);
        EXPECT_EQ(rig.effect.chunk.limiterMixCoef, reference.chunk.limiterMixCoef);
        // A one-pole glide with a time constant of N frames moves by 1 - exp(-1 / N) of the
        // remaining distance per frame; 5 ms is 220.5 frames.
        EXPECT_NEAR(reference.chunk.outputCoef, 1.0 - std::exp(-1.0 / 220.5), 2e-7);
        // "smoothing" 2 ms: 88.2 frames.
        EXPECT_NEAR(rig.effect.chunk.pumpCoef, 1.0 - std::exp(-1.0 / 88.2), 2e-7);
        // The release is the time to fall to a tenth: 120 ms is 5292 frames, and this factor
        // applied 5292 times gives 0.1.
        EXPECT_NEAR(rig.effect.chunk.limiter.releaseCoef, std::pow(0.1, 1.0 / (44100.0 * 0.12)), 1e-7);
    }
}
