// SPDX-License-Identifier: MIT
// The effect is developed on the build machine and played on ARM boards: every target must
// give the same output, bit for bit. One session of host blocks that touches every part of
// the signal path is digested; the digest is the same constant on all three targets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/effect/effect_rig.h"

using namespace hollowtide;
using effect_tests::EffectRig;
using effect_tests::runnableLoops;

namespace {

uint64_t digestOfASession(const FrameLoops& loops)
{
    EffectRig rig(48000.0);
    rig.effect.useFrameLoops(loops);
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> quiet(-1.0f, 1.0f), loud(-5.0f, 5.0f);
    std::vector<float> left(20000), right(20000), outLeft(300), outRight(300);
    for (size_t n = 0; n < left.size(); ++n) {
        left[n] = quiet(generator);
        right[n] = loud(generator);
    }

    struct Change {
        int block;
        int32_t index;
        float plain;
    };
    const Change changes[] = {{50, kShape, 4.0f},      {80, kThreshold, -14.0f}, {120, kOutput, 5.0f},
                              {160, kRate, 5.0f},      {200, kLimiter, 0.0f},    {230, kLimiter, 1.0f},
                              {250, kRunStopped, 1.0f}, {250, kPhase, 33.0f},    {280, kThreshold, -3.0f},
                              {300, kRelease, 15.0f},  {330, kSmoothing, 7.0f}};

    uint64_t digest = 14695981039346656037ull;
    const auto mix = [&digest](float sample) {
        uint32_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        digest = (digest ^ bits) * 1099511628211ull;
    };
    rig.play(97.3, 0.0);
    for (int block = 0; block < 400; ++block) {
        for (const Change& change : changes) {
            if (change.block == block) rig.set(change.index, change.plain);
        }
        if (block == 260) rig.stop(97.3);
        if (block == 351) rig.play(97.3, rig.position);
        const int32_t frames = 1 + (block * 37) % 300;
        const size_t offset = static_cast<size_t>(block * 41) % 19000;
        rig.block(left.data() + offset, right.data() + offset, outLeft.data(), outRight.data(), frames);
        for (int32_t n = 0; n < frames; ++n) {
            mix(outLeft[static_cast<size_t>(n)]);
            mix(outRight[static_cast<size_t>(n)]);
        }
        rig.host.calls.clear();
    }
    return digest;
}

TEST(SameBits, EveryTargetAndEveryPathGivesTheSameOutput)
{
    for (const FrameLoops* loops : runnableLoops()) {
        SCOPED_TRACE(loops->name);
        const uint64_t digest = digestOfASession(*loops);
        EXPECT_EQ(digest, 0x2789fde4d42f8bc3ull) << std::hex << "digest 0x" << digest;
    }
}

// The emulated runs name the loops that their processor model must choose, so that each
// path is known to have run: HOLLOWTIDE_EXPECTED_LOOPS holds the name.
TEST(SameBits, TheProcessorGetsTheLoopsItCanRun)
{
    const char* expected = std::getenv("HOLLOWTIDE_EXPECTED_LOOPS");
    if (expected == nullptr) GTEST_SKIP() << "no expected loops named";
    EXPECT_STREQ(hostFrameLoops().name, expected);
}

}  // namespace
