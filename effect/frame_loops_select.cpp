// SPDX-License-Identifier: MIT
#include "effect/frame_loops.h"

#if defined(__arm__)
#include <sys/auxv.h>
#endif

namespace hollowtide {

#ifdef HOLLOWTIDE_FUSED_FRAME_LOOPS
bool hostHasFusedMultiplyAdd()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return (getauxval(AT_HWCAP) & HWCAP_ARM_VFPv4) != 0;
#endif
}
#endif

#ifdef HOLLOWTIDE_NEON_FRAME_LOOPS
bool hostHasNeon()
{
    return (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0;
}
#endif

namespace {
const FrameLoops& chooseFrameLoops()
{
#ifdef HOLLOWTIDE_NEON_FRAME_LOOPS
    if (hostHasNeon()) return hostHasFusedMultiplyAdd() ? neon_vfpv4::frameLoops : neon::frameLoops;
#endif
#ifdef HOLLOWTIDE_FUSED_FRAME_LOOPS
    return hostHasFusedMultiplyAdd() ? fused::frameLoops : baseline::frameLoops;
#else
    return baseline::frameLoops;
#endif
}
}  // namespace

const FrameLoops& hostFrameLoops()
{
    static const FrameLoops& chosen = chooseFrameLoops();
    return chosen;
}

namespace {
// The choice is made while the library loads, before any instance exists; an instance
// made earlier still (by another library's start-up) makes it on the spot.
[[maybe_unused]] const FrameLoops& chosenAtLoad = hostFrameLoops();
}  // namespace

}  // namespace hollowtide
