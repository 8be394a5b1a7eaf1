// SPDX-License-Identifier: MIT
// Runs a plug-in through the VST 2.x interface, or an LV2 bundle's plug-in, for a counter
// of executed instructions: callgrind collects inside measured_block and measured_lv2_block
// only; under qemu the counting plug-in (qemu_instruction_counter.c) counts between the two
// marker instructions below, moves of a register to itself that no compiler emits. An LV2
// host's forging of the block's position lies outside the window, as the VST 2.x host's
// transport does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/lv2_loop.h"
#include "bench/measured_plugin.h"

namespace {

__attribute__((always_inline)) inline void startCounting()
{
#if defined(__aarch64__)
    __asm__ __volatile__("mov x7, x7" ::: "memory");
#elif defined(__arm__)
    __asm__ __volatile__("mov r9, r9" ::: "memory");
#endif
}

__attribute__((always_inline)) inline void stopCounting()
{
#if defined(__aarch64__)
    __asm__ __volatile__("mov x8, x8" ::: "memory");
#elif defined(__arm__)
    __asm__ __volatile__("mov r10, r10" ::: "memory");
#endif
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" __attribute__((noinline)) void measured_block(measuring::Plugin& plugin, float** in, float** out,
                                                         int32_t frames)
{
    startCounting();
    plugin.process(in, out, frames);
    stopCounting();
}

extern "C" __attribute__((noinline)) void measured_lv2_block(measuring::Lv2Loop& loop, int32_t frames)
{
    startCounting();
    loop.run(frames);
    stopCounting();
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PLUGIN.so|BUNDLE.lv2 BLOCK_FRAMES noise|tone|silence|decay [MEASURED_FRAMES]\n",
                     argv[0]);
        return 2;
    }
    const int32_t block = std::atoi(argv[2]);
    measuring::Signal signal;
    if (block < 1 || !measuring::parseSignal(argv[3], signal)) {
        std::fprintf(stderr, "bad block size or signal\n");
        return 2;
    }
    const long measured = argc > 4 ? std::atol(argv[4]) : 96000;
    const std::string path = argv[1];
    std::string error;
    measuring::Buffers buffers(signal, block);
    long frames = 0;
    if (endsWith(path, ".lv2") || endsWith(path, ".lv2/")) {
        measuring::Lv2Loop loop;
        if (!loop.open(path, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
            return 1;
        }
        // A second of audio first, so that every glide has settled as in a running session.
        for (long done = 0; done < 48000; done += block) {
            loop.prepareBlock(buffers.in, buffers.out);
            loop.run(block);
            buffers.advance(block);
        }
        for (; frames < measured; frames += block) {
            loop.prepareBlock(buffers.in, buffers.out);
            measured_lv2_block(loop, block);
            buffers.advance(block);
        }
    } else {
        measuring::Plugin plugin;
        if (!plugin.open(path, block, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
            return 1;
        }
        plugin.setThreshold(-12.0f);
        for (long done = 0; done < 48000; done += block) {
            plugin.process(buffers.in, buffers.out, block);
            buffers.advance(block);
        }
        for (; frames < measured; frames += block) {
            measured_block(plugin, buffers.in, buffers.out, block);
            buffers.advance(block);
        }
    }
    std::printf("frames %ld\n", frames);
    return 0;
}
