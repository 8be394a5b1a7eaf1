// SPDX-License-Identifier: MIT
#include "host/loading/plugin_text.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace host {

namespace {

// Mapped once: the room, then one page that the plug-in cannot write.
char* mappedRoom()
{
    static char* room = [] {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t roomSize = (kGuardedBufferSize + page - 1) / page * page;
        void* mapped = mmap(nullptr, roomSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        char* start = static_cast<char*>(mapped);
        mprotect(start + roomSize, page, PROT_NONE);
        // The room ends right at the guard page.
        return start + roomSize - kGuardedBufferSize;
    }();
    return room;
}

}  // namespace

void* guardedBuffer()
{
    char* room = mappedRoom();
    std::memset(room, 0, kGuardedBufferSize);
    return room;
}

std::string askText(const std::function<void(void* buffer)>& ask, size_t longest)
{
    char* room = static_cast<char*>(guardedBuffer());
    ask(room);
    const void* end = std::memchr(room, '\0', kGuardedBufferSize);
    size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - room) : kGuardedBufferSize;
    if (length > longest) {
        length = longest;
        // Not inside a UTF-8 character: back off over its continuation bytes.
        while (length > 0 && (static_cast<unsigned char>(room[length]) & 0xC0) == 0x80) --length;
    }
    return std::string(room, length);
}

}  // namespace host
