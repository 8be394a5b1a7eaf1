// SPDX-License-Identifier: MIT
// Level measurements of interleaved audio, in decibels relative to full scale.
#pragma once

#include <cstddef>
#include <vector>

namespace host {

constexpr double kSilenceDb = -120.0;

double peakDb(const std::vector<float>& interleaved);
// The RMS level of every window of frames frames, over all channels.
std::vector<double> windowLevelsDb(const std::vector<float>& interleaved, int channels, size_t windowFrames);
double toDb(double amplitude);

}  // namespace host
