// SPDX-License-Identifier: MIT
// Hosts save state from more than one thread (the editor, an autosave timer): each
// thread's effGetChunk must give a whole chunk that stays as it was until that thread asks
// again, while the values keep changing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "vst2/interface.h"

namespace {

using testing_support::FakeHost;
using testing_support::LoadedEffect;
using testing_support::PluginLibrary;
using namespace vst2;

// Magic, version, 23 entries that each end inside the chunk, and the extra size.
bool isWholeChunk(const uint8_t* bytes, size_t size, int32_t numParams)
{
    if (size < 16 || std::memcmp(bytes, "MPCP", 4) != 0) return false;
    uint32_t count = 0;
    std::memcpy(&count, bytes + 8, 4);
    if (count != static_cast<uint32_t>(numParams)) return false;
    size_t p = 12;
    for (uint32_t n = 0; n < count; ++n) {
        if (p >= size) return false;
        p += 1 + bytes[p] + 8;
    }
    return p + 4 == size;
}

TEST(ConcurrentChunks, EachThreadKeepsAWholeChunkUntilItsNextRequest)
{
    FakeHost host;
    PluginLibrary library;
    LoadedEffect effect(library, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);

    std::atomic<bool> stop{false};
    std::thread automation([&effect, &stop] {
        for (uint32_t i = 0; !stop.load(); ++i) {
            effect->setParameter(effect.get(), static_cast<int32_t>(i % 23), static_cast<float>(i % 97) / 96.0f);
        }
    });
    std::atomic<int> torn{0};
    std::atomic<int> changed{0};
    const auto saver = [&effect, &torn, &changed] {
        for (int round = 0; round < 3000; ++round) {
            void* data = nullptr;
            const intptr_t size = effect.dispatch(effGetChunk, 0, 0, &data);
            const auto* bytes = static_cast<const uint8_t*>(data);
            const std::vector<uint8_t> copy(bytes, bytes + size);
            if (!isWholeChunk(copy.data(), copy.size(), effect->numParams)) ++torn;
            std::this_thread::yield();
            if (std::memcmp(bytes, copy.data(), copy.size()) != 0) ++changed;
        }
    };
    std::thread first(saver), second(saver);
    first.join();
    second.join();
    stop.store(true);
    automation.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(changed.load(), 0);
}

}  // namespace
