// SPDX-License-Identifier: MIT
// The demo's input, made in code: a sustained chord with a kick drum on every beat.
#pragma once

#include <vector>

namespace host {

constexpr double kDemoTempo = 120.0;

// Interleaved stereo, bars of 4/4 at kDemoTempo.
std::vector<float> demoLoop(double sampleRate, int bars);

}  // namespace host
