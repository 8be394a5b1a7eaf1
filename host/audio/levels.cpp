// SPDX-License-Identifier: MIT
#include "host/audio/levels.h"

#include <algorithm>
#include <cmath>

namespace host {

// The logarithm of 0 is minus infinity, so silence and anything quieter than kSilenceDb get that
// floor. An amplitude of 1 gives 0 dB, 0.5 about -6.
double toDb(double amplitude) { return amplitude > 0.0 ? std::max(20.0 * std::log10(amplitude), kSilenceDb) : kSilenceDb; }

// Takes the largest sample of either sign over all channels; empty audio gives kSilenceDb.
double peakDb(const std::vector<float>& interleaved)
{
    float peak = 0.0f;
    for (float sample : interleaved) peak = std::max(peak, std::fabs(sample));
    return toDb(static_cast<double>(peak));
}

std::vector<double> windowLevelsDb(const std::vector<float>& interleaved, int channels, size_t windowFrames)
{
    const size_t width = static_cast<size_t>(channels) * windowFrames;
    std::vector<double> levels;
    // A last, incomplete window is dropped: 500 samples in windows of 200 give two levels. width
    // must be above 0 for the loop to advance.
    for (size_t start = 0; start + width <= interleaved.size(); start += width) {
        double sum = 0.0;
        for (size_t i = start; i < start + width; ++i) sum += static_cast<double>(interleaved[i]) * static_cast<double>(interleaved[i]);
        levels.push_back(toDb(std::sqrt(sum / static_cast<double>(width))));
    }
    return levels;
}

}  // namespace host
