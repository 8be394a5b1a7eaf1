// SPDX-License-Identifier: MIT
// The dynamic loader's functions, with which a plug-in library loads its editor's object,
// taken under the versions that every glibc has had. glibc 2.34 moved them from libdl into
// libc under a new version; before it they live in libdl, which every host that loads
// plug-ins has in its process. The references are weak: without them the library still
// loads, and has no editor.
#include <dlfcn.h>

#include "runtime/oldest_glibc.h"

extern "C" void* oldestDlopen(const char*, int) __attribute__((weak));
extern "C" int oldestDlclose(void*) __attribute__((weak));
extern "C" void* oldestDlsym(void*, const char*) __attribute__((weak));
extern "C" int oldestDladdr(const void*, Dl_info*) __attribute__((weak));
__asm__(".symver oldestDlopen, dlopen@" OLDEST_GLIBC);
__asm__(".symver oldestDlclose, dlclose@" OLDEST_GLIBC);
__asm__(".symver oldestDlsym, dlsym@" OLDEST_GLIBC);
__asm__(".symver oldestDladdr, dladdr@" OLDEST_GLIBC);

extern "C" {

__attribute__((visibility("hidden"))) void* dlopen(const char* file, int mode) noexcept
{
    return oldestDlopen != nullptr ? oldestDlopen(file, mode) : nullptr;
}

__attribute__((visibility("hidden"))) int dlclose(void* handle) noexcept
{
    return oldestDlclose != nullptr ? oldestDlclose(handle) : -1;
}

__attribute__((visibility("hidden"))) void* dlsym(void* handle, const char* name) noexcept
{
    return oldestDlsym != nullptr ? oldestDlsym(handle, name) : nullptr;
}

__attribute__((visibility("hidden"))) int dladdr(const void* address, Dl_info* info) noexcept
{
    return oldestDladdr != nullptr ? oldestDladdr(address, info) : 0;
}

}  // extern "C"
