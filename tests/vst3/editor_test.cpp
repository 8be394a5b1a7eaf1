// SPDX-License-Identifier: MIT
// The editor's view through the bundle's library, with the tests' stand-in for the
// editor's object beside it (no window, no display): what a host that probes, opens,
// resizes, edits and closes sees, and what reaches the editor. The frame and its run loop
// are the host's, called back on this thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/plugin.h"
#include "tests/support/editor_beside.h"
#include "tests/support/same_bits.h"
#include "tests/vst3/editor_host.h"
#include "tests/vst3/vst3_host.h"

namespace {

using namespace vst3_testing;
using testing_support::EditorBeside;
using vst3_testing::Edit;
using vst3_testing::HostFrame;
using vst3_testing::RecordingHandler;

// Drives editor views through the calls a host makes, then compares what HostFrame and
// RecordingHandler kept with what the fixture's record says reached the editor. Each test places
// files with EditorBeside, loads a Module from there and makes a Plugin in it, in that order, so
// that each outlives what depends on it. loadedRecord() stays null until an attach has loaded the
// editor's object, and the counts in the record then add up over later opens and closes. The
// parent is a bare number handed through as a window id and compared with record->parent, so it is
// not to be dereferenced.
void* const kParent = reinterpret_cast<void*>(uintptr_t{0x2a00003});

// The caller owns the view and gives it back with release(). Null means that the controller offers
// no editor, so each test checks for it before use.
IPlugView* createEditor(const Plugin& plugin) { return plugin.controller->createView(kEditorViewType); }

ViewRect sizeOf(IPlugView* view)
{
    // Zeroed first, so a getSize that fails without writing yields an empty rect. EXPECT is used
    // because ASSERT returns without a value, which a function returning a ViewRect does not
    // allow.
    ViewRect rect = {};
    EXPECT_EQ(view->getSize(&rect), kResultOk);
    return rect;
}

// The first continuous parameter: its normalized values are its own.
ParamID continuousParameter(Plugin& plugin)
{
    // Stepped parameters are passed over because a value such as 0.25 may be rounded to a step,
    // and read-only ones because the host cannot set them.
    for (int32_t i = 0; i < plugin.controller->getParameterCount(); ++i) {
        const ParameterInfo info = plugin.info(i);
        if (info.stepCount == 0 && (info.flags & ParameterInfo::kIsReadOnly) == 0) return info.id;
    }
    ADD_FAILURE() << "no continuous parameter";
    return 0;
}

TEST(Vst3Editor, ViewsMadeToAskLoadNothing)
{
    EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE);
    Module module(files.library());
    Plugin plugin(module);
    ASSERT_TRUE(plugin.valid());
    // An unknown view name and a null one both give no view.
    EXPECT_EQ(plugin.controller->createView("other"), nullptr);
    EXPECT_EQ(plugin.controller->createView(nullptr), nullptr);
    // Ardour makes a view twice at load, asks for the platform and lets it go.
    for (int probe = 0; probe < 2; ++probe) {
        IPlugView* view = createEditor(plugin);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
        EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
        // The size has to be known before the editor's object is loaded, as the null record at the
        // end requires.
        const ViewRect rect = sizeOf(view);
        EXPECT_GT(rect.width(), 0);
        EXPECT_GT(rect.height(), 0);
        EXPECT_EQ(view->canResize(), kResultTrue);
        view->release();
    }
    EXPECT_EQ(files.loadedRecord(), nullptr) << "the editor's object was loaded before a view was attached";
}

TEST(Vst3Editor, NoEditorWithoutAFitObject)
{
    {
        // The inner block ends this plug-in, module and set of files before the second set is
        // made.
        EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, nullptr);
        Module module(files.library());
        Plugin plugin(module);
        EXPECT_EQ(createEditor(plugin), nullptr) << "no object beside the library";
    }
    EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE_OTHER_LAYOUT);
    Module module(files.library());
    Plugin plugin(module);
    IPlugView* view = createEditor(plugin);
    ASSERT_NE(view, nullptr) << "the file alone is looked at before a view is attached";
    // The layout shows only once the object is loaded, so the refusal comes here and not at
    // createView. A view that failed to attach still has to be released.
    EXPECT_NE(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    view->release();
    EXPECT_EQ(files.loadedRecord(), nullptr) << "an object of another layout stays loaded";
    // The same controller gave a view before the failed attach, so the refusal has to be
    // remembered beyond the life of that view.
    EXPECT_EQ(createEditor(plugin), nullptr) << "an object found unfit is offered again";
}

TEST(Vst3Editor, OpensOnTheParentFollowsTheHostsSizesAndCloses)
{
    EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE);
    Module module(files.library());
    Plugin plugin(module);
    HostFrame frame;
    IPlugView* view = createEditor(plugin);
    ASSERT_NE(view, nullptr);
    const ViewRect initial = sizeOf(view);
    EXPECT_EQ(view->setFrame(&frame), kResultOk);
    // A refused platform must leave the view attachable: the next attach succeeds, and opens is 1
    // after it.
    EXPECT_NE(view->attached(kParent, "HWND"), kResultOk);
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    // The pointer is read again after removed() and after the second attach, which relies on the
    // object staying loaded in between.
    const EditorFixtureRecord* record = files.loadedRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->opens, 1);
    EXPECT_EQ(record->parent, 0x2a00003u);
    EXPECT_EQ(record->width, initial.width());
    EXPECT_EQ(record->height, initial.height());
    EXPECT_NE(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk) << "attached twice";

    // The run loop drives the editor: the descriptor hands it its events, the timer them
    // too and a redraw.
    EXPECT_EQ(frame.descriptor, record->descriptor);
    // The interval is in milliseconds: above 0, and at most 50 so that the editor is redrawn at
    // least 20 times a second.
    EXPECT_GT(frame.interval, 0u);
    EXPECT_LE(frame.interval, 50u);
    // The descriptor handles events without a tick; the timer then does both, which gives 2 events
    // and 1 tick.
    frame.fireDescriptor();
    EXPECT_EQ(record->eventsHandled, 1);
    frame.fireTimer();
    EXPECT_EQ(record->eventsHandled, 2);
    EXPECT_EQ(record->ticks, 1);

    // The host's own size (Ardour widens the view to its toolbar), then a scale factor,
    // which the view asks the frame to make room for.
    ViewRect wider{0, 0, 392, 120};
    // Called on the view directly, not through the frame, so frame.resizes stays 0 and the single
    // resize counted below comes from the scale factor.
    EXPECT_EQ(view->onSize(&wider), kResultOk);
    EXPECT_EQ(record->width, 392);
    EXPECT_EQ(record->height, 120);
    IPlugViewContentScaleSupport* scaling = nullptr;
    // A successful query hands out a reference of its own, which the release() below gives back
    // without ending the view.
    ASSERT_EQ(view->queryInterface(kIPlugViewContentScaleSupportIid.data(), reinterpret_cast<void**>(&scaling)),
              kResultOk);
    // The view calls resizeView on the frame, which calls onSize before it returns, so the new
    // size is in place by the checks below: 392 x 120 at scale 2 is 784 x 240.
    EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
    // A factor of zero is refused and must neither change the scale nor ask for another resize.
    EXPECT_NE(scaling->setContentScaleFactor(0.0f), kResultOk);
    scaling->release();
    EXPECT_EQ(frame.resizes, 1);
    EXPECT_EQ(record->scale, 2.0);
    EXPECT_EQ(record->width, 784);
    EXPECT_EQ(record->height, 240);
    EXPECT_EQ(sizeOf(view).width(), 784);

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(record->closes, 1);
    // The frame clears its pointer only when given the handler it holds, so null shows that the
    // view unregistered the same handler it had registered.
    EXPECT_EQ(frame.timer, nullptr);
    EXPECT_EQ(frame.eventHandler, nullptr);
    // Ardour reattaches a view it has kept.
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    // setFrame is not called again: the view keeps its frame over removed(), joins the run loop
    // anew and opens at the scaled width.
    EXPECT_EQ(record->opens, 2);
    EXPECT_EQ(record->width, 784);
    EXPECT_NE(frame.timer, nullptr);
    view->removed();
    view->setFrame(nullptr);
    // The 1 left is the host's own reference; the view's references to the frame and its run loop
    // must be gone, as the frame lives on the stack.
    EXPECT_EQ(frame.references, 1u) << "the run loop is not given back";
    view->release();
}

// Hosts that give the frame after attaching the view, or take it away while attached.
TEST(Vst3Editor, JoinsTheRunLoopOfAFrameGivenLater)
{
    EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE);
    Module module(files.library());
    Plugin plugin(module);
    HostFrame first, second;
    IPlugView* view = createEditor(plugin);
    ASSERT_NE(view, nullptr);
    // Attaching succeeds with no frame set; the run loop is joined once setFrame supplies one.
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    view->setFrame(&first);
    EXPECT_NE(first.timer, nullptr);
    // The descriptor starts at -1, so a value from 0 up shows that one was registered.
    // Unregistering does not reset it, which is why leaving is checked through the handler
    // pointers.
    EXPECT_GE(first.descriptor, 0);
    view->setFrame(&second);
    EXPECT_EQ(first.timer, nullptr);
    EXPECT_EQ(first.eventHandler, nullptr);
    EXPECT_EQ(first.references, 1u);
    EXPECT_NE(second.timer, nullptr);
    view->setFrame(nullptr);
    EXPECT_EQ(second.timer, nullptr);
    EXPECT_EQ(second.references, 1u);
    // The frame is already gone here, so closing has to work with no run loop to leave.
    view->removed();
    view->release();
}

TEST(Vst3Editor, EditsReachTheHostAndTheHostsValuesTheEditor)
{
    EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE);
    Module module(files.library());
    Plugin plugin(module);
    plugin.start();
    RecordingHandler handler;
    plugin.controller->setComponentHandler(&handler);
    HostFrame frame;
    IPlugView* view = createEditor(plugin);
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    const ParamID id = continuousParameter(plugin);

    files.edit(static_cast<int>(id), 0.25f);
    // The handler stores 0.0 for begin and end, which carry no value. 0.25 is exact in binary, so
    // the editor's float equals the host's double without a tolerance.
    const std::vector<Edit> expected = {{'b', id, 0.0}, {'p', id, 0.25}, {'e', id, 0.0}};
    EXPECT_EQ(handler.edits, expected);
    EXPECT_EQ(plugin.controller->getParamNormalized(id), 0.25) << "the host reads back another value";

    // The host's change (automation, a preset, an echo) is in the cells the editor reads.
    EXPECT_EQ(plugin.controller->setParamNormalized(id, 0.75), kResultOk);
    // The id serves as the parameter index here, since the table's parameters have their index as
    // id.
    EXPECT_EQ(files.loadedRecord()->plugin->getParameterNormalized(static_cast<int32_t>(id)), 0.75f);

    view->removed();
    view->release();
    // The handler is declared after the plug-in and destroyed before it, so the controller must
    // let go of it first.
    plugin.controller->setComponentHandler(nullptr);
}

// The editor's timer shows where the processor's clock stands after the blocks rendered,
// which it publishes only while an editor watches.
TEST(Vst3Editor, TimerShowsThePositionRendered)
{
    EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE);
    Module module(files.library());
    Plugin plugin(module);
    plugin.start();
    HostFrame frame;
    IPlugView* view = createEditor(plugin);
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
    const EditorFixtureRecord* record = files.loadedRecord();
    ASSERT_NE(record, nullptr);

    std::vector<float> in(512, 0.25f), outLeft(512), outRight(512);
    ProcessContext context = {};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = 48000.0;
    context.tempo = 120.0;
    context.projectTimeMusic = 8.0;
    ASSERT_EQ(plugin.process(in.data(), in.data(), outLeft.data(), outRight.data(), 512, nullptr, &context), kResultOk);
    frame.fireTimer();
    const double first = record->tickedPosition;
    EXPECT_NE(first, 0.0);
    // At 120 beats a minute two quarter notes pass each second, so 512 frames at 48 kHz move the
    // position by about 0.0213, from 8.0 to 8.0213.
    context.projectTimeMusic += 512.0 / 48000.0 * 2.0;
    ASSERT_EQ(plugin.process(in.data(), in.data(), outLeft.data(), outRight.data(), 512, nullptr, &context), kResultOk);
    frame.fireTimer();
    // The second block starts later in the song, so an unchanged position would mean that the
    // timer showed a stale one.
    EXPECT_NE(record->tickedPosition, first);

    view->removed();
    view->release();
}

TEST(Vst3Editor, OpenedAndClosedAThousandTimes)
{
    EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE);
    Module module(files.library());
    Plugin plugin(module);
    plugin.start();
    HostFrame frame;
    // Plug-in and frame stay the same over all rounds, so anything left behind adds up: one frame
    // reference kept in each round would end at 1001 instead of 1.
    for (int round = 0; round < 1000; ++round) {
        IPlugView* view = createEditor(plugin);
        ASSERT_NE(view, nullptr);
        view->setFrame(&frame);
        ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
        frame.fireTimer();
        view->removed();
        view->setFrame(nullptr);
        view->release();
    }
    const EditorFixtureRecord* record = files.loadedRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->opens, 1000);
    EXPECT_EQ(record->closes, 1000);
    EXPECT_EQ(frame.references, 1u);
}

// Hosts that let the view go without removing it (Ardour closes its window so), before
// the plug-in or after it: the editor closes and leaves the run loop.
TEST(Vst3Editor, ReleasedWhileAttached)
{
    for (const bool viewFirst : {true, false}) {
        EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE);
        Module module(files.library());
        HostFrame frame;
        IPlugView* view = nullptr;
        {
            // The block ends the plug-in while the frame, module and files live on, so the view
            // can be tried after it.
            Plugin plugin(module);
            plugin.start();
            view = createEditor(plugin);
            ASSERT_NE(view, nullptr);
            view->setFrame(&frame);
            ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
            // Released without removed(), so the view has to close the editor and leave the run
            // loop by itself.
            if (viewFirst) view->release();
            plugin.processor->setProcessing(0);
            plugin.component->setActive(0);
            plugin.controller->terminate();
            plugin.component->terminate();
        }
        const EditorFixtureRecord* record = files.loadedRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->closes, viewFirst ? 1 : 0);
        if (!viewFirst) {
            // The host's side of the plug-in has ended, yet the timer still calls into the view,
            // which therefore has to keep alive what it reads.
            frame.fireTimer();
            EXPECT_EQ(record->ticks, 1) << "the view outlives the host's references to the plug-in";
            view->release();
        }
        EXPECT_EQ(record->closes, 1) << (viewFirst ? "view first" : "plug-in first");
        EXPECT_EQ(frame.timer, nullptr);
        EXPECT_EQ(frame.eventHandler, nullptr);
    }
}

// The same blocks through two instances, one with its editor open and drawing between
// blocks: the same output bits.
TEST(Vst3Editor, OutputTheSameWithTheEditorOpen)
{
    EditorBeside files(HOLLOWTIDE_VST3_LIBRARY, EDITOR_FIXTURE);
    Module module(files.library());
    std::vector<std::vector<float>> outputs;
    // The run without an editor comes first, so outputs[0] is the reference for outputs[1].
    for (const bool open : {false, true}) {
        Plugin plugin(module);
        plugin.start();
        HostFrame frame;
        IPlugView* view = open ? createEditor(plugin) : nullptr;
        if (open) {
            ASSERT_NE(view, nullptr);
            view->setFrame(&frame);
            ASSERT_EQ(view->attached(kParent, kPlatformTypeX11EmbedWindowID), kResultOk);
        }
        ProcessContext context = {};
        context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
        context.sampleRate = 48000.0;
        context.tempo = 123.0;
        std::vector<float> rendered;
        std::vector<float> inLeft(256), inRight(256), outLeft(256), outRight(256);
        for (int block = 0; block < 64; ++block) {
            for (int i = 0; i < 256; ++i) {
                // A ramp from -0.96 to 0.96 that repeats every 97 samples. As 97 does not divide
                // 256, blocks start at different points: block 0 at -0.96, block 1 at (62 - 48) /
                // 50 = 0.28.
                inLeft[static_cast<size_t>(i)] = static_cast<float>(((block * 256 + i) % 97) - 48) / 50.0f;
                inRight[static_cast<size_t>(i)] = -inLeft[static_cast<size_t>(i)] * 0.5f;
            }
            ASSERT_EQ(plugin.process(inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), 256, nullptr, &context),
                      kResultOk);
            // Advances by the quarter notes in one block: 256 / 48000 * 123 / 60, about 0.0109.
            context.projectTimeMusic += 256.0 / 48000.0 * context.tempo / 60.0;
            // Does nothing in the run without an editor, where no timer is registered.
            frame.fireTimer();
            rendered.insert(rendered.end(), outLeft.begin(), outLeft.end());
            rendered.insert(rendered.end(), outRight.begin(), outRight.end());
        }
        if (view != nullptr) {
            // Without ticks the comparison would prove nothing, as the editor would not have
            // drawn.
            EXPECT_GT(files.loadedRecord()->ticks, 0);
            view->removed();
            view->release();
        }
        outputs.push_back(std::move(rendered));
    }
    testing_support::expectSameBits(outputs[1], outputs[0], "left and right, block by block");
}

}  // namespace
