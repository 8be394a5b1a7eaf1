// SPDX-License-Identifier: MIT
// A plug-in library catches its own exceptions: its static unwinder finds the library's
// exception tables through the runtime's stand-ins for newer glibc. The heap refuses the
// library's first request while it makes an instance, so its operator new throws; the entry
// must answer with no instance, where a lost unwinder would end the process.
#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdio>

extern "C" void* __libc_malloc(size_t size);

namespace {
std::atomic<bool> refuseNextRequest{false};
}  // namespace

// The executable exports its malloc, so the library's requests reach it.
extern "C" void* malloc(size_t size)
{
    if (refuseNextRequest.exchange(false)) return nullptr;
    return __libc_malloc(size);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PLUGIN_LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    using Entry = void* (*)(void*);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    if (entry == nullptr || entry(nullptr) == nullptr) {
        std::fprintf(stderr, "no instance with the heap answering\n");
        return 1;
    }
    refuseNextRequest = true;
    if (entry(nullptr) != nullptr || refuseNextRequest) {
        std::fprintf(stderr, "the refused request did not end the instance\n");
        return 1;
    }
    std::puts("the exception from the refused request was caught inside the library");
    return 0;
}
