// SPDX-License-Identifier: MIT
// The effect's per-frame work, compiled once per instruction set that changes its speed
// (never its results): a baseline build for every processor of the target, and on x86_64
// and 32-bit ARM one for processors with a fused multiply-add instruction. The one for the
// processor at hand is chosen when the library loads.
#pragma once

#include <cstdint>

namespace hollowtide {

struct ChunkState;
struct PumpBlock;
struct W1Limiter;

constexpr int32_t kNumCurvePoints = 8;

// Chunks shorter than this go through the effect frame by frame: from 8 frames on, the loops
// over a chunk take fewer instructions on x86_64 and arm64 (as measured); on 32-bit ARM the
// two stay within 5 % of each other up to 16.
constexpr int32_t kFrameByFrameChunk = 8;

// One entry per stage; the effect chunk runs the first two, the very functions listed here,
// and the frame-by-frame entry runs their arithmetic one frame at a time.
struct FrameLoops {
    const char* name;
    // The pump's smoothed gains of frames first .. first + count - 1 of the block, from gain
    // (the smoother's value before them) at coef; returns the last frame's gain.
    float (*pumpTrack)(const PumpBlock& pump, float gain, float coef, int32_t first, int32_t count, float* track);
    // One limiter chunk of 1..kMaxChunk frames, crossfaded by mix from the delayed input to
    // the limited one: mix holds one value when settled, else one per frame. The outputs may
    // be one buffer (the right channel is written last), but not the inputs.
    void (*limitChunk)(W1Limiter& limiter, const float* mix, bool mixSettled, const float* left, const float* right,
                       float* outLeft, float* outRight, int32_t count);
    // Frames first .. first + count - 1 of a block through the whole effect; in and out may
    // be null, and may be the same buffers.
    void (*effectChunk)(ChunkState& state, const PumpBlock& pump, const float* inLeft, const float* inRight,
                        float* outLeft, float* outRight, int32_t first, int32_t count);
    // The same for a chunk shorter than kFrameByFrameChunk, frame by frame through every
    // stage, with the same bits.
    void (*effectFrames)(ChunkState& state, const PumpBlock& pump, const float* inLeft, const float* inRight,
                         float* outLeft, float* outRight, int32_t first, int32_t count);
    // The pump's raw gains of frames 0 .. count - 1 of the block, before the smoother: the
    // curve that the audio follows, as the editor draws it. Never on the audio thread.
    void (*rawPumpGains)(const PumpBlock& pump, int32_t count, float* gains);
};

// Every build has the baseline loops. Where the target's baseline lacks a fused
// multiply-add (x86_64, 32-bit ARM) there are also loops for processors that have one:
// with AVX2 and FMA on x86_64, with VFPv4 on 32-bit ARM.
#if defined(__x86_64__) || defined(__arm__)
#define HOLLOWTIDE_FUSED_FRAME_LOOPS 1
#endif
// The frame-by-frame entry of a build (FrameLoops::effectFrames). The NEON builds share
// the VFP ones': frame by frame NEON has nothing to add, and its wider register file costs
// short blocks a few instructions (as measured).
using EffectFrames = void(ChunkState& state, const PumpBlock& pump, const float* inLeft, const float* inRight,
                          float* outLeft, float* outRight, int32_t first, int32_t count);
namespace baseline {
extern const FrameLoops frameLoops;
EffectFrames effectFrames;
}
#ifdef HOLLOWTIDE_FUSED_FRAME_LOOPS
namespace fused {
extern const FrameLoops frameLoops;
EffectFrames effectFrames;
}
// Whether this processor can run the fused loops.
bool hostHasFusedMultiplyAdd();
#endif
// On 32-bit ARM, loops for processors with NEON: without VFPv4 and with it.
#if defined(__arm__)
#define HOLLOWTIDE_NEON_FRAME_LOOPS 1
namespace neon {
extern const FrameLoops frameLoops;
}
namespace neon_vfpv4 {
extern const FrameLoops frameLoops;
}
// Whether this processor has NEON.
bool hostHasNeon();
#endif

// The loops for this processor, chosen once, when the library loads.
const FrameLoops& hostFrameLoops();

}  // namespace hollowtide
