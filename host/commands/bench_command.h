// SPDX-License-Identifier: MIT
// hollowtide-host bench: the cost of plug-ins of any format side by side, in one process on
// one core, each as a ratio to the first one named, on one or more test signals.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

struct BenchOptions {
    std::vector<std::string> plugins;  // the first is the one the others are compared with
    std::vector<int32_t> blocks = {1, 32, 128, 512};
    int rounds = 21;
    int32_t framesPerRun = 32768;
    std::vector<std::string> signals = {"noise"};
    float thresholdDb = -12.0f;
};

// Prints one line per plug-in, block size and signal: nanoseconds per frame and the ratio
// to the first plug-in on the same signal, both the median over the rounds; throws Failure
// when a plug-in cannot be used. The signals of a block size are timed in the same rounds,
// so that their times can be compared with each other too.
void runBench(const BenchOptions& options, std::FILE* out);

}  // namespace host
