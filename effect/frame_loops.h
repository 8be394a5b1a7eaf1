// The effect's per-frame work, compiled once per instruction set that changes its speed
// (never its results): a baseline build for every processor of the target, and on x86_64
// and 32-bit ARM one for processors with a fused multiply-add instruction. The one for the
// processor at hand is chosen when the library loads.
#pragma once

#include <cstdint>

class HOLLOWTIDE;

namespace hollowtide {

struct PumpBlock;
struct W1Limiter;

constexpr int32_t kNumCurvePoints = 8;

struct FrameLoops {
    const char* name;
    // One step of a smoothed gain g towards target.
    float (*smoothTowards)(float g, float target, float coef);
    // The recovery curve of shape at progress u (0..1).
    float (*curveValue)(int32_t shape, const float (&points)[kNumCurvePoints], float u);
    // Raw pump gains of frames first .. first + count - 1 of the block.
    void (*pumpGains)(const PumpBlock& pump, int32_t first, int32_t count, float* gains);
    // One limiter chunk of 1..kMaxChunk frames, with the glide values moving or as they stand.
    void (*limiterChunk)(W1Limiter& limiter, bool gliding, const float* leftIn, const float* rightIn,
                         float* limitedLeft, float* limitedRight, float* delayedLeft, float* delayedRight,
                         int32_t count);
    // Frames first .. first + count - 1 of a block through the whole effect; in and out may
    // be null, and may be the same buffers.
    void (*effectChunk)(HOLLOWTIDE& effect, const PumpBlock& pump, const float* inLeft, const float* inRight,
                        float* outLeft, float* outRight, int32_t first, int32_t count);
};

// Every build has the baseline loops. Where the target's baseline lacks a fused
// multiply-add (x86_64, 32-bit ARM) there are also loops for processors that have one:
// with AVX2 and FMA on x86_64, with VFPv4 on 32-bit ARM.
#if defined(__x86_64__) || defined(__arm__)
#define HOLLOWTIDE_FUSED_FRAME_LOOPS 1
#endif
namespace baseline {
extern const FrameLoops frameLoops;
}
#ifdef HOLLOWTIDE_FUSED_FRAME_LOOPS
namespace fused {
extern const FrameLoops frameLoops;
}
// Whether this processor can run the fused loops.
bool hostHasFusedMultiplyAdd();
#endif

// The loops for this processor, chosen once, when the library loads.
const FrameLoops& hostFrameLoops();

}  // namespace hollowtide
