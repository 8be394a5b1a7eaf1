// SPDX-License-Identifier: MIT
#include "editor/playback_reading.h"

#include <algorithm>

#include "framework/gain_meter_reading.h"
#include "framework/period_position.h"

namespace editor {

// Turns the plug-in's published meter cells and period position into plain numbers for drawing;
// fills without a meter stay 0.
float meterFillOf(const rad::GainMeter& meter, float decibels)
{
    const float range = meter.maximumDb - meter.minimumDb;
    if (!(range > 0.0f)) return 0.0f;
    // Measures from the unity end: a reduction meter from 0 to 24 dB reading 6, or a gain meter
    // from -24 to 0 reading -6, fills 0.25.
    const float fromUnity = meter.asReduction ? decibels - meter.minimumDb : meter.maximumDb - decibels;
    return std::clamp(fromUnity / range, 0.0f, 1.0f);
}

PlaybackReading readPlayback(const rad::Plugin& plugin)
{
    PlaybackReading reading;
    reading.periodPosition = rad::publishedPeriodPosition(plugin);
    const size_t count = std::min(plugin.meters.size(), static_cast<size_t>(rad::kMaxPublishedMeters));
    for (size_t m = 0; m < count; ++m) {
        float cell = plugin.playback.meterCells[m].load(std::memory_order_relaxed);
        rad::GainMeter meter = plugin.meters[m];
        // The copied meter is pointed at the local value, so the conversion works on the one load
        // above.
        meter.cell = &cell;
        rad::GainMeterReading decibels(meter);
        decibels.update();
        reading.meterFills[m] = meterFillOf(meter, decibels.decibels());
    }
    return reading;
}

}  // namespace editor
