// SPDX-License-Identifier: MIT
// The effect driven as a host drives it: blocks through processBlock, with the transport
// answered by a FakeHost.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "effect/hollowtide.h"
#include "tests/support/fake_host.h"

namespace effect_tests {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// White noise within ±peak, reproducible.
inline std::vector<float> noise(size_t frames, float peak, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> sample(-peak, peak);
    std::vector<float> out(frames);
    for (float& s : out) s = sample(generator);
    return out;
}

// The loops that this processor can run: the baseline ones always, and the fused and NEON
// ones where they exist and the processor has the instructions.
inline std::vector<const hollowtide::FrameLoops*> runnableLoops()
{
    std::vector<const hollowtide::FrameLoops*> loops = {&hollowtide::baseline::frameLoops};
#ifdef HOLLOWTIDE_FUSED_FRAME_LOOPS
    if (hollowtide::hostHasFusedMultiplyAdd()) loops.push_back(&hollowtide::fused::frameLoops);
#endif
#ifdef HOLLOWTIDE_NEON_FRAME_LOOPS
    if (hollowtide::hostHasNeon()) loops.push_back(&hollowtide::neon::frameLoops);
    if (hollowtide::hostHasNeon() && hollowtide::hostHasFusedMultiplyAdd()) {
        loops.push_back(&hollowtide::neon_vfpv4::frameLoops);
    }
#endif
    return loops;
}

// Only one rig may live at a time: the FakeHost callback reaches the host made last.
struct EffectRig {
    explicit EffectRig(double rate = 44100.0)
    {
        effect.sampleRate = rate;
        host.hasTransport = true;
    }

    void set(int32_t index, float plain) { effect.setParameterPlain(index, plain); }

    void play(double bpm, double from)
    {
        playing = true;
        tempo = bpm;
        position = from;
    }

    void stop(double bpm)
    {
        playing = false;
        tempo = bpm;
    }

    double quarterNotesPerFrame() const { return tempo / (effect.sampleRate * 60.0); }

    // One block from and to separate buffers; a playing host's position moves on by the
    // block's length afterwards.
    void block(const float* left, const float* right, float* outLeft, float* outRight, int32_t frames)
    {
        host.timeInfo.flags = vst2::kVstTempoValid | (playing ? vst2::kVstTransportPlaying | vst2::kVstPpqPosValid : 0);
        host.timeInfo.tempo = tempo;
        host.timeInfo.ppqPos = position;
        float* inputs[2] = {const_cast<float*>(left), const_cast<float*>(right)};
        float* outputs[2] = {outLeft, outRight};
        effect.processBlock(inputs, outputs, frames);
        if (playing) position += frames * quarterNotesPerFrame();
    }

    // The whole signal in blocks of the given sizes, the last size repeating.
    Stereo run(const Stereo& in, const std::vector<int32_t>& sizes)
    {
        Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
        size_t offset = 0;
        for (size_t b = 0; offset < in.left.size(); ++b) {
            const int32_t wanted = sizes[b < sizes.size() ? b : sizes.size() - 1];
            const auto frames = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(wanted), in.left.size() - offset));
            block(in.left.data() + offset, in.right.data() + offset, out.left.data() + offset,
                  out.right.data() + offset, frames);
            offset += static_cast<size_t>(frames);
        }
        return out;
    }

    testing_support::FakeHost host;
    HOLLOWTIDE effect;
    testing_support::FakeHostLink link{effect};
    bool playing = false;
    double tempo = 120.0;
    double position = 0.0;
};

}  // namespace effect_tests
