// SPDX-License-Identifier: MIT
// What the comparisons of plug-in formats through the real binary share: a test signal as
// a file, one render of it, and the check of two renders' sample bits.
#pragma once

#include <string>
#include <vector>

#include "tests/host/scratch.h"

namespace host_testing {

Audio signalAudio(int channels, int sampleRate, size_t frames);

// Renders the folder's in.wav into NAME with the options; expects the host to succeed
// quietly. The audio, or none when it failed.
Audio renderIn(const ScratchFolder& folder, const std::string& name, const std::vector<std::string>& options);

// The same render's samples, whatever the host printed.
std::vector<float> render(const ScratchFolder& folder, const std::string& name, const std::vector<std::string>& options);

// Both hold samples, as many and bit for bit the same.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace host_testing
