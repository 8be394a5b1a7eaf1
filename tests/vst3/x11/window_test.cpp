// SPDX-License-Identifier: MIT
// The bundle's library with the editor's own object beside it, on the X server of DISPLAY
// (tests/editor/x11/with_display.sh): the view opens the editor's window in the host's,
// follows the host's sizes, hands a pointer drag to the host as one edit, and closes,
// however often and whichever way the host lets it go.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "effect/hollowtide.h"
#include "tests/support/editor_beside.h"
#include "tests/support/parent_window.h"
#include "tests/vst3/editor_host.h"
#include "tests/vst3/vst3_host.h"

namespace {

using namespace vst3_testing;
using testing_support::EditorBeside;
using testing_support::ParentWindow;

// Plays the host's part around a real X window: the tests open the view in parent's window and
// fire the timer and descriptor of frame by hand, where a host's run loop would, while handler
// records the edits. The order of the members matters. The library comes from files, module loads
// it and plugin is made from module; destruction runs backwards, so plugin goes before module, but
// handler and frame go before plugin.
class Vst3EditorWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(parent.display, nullptr);
        ASSERT_TRUE(plugin.valid());
        plugin.start();
        plugin.controller->setComponentHandler(&handler);
    }
    // handler is destroyed before plugin, so the controller is told to let go of it first.
    void TearDown() override { plugin.controller->setComponentHandler(nullptr); }

    // The caller owns the view returned and must release it; one that refuses to attach is
    // released here. The frame is set first because the view finds the host's run loop through it.
    IPlugView* attachedView()
    {
        IPlugView* view = plugin.controller->createView(kEditorViewType);
        if (view == nullptr) return nullptr;
        view->setFrame(&frame);
        // The pointer carries the X window's number itself, not the address of one.
        if (view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent.window)),
                           kPlatformTypeX11EmbedWindowID) != kResultOk) {
            view->release();
            return nullptr;
        }
        return view;
    }

    ParentWindow parent;
    EditorBeside files{HOLLOWTIDE_VST3_LIBRARY, HOLLOWTIDE_EDITOR_LIBRARY};
    Module module{files.library()};
    Plugin plugin{module};
    RecordingHandler handler;
    HostFrame frame;
};

TEST_F(Vst3EditorWindow, OpensInTheHostsWindowFollowsItsSizesAndCloses)
{
    IPlugView* view = attachedView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(parent.child(), 0u);
    ViewRect rect = {};
    view->getSize(&rect);
    parent.expectChildSize(rect.width(), rect.height());
    EXPECT_GE(frame.descriptor, 0);
    EXPECT_NE(frame.timer, nullptr);
    frame.fireTimer();
    ViewRect wider{0, 0, 392, 120};
    EXPECT_EQ(view->onSize(&wider), kResultOk);
    parent.expectChildSize(392, 120);
    EXPECT_EQ(view->removed(), kResultOk);
    // removed() alone must take the window away, before the frame is cleared and the view
    // released.
    EXPECT_EQ(parent.child(), 0u);
    view->setFrame(nullptr);
    view->release();
}

TEST_F(Vst3EditorWindow, APointerDragReachesTheHostAsOneEdit)
{
    const auto point = static_cast<ParamID>(hollowtide::kPoint1 + 3);
    // A second plug-in object that does the arithmetic: it turns plain values into normalized ones
    // and tells dragPoint where the points lie.
    std::unique_ptr<rad::Plugin> values = rad::createPlugin();
    values->setParameterPlain(hollowtide::kShape, 4.0f);
    values->setParameterPlain(static_cast<int32_t>(point), 70.0f);
    for (const ParamID id : {static_cast<ParamID>(hollowtide::kShape), point}) {
        plugin.controller->setParamNormalized(id, static_cast<double>(values->getParameterNormalized(static_cast<int32_t>(id))));
    }
    IPlugView* view = attachedView();
    ASSERT_NE(view, nullptr);
    ViewRect rect = {};
    view->getSize(&rect);
    frame.fireTimer();
    parent.dragPoint(*values, 3, rect.width(), rect.height(), 40);
    // X events arrive in their own time, so the descriptor is served until the closing 'e' is
    // recorded.
    testing_support::handleUntil(frame.descriptor, [&] { frame.fireDescriptor(); },
                                 [&] { return !handler.edits.empty() && handler.edits.back().kind == 'e'; });

    // 40 pixels of the 200 that sweep the point's 0 to 100: 20 less.
    values->setParameterPlain(static_cast<int32_t>(point), 50.0f);
    const double expected = static_cast<double>(values->getParameterNormalized(static_cast<int32_t>(point)));
    // A begin, at least one value and an end; the last value therefore sits at size() - 2.
    ASSERT_GE(handler.edits.size(), 3u);
    EXPECT_EQ(handler.edits.front().kind, 'b');
    for (const Edit& edit : handler.edits) EXPECT_EQ(edit.id, point);
    EXPECT_NEAR(handler.edits[handler.edits.size() - 2].value, expected, 1e-6);
    EXPECT_EQ(plugin.controller->getParamNormalized(point), handler.edits[handler.edits.size() - 2].value);
    view->removed();
    view->release();
}

TEST_F(Vst3EditorWindow, OpenedAndClosedAThousandTimes)
{
    for (int round = 0; round < 1000; ++round) {
        IPlugView* view = attachedView();
        ASSERT_NE(view, nullptr) << "opening " << round;
        frame.fireTimer();
        view->removed();
        view->setFrame(nullptr);
        view->release();
    }
    EXPECT_EQ(parent.child(), 0u);
}

// Let go while attached (Ardour closes its window so), and the plug-in after it.
TEST_F(Vst3EditorWindow, ReleasedWhileAttached)
{
    IPlugView* view = attachedView();
    ASSERT_NE(view, nullptr);
    frame.fireTimer();
    // Neither removed() nor setFrame(nullptr) comes before this, so the release itself must undo
    // the window, the timer and the event handler.
    view->release();
    EXPECT_EQ(parent.child(), 0u);
    EXPECT_EQ(frame.timer, nullptr);
    EXPECT_EQ(frame.eventHandler, nullptr);
}

}  // namespace
