// SPDX-License-Identifier: MIT
// The editor's shared object in a real X server (the display of with_display.sh): opened
// through its table on a window of the test's own as a host's, it draws, follows the size
// the host gives its window, turns a pointer drag and a value typed in, made through XTest,
// into edits that reach the host's callbacks, and opens and closes many times over without a leak.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "editor/editor_model.h"
#include "editor/palette.h"
#include "effect/hollowtide.h"
#include "framework/editor_library.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/parent_window.h"

// Last: Xlib's macros (None, Bool) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace editor_tests;

namespace {

// What a host keeps of its editor: the edits it was sent.
struct HostRecord {
    static void begin(void* context, int32_t parameter)
    {
        static_cast<HostRecord*>(context)->edits.push_back({Edit::Kind::Begin, parameter});
    }
    static void perform(void* context, int32_t parameter, float normalized)
    {
        static_cast<HostRecord*>(context)->edits.push_back({Edit::Kind::Perform, parameter, normalized});
    }
    static void end(void* context, int32_t parameter)
    {
        static_cast<HostRecord*>(context)->edits.push_back({Edit::Kind::End, parameter});
    }

    std::vector<Edit> edits;
    HollowtideEditorHost callbacks = {this, begin, perform, end};
};

class EditorWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        library = dlopen(HOLLOWTIDE_EDITOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<HollowtideEditorEntry>(dlsym(library, HOLLOWTIDE_EDITOR_ENTRY));
        ASSERT_NE(entry, nullptr);
        table = entry();
    }
    static void TearDownTestSuite() { dlclose(library); }

    void SetUp() override { ASSERT_EQ(table->layout, rad::kEditorLibraryLayout); }
    void TearDown() override
    {
        if (editor != nullptr) table->close(editor);
    }

    void open(int32_t width, int32_t height, double scale)
    {
        editor = table->open(plugin.get(), &host.callbacks, hostWindow.window, width, height, scale);
        ASSERT_NE(editor, nullptr);
    }

    Window child() const { return hostWindow.child(); }

    // Lets the editor handle what its connection brings until done says so.
    void handleUntil(const std::function<bool()>& done)
    {
        testing_support::handleUntil(
            table->connectionDescriptor(editor), [this] { table->handleEvents(editor); }, done);
    }

    // The editor window's pixel as the server holds it, 0x00RRGGBB; its colour is drawn
    // once the editor has handled its Expose.
    uint32_t windowPixel(Window window, int32_t x, int32_t y) const
    {
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0x00FFFFFFu;
        XDestroyImage(image);
        return pixel;
    }

    // The editor has drawn its background at a point of its window once the server shows
    // it there: each round ticks the editor, which draws, and reads the pixel back.
    void waitForBackground(Window window, int32_t x, int32_t y)
    {
        uint32_t pixel = 0;
        for (int32_t round = 0; round < kRounds; ++round) {
            table->tick(editor);
            pixel = windowPixel(window, x, y);
            if (hasColour(pixel, editor::palette::kBackground, 2)) return;
        }
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixel << ", not the background";
    }

    // Far more rounds than any server needs to show what an editor drew: a bound against a
    // hang, not a wait.
    static constexpr int32_t kRounds = 10000;
    static inline void* library = nullptr;
    static inline const HollowtideEditorLibrary* table = nullptr;
    std::unique_ptr<rad::Plugin> plugin = rad::createPlugin();
    HostRecord host;
    testing_support::ParentWindow hostWindow;
    Display* const display = hostWindow.display;
    void* editor = nullptr;
};

TEST_F(EditorWindow, OpensAChildOfTheHostsWindowAtTheSizeGivenOrItsDefault)
{
    struct Case {
        int32_t width;
        int32_t height;
        double scale;
        unsigned expectedWidth;
        unsigned expectedHeight;
    };
    const Case cases[] = {
        {520, 300, 1.0, 520, 300},
        {0, 0, 1.0, editor::EditorModel::kDefaultWidth, editor::EditorModel::kDefaultHeight},
        {0, 0, 1.5, editor::EditorModel::kDefaultWidth * 3 / 2, editor::EditorModel::kDefaultHeight * 3 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.scale));
        open(c.width, c.height, c.scale);
        const Window window = child();
        ASSERT_NE(window, 0u);
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        EXPECT_EQ(static_cast<unsigned>(attributes.width), c.expectedWidth);
        EXPECT_EQ(static_cast<unsigned>(attributes.height), c.expectedHeight);
        EXPECT_EQ(attributes.map_state, IsViewable);
        waitForBackground(window, static_cast<int32_t>(c.expectedWidth) - 2, static_cast<int32_t>(c.expectedHeight) - 2);
        table->close(editor);
        editor = nullptr;
        XSync(display, False);
        EXPECT_EQ(child(), 0u) << "the editor's window outlived it";
    }
}

TEST_F(EditorWindow, FollowsTheSizeTheHostGivesItsWindowAndTheOneItAsksFor)
{
    open(520, 300, 1.0);
    const Window window = child();
    waitForBackground(window, 510, 290);
    // Widened unasked, as a host fits it to its toolbar: the new strip is drawn too.
    XResizeWindow(display, window, 700, 420);
    XSync(display, False);
    waitForBackground(window, 690, 410);
    // Asked by the host through the table.
    table->setSize(editor, 600, 360);
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    EXPECT_EQ(attributes.width, 600);
    EXPECT_EQ(attributes.height, 360);
    waitForBackground(window, 590, 350);
}

TEST_F(EditorWindow, APointerDragOfACustomPointReachesTheHostAsOneGesture)
{
    struct Case {
        double scale;
        int32_t fall;  // device pixels down
    };
    for (const Case c : {Case{1.0, 40}, Case{2.0, 80}}) {
        SCOPED_TRACE("at scale " + std::to_string(c.scale));
        plugin->setParameterPlain(hollowtide::kShape, 4.0f);
        plugin->setParameterPlain(hollowtide::kPoint1 + 3, 70.0f);
        const int32_t width = static_cast<int32_t>(640 * c.scale);
        const int32_t height = static_cast<int32_t>(380 * c.scale);
        open(width, height, c.scale);
        const Window window = child();
        waitForBackground(window, width - 2, height - 2);

        ASSERT_EQ(plugin->periodCurve()->curvePoints().points[3].parameter, hollowtide::kPoint1 + 3);
        host.edits.clear();
        hostWindow.dragPoint(*plugin, 3, width, height, c.fall, c.scale);
        handleUntil([&] { return !host.edits.empty() && host.edits.back().kind == Edit::Kind::End; });

        // 40 logical pixels of a 200-pixel range: a fifth of the point's 0 to 100 less.
        const int32_t parameter = hollowtide::kPoint1 + 3;
        EXPECT_NEAR(plugin->getParameterPlain(parameter), 50.0f, 1e-3f);
        ASSERT_GE(host.edits.size(), 3u);
        EXPECT_EQ(host.edits.front().kind, Edit::Kind::Begin);
        for (size_t e = 1; e + 1 < host.edits.size(); ++e) {
            EXPECT_EQ(host.edits[e].kind, Edit::Kind::Perform);
            EXPECT_EQ(host.edits[e].parameter, parameter);
        }
        for (const Edit& edit : host.edits) EXPECT_EQ(edit.parameter, parameter);
        EXPECT_FLOAT_EQ(host.edits[host.edits.size() - 2].normalized, plugin->getParameterNormalized(parameter));
        table->close(editor);
        editor = nullptr;
    }
}

TEST_F(EditorWindow, AValueTypedInReachesTheHostAsOneGesture)
{
    open(640, 380, 1.0);
    const Window window = child();
    waitForBackground(window, 630, 370);
    // The centre of Hold's control, by the same model at the same size.
    struct NoEdits final : editor::ParameterEdits {
        void beginEdit(int32_t) override {}
        void performEdit(int32_t, float) override {}
        void endEdit(int32_t) override {}
    } noEdits;
    editor::EditorModel model(*plugin, noEdits);
    model.setSize(640, 380, 1.0);
    const std::vector<int32_t>& controls = model.controls();
    const auto c = static_cast<size_t>(std::find(controls.begin(), controls.end(), hollowtide::kHold) - controls.begin());
    const editor::Rect& cell = model.layout().controls.at(c);
    int rootX;
    int rootY;
    Window ignored;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), cell.x + cell.width / 2, cell.y + cell.height / 2,
                          &rootX, &rootY, &ignored);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    XSync(display, False);
    // The editor takes the keys once it has handled the click, and not before.
    handleUntil([&] {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        return (attributes.all_event_masks & KeyPressMask) != 0;
    });
    const auto press = [&](KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    };
    // Hold's text, "8.0", erased, and 20 typed in.
    for (int32_t k = 0; k < 3; ++k) press(XK_BackSpace);
    press(XK_2);
    press(XK_0);
    press(XK_Return);
    XSync(display, False);
    handleUntil([&] { return !host.edits.empty() && host.edits.back().kind == Edit::Kind::End; });
    ASSERT_EQ(host.edits.size(), 3u);
    EXPECT_EQ(host.edits[0].kind, Edit::Kind::Begin);
    EXPECT_EQ(host.edits[1].kind, Edit::Kind::Perform);
    EXPECT_FLOAT_EQ(host.edits[1].normalized, 0.5f);
    EXPECT_EQ(host.edits[2].kind, Edit::Kind::End);
    for (const Edit& edit : host.edits) EXPECT_EQ(edit.parameter, hollowtide::kHold);
    EXPECT_FLOAT_EQ(plugin->getParameterPlain(hollowtide::kHold), 20.0f);
    // With the value set, the keys go on to the host's window again.
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    EXPECT_EQ(attributes.all_event_masks & KeyPressMask, 0);
}

TEST_F(EditorWindow, OpensAndClosesAThousandTimes)
{
    for (int32_t k = 0; k < 1000; ++k) {
        editor = table->open(plugin.get(), &host.callbacks, hostWindow.window, 320, 200, 1.0);
        ASSERT_NE(editor, nullptr) << "open number " << k;
        table->tick(editor);
        table->handleEvents(editor);
        table->close(editor);
        editor = nullptr;
    }
    XSync(display, False);
    EXPECT_EQ(child(), 0u);
    // While no editor is open the plug-in publishes nothing.
    EXPECT_EQ(plugin->playback.watchers.load(), 0);
}

TEST_F(EditorWindow, AParentThatIsNoWindowGivesNoEditor)
{
    // An id of the test's connection that names nothing.
    const Window noWindow = XAllocID(display);
    for (const uint64_t given : {uint64_t{0}, uint64_t{noWindow}}) {
        EXPECT_EQ(table->open(plugin.get(), &host.callbacks, given, 320, 200, 1.0), nullptr) << given;
    }
}

TEST_F(EditorWindow, OutlivesTheHostsWindow)
{
    open(520, 300, 1.0);
    waitForBackground(child(), 510, 290);
    // The host closes its window first, which takes the editor's with it; the editor goes
    // on until the host closes it, and the process with it.
    hostWindow.destroy();
    for (int32_t k = 0; k < 3; ++k) {
        table->tick(editor);
        table->handleEvents(editor);
    }
    table->setSize(editor, 600, 360);
    table->setScale(editor, 2.0);
    table->close(editor);
    editor = nullptr;
}

}  // namespace
