// SPDX-License-Identifier: MIT
// The frame loops for every processor of the target. AArch64 always has a fused
// multiply-add and a floor instruction; x86_64 and 32-bit ARM get them emulated here.
#include "effect/exact_fma.h"
#include "effect/frame_loops.h"
#include "effect/chunk_state.h"
#include "effect/pump.h"

#if defined(__aarch64__)
#define FRAME_LOOPS_FUSED_INSTRUCTION 1
#define FRAME_LOOPS_FLOOR_INSTRUCTION 1
#else
#define FRAME_LOOPS_FUSED_INSTRUCTION 0
#define FRAME_LOOPS_FLOOR_INSTRUCTION 0
#endif
#define FRAME_LOOPS_VARIANT baseline
#define FRAME_LOOPS_NAME "baseline"
#include "effect/frame_loops.inc"
