// SPDX-License-Identifier: MIT
// A host's window on the X server of DISPLAY, for the tests that open the real editor in
// it: the window, its one child (the editor's), and a pointer drag through XTest from the
// handle of one of the custom curve's points, found by the editor's own model at the
// editor's size and scale on an effect of the same values.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <cmath>
#include <functional>

#include "editor/editor_model.h"
#include "framework/plugin.h"

// Last: Xlib's macros (None, Bool) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testing_support {

class ParentWindow {
public:
    ParentWindow() : display(connection())
    {
        if (display == nullptr) {
            ADD_FAILURE() << "no X server on DISPLAY";
            return;
        }
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1800, 1200, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~ParentWindow() { destroy(); }
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    // As the host closes its window, which takes the editor's with it.
    void destroy()
    {
        if (display == nullptr || window == 0) return;
        XDestroyWindow(display, window);
        window = 0;
        XSync(display, False);
    }

    // The editor's window, or 0 while there is none.
    Window child() const
    {
        XSync(display, False);
        Window root;
        Window up;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, window, &root, &up, &children, &count);
        const Window found = count == 1 ? children[0] : 0;
        XFree(children);
        return found;
    }

    void expectChildSize(int width, int height) const
    {
        XWindowAttributes attributes = {};
        ASSERT_NE(XGetWindowAttributes(display, child(), &attributes), 0);
        EXPECT_EQ(attributes.width, width);
        EXPECT_EQ(attributes.height, height);
    }

    // Drags the handle of the custom point `point` of values (an effect with the editor's
    // values) down by `fall` device pixels in an editor of width by height at scale.
    void dragPoint(rad::Plugin& values, int32_t point, int32_t width, int32_t height, int32_t fall,
                   double scale = 1.0) const
    {
        struct NoEdits final : editor::ParameterEdits {
            void beginEdit(int32_t) override {}
            void performEdit(int32_t, float) override {}
            void endEdit(int32_t) override {}
        } noEdits;
        editor::EditorModel model(values, noEdits);
        model.setSize(width, height, scale);
        double x = 0.0;
        double y = 0.0;
        model.handleCentre(values.periodCurve()->curvePoints().points[point], x, y);
        int rootX = 0;
        int rootY = 0;
        Window ignored;
        XTranslateCoordinates(display, child(), DefaultRootWindow(display), static_cast<int>(std::lround(x)),
                              static_cast<int>(std::lround(y)), &rootX, &rootY, &ignored);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeMotionEvent(display, -1, rootX, rootY + fall / 2, CurrentTime);
        XTestFakeMotionEvent(display, -1, rootX, rootY + fall, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }

    Display* const display;
    Window window = 0;

private:
    // One connection for the test program's life: an X server resets when its last client
    // leaves, and refuses the clients that come meanwhile.
    static Display* connection()
    {
        static Display* const kept = XOpenDisplay(nullptr);
        return kept;
    }
};

// Hands the editor what its connection brings (through the host's callback for the
// descriptor) until done says so: waits for the events, for no time.
inline void handleUntil(int descriptor, const std::function<void()>& handle, const std::function<bool()>& done)
{
    ASSERT_GE(descriptor, 0);
    pollfd watched = {descriptor, POLLIN, 0};
    handle();
    while (!done()) {
        ASSERT_GE(poll(&watched, 1, -1), 0);
        handle();
    }
}

}  // namespace testing_support
