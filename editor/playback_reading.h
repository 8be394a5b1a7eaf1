// SPDX-License-Identifier: MIT
// The published playback as the editor shows it: the place in the period and each meter's
// share of its range that the bar fills.
#pragma once

#include <cstdint>

#include "framework/plugin.h"

namespace editor {

struct PlaybackReading {
    // 0 up to 1, from the period's start.
    double periodPosition = 0.0;
    // The bar of each meter from its 0 dB end: 0 at unity, 1 at the far end of its range.
    float meterFills[rad::kMaxPublishedMeters] = {};
};

// Reads the plug-in's snapshot without a lock, through the framework's meter reading.
PlaybackReading readPlayback(const rad::Plugin& plugin);

// The bar of a meter's reading in dB.
float meterFillOf(const rad::GainMeter& meter, float decibels);

}  // namespace editor
