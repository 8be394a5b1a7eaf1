// SPDX-License-Identifier: MIT
// The curve's vertical axis: gains in dB, 0 dB at the top of the plot, kFloorDecibels and
// every gain below it (silence too) at the bottom. Coordinates are device pixels: the
// centre of the plot's top row to the centre of its bottom row.
#pragma once

#include <cmath>

#include "editor/layout.h"

namespace editor {

constexpr double kFloorDecibels = -48.0;
constexpr double kGainLabelStepDecibels = 12.0;

inline double yOfDecibels(const Rect& plot, double decibels)
{
    const double fraction = std::fmin(std::fmax(decibels / kFloorDecibels, 0.0), 1.0);
    return plot.y + 0.5 + fraction * (plot.height - 1);
}

inline double yOfGain(const Rect& plot, float gain)
{
    const double decibels = gain > 0.0f ? 20.0 * std::log10(static_cast<double>(gain)) : kFloorDecibels;
    return yOfDecibels(plot, decibels);
}

// The centre of the column of the plot in which a place in the period (0 up to 1) lies.
inline double xOfPosition(const Rect& plot, double position)
{
    return plot.x + std::floor(position * plot.width) + 0.5;
}

}  // namespace editor
