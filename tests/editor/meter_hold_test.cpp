// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "editor/meter_hold.h"

using editor::MeterHold;

TEST(MeterHold, PeakStaysForItsTicksThenFallsToTheBar)
{
    MeterHold meter;
    meter.tick(0.6f);
    for (int32_t t = 0; t < MeterHold::kHoldTicks; ++t) {
        meter.tick(0.1f);
        ASSERT_EQ(meter.peak(), 0.6f) << t;
    }
    EXPECT_EQ(meter.fill(), 0.1f);
    meter.tick(0.1f);
    EXPECT_FLOAT_EQ(meter.peak(), 0.6f - MeterHold::kFallPerTick);
    // It falls no further than the bar.
    for (int32_t t = 0; t < 100; ++t) meter.tick(0.1f);
    EXPECT_EQ(meter.peak(), 0.1f);
    // A higher reading takes the peak at once and holds anew.
    meter.tick(0.8f);
    meter.tick(0.0f);
    EXPECT_EQ(meter.peak(), 0.8f);
    EXPECT_EQ(meter.fill(), 0.0f);
}
