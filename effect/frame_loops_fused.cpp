// SPDX-License-Identifier: MIT
// The frame loops for processors with a fused multiply-add instruction: x86_64 with AVX2
// and FMA, 32-bit ARM with VFPv4. Only the functions below are built for that instruction
// set; a 32-bit ARM library keeps the armhf baseline in its attributes.
#include "effect/exact_fma.h"
#include "effect/frame_loops.h"
#include "effect/chunk_state.h"
#include "effect/pump.h"

#ifdef HOLLOWTIDE_FUSED_FRAME_LOOPS
#if defined(__x86_64__)
#pragma GCC target("avx2,fma")
#define FRAME_LOOPS_FLOOR_INSTRUCTION 1
#define FRAME_LOOPS_NAME "avx2-fma"
#else
#pragma GCC target("fpu=vfpv4-d16")
#define FRAME_LOOPS_FLOOR_INSTRUCTION 0
#define FRAME_LOOPS_NAME "vfpv4"
#endif
#define FRAME_LOOPS_FUSED_INSTRUCTION 1
#define FRAME_LOOPS_VARIANT fused
#include "effect/frame_loops.inc"
#endif
