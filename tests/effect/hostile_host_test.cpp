// SPDX-License-Identifier: MIT
// Hosts hand over whatever a project file or a broken transport holds. Whatever the time
// info, the sample rate or the block length, the effect keeps its output finite and within
// the signal's reach, and plays normally again once the host is sane.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/effect/effect_rig.h"

using namespace hollowtide;
using effect_tests::EffectRig;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Noise within ±1 through gains of at most +6 dB and a limiter whose ceiling is at most
// 0 dB: nothing sane leaves above 2.
constexpr float kReach = 2.0f;

void expectSane(const std::vector<float>& left, const std::vector<float>& right, int32_t frames, const char* what)
{
    for (int32_t n = 0; n < frames; ++n) {
        const auto i = static_cast<size_t>(n);
        ASSERT_TRUE(std::isfinite(left[i]) && std::fabs(left[i]) <= kReach) << what << " frame " << n << " " << left[i];
        ASSERT_TRUE(std::isfinite(right[i]) && std::fabs(right[i]) <= kReach) << what << " frame " << n << " " << right[i];
    }
}

// Every field of the time info at once, with every validity flag set.
void hostileTime(vst2::VstTimeInfo& time, double position, double tempo, double other)
{
    time.flags = vst2::kVstTransportPlaying | vst2::kVstTransportCycleActive | vst2::kVstTransportRecording |
                 vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid | vst2::kVstCyclePosValid |
                 vst2::kVstTimeSigValid | vst2::kVstNanosValid;
    time.ppqPos = position;
    time.tempo = tempo;
    time.samplePos = other;
    time.sampleRate = other;
    time.nanoSeconds = other;
    time.barStartPos = other;
    time.cycleStartPos = other;
    time.cycleEndPos = -other;
    time.timeSigNumerator = INT_MIN;
    time.timeSigDenominator = 0;
    time.samplesToNextClock = INT_MAX;
}

constexpr int kRecoveryBlocks = 150;
constexpr int32_t kRecoveryFrames = 256;

// The sane stretch after the hostile blocks: the host plays on from position 8 at 120 BPM.
// Returns the output, left and right of each block in turn.
std::vector<float> playSanely(EffectRig& rig, const std::vector<float>& left, const std::vector<float>& right,
                              const char* what)
{
    std::vector<float> out;
    std::vector<float> outLeft(kRecoveryFrames), outRight(kRecoveryFrames);
    rig.play(120.0, 8.0);
    for (int block = 0; block < kRecoveryBlocks; ++block) {
        rig.block(left.data(), right.data(), outLeft.data(), outRight.data(), kRecoveryFrames);
        EXPECT_NO_FATAL_FAILURE(expectSane(outLeft, outRight, kRecoveryFrames, what));
        out.insert(out.end(), outLeft.begin(), outLeft.end());
        out.insert(out.end(), outRight.begin(), outRight.end());
    }
    return out;
}

// After the hostile blocks the effect plays as one that never saw them: the pump's hold
// snaps both gains to the same value and the limiter's sums are re-added every lap.
void expectRecovered(const std::vector<float>& played, const std::vector<float>& reference, const char* what)
{
    const size_t settled = played.size() / 3;
    for (size_t n = settled; n < played.size(); ++n) {
        ASSERT_NEAR(played[n], reference[n], 1e-5f) << what << " sample " << n;
    }
}

// Only one rig lives at a time (each reaches the host made last), so the reference runs first.
TEST(HostileHost, AnyTimeInfoGivesFiniteOutputAndNormalPlayAfterwards)
{
    const std::vector<float> left = effect_tests::noise(256, 1.0f, 21), right = effect_tests::noise(256, 1.0f, 22);
    // Beyond about 1e308 quarter notes the cycle arithmetic overflows at the shorter rates.
    const double positions[] = {1e308, -1e308, DBL_MAX, -DBL_MAX, kInf, -kInf, kNaN, 3e300, 4503599627370497.5,
                                -9007199254740993.0, DBL_MIN, 5e-324};
    const double tempos[] = {120.0, kInf, -kInf, kNaN, DBL_MAX, 5e-324, -1e308};
    const double others[] = {kNaN, kInf, -1e308, 0.0};
    const auto setUp = [](EffectRig& rig, int32_t shape, float rate) {
        rig.set(kShape, static_cast<float>(shape));
        rig.set(kRate, rate);
        rig.set(kRunStopped, 1.0f);
        rig.set(kDepth, 100.0f);
    };
    for (int32_t shape = 0; shape <= 4; ++shape) {
        for (const float rate : {4.0f, 5.0f}) {
            std::vector<float> reference;
            {
                EffectRig rig(48000.0);
                setUp(rig, shape, rate);
                reference = playSanely(rig, left, right, "reference");
            }
            for (const double position : positions) {
                char what[96];
                std::snprintf(what, sizeof what, "shape %d rate %g position %g", shape, static_cast<double>(rate),
                              position);
                SCOPED_TRACE(what);
                EffectRig rig(48000.0);
                setUp(rig, shape, rate);
                std::vector<float> outLeft(256), outRight(256);
                for (const double tempo : tempos) {
                    for (const double other : others) {
                        hostileTime(rig.host.timeInfo, position, tempo, other);
                        float* inputs[2] = {const_cast<float*>(left.data()), const_cast<float*>(right.data())};
                        float* outputs[2] = {outLeft.data(), outRight.data()};
                        rig.effect.processBlock(inputs, outputs, 256);
                        ASSERT_NO_FATAL_FAILURE(expectSane(outLeft, outRight, 256, what));
                    }
                }
                // The transport stops: the pump runs on from its own clock.
                rig.stop(120.0);
                rig.block(left.data(), right.data(), outLeft.data(), outRight.data(), 256);
                ASSERT_NO_FATAL_FAILURE(expectSane(outLeft, outRight, 256, what));
                ASSERT_TRUE(std::isfinite(rig.effect.chunk.pumpGain));
                const std::vector<float> played = playSanely(rig, left, right, what);
                ASSERT_NO_FATAL_FAILURE(expectRecovered(played, reference, what));
            }
        }
    }
}

TEST(HostileHost, AnySampleRateAndBlockLengthGivesFiniteOutput)
{
    const std::vector<float> left = effect_tests::noise(5000, 1.0f, 23), right = effect_tests::noise(5000, 1.0f, 24);
    const double rates[] = {static_cast<double>(std::numeric_limits<float>::denorm_min()),
                            static_cast<double>(FLT_MIN), 1e-30, 1.0, 3.0, static_cast<double>(FLT_MAX), 1e300,
                            kInf};
    const auto setUp = [](EffectRig& rig) {
        rig.set(kShape, 4.0f);
        rig.set(kThreshold, -12.0f);
        rig.set(kRunStopped, 1.0f);
        rig.effect.maxBlockSize = 64;
    };
    std::vector<float> reference;
    {
        EffectRig rig(48000.0);
        setUp(rig);
        reference = playSanely(rig, left, right, "reference");
    }
    for (const double rate : rates) {
        SCOPED_TRACE(rate);
        EffectRig rig(rate);
        setUp(rig);
        std::vector<float> outLeft(5000), outRight(5000);
        // Blocks far longer than the announced 64 frames, and one-frame blocks.
        for (const int32_t frames : {64, 5000, 1, 777}) {
            rig.play(128.0, 2.5);
            rig.block(left.data(), right.data(), outLeft.data(), outRight.data(), frames);
            ASSERT_NO_FATAL_FAILURE(expectSane(outLeft, outRight, frames, "hostile rate"));
            rig.stop(128.0);
            rig.block(left.data(), right.data(), outLeft.data(), outRight.data(), frames);
            ASSERT_NO_FATAL_FAILURE(expectSane(outLeft, outRight, frames, "hostile rate, own clock"));
        }
        // A sane rate reaches the effect through prepare, as after a host's effSetSampleRate.
        rig.effect.sampleRate = 48000.0;
        rig.effect.prepared = false;
        ASSERT_NO_FATAL_FAILURE(expectRecovered(playSanely(rig, left, right, "sane rate"), reference, "sane rate"));
    }
}

}  // namespace
