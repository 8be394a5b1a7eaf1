// SPDX-License-Identifier: MIT
// The plug-in libraries carry their own C++ runtime (libstdc++ and libgcc, linked
// statically), built against the build machine's glibc. What that runtime would take from
// a newer glibc is defined here, inside each library and hidden, from what every glibc
// since 2.17 offers, so that the libraries load on older board systems too.
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <cerrno>
#include <cstdint>

#include "runtime/oldest_glibc.h"

// libstdc++ skips its atomic reference counts while glibc says the process has one thread
// (glibc 2.32 and later). A library inside a host keeps counting atomically.
extern "C" {
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;
}

// The unwinder of x86_64 and arm64 asks glibc 2.35's _dl_find_object for the exception
// tables of the object that holds a code address, and glibc 2.34's versions of pthread_once
// and __pthread_key_create for its one-time set-up. 32-bit ARM unwinds through the
// .ARM.exidx tables, which every armhf glibc finds.
#if defined(__x86_64__) || defined(__aarch64__)
namespace {

struct ObjectSearch {
    std::uintptr_t address;
    dl_find_object* found;
};

int findObjectHolding(dl_phdr_info* info, size_t, void* data)
{
    auto& search = *static_cast<ObjectSearch*>(data);
    std::uintptr_t start = UINTPTR_MAX, end = 0, exceptionTables = 0;
    bool holds = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const std::uintptr_t segmentStart = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_GNU_EH_FRAME) exceptionTables = segmentStart;
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t segmentEnd = segmentStart + segment.p_memsz;
        holds = holds || (search.address >= segmentStart && search.address < segmentEnd);
        if (segmentStart < start) start = segmentStart;
        if (segmentEnd > end) end = segmentEnd;
    }
    if (!holds) return 0;
    // The unwinder reads the exception tables alone; no link map is given.
    *search.found = dl_find_object{};
    search.found->dlfo_map_start = reinterpret_cast<void*>(start);
    search.found->dlfo_map_end = reinterpret_cast<void*>(end);
    search.found->dlfo_eh_frame = reinterpret_cast<void*>(exceptionTables);
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("hidden"))) int _dl_find_object(void* address, dl_find_object* found) noexcept
{
    ObjectSearch search{reinterpret_cast<std::uintptr_t>(address), found};
    return dl_iterate_phdr(findObjectHolding, &search) != 0 ? 0 : -1;
}

// Before glibc 2.34 both live in libpthread, which a process without threads has not
// loaded: the references are weak, as the unwinder's own are.
extern "C" int oldestPthreadOnce(pthread_once_t*, void (*)()) __attribute__((weak));
extern "C" int oldestPthreadKeyCreate(pthread_key_t*, void (*)(void*)) __attribute__((weak));
__asm__(".symver oldestPthreadOnce, pthread_once@" OLDEST_GLIBC);
__asm__(".symver oldestPthreadKeyCreate, __pthread_key_create@" OLDEST_GLIBC);

extern "C" __attribute__((visibility("hidden"))) int pthread_once(pthread_once_t* once, void (*init)())
{
    if (oldestPthreadOnce != nullptr) return oldestPthreadOnce(once, init);
    // An older glibc without libpthread in the process: it runs one thread.
    if (*once == PTHREAD_ONCE_INIT) {
        *once = PTHREAD_ONCE_INIT + 1;
        init();
    }
    return 0;
}

// The unwinder calls it not; it takes its address to learn whether threads may run.
extern "C" __attribute__((visibility("hidden"))) int __pthread_key_create(pthread_key_t* key, void (*destructor)(void*))
{
    return oldestPthreadKeyCreate != nullptr ? oldestPthreadKeyCreate(key, destructor) : EAGAIN;
}
#endif
