// SPDX-License-Identifier: MIT
// The LV2 build against the VST 2.x build in one process, on whatever core it is pinned
// to: rounds of blocks through each in turn, every block timed on its own (for LV2 the run
// alone, not the host's forging of its position), and per block size the median over the
// rounds of LV2's time over VST 2.x's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/lv2_loop.h"
#include "bench/measured_plugin.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kFramesPerRound = 48000;

double nanoseconds(Clock::duration duration) { return std::chrono::duration<double, std::nano>(duration).count(); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s PLUGIN.so BUNDLE.lv2 ROUNDS BLOCK...\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[3]);
    std::printf("block vst2_ns_per_frame lv2_ns_per_frame lv2_over_vst2\n");
    for (int b = 4; b < argc; ++b) {
        const int32_t block = std::atoi(argv[b]);
        if (block < 1 || rounds < 1) return 2;
        std::string error;
        measuring::Plugin vst2;
        measuring::Lv2Loop lv2;
        if (!vst2.open(argv[1], block, error) || !lv2.open(argv[2], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        vst2.setThreshold(-12.0f);
        measuring::Buffers vst2Buffers(measuring::Signal::Noise, block);
        measuring::Buffers lv2Buffers(measuring::Signal::Noise, block);
        std::vector<double> vst2Times, lv2Times, ratios;
        for (int round = -1; round < rounds; ++round) {
            Clock::duration vst2Time{}, lv2Time{};
            for (long done = 0; done < kFramesPerRound; done += block) {
                const Clock::time_point start = Clock::now();
                vst2.process(vst2Buffers.in, vst2Buffers.out, block);
                vst2Time += Clock::now() - start;
                vst2Buffers.advance(block);
            }
            for (long done = 0; done < kFramesPerRound; done += block) {
                lv2.prepareBlock(lv2Buffers.in, lv2Buffers.out);
                const Clock::time_point start = Clock::now();
                lv2.run(block);
                lv2Time += Clock::now() - start;
                lv2Buffers.advance(block);
            }
            if (round < 0) continue;  // the first round warms both up
            vst2Times.push_back(nanoseconds(vst2Time) / kFramesPerRound);
            lv2Times.push_back(nanoseconds(lv2Time) / kFramesPerRound);
            ratios.push_back(lv2Times.back() / vst2Times.back());
        }
        std::printf("%d %.2f %.2f %.3f\n", block, median(vst2Times), median(lv2Times), median(ratios));
    }
    return 0;
}
