// SPDX-License-Identifier: MIT
// Renders through the real binary, compared bit for bit.
#pragma once

#include <string>
#include <vector>

#include "tests/host/scratch.h"

namespace host_testing {

// Renders the folder's in.wav into name with the options; the samples, or none (and a
// test failure) when the host failed.
std::vector<float> render(const ScratchFolder& folder, const std::string& name, const std::vector<std::string>& options);

// Whether two renders that both gave samples gave the same bits.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace host_testing
