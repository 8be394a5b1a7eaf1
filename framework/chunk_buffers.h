// SPDX-License-Identifier: MIT
// The saved-state chunks that getChunk hands out: one buffer per asking thread, so that
// two threads saving at the same time each keep a whole chunk, valid until that thread's
// own next request. Hosts save from a few threads (GUI, autosave, a scanner); the table is
// bounded, and beyond kThreads threads the one that asked longest ago gives its buffer up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace rad {

class ChunkBuffers {
public:
    static constexpr size_t kThreads = 16;

    // The calling thread's buffer, held under the table's lock for as long as the lease
    // lives. Not for the audio path: it locks, and filling the buffer allocates.
    struct Lease {
        std::unique_lock<std::mutex> lock;
        std::vector<uint8_t>& buffer;
    };

    Lease leaseForThisThread()
    {
        std::unique_lock<std::mutex> lock(mutex);
        Slot& slot = slotOf(std::this_thread::get_id());
        slot.lastUse = ++uses;
        return Lease{std::move(lock), slot.bytes};
    }

private:
    struct Slot {
        std::thread::id owner;  // a default id: free
        uint64_t lastUse = 0;
        std::vector<uint8_t> bytes;
    };

    Slot& slotOf(std::thread::id thread)
    {
        Slot* oldest = &slots[0];
        for (Slot& slot : slots) {
            if (slot.owner == thread) return slot;
            if (slot.lastUse < oldest->lastUse) oldest = &slot;
        }
        oldest->owner = thread;
        return *oldest;
    }

    std::mutex mutex;
    uint64_t uses = 0;
    std::array<Slot, kThreads> slots;
};

}  // namespace rad
