// SPDX-License-Identifier: MIT
// A host scanning its plug-ins loads and unloads each library many times: an instance's
// whole life and the library's unloading must give back all they took.
#include <gtest/gtest.h>
#include <malloc.h>

#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"

namespace {

using testing_support::FakeHost;
using testing_support::LoadedEffect;
using testing_support::PluginLibrary;

void loadRunAndUnload()
{
    PluginLibrary library;
    LoadedEffect effect(library, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);
    float left[256] = {}, right[256] = {};
    float* channels[2] = {left, right};
    effect->processReplacing(effect.get(), channels, channels, 256);
    void* chunk = nullptr;
    EXPECT_GT(effect.dispatch(vst2::effGetChunk, 0, 0, &chunk), 0);
}

TEST(Unload, LoadingAndClosingLeavesNoMemoryBehind)
{
    FakeHost host;
    const auto cycle = [&host] {
        loadRunAndUnload();
        host.calls.clear();
        host.calls.shrink_to_fit();
    };
    // The loader keeps a few caches from the first loads on.
    cycle();
    cycle();
    const size_t before = mallinfo2().uordblks;
    for (int round = 0; round < 50; ++round) cycle();
    EXPECT_LT(mallinfo2().uordblks - before, 8192u);
}

}  // namespace
