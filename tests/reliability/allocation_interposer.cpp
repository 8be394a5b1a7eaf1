// SPDX-License-Identifier: MIT
#include "tests/reliability/allocation_interposer.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#include <malloc.h>

namespace {
// Replaces the C library's allocation functions with versions that forward to its internal entry
// points and, while counting is on, tally the calls and the usable bytes taken less those given
// back. The tallies are process-wide atomics, so calls from different threads add up in them.
// Under AddressSanitizer or ThreadSanitizer the replacements are left out and the queries return
// false or zero.
std::atomic<bool> counting{false};
std::atomic<long> calls{0};
std::atomic<long> held{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

namespace reliability {
bool heapCallsCounted() { return false; }
void countHeapCalls(bool) {}
long heapCallCount() { return 0; }
long heapBytesHeld() { return 0; }
}  // namespace reliability

#else

namespace reliability {
bool heapCallsCounted() { return true; }
void countHeapCalls(bool on)
{
    // Switching off leaves both totals in place, so they can be read after counting stops.
    if (on) {
        calls.store(0);
        held.store(0);
    }
    counting.store(on);
}
long heapCallCount() { return calls.load(); }
long heapBytesHeld() { return held.load(); }
}  // namespace reliability

namespace {
void note()
{
    if (counting.load(std::memory_order_relaxed)) calls.fetch_add(1, std::memory_order_relaxed);
}
// Memory that a counted call took (sign 1) or gave back (sign -1).
void hold(void* memory, long sign)
{
    // A block taken before counting began but freed during it only subtracts, so held can go below
    // zero.
    if (memory != nullptr && counting.load(std::memory_order_relaxed)) {
        held.fetch_add(sign * static_cast<long>(malloc_usable_size(memory)), std::memory_order_relaxed);
    }
}
void* taken(void* memory)
{
    hold(memory, 1);
    return memory;
}
}  // namespace

// The C library's own entry points, which the replacements below hand every call to. The
// executable exports its replacements, so the plug-in's calls reach them too.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void __libc_free(void* memory);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size)
{
    note();
    return taken(__libc_malloc(size));
}

void* calloc(size_t count, size_t size)
{
    note();
    return taken(__libc_calloc(count, size));
}

void* realloc(void* memory, size_t size)
{
    note();
    // Measured first, since the old block may be gone once __libc_realloc returns.
    const long before = memory != nullptr ? static_cast<long>(malloc_usable_size(memory)) : 0;
    void* moved = __libc_realloc(memory, size);
    // Growing a block from 24 usable bytes to 40 takes off 24 here and adds 40 in taken, a net 16.
    // A failed call leaves the old block allocated, so its bytes stay in held.
    if (moved != nullptr && counting.load(std::memory_order_relaxed)) held.fetch_sub(before, std::memory_order_relaxed);
    return taken(moved);
}

void free(void* memory)
{
    note();
    // Must precede the release: malloc_usable_size needs a block that is still allocated.
    hold(memory, -1);
    __libc_free(memory);
}

void* memalign(size_t alignment, size_t size)
{
    note();
    return taken(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size)
{
    note();
    return taken(__libc_memalign(alignment, size));
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    note();
    void* memory = __libc_memalign(alignment, size);
    // Failure goes back as the return value, with *result left untouched.
    if (memory == nullptr) return ENOMEM;
    *result = taken(memory);
    return 0;
}
}

#endif
