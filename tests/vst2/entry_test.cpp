// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "vst2/interface.h"

namespace {

using testing_support::FakeHost;
using testing_support::LoadedEffect;
using testing_support::PluginLibrary;

// Each test gets its own fixture, so host.calls starts without entries from other tests. The tests
// hand the library the plain function FakeHost::callback and read what it recorded through host. A
// LoadedEffect is a local of the test body and is therefore destroyed before library and host.
class EntryTest : public testing::Test {
protected:
    FakeHost host;
    PluginLibrary library;
};

TEST_F(EntryTest, TheRecordDescribesTheEffect)
{
    LoadedEffect effect(library, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_NE(effect->dispatcher, nullptr);
    EXPECT_EQ(effect->process, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 23);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags, 48);
    EXPECT_EQ(effect->resvd1, 0);
    EXPECT_EQ(effect->resvd2, 0);
    EXPECT_EQ(effect->initialDelay, 64);
    EXPECT_EQ(effect->realQualities, 0);
    EXPECT_EQ(effect->offQualities, 0);
    EXPECT_EQ(effect->ioRatio, 1.0f);
    EXPECT_NE(effect->object, nullptr);
    EXPECT_EQ(effect->user, nullptr);
    EXPECT_EQ(effect->uniqueID, 0x4C763154);
    EXPECT_EQ(effect->version, 1100);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);
    for (char byte : effect->future) EXPECT_EQ(byte, 0);
}

TEST_F(EntryTest, AsksTheHostsVersionFirstAndOnly)
{
    LoadedEffect effect(library, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);
    // An exact count of one shows that loading makes no further request, and the assertion stops
    // the test before calls[0] is read from an empty list.
    ASSERT_EQ(host.calls.size(), 1u);
    const testing_support::HostCall& call = host.calls[0];
    EXPECT_EQ(call.opcode, vst2::audioMasterVersion);
    EXPECT_EQ(call.effect, nullptr);
    EXPECT_EQ(call.index, 0);
    EXPECT_EQ(call.value, 0);
    EXPECT_EQ(call.ptr, nullptr);
    EXPECT_EQ(call.opt, 0.0f);
}

TEST_F(EntryTest, AHostThatRefusesGetsNoRecord)
{
    // The answer has to be set before entry runs, because the version is asked for during that
    // call.
    host.versionAnswer = 0;
    EXPECT_EQ(library.entry(FakeHost::callback), nullptr);
}

TEST_F(EntryTest, WorksWithoutAHostCallback)
{
    LoadedEffect effect(library, nullptr);
    ASSERT_NE(effect.get(), nullptr);
    float left[8] = {1, 1, 1, 1, 1, 1, 1, 1}, right[8] = {};
    // The same channel array serves as input and output, so this block runs in place as well as
    // without a callback.
    float* channels[2] = {left, right};
    effect->processReplacing(effect.get(), channels, channels, 8);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EntryTest, ParameterCallbacksClampAndCheckTheIndex)
{
    LoadedEffect effect(library, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);
    // The rows depend on their order, since all of them write parameter 1. NAN has to leave the
    // stored value alone, so its row expects the 0.3 that the row before it stored; INFINITY is
    // clamped to 1 like 1.5.
    const struct {
        float set;
        float stored;
    } cases[] = {{1.5f, 1.0f}, {-0.25f, 0.0f}, {0.3f, 0.3f}, {NAN, 0.3f}, {INFINITY, 1.0f}};
    for (const auto& c : cases) {
        effect->setParameter(effect.get(), 1, c.set);
        EXPECT_EQ(effect->getParameter(effect.get(), 1), c.stored) << c.set;
    }

    // The valid indices are 0 to 22, so -1 and 23 are the nearest ones outside. The snapshot shows
    // that writing to them changes no real parameter.
    std::vector<float> before;
    for (int32_t i = 0; i < 23; ++i) before.push_back(effect->getParameter(effect.get(), i));
    effect->setParameter(effect.get(), -1, 0.5f);
    effect->setParameter(effect.get(), 23, 0.5f);
    for (int32_t i = 0; i < 23; ++i) EXPECT_EQ(effect->getParameter(effect.get(), i), before[static_cast<size_t>(i)]);
    EXPECT_EQ(effect->getParameter(effect.get(), -1), 0.0f);
    EXPECT_EQ(effect->getParameter(effect.get(), 23), 0.0f);
    // The one call is the version request made while loading; setting parameters from the host's
    // side reports nothing back to it.
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(EntryTest, ProcessReplacingRunsBlocksAndIgnoresEmptyOnes)
{
    LoadedEffect effect(library, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);
    // The outputs start at 7, outside the range checked at the end. Untouched buffers can
    // therefore be recognised after the empty blocks, and a sample the real block failed to write
    // would break the limit of 1.
    std::vector<float> left(32, 0.25f), right(32, 0.25f), outLeft(32, 7.0f), outRight(32, 7.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    effect->processReplacing(effect.get(), inputs, outputs, 0);
    effect->processReplacing(effect.get(), inputs, outputs, -5);
    EXPECT_EQ(outLeft, std::vector<float>(32, 7.0f));
    EXPECT_EQ(host.countOf(vst2::audioMasterGetTime), 0);

    effect->processReplacing(effect.get(), inputs, outputs, 32);
    EXPECT_EQ(host.countOf(vst2::audioMasterGetTime), 1);
    EXPECT_EQ(host.calls.back().effect, effect.get());
    for (float sample : outLeft) EXPECT_TRUE(std::isfinite(sample) && std::fabs(sample) <= 1.0f);
}

TEST_F(EntryTest, ARecordWithoutAPluginAnswersNothing)
{
    LoadedEffect effect(library, FakeHost::callback);
    ASSERT_NE(effect.get(), nullptr);
    // The record is copied and only the copy loses its object. The original keeps its plug-in, so
    // effClose sent through the copy must return 0 without closing anything.
    vst2::AEffect orphan = *effect.get();
    orphan.object = nullptr;
    orphan.setParameter(&orphan, 0, 0.5f);
    EXPECT_EQ(orphan.getParameter(&orphan, 0), 0.0f);
    float buffer[4] = {};
    float* channels[2] = {buffer, buffer};
    orphan.processReplacing(&orphan, channels, channels, 4);
    EXPECT_EQ(orphan.dispatcher(&orphan, vst2::effClose, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(host.countOf(vst2::audioMasterGetTime), 0);
}

TEST_F(EntryTest, InstancesAreIndependent)
{
    LoadedEffect first(library, FakeHost::callback);
    LoadedEffect second(library, FakeHost::callback);
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    EXPECT_NE(first->object, second->object);

    first->setParameter(first.get(), 0, 0.1f);
    EXPECT_EQ(second->getParameter(second.get(), 0), 0.8f);
    // The second instance is used again after the first is closed, which would expose state that
    // both share and the first one takes down.
    first.close();
    second->setParameter(second.get(), 0, 0.6f);
    EXPECT_EQ(second->getParameter(second.get(), 0), 0.6f);
}

}  // namespace
