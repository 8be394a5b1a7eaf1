// SPDX-License-Identifier: MIT
// The host's context read into the effect's transport: each field only when its validity
// bit is set, the position moved on to a span's first frame while the host plays, and the
// bar's start found from a bar position that may run a bar ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vst3/transport.h"

namespace {

using vst3::ProcessContext;

constexpr uint32_t kAll = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                          ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid;

rad::ProcessContext read(const ProcessContext* host, int32_t spanStart = 0)
{
    vst3::BlockTransport transport;
    transport.take(host, 48000.0);
    transport.spanStart = spanStart;
    rad::ProcessContext context;
    transport.fill(context);
    return context;
}

ProcessContext hostContext(uint32_t state, double tempo, double ppq, double bar, int32_t numerator = 4,
                           int32_t denominator = 4)
{
    ProcessContext context = {};
    context.state = state;
    context.sampleRate = 48000.0;
    context.tempo = tempo;
    context.projectTimeMusic = ppq;
    context.barPositionMusic = bar;
    context.timeSigNumerator = numerator;
    context.timeSigDenominator = denominator;
    context.projectTimeSamples = 96000;
    return context;
}

TEST(Vst3Transport, BarStartFromTheBarPositionWhereverItRuns)
{
    const struct {
        const char* name;
        ProcessContext host;
        double barStart;
    } cases[] = {
        {"bar position of the bar itself", hostContext(kAll, 120.0, 5.5, 4.0), 4.0},
        {"one bar ahead, as Ardour sends it", hostContext(kAll, 120.0, 3.5, 4.0), 0.0},
        {"one bar ahead at the bar line", hostContext(kAll, 120.0, 4.0, 8.0), 4.0},
        {"six-eight bars of three quarters", hostContext(kAll, 120.0, 7.0, 9.0, 6, 8), 6.0},
        {"before the song's start", hostContext(kAll, 120.0, -1.0, 0.0), -4.0},
        {"no time signature: four-four", hostContext(kAll & ~ProcessContext::kTimeSigValid, 120.0, 9.0, 12.0, 0, 0), 8.0},
        {"a time signature of no length", hostContext(kAll, 120.0, 9.0, 12.0, 4, 0), 0.0},
        {"no bar position", hostContext(kAll & ~ProcessContext::kBarPositionValid, 120.0, 9.0, 12.0), 0.0},
    };
    for (const auto& each : cases) EXPECT_EQ(read(&each.host).barStartPosition, each.barStart) << each.name;
}

TEST(Vst3Transport, FieldsWithoutTheirBitsAreNotTaken)
{
    const rad::ProcessContext defaults;
    ProcessContext bare = hostContext(ProcessContext::kPlaying, std::nan(""), 77.0, 76.0, 7, 8);
    const rad::ProcessContext context = read(&bare);
    EXPECT_TRUE(context.hasTransport);
    EXPECT_TRUE(context.isPlaying);
    EXPECT_FALSE(context.tempoValid);
    EXPECT_FALSE(context.ppqValid);
    EXPECT_EQ(context.tempo, defaults.tempo);
    EXPECT_EQ(context.ppqPosition, defaults.ppqPosition);
    EXPECT_EQ(context.timeSigNumerator, defaults.timeSigNumerator);
    EXPECT_EQ(context.timeSigDenominator, defaults.timeSigDenominator);

    const rad::ProcessContext none = read(nullptr);
    EXPECT_FALSE(none.hasTransport);
    EXPECT_FALSE(none.isPlaying);
}

// A span a second into the block at 120 beats per minute starts two quarter notes on while
// the host plays; stopped, the position stands.
TEST(Vst3Transport, SpansInsideTheBlockMoveOnWhilePlaying)
{
    ProcessContext playing = hostContext(kAll, 120.0, 10.0, 12.0);
    const rad::ProcessContext moved = read(&playing, 48000);
    EXPECT_EQ(moved.ppqPosition, 12.0);
    EXPECT_EQ(moved.barStartPosition, 12.0);
    EXPECT_EQ(moved.samplePosition, 96000.0 + 48000.0);
    ProcessContext stopped = hostContext(kAll & ~ProcessContext::kPlaying, 120.0, 10.0, 12.0);
    const rad::ProcessContext standing = read(&stopped, 48000);
    EXPECT_EQ(standing.ppqPosition, 10.0);
    EXPECT_EQ(standing.samplePosition, 96000.0);
    ProcessContext nanTempo = hostContext(kAll, std::numeric_limits<double>::quiet_NaN(), 10.0, 12.0);
    EXPECT_TRUE(std::isnan(read(&nanTempo, 48000).ppqPosition));  // the effect refuses a position that is no number
}

}  // namespace
