// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "effect/frame_loops.h"
#include "effect/w1_limiter.h"
#include "tests/effect/effect_rig.h"
#include "tests/effect/reference_effect.h"

using hollowtide::kMaxChunk;
using hollowtide::W1Limiter;

namespace {

struct Outputs {
    std::vector<float> limitedLeft, limitedRight, delayedLeft, delayedRight;
};

W1Limiter makeLimiter(float thresholdDb, float ceilingDb, float releaseMs = 120.0f, double rate = 44100.0)
{
    W1Limiter limiter = {};
    limiter.reset();
    limiter.configure(thresholdDb, ceilingDb, releaseMs, rate);
    return limiter;
}

// One chunk through the given limiter loops, their crossfade settled on the limited pair;
// a copy of the limiter, settled on the delayed pair, gives the delayed input.
void limitChunk(const hollowtide::FrameLoops& loops, W1Limiter& limiter, const float* left, const float* right,
                float* limitedLeft, float* limitedRight, float* delayedLeft, float* delayedRight, int32_t count)
{
    static constexpr float kLimited = 1.0f;
    static constexpr float kDelayed = 0.0f;
    W1Limiter delaying = limiter;
    loops.limitChunk(delaying, &kDelayed, true, left, right, delayedLeft, delayedRight, count);
    loops.limitChunk(limiter, &kLimited, true, left, right, limitedLeft, limitedRight, count);
}

// The same through the loops that this processor gets.
void limitChunk(W1Limiter& limiter, const float* left, const float* right, float* limitedLeft, float* limitedRight,
                float* delayedLeft, float* delayedRight, int32_t count)
{
    limitChunk(hollowtide::hostFrameLoops(), limiter, left, right, limitedLeft, limitedRight, delayedLeft,
               delayedRight, count);
}

// Runs the signal in chunks of the given sizes, the last size repeating.
Outputs run(W1Limiter& limiter, const std::vector<float>& left, const std::vector<float>& right,
            const std::vector<int32_t>& sizes = {kMaxChunk},
            const hollowtide::FrameLoops& loops = hollowtide::hostFrameLoops())
{
    const size_t frames = left.size();
    Outputs out{std::vector<float>(frames), std::vector<float>(frames), std::vector<float>(frames),
                std::vector<float>(frames)};
    size_t offset = 0;
    for (size_t c = 0; offset < frames; ++c) {
        const auto count =
            static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(sizes[std::min(c, sizes.size() - 1)]), frames - offset));
        limitChunk(loops, limiter, left.data() + offset, right.data() + offset, out.limitedLeft.data() + offset,
                   out.limitedRight.data() + offset, out.delayedLeft.data() + offset, out.delayedRight.data() + offset,
                   count);
        offset += static_cast<size_t>(count);
    }
    return out;
}

// The same chunks through the plain reference limiter, crossfaded to the limited pair as
// the effect does it; also each chunk's last envelope.
Outputs runReference(reference::Limiter& limiter, const std::vector<float>& left, const std::vector<float>& right,
                     const std::vector<int32_t>& sizes, std::vector<float>& envelopes)
{
    const size_t frames = left.size();
    Outputs out{std::vector<float>(frames), std::vector<float>(frames), std::vector<float>(frames),
                std::vector<float>(frames)};
    size_t offset = 0;
    for (size_t c = 0; offset < frames; ++c) {
        const auto count =
            static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(sizes[std::min(c, sizes.size() - 1)]), frames - offset));
        limiter.processChunk(left.data() + offset, right.data() + offset, out.limitedLeft.data() + offset,
                             out.limitedRight.data() + offset, out.delayedLeft.data() + offset,
                             out.delayedRight.data() + offset, count);
        for (size_t n = offset; n < offset + static_cast<size_t>(count); ++n) {
            out.limitedLeft[n] = std::fma(1.0f, out.limitedLeft[n] - out.delayedLeft[n], out.delayedLeft[n]);
            out.limitedRight[n] = std::fma(1.0f, out.limitedRight[n] - out.delayedRight[n], out.delayedRight[n]);
        }
        envelopes.push_back(limiter.envelopeValue());
        offset += static_cast<size_t>(count);
    }
    return out;
}

float gainOf(float dB)
{
    return static_cast<float>(std::pow(10.0, static_cast<double>(dB) / 20.0));
}

// Quiet noise with loud bursts up to 32 and lone peaks.
std::vector<float> burstySignal(size_t frames, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 999);
    std::vector<float> out(frames);
    float level = 0.05f;
    for (size_t n = 0; n < frames; ++n) {
        const int roll = pick(generator);
        if (roll < 2) level = 0.05f;
        else if (roll < 4) level = 1.0f + 31.0f * std::fabs(unit(generator));
        out[n] = level * unit(generator);
        if (roll == 999) out[n] = unit(generator) < 0.0f ? -32.0f : 32.0f;
    }
    return out;
}

// The limiter with what its recursive sums stand for: the window maximum as a scan over the
// last 64 levels, and the two moving sums as plain sums in double.
struct ReferenceLimiter {
    ReferenceLimiter(float driveIn, float outputScaleIn, float releaseCoefIn)
        : drive(driveIn), outputScale(outputScaleIn), releaseCoef(releaseCoefIn)
    {
    }

    void frame(float l, float r, double& limitedLeft, double& limitedRight)
    {
        float x = std::max(std::fabs(l), std::fabs(r)) * drive;
        if (x < 1.0f) x = 1.0f;
        push(levels, x, 64);
        float y = 1.0f;
        for (const float level : levels) y = std::max(y, level);

        const double g = static_cast<double>(outputScale) * sum27;
        const float dl = inputs.size() == 64 ? inputs.front().first : 0.0f;
        const float dr = inputs.size() == 64 ? inputs.front().second : 0.0f;
        limitedLeft = g * static_cast<double>(dl);
        limitedRight = g * static_cast<double>(dr);

        const float target = 1.0f / y;
        envelope = envelope < target ? fmaf(envelope - target, releaseCoef, target) : target;
        push(envelopes, envelope, 38);
        double sum38 = 0.0;
        for (const float e : envelopes) sum38 += static_cast<double>(e);
        push(sums38, sum38, 27);
        sum27 = 0.0;
        for (const double s : sums38) sum27 += s;
        inputs.emplace_back(l, r);
        if (inputs.size() > 64) inputs.pop_front();
    }

    template <typename T>
    static void push(std::deque<T>& history, T value, size_t length)
    {
        history.push_back(value);
        if (history.size() > length) history.pop_front();
    }

    float drive, outputScale, releaseCoef;
    float envelope = 1.0f;
    double sum27 = 0.0;
    std::deque<float> levels, envelopes;
    std::deque<double> sums38;
    std::deque<std::pair<float, float>> inputs;
};

}  // namespace

TEST(W1Limiter, ConfigurationTurnsDecibelsIntoScales)
{
    const W1Limiter limiter = makeLimiter(-12.0f, -1.0f, 10.0f);
    EXPECT_FLOAT_EQ(limiter.inputScale, 1.0f / gainOf(-12.0f));
    EXPECT_FLOAT_EQ(limiter.outputScale * 1026.0f, gainOf(-1.0f) / gainOf(-12.0f));
    EXPECT_EQ(limiter.releaseCoef, static_cast<float>(std::pow(0.1, 1.0 / 441.0)));
}

// Every build of the loops against the plain reference, bit for bit, chunk by chunk; and
// the reference's recursive float sums against plain sums in double, frame by frame.
TEST(W1Limiter, MatchesThePlainReferenceAndPlainSums)
{
    struct Case {
        float thresholdDb, ceilingDb, releaseMs;
        std::vector<int32_t> chunks;
    };
    const Case cases[] = {
        {-12.0f, -1.0f, 120.0f, {128}},
        {-6.0f, 0.0f, 10.0f, {1, 7, 64, 128, 3}},
        {-24.0f, -12.0f, 1000.0f, {100}},
        {0.0f, -1.0f, 50.0f, {128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.thresholdDb << " ceiling " << c.ceilingDb);
        const std::vector<float> left = burstySignal(20000, 1);
        const std::vector<float> right = burstySignal(20000, 2);
        reference::Limiter plain;
        plain.reset();
        plain.configure(c.thresholdDb, c.ceilingDb, c.releaseMs, 44100.0);
        std::vector<float> plainEnvelopes;
        const Outputs expected = runReference(plain, left, right, c.chunks, plainEnvelopes);
        for (const hollowtide::FrameLoops* loops : effect_tests::runnableLoops()) {
            SCOPED_TRACE(loops->name);
            W1Limiter limiter = makeLimiter(c.thresholdDb, c.ceilingDb, c.releaseMs);
            const Outputs out = run(limiter, left, right, c.chunks, *loops);
            EXPECT_EQ(out.limitedLeft, expected.limitedLeft);
            EXPECT_EQ(out.limitedRight, expected.limitedRight);
            EXPECT_EQ(out.delayedLeft, expected.delayedLeft);
            EXPECT_EQ(out.delayedRight, expected.delayedRight);
            EXPECT_EQ(limiter.envelope, plainEnvelopes.back());
        }

        // Frame by frame, the envelope as it goes, and the sums against plain ones.
        reference::Limiter stepped;
        stepped.reset();
        stepped.configure(c.thresholdDb, c.ceilingDb, c.releaseMs, 44100.0);
        ReferenceLimiter sums(stepped.drive(), stepped.scale(), stepped.release());
        const double ratio = gainOf(c.ceilingDb) / gainOf(c.thresholdDb);
        for (size_t n = 0; n < left.size(); ++n) {
            double refLeft = 0.0, refRight = 0.0;
            sums.frame(left[n], right[n], refLeft, refRight);
            float ll, lr, dl, dr;
            stepped.processChunk(&left[n], &right[n], &ll, &lr, &dl, &dr, 1);
            ASSERT_EQ(stepped.envelopeValue(), sums.envelope) << n;
            const float delayedLeft = n >= 64 ? left[n - 64] : 0.0f;
            const float delayedRight = n >= 64 ? right[n - 64] : 0.0f;
            ASSERT_EQ(dl, delayedLeft) << n;
            ASSERT_EQ(dr, delayedRight) << n;
            // The recursive sums may drift from the plain ones by a few float steps of
            // the full sum (1026 at unity) between two exact re-sums.
            const double tolerance =
                ratio * 2e-6 * static_cast<double>(std::max(std::fabs(delayedLeft), std::fabs(delayedRight))) + 1e-9;
            ASSERT_NEAR(ll, refLeft, tolerance) << n;
            ASSERT_NEAR(lr, refRight, tolerance) << n;
        }
    }
}

TEST(W1Limiter, LoudInputNeverExceedsTheCeiling)
{
    W1Limiter limiter = makeLimiter(-12.0f, -1.0f, 120.0f);
    const std::vector<float> left = burstySignal(200000, 3);
    const std::vector<float> right = burstySignal(200000, 4);
    const Outputs out = run(limiter, left, right);
    const float ceiling = gainOf(-1.0f);
    float loudest = 0.0f;
    for (size_t n = 0; n < left.size(); ++n) {
        loudest = std::max({loudest, std::fabs(out.limitedLeft[n]), std::fabs(out.limitedRight[n])});
    }
    // The recursive float sums carry the rounding of their unity-level value (1026) into
    // limited passages, where the sums are small: a few parts in 100000 above the ceiling.
    EXPECT_LE(loudest, ceiling * (1.0f + 1e-4f));
    EXPECT_GT(loudest, ceiling * 0.999f);

    // A quiet passage long after the last burst comes out raised by 11 dB.
    W1Limiter quiet = makeLimiter(-12.0f, -1.0f, 120.0f);
    std::vector<float> tone = effect_tests::noise(20000, 0.05f, 5);
    const Outputs raised = run(quiet, tone, tone);
    for (size_t n = 64; n < tone.size(); ++n) ASSERT_NEAR(raised.limitedLeft[n], tone[n - 64] * gainOf(11.0f), 1e-6f) << n;
}

TEST(W1Limiter, SilenceStaysSilentWithUnityEnvelope)
{
    W1Limiter limiter = makeLimiter(-24.0f, 0.0f);
    const std::vector<float> silence(1000, 0.0f);
    const Outputs out = run(limiter, silence, silence, {37});
    for (size_t n = 0; n < silence.size(); ++n) {
        ASSERT_EQ(out.limitedLeft[n], 0.0f);
        ASSERT_EQ(out.limitedRight[n], 0.0f);
    }
    EXPECT_EQ(limiter.envelope, 1.0f);
}

TEST(W1Limiter, QuietSignalComesOutScaledAfterExactly64Frames)
{
    W1Limiter limiter = makeLimiter(0.0f, -1.0f);
    const std::vector<float> left = effect_tests::noise(3000, 1.0f, 6);
    const std::vector<float> right = effect_tests::noise(3000, 0.5f, 7);
    const Outputs out = run(limiter, left, right, {128, 5, 1, 90});
    const float factor = gainOf(-1.0f);
    for (size_t n = 0; n < 64; ++n) {
        ASSERT_EQ(out.limitedLeft[n], 0.0f);
        ASSERT_EQ(out.delayedRight[n], 0.0f);
    }
    for (size_t n = 64; n < left.size(); ++n) {
        ASSERT_EQ(out.delayedLeft[n], left[n - 64]) << n;
        ASSERT_NEAR(out.limitedLeft[n], factor * left[n - 64], 1e-6f) << n;
        ASSERT_NEAR(out.limitedRight[n], factor * right[n - 64], 1e-6f) << n;
    }
}

// Threshold -6 dB, ceiling 0 dB: a lone 1.0 is driven to 2 and brought back to 1.0, and
// the quiet tone on the other channel is lowered by the same gain around it.
TEST(W1Limiter, LonePeakIsHeldAtTheCeilingWithTheGainShared)
{
    const size_t frames = 4000;
    const size_t peakAt = 500;
    std::vector<float> left(frames, 0.0f);
    left[peakAt] = 1.0f;
    const std::vector<float> silence(frames, 0.0f);
    W1Limiter alone = makeLimiter(-6.0f, 0.0f, 10.0f);
    const Outputs out = run(alone, left, silence);
    for (size_t n = 0; n < frames; ++n) {
        if (n == peakAt + 64) ASSERT_NEAR(out.limitedLeft[n], 1.0f, 2e-6f);
        else ASSERT_EQ(out.limitedLeft[n], 0.0f) << n;
        ASSERT_EQ(out.limitedRight[n], 0.0f) << n;
    }

    const std::vector<float> tone = effect_tests::noise(frames, 0.1f, 8);
    W1Limiter shared = makeLimiter(-6.0f, 0.0f, 10.0f);
    const Outputs both = run(shared, left, tone);
    const float quietGain = 1.0f / gainOf(-6.0f);
    EXPECT_NEAR(both.limitedLeft[peakAt + 64], 1.0f, 2e-6f);
    for (size_t n = 64; n < frames; ++n) {
        const float gain = both.limitedRight[n] / both.delayedRight[n];
        if (n == peakAt + 64) {
            ASSERT_NEAR(gain, both.limitedLeft[n] / both.delayedLeft[n], 1e-6f);
        }
        // The gain is down before the peak leaves the delay, and recovers at the release.
        if (n >= peakAt + 8 && n < peakAt + 128) {
            ASSERT_LT(gain, quietGain * 0.99f) << n;
        }
        if (n <= peakAt || n > peakAt + 2000) {
            ASSERT_NEAR(gain, quietGain, 1e-4f) << n;
        }
    }
}

TEST(W1Limiter, LevelIsTakenFromTheLouderChannel)
{
    const float pairs[][2] = {{-0.9f, 0.5f}, {0.5f, -0.9f}, {0.9f, 0.9f}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << pair[0] << ", " << pair[1]);
        W1Limiter limiter = makeLimiter(-6.0f, 0.0f);
        float ll, lr, dl, dr;
        limitChunk(limiter, &pair[0], &pair[1], &ll, &lr, &dl, &dr, 1);
        EXPECT_EQ(limiter.envelope, 1.0f / (0.9f * limiter.inputScale));
    }
}

// A new threshold glides; once both glide values have snapped at the end of a chunk the
// limiter runs with the targets as they stand.
TEST(W1Limiter, ThresholdChangeGlidesThenRunsConstant)
{
    W1Limiter limiter = makeLimiter(0.0f, -1.0f);
    const std::vector<float> signal = effect_tests::noise(kMaxChunk, 0.2f, 9);
    float ll[kMaxChunk], lr[kMaxChunk], dl[kMaxChunk], dr[kMaxChunk];
    float cl[kMaxChunk], cr[kMaxChunk], cdl[kMaxChunk], cdr[kMaxChunk];

    // The first chunk after reset takes the targets at once.
    limitChunk(limiter, signal.data(), signal.data(), ll, lr, dl, dr, kMaxChunk);
    EXPECT_EQ(limiter.glideInputScale, limiter.inputScale);
    EXPECT_EQ(limiter.glideOutputScale, limiter.outputScale);

    const float oldInput = limiter.inputScale;
    limiter.configure(-12.0f, -1.0f, 120.0f, 44100.0);
    int chunks = 0;
    while (limiter.glideInputScale != limiter.inputScale || limiter.glideOutputScale != limiter.outputScale) {
        ASSERT_LT(chunks, 1000);
        // The same limiter with its glide values on the targets runs them as they stand.
        W1Limiter constant = limiter;
        constant.glideInputScale = constant.inputScale;
        constant.glideOutputScale = constant.outputScale;
        const float before = limiter.glideInputScale;
        limitChunk(limiter, signal.data(), signal.data(), ll, lr, dl, dr, kMaxChunk);
        limitChunk(constant, signal.data(), signal.data(), cl, cr, cdl, cdr, kMaxChunk);
        ASSERT_NE(std::vector<float>(ll, ll + kMaxChunk), std::vector<float>(cl, cl + kMaxChunk));
        ASSERT_GT(limiter.glideInputScale, before);
        ++chunks;
    }
    // 0.999 per frame closes the gap of 3 × to within 1e-4 of the target in some 8900 frames.
    EXPECT_EQ(chunks, 70);
    EXPECT_GT(limiter.inputScale, oldInput);

    // Settled, a chunk leaves the glide values on the targets.
    limitChunk(limiter, signal.data(), signal.data(), ll, lr, dl, dr, kMaxChunk);
    EXPECT_EQ(limiter.glideInputScale, limiter.inputScale);
    EXPECT_EQ(limiter.glideOutputScale, limiter.outputScale);
}

TEST(W1Limiter, ResetClearsTheDelayAndTheSums)
{
    W1Limiter limiter = makeLimiter(-12.0f, -1.0f);
    const std::vector<float> loud = burstySignal(1000, 10);
    run(limiter, loud, loud);
    limiter.reset();
    limiter.configure(-12.0f, -1.0f, 120.0f, 44100.0);
    W1Limiter fresh = makeLimiter(-12.0f, -1.0f);
    const Outputs again = run(limiter, loud, loud);
    const Outputs first = run(fresh, loud, loud);
    EXPECT_EQ(again.limitedLeft, first.limitedLeft);
    EXPECT_EQ(again.delayedRight, first.delayedRight);
}
