// SPDX-License-Identifier: MIT
// The built library with the editor's own object beside it, on the X server of DISPLAY
// (tests/editor/x11/with_display.sh): the gui opens the editor's window in the host's,
// follows the host's sizes, hands a pointer drag to the host as one gesture in the next
// flush, and closes, however often, also when the host destroys the plug-in with it open.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "effect/hollowtide.h"
#include "tests/clap/clap_host.h"
#include "tests/support/editor_beside.h"
#include "tests/support/parent_window.h"

namespace {

using namespace clap_testing;
using testing_support::EditorBeside;
using testing_support::ParentWindow;

// Plays the host's part for the editor: opens it inside a real X11 parent window, fires its timers
// and descriptor callbacks by hand, and checks the child window and the registrations it leaves
// with the host. Each test opens through the same create, set parent and show sequence. Closing,
// by the gui's destroy or by the end of the instance, must leave no child window, timer or
// descriptor behind. Parameter changes made in the window are collected from flush calls, as no
// audio processing runs in the drag test.
class ClapEditorWindow : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so without a display no test goes on
    // to use the parent window.
    void SetUp() override { ASSERT_NE(parent.display, nullptr); }

    static const clap::PluginGui& guiOf(const Instance& instance)
    {
        return *instance.extension<clap::PluginGui>(clap::kExtGui);
    }
    bool open(const Instance& instance) const
    {
        clap::Window window = {};
        window.api = clap::kWindowApiX11;
        window.x11 = parent.window;
        const clap::PluginGui& gui = guiOf(instance);
        // The order is the protocol's: the gui must exist before it gets a parent, and have the
        // parent before it is shown. The chain stops at the first step that refuses. The false
        // asks for an embedded window, not a floating one.
        return gui.create(instance.plugin, clap::kWindowApiX11, false) && gui.setParent(instance.plugin, &window) &&
               gui.show(instance.plugin);
    }
    // Takes the place of the host's run loop: a registered timer fires only when a test calls
    // this, once for each call.
    void fireTimers(const Instance& instance) const
    {
        const auto* timers = instance.extension<clap::PluginTimerSupport>(clap::kExtTimerSupport);
        for (const clap::Id timer : host.timers) timers->onTimer(instance.plugin, timer);
    }

    ParentWindow parent;
    // Has to precede library, which is loaded from the path it provides, and so also outlives it.
    EditorBeside files{HOLLOWTIDE_CLAP_LIBRARY, HOLLOWTIDE_EDITOR_LIBRARY};
    Library library{files.library()};
    HostRecord host;
};

TEST_F(ClapEditorWindow, OpensInTheHostsWindowFollowsItsSizesAndCloses)
{
    Instance instance(library, host);
    ASSERT_TRUE(open(instance));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(guiOf(instance).getSize(instance.plugin, &width, &height));
    parent.expectChildSize(static_cast<int>(width), static_cast<int>(height));
    ASSERT_EQ(host.timers.size(), 1u);
    ASSERT_EQ(host.descriptors.size(), 1u);
    fireTimers(instance);
    // The new size must be accepted as it stands, and the child window must take it, not just the
    // gui's own record.
    EXPECT_TRUE(guiOf(instance).setSize(instance.plugin, 392, 160));
    parent.expectChildSize(392, 160);
    guiOf(instance).destroy(instance.plugin);
    EXPECT_EQ(parent.child(), 0u);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.descriptors.empty());
}

TEST_F(ClapEditorWindow, APointerDragLeavesAsOneGestureInTheNextFlush)
{
    Instance instance(library, host);
    const auto point = static_cast<clap::Id>(hollowtide::kPoint1 + 3);
    EventList values;
    // The starting point of the drag: the point at 70 leaves room for the 20 that the drag takes
    // off.
    values.paramValue(0, hollowtide::kShape, 4.0);
    values.paramValue(0, point, 70.0);
    instance.params().flush(instance.plugin, values.list(), nullptr);
    ASSERT_TRUE(open(instance));
    uint32_t width = 0, height = 0;
    guiOf(instance).getSize(instance.plugin, &width, &height);
    fireTimers(instance);
    // A plug-in object in the test itself, set to the same shape and point value as the instance,
    // so that the drag can work out where the handle is drawn. If the two differed, the pointer
    // could miss it.
    std::unique_ptr<rad::Plugin> shown = rad::createPlugin();
    shown->setParameterPlain(hollowtide::kShape, 4.0f);
    shown->setParameterPlain(static_cast<int32_t>(point), 70.0f);
    parent.dragPoint(*shown, 3, static_cast<int32_t>(width), static_cast<int32_t>(height), 40);
    const auto* descriptors = instance.extension<clap::PluginPosixFdSupport>(clap::kExtPosixFdSupport);
    // Without a descriptor this is -1, so a missing registration doesn't become a read past the
    // end of an empty list.
    const int descriptor = host.descriptors.empty() ? -1 : host.descriptors[0];
    OutputList out;
    // The X events reach the editor through the descriptor, perhaps over several rounds, so each
    // round handles it and then flushes into the same list. The wait ends once the newest event
    // closes the gesture; the count is tested first because an empty list has no last event.
    testing_support::handleUntil(
        descriptor,
        [&] {
            descriptors->onFd(instance.plugin, descriptor, clap::kPosixFdRead);
            instance.params().flush(instance.plugin, nullptr, &out.record);
        },
        [&] { return out.typeCount > 0 && out.types[out.typeCount - 1] == clap::kEventParamGestureEnd; });

    EXPECT_GT(host.flushRequests, 0);
    // The least a drag can give is a begin, one value and an end.
    ASSERT_GE(out.typeCount, 3u);
    EXPECT_EQ(out.types[0], clap::kEventParamGestureBegin);
    EXPECT_EQ(out.types[out.typeCount - 1], clap::kEventParamGestureEnd);
    for (size_t e = 0; e < out.typeCount; ++e) EXPECT_EQ(out.typeParams[e], point);
    ASSERT_GE(out.valueCount, 1u);
    // 40 pixels of the 200 that sweep the point's 0 to 100: 20 less.
    EXPECT_NEAR(out.values[out.valueCount - 1].value, 50.0, 1e-3);
    EXPECT_NEAR(instance.value(point), 50.0, 1e-3);
    guiOf(instance).destroy(instance.plugin);
}

TEST_F(ClapEditorWindow, OpenedAndClosedAThousandTimes)
{
    Instance instance(library, host);
    // One instance and one host for all rounds, so that anything a close leaves behind adds up.
    for (int round = 0; round < 1000; ++round) {
        ASSERT_TRUE(open(instance)) << "opening " << round;
        fireTimers(instance);
        guiOf(instance).destroy(instance.plugin);
    }
    EXPECT_EQ(parent.child(), 0u);
}

TEST_F(ClapEditorWindow, DestroyedWithItsEditorOpen)
{
    {
        // The block ends the instance with its editor still open, before the checks; the host
        // record and the parent window outlive it.
        Instance instance(library, host);
        ASSERT_TRUE(instance.activate());
        ASSERT_TRUE(open(instance));
        fireTimers(instance);
    }
    EXPECT_EQ(parent.child(), 0u);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.descriptors.empty());
}

}  // namespace
