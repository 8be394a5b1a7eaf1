// SPDX-License-Identifier: MIT
#include "framework/period_position.h"

#include <cmath>

namespace rad {

// Keeps the fractional part of the elapsed periods: 9 quarter notes over a period of 4 give 0.25,
// and -1 gives 0.75.
double publishedPeriodPosition(const Plugin& plugin)
{
    const PeriodCurve* curve = plugin.periodCurve();
    if (curve == nullptr) return 0.0;
    const double periods = plugin.playback.position.load(std::memory_order_relaxed) / curve->periodQuarterNotes();
    const double position = periods - std::floor(periods);
    // A zero period yields NaN, and a tiny negative quotient rounds to 1; both become 0.
    return position >= 0.0 && position < 1.0 ? position : 0.0;
}

}  // namespace rad
