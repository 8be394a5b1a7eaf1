// SPDX-License-Identifier: MIT
// The curve that the editor draws is the one the audio follows: the period's gains from the
// parameter cells against the raw gains of the pump loop that ships, and what the effect
// publishes at the end of each block.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/effect/curve_cases.h"
#include "tests/effect/effect_rig.h"

using namespace hollowtide;
using effect_tests::CurveCase;
using effect_tests::curveCases;
using effect_tests::EffectRig;
using effect_tests::Setting;

namespace {

constexpr double kSampleRate = 48000.0;
constexpr double kTempo = 120.0;

// Frame n's raw gain of a block from position 0 at 120 BPM, through the audio's pump loop:
// a smoother coefficient of 1 lands on every raw gain exactly.
std::vector<float> audioGains(HOLLOWTIDE& effect, int32_t frames)
{
    effect.prepare(kSampleRate, 128);
    effect.refreshSettings();
    rad::ProcessContext context;
    context.numSamples = 128;
    context.isPlaying = true;
    context.ppqValid = true;
    context.ppqPosition = 0.0;
    context.tempo = kTempo;
    const PumpBlock pump = effect.beginPumpBlock(context);
    std::vector<float> gains(static_cast<size_t>(frames));
    for (int32_t n = 0; n < frames; ++n) hostFrameLoops().pumpTrack(pump, 1.0f, 1.0f, n, 1, &gains[static_cast<size_t>(n)]);
    return gains;
}

}  // namespace

TEST(PeriodCurve, GainsAreTheAudiosRawGainsBitForBit)
{
    for (const CurveCase& c : curveCases()) {
        SCOPED_TRACE(c.name);
        HOLLOWTIDE effect;
        for (const Setting& s : c.settings) effect.setParameterPlain(s.parameter, s.plain);
        // One frame of the period per step of the audio at this tempo and rate.
        const double quarterNotes = effect.periodCurve()->periodQuarterNotes();
        const auto frames = static_cast<int32_t>(quarterNotes * kSampleRate * 60.0 / kTempo);
        std::vector<float> drawn(static_cast<size_t>(frames));
        effect.periodCurve()->periodGains(drawn.data(), frames);
        const std::vector<float> heard = audioGains(effect, frames);
        int32_t differing = 0;
        for (size_t n = 0; n < drawn.size(); ++n) differing += std::bit_cast<uint32_t>(drawn[n]) != std::bit_cast<uint32_t>(heard[n]);
        EXPECT_EQ(differing, 0);
        // The curve moves: it ducks and recovers.
        const float lowest = *std::min_element(drawn.begin(), drawn.end());
        const float highest = *std::max_element(drawn.begin(), drawn.end());
        EXPECT_LT(lowest, 0.9f);
        EXPECT_GT(highest, lowest + 0.05f);
        EXPECT_LE(highest, 1.0f);
    }
}

TEST(PeriodCurve, EveryBuildsLoopsDrawTheSameCurve)
{
    HOLLOWTIDE effect;
    effect.setParameterPlain(kShape, 4.0f);
    effect.setParameterPlain(kPhase, 33.0f);
    std::vector<float> first(997);
    effect.periodCurve()->periodGains(first.data(), 997);
    for (const FrameLoops* loops : effect_tests::runnableLoops()) {
        SCOPED_TRACE(loops->name);
        effect.useFrameLoops(*loops);
        std::vector<float> gains(997);
        effect.periodCurve()->periodGains(gains.data(), 997);
        EXPECT_EQ(std::memcmp(gains.data(), first.data(), gains.size() * sizeof(float)), 0);
    }
}

TEST(PeriodCurve, AStillPumpDrawsUnity)
{
    const Setting still[] = {{kPumpOn, 0.0f}, {kDepth, 0.0f}, {kMix, 0.0f}};
    for (const Setting& s : still) {
        SCOPED_TRACE(s.parameter);
        HOLLOWTIDE effect;
        effect.setParameterPlain(s.parameter, s.plain);
        std::vector<float> gains(300, 0.0f);
        effect.periodCurve()->periodGains(gains.data(), 300);
        EXPECT_EQ(std::count(gains.begin(), gains.end(), 1.0f), 300);
    }
}

TEST(PeriodCurve, PointsLieOnTheCurveAndShapeItOnlyWhenCustom)
{
    HOLLOWTIDE effect;
    const float levels[kNumCurvePoints] = {10.0f, 35.0f, 5.0f, 80.0f, 50.0f, 95.0f, 20.0f, 100.0f};
    for (int32_t k = 0; k < kNumCurvePoints; ++k) effect.setParameterPlain(kPoint1 + k, levels[k]);
    effect.setParameterPlain(kHold, 15.0f);
    effect.setParameterPlain(kRecovery, 60.0f);
    effect.setParameterPlain(kPhase, 70.0f);
    EXPECT_FALSE(effect.periodCurve()->curvePoints().shaping);
    effect.setParameterPlain(kShape, 4.0f);
    const rad::CurvePoints points = effect.periodCurve()->curvePoints();
    ASSERT_TRUE(points.shaping);
    ASSERT_EQ(points.count, kNumCurvePoints);
    constexpr int32_t kColumns = 200000;
    std::vector<float> gains(kColumns);
    effect.periodCurve()->periodGains(gains.data(), kColumns);
    for (int32_t k = 0; k < kNumCurvePoints; ++k) {
        SCOPED_TRACE(k);
        const rad::CurvePoint& point = points.points[k];
        EXPECT_EQ(point.parameter, kPoint1 + k);
        ASSERT_GE(point.position, 0.0);
        ASSERT_LT(point.position, 1.0);
        // The curve's gain at the first column from the point on, a step away at most.
        const auto column = static_cast<int32_t>(std::ceil(point.position * kColumns)) % kColumns;
        EXPECT_NEAR(gains[static_cast<size_t>(column)], point.gain, 2e-3f);
        EXPECT_NEAR(point.gain, 1.0f - 0.75f * (1.0f - levels[k] * 0.01f), 1e-6f);
    }
}

TEST(PublishedPlayback, EachWatchedBlockLeavesItsPositionAndMeterCells)
{
    EffectRig rig(kSampleRate);
    // Unity before the first block: no reduction, the pump's gain at 1.
    EXPECT_EQ(rig.effect.playback.meterCells[0].load(), rig.effect.meters[0].unity);
    EXPECT_EQ(rig.effect.playback.meterCells[1].load(), 1.0f);
    rig.set(kThreshold, -20.0f);
    rig.play(kTempo, 3.0);
    const std::vector<float> loud = effect_tests::noise(512, 0.9f, 7);
    std::vector<float> outLeft(512);
    std::vector<float> outRight(512);
    // Unwatched, the blocks publish nothing: the snapshot stays as the start left it.
    for (int32_t b = 0; b < 2; ++b) rig.block(loud.data(), loud.data(), outLeft.data(), outRight.data(), 512);
    EXPECT_EQ(rig.effect.playback.position.load(), 0.0);
    EXPECT_EQ(rig.effect.playback.meterCells[1].load(), 1.0f);
    rig.effect.playback.watchers.store(1);
    for (int32_t b = 2; b < 5; ++b) {
        SCOPED_TRACE(b);
        rig.block(loud.data(), loud.data(), outLeft.data(), outRight.data(), 512);
        EXPECT_EQ(rig.effect.playback.position.load(), rig.effect.clockPosition);
        EXPECT_NEAR(rig.effect.playback.position.load(), 3.0 + (b + 1) * 512 / 24000.0, 1e-12);
        EXPECT_EQ(std::bit_cast<uint32_t>(rig.effect.playback.meterCells[0].load()),
                  std::bit_cast<uint32_t>(*rig.effect.meters[0].cell));
        EXPECT_EQ(std::bit_cast<uint32_t>(rig.effect.playback.meterCells[1].load()),
                  std::bit_cast<uint32_t>(*rig.effect.meters[1].cell));
    }
    // The limiter works and the pump ducks, so the cells published are not unity's.
    EXPECT_LT(rig.effect.playback.meterCells[0].load(), rig.effect.meters[0].unity);
    EXPECT_LT(rig.effect.playback.meterCells[1].load(), 1.0f);
}

namespace {

// The output of a session whose settings move the curve; with reading set, an editor watches
// it: its thread reads the curve and the published playback throughout.
std::vector<float> sessionOutput(bool reading)
{
    EffectRig rig(kSampleRate);
    rig.effect.playback.watchers.store(reading ? 1 : 0);
    std::atomic<bool> done{false};
    std::atomic<int32_t> reads{0};
    std::thread editor;
    if (reading) {
        editor = std::thread([&] {
            std::vector<float> gains(333);
            while (!done.load()) {
                rig.effect.periodCurve()->periodGains(gains.data(), 333);
                (void)rig.effect.periodCurve()->curvePoints();
                (void)rig.effect.playback.position.load(std::memory_order_relaxed);
                (void)rig.effect.playback.meterCells[0].load(std::memory_order_relaxed);
                reads.fetch_add(1);
            }
        });
        // The reader is under way before the first block.
        while (reads.load() == 0) std::this_thread::yield();
    }
    const std::vector<float> input = effect_tests::noise(256, 1.5f, 11);
    std::vector<float> out;
    std::vector<float> left(256);
    std::vector<float> right(256);
    rig.play(kTempo, 0.5);
    for (int32_t block = 0; block < 200; ++block) {
        if (block == 40) rig.set(kShape, 4.0f);
        if (block == 90) rig.set(kPhase, 45.0f);
        if (block == 140) rig.set(kRate, 5.0f);
        rig.block(input.data(), input.data(), left.data(), right.data(), 256);
        out.insert(out.end(), left.begin(), left.end());
        out.insert(out.end(), right.begin(), right.end());
    }
    done.store(true);
    if (editor.joinable()) editor.join();
    return out;
}

}  // namespace

TEST(PublishedPlayback, AnEditorWatchingConcurrentlyChangesNoOutputBit)
{
    const std::vector<float> alone = sessionOutput(false);
    const std::vector<float> watched = sessionOutput(true);
    ASSERT_EQ(alone.size(), watched.size());
    EXPECT_EQ(std::memcmp(alone.data(), watched.data(), alone.size() * sizeof(float)), 0);
}
