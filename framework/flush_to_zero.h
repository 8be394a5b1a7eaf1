// SPDX-License-Identifier: MIT
// Switches denormal flushing on for the life of one audio block and gives the caller's
// floating-point control state back on every way out, exceptions included.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace rad {

class FlushToZeroScope {
public:
    // The register is written only when flushing is not on already: hosts that keep it on
    // are spared two writes a block.
    FlushToZeroScope() : saved(read())
    {
        if ((saved & kFlushBits) != kFlushBits) write(saved | kFlushBits);
    }
    ~FlushToZeroScope()
    {
        if ((saved & kFlushBits) != kFlushBits) write(saved);
    }
    FlushToZeroScope(const FlushToZeroScope&) = delete;
    FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;

#if defined(__aarch64__)
    using Register = uint64_t;  // FPCR
    static constexpr Register kFlushBits = Register{1} << 24;  // FZ
    static Register read()
    {
        Register value;
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(value));
        return value;
    }
    static void write(Register value) { __asm__ __volatile__("msr fpcr, %0" : : "r"(value) : "memory"); }
#elif defined(__arm__)
    using Register = uint32_t;  // FPSCR
    static constexpr Register kFlushBits = Register{1} << 24;  // FZ
    static Register read()
    {
        Register value;
        __asm__ __volatile__("vmrs %0, fpscr" : "=r"(value));
        return value;
    }
    static void write(Register value) { __asm__ __volatile__("vmsr fpscr, %0" : : "r"(value) : "memory"); }
#elif defined(__x86_64__) || defined(__i386__)
    using Register = uint32_t;  // MXCSR
    static constexpr Register kFlushBits = (Register{1} << 15) | (Register{1} << 6);  // FTZ, DAZ
    static Register read() { return _mm_getcsr(); }
    static void write(Register value) { _mm_setcsr(value); }
#else
#error "no flush-to-zero control for this processor"
#endif

private:
    Register saved;
};

}  // namespace rad
