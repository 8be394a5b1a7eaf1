// SPDX-License-Identifier: MIT
// A meter's reading follows its cell to within 0.005 dB however the cell moves: in steps
// too small to show, in a glide that settles, in jumps; and a cell without a positive gain
// reads as the range's end.
#include "framework/gain_meter_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPrecisionDb = 0.005;

rad::GainMeter meterOf(const float* cell, float unity, bool asReduction)
{
    rad::GainMeter meter;
    meter.cell = cell;
    meter.unity = unity;
    meter.asReduction = asReduction;
    meter.minimumDb = asReduction ? 0.0f : -60.0f;
    meter.maximumDb = asReduction ? 60.0f : 0.0f;
    return meter;
}

double exactDb(const rad::GainMeter& meter, float cell)
{
    const double decibels = 20.0 * std::log10(static_cast<double>(cell) / static_cast<double>(meter.unity)) * (meter.asReduction ? -1.0 : 1.0);
    return std::clamp(decibels, static_cast<double>(meter.minimumDb), static_cast<double>(meter.maximumDb));
}

struct Movement {
    const char* name;
    float from;
    float to;
    // Each block the cell moves this share of the way that is left to the target (1: at once).
    float share;
    int blocks;
};

TEST(GainMeterReading, FollowsItsCellToWithinWhatAMeterShows)
{
    const Movement movements[] = {
        {"steps too small to show, one way", 1.0f, 0.5f, 1e-5f, 2000},
        {"a glide that settles", 1.0f, 0.25f, 0.002f, 20000},
        {"a glide back up that settles", 0.25f, 0.999f, 0.0005f, 40000},
        {"jumps", 0.03f, 0.9f, 1.0f, 4},
        {"out of the range and back", 1e-6f, 0.7f, 0.01f, 3000},
    };
    for (const bool asReduction : {false, true}) {
        for (const Movement& movement : movements) {
            SCOPED_TRACE(testing::Message() << movement.name << (asReduction ? ", as a reduction" : ""));
            const float unity = asReduction ? 27.0f : 1.0f;
            float cell = movement.from * unity;
            const rad::GainMeter meter = meterOf(&cell, unity, asReduction);
            rad::GainMeterReading reading(meter);
            for (int b = 0; b < movement.blocks; ++b) {
                cell += (movement.to * unity - cell) * movement.share;
                const float before = reading.decibels();
                const bool changed = reading.update();
                EXPECT_EQ(changed, before != reading.decibels());
                ASSERT_NEAR(reading.decibels(), exactDb(meter, cell), kPrecisionDb) << "block " << b << ", cell " << cell;
            }
        }
    }
}

TEST(GainMeterReading, ACellWithoutAPositiveGainReadsAsTheRangesEnd)
{
    for (const float nonGain : {0.0f, -0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(nonGain);
        float cell = 1.0f;
        rad::GainMeterReading level(meterOf(&cell, 1.0f, false));
        rad::GainMeterReading reduction(meterOf(&cell, 1.0f, true));
        cell = nonGain;
        level.update();
        reduction.update();
        EXPECT_EQ(level.decibels(), -60.0f);
        EXPECT_EQ(reduction.decibels(), 60.0f);
    }
}

}  // namespace
