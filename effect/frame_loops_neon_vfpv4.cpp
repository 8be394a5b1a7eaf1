// SPDX-License-Identifier: MIT
// The frame loops for 32-bit ARM processors with NEON and VFPv4 (whose fused multiply-add
// the scalar steps use), built as frame_loops_neon.cpp is.
#include "effect/exact_fma.h"
#include "effect/frame_loops.h"
#include "effect/chunk_state.h"
#include "effect/pump.h"

#ifdef HOLLOWTIDE_NEON_FRAME_LOOPS
#pragma GCC target("fpu=neon-vfpv4")
#define FRAME_LOOPS_FUSED_INSTRUCTION 1
#define FRAME_LOOPS_FLOOR_INSTRUCTION 0
#define FRAME_LOOPS_NEON 1
#define FRAME_LOOPS_FRAMES_FROM fused
#define FRAME_LOOPS_VARIANT neon_vfpv4
#define FRAME_LOOPS_NAME "neon-vfpv4"
#include "effect/frame_loops.inc"
#endif
