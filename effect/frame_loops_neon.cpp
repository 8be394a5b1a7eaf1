// SPDX-License-Identifier: MIT
// The frame loops for 32-bit ARM processors with NEON but without VFPv4. Only the functions
// below are built for NEON; the library keeps the armhf baseline in its attributes. NEON's
// single-precision add, subtract, multiply, maximum and comparisons give the VFP's bits
// with flushing on, as every block runs.
#include "effect/exact_fma.h"
#include "effect/frame_loops.h"
#include "effect/chunk_state.h"
#include "effect/pump.h"

#ifdef HOLLOWTIDE_NEON_FRAME_LOOPS
#pragma GCC target("fpu=neon")
#define FRAME_LOOPS_FUSED_INSTRUCTION 0
#define FRAME_LOOPS_FLOOR_INSTRUCTION 0
#define FRAME_LOOPS_NEON 1
#define FRAME_LOOPS_FRAMES_FROM baseline
#define FRAME_LOOPS_VARIANT neon
#define FRAME_LOOPS_NAME "neon"
#include "effect/frame_loops.inc"
#endif
