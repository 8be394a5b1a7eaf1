// SPDX-License-Identifier: MIT
// Runs a plug-in through the VST 2.x interface for a counter of executed instructions:
// callgrind collects inside measured_block only; under qemu the counting plug-in
// (qemu_instruction_counter.c) counts between the two marker instructions below, moves of
// a register to itself that no compiler emits.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/measured_plugin.h"

extern "C" __attribute__((noinline)) void measured_block(measuring::Plugin& plugin, float** in, float** out,
                                                         int32_t frames)
{
#if defined(__aarch64__)
    __asm__ __volatile__("mov x7, x7" ::: "memory");
#elif defined(__arm__)
    __asm__ __volatile__("mov r9, r9" ::: "memory");
#endif
    plugin.process(in, out, frames);
#if defined(__aarch64__)
    __asm__ __volatile__("mov x8, x8" ::: "memory");
#elif defined(__arm__)
    __asm__ __volatile__("mov r10, r10" ::: "memory");
#endif
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PLUGIN.so BLOCK_FRAMES noise|tone|silence|decay [MEASURED_FRAMES]\n", argv[0]);
        return 2;
    }
    const int32_t block = std::atoi(argv[2]);
    measuring::Signal signal;
    if (block < 1 || !measuring::parseSignal(argv[3], signal)) {
        std::fprintf(stderr, "bad block size or signal\n");
        return 2;
    }
    const long measured = argc > 4 ? std::atol(argv[4]) : 96000;
    measuring::Plugin plugin;
    std::string error;
    if (!plugin.open(argv[1], block, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    plugin.setThreshold(-12.0f);
    measuring::Buffers buffers(signal, block);
    // A second of audio first, so that every glide has settled as in a running session.
    for (long done = 0; done < 48000; done += block) {
        plugin.process(buffers.in, buffers.out, block);
        buffers.advance(block);
    }
    long frames = 0;
    for (; frames < measured; frames += block) {
        measured_block(plugin, buffers.in, buffers.out, block);
        buffers.advance(block);
    }
    std::printf("frames %ld\n", frames);
    return 0;
}
