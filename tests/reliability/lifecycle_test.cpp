// SPDX-License-Identifier: MIT
// An instance's whole life, from the first call a host may make to the last, and the
// library's loading and unloading, leave nothing behind and touch no other instance.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <vector>

#include "tests/reliability/session.h"
#include "tests/support/plugin_library.h"

namespace {

using reliability::Session;

// Takes plug-in instances through creation, use and closing, and checks the heap, the output and
// their independence. Two tests repeat a whole cycle and compare the bytes in use before and
// after. The others process a block without any setup, and run two instances in turn against
// renders each made alone. Seeded noise in stereo buffers feeds them all.
struct Stereo {
    explicit Stereo(size_t frames) : left(frames), right(frames) {}
    std::vector<float> left, right;
    // Declared after the vectors whose buffers it points to. Moving a Stereo keeps the pointers
    // valid, because the buffers move along; a copy would still point at the source's buffers.
    float* channels[2] = {left.data(), right.data()};
};

Stereo noise(size_t frames, uint64_t seed)
{
    reliability::RandomHost random(seed, false);
    Stereo in(frames);
    for (size_t n = 0; n < frames; ++n) {
        in.left[n] = (random.unit() - 0.5f) * 3.0f;
        in.right[n] = (random.unit() - 0.5f) * 3.0f;
    }
    return in;
}

void useOnce(Session& session)
{
    session.start(48000.0f, 256);
    Stereo audio = noise(256, 3);
    // Input and output are the same buffers, so this also exercises processing in place.
    session.process(audio.channels, audio.channels, 256);
    session.set(1, 0.3f);
    char text[64];
    session.dispatch(vst2::effGetParamDisplay, 1, 0, text);
    session.load(session.chunk());
}

TEST(Lifecycle, AThousandInstancesComeAndGoWithoutALeak)
{
    testing_support::PluginLibrary library;
    const auto cycle = [&library] {
        Session session(library.entry);
        ASSERT_NE(session.effect, nullptr);
        useOnce(session);
    };
    // One cycle beforehand puts allocations made only on first use into the starting figure.
    cycle();
    // Signed, so that a drop in heap use gives a negative difference and passes.
    const auto before = static_cast<long>(mallinfo2().uordblks);
    for (int n = 0; n < 1000; ++n) cycle();
    // A leak of one byte per instance would show as 1000.
    EXPECT_LT(static_cast<long>(mallinfo2().uordblks) - before, 512);
}

TEST(Lifecycle, LoadingAndUnloadingTheLibraryLeavesNothingBehind)
{
    const auto cycle = [] {
        // Declared before the session and so destroyed after it: the instance goes while its code
        // is still loaded.
        testing_support::PluginLibrary library;
        Session session(library.entry);
        ASSERT_NE(session.effect, nullptr);
        useOnce(session);
    };
    // The loader keeps a few caches from the first loads on.
    cycle();
    cycle();
    const size_t before = mallinfo2().uordblks;
    for (int n = 0; n < 100; ++n) cycle();
    // Over 100 cycles this allows less than 82 bytes for each.
    EXPECT_LT(mallinfo2().uordblks - before, 8192u);
}

TEST(Lifecycle, CloseRightAfterCreationAndBlocksBeforeAnyRequest)
{
    testing_support::PluginLibrary library;
    Session closed(library.entry);
    ASSERT_NE(closed.effect, nullptr);
    closed.close();

    // No sample rate, block size or switching on: the first call a block.
    Session early(library.entry);
    Stereo in = noise(1000, 4);
    Stereo out(1000);
    float* inputs[2] = {in.left.data(), in.right.data()};
    early.process(inputs, out.channels, 1000);
    for (size_t n = 0; n < 1000; ++n) {
        ASSERT_TRUE(std::isfinite(out.left[n]) && std::isfinite(out.right[n])) << n;
        // The output lags by the latency, so nothing of the input may show before that sample, and
        // the start must be exactly zero.
        if (n < reliability::kLatency) {
            ASSERT_EQ(out.left[n], 0.0f) << n;
        }
    }
}

// Settings, state and audio of one instance do not reach another loaded beside it.
TEST(Lifecycle, TwoInstancesSideBySideDoNotHearEachOther)
{
    testing_support::PluginLibrary library;
    const size_t frames = 48000;
    const Stereo in = noise(frames, 9);
    const auto settings = [](Session& session, float flavour) {
        session.start(48000.0f, 500);
        // Spreads the parameters over 0 to 1 by the fractional part: with 0.37 the first gets 0.37
        // and the third, from 1.11, gets 0.11.
        for (int32_t i = 0; i < reliability::kNumParams; ++i) session.set(i, std::fmod(flavour * (i + 1), 1.0f));
    };
    // Renders the reference with no other session of this test open, in the same blocks of 500 as
    // below.
    const auto alone = [&](float flavour) {
        Session session(library.entry);
        settings(session, flavour);
        Stereo out(frames);
        for (size_t at = 0; at < frames; at += 500) {
            float* inputs[2] = {const_cast<float*>(in.left.data() + at), const_cast<float*>(in.right.data() + at)};
            float* outputs[2] = {out.left.data() + at, out.right.data() + at};
            session.process(inputs, outputs, 500);
        }
        return out.left;
    };
    const std::vector<float> expectedA = alone(0.37f), expectedB = alone(0.61f);
    // Were the two references equal, audio or settings crossing between instances could go
    // unnoticed.
    ASSERT_NE(expectedA, expectedB);

    Session a(library.entry), b(library.entry);
    settings(a, 0.37f);
    settings(b, 0.61f);
    Stereo outA(frames), outB(frames);
    for (size_t at = 0; at < frames; at += 500) {
        float* inputs[2] = {const_cast<float*>(in.left.data() + at), const_cast<float*>(in.right.data() + at)};
        float* outputsA[2] = {outA.left.data() + at, outA.right.data() + at};
        float* outputsB[2] = {outB.left.data() + at, outB.right.data() + at};
        a.process(inputs, outputsA, 500);
        b.process(inputs, outputsB, 500);
        // At sample 24000, the start of block 48, one instance is asked for its state; neither
        // output may change because of it.
        if (at == frames / 2) a.dispatch(vst2::effGetChunk, 0, 0, nullptr);
    }
    EXPECT_EQ(outA.left, expectedA);
    EXPECT_EQ(outB.left, expectedB);
}

}  // namespace
