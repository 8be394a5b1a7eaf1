// SPDX-License-Identifier: MIT
#include "tests/reliability/allocation_interposer.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {
// Replaces the C library's heap functions with ones that add to a shared counter while counting is
// on and then hand the call to the library's __libc_ entry points. A caller switches counting on,
// runs the code under test, switches it off and reads the total. Under the address or thread
// sanitizer only stubs are built, and the count stays 0.
std::atomic<bool> counting{false};
std::atomic<long> calls{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

namespace reliability {
bool heapCallsCounted() { return false; }
void countHeapCalls(bool) {}
long heapCallCount() { return 0; }
}  // namespace reliability

#else

namespace reliability {
bool heapCallsCounted() { return true; }
void countHeapCalls(bool on)
{
    // Clears the total before counting starts, so no call counted in the new run is wiped.
    // Switching off keeps it readable.
    if (on) calls.store(0);
    counting.store(on);
}
long heapCallCount() { return calls.load(); }
}  // namespace reliability

namespace {
// Runs inside every replacement, so it must not allocate, or it would call itself.
void note()
{
    if (counting.load(std::memory_order_relaxed)) calls.fetch_add(1, std::memory_order_relaxed);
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
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    note();
    return __libc_calloc(count, size);
}

void* realloc(void* memory, size_t size)
{
    note();
    return __libc_realloc(memory, size);
}

void free(void* memory)
{
    note();
    __libc_free(memory);
}

void* memalign(size_t alignment, size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    note();
    void* memory = __libc_memalign(alignment, size);
    // Reports failure through the return value and leaves the caller's pointer untouched.
    if (memory == nullptr) return ENOMEM;
    *result = memory;
    return 0;
}
}

#endif
