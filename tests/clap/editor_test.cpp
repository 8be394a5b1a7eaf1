// SPDX-License-Identifier: MIT
// The gui extension through the built library, with the tests' stand-in for the editor's
// object beside it (no window, no display): what scanners and hosts that open, resize,
// edit and destroy see, and the editor's edits as gesture events in the next process or
// flush. The host's timers and descriptors are fired by the test on this thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/plugin.h"
#include "tests/clap/clap_host.h"
#include "tests/support/editor_beside.h"
#include "tests/support/same_bits.h"

namespace {

using namespace clap_testing;
using testing_support::EditorBeside;

// No display server is asked about this number. It goes in through setParent and is compared with
// the parent that the fixture records.
constexpr unsigned long kParent = 0x2a00003;

// Null when the plug-in offers no gui, as when no editor object lies beside the library. The
// helpers below dereference the result at once, so they need an EditorBeside that has put an
// object there.
const clap::PluginGui* guiOf(const Instance& instance) { return instance.extension<clap::PluginGui>(clap::kExtGui); }

bool setParent(const Instance& instance, const char* api = clap::kWindowApiX11)
{
    // The window record is a local that ends with this call, so the plug-in has to take the number
    // out of it before returning. The api argument lets a test name a wrong window system with an
    // otherwise valid parent.
    clap::Window window = {};
    window.api = api;
    window.x11 = kParent;
    return guiOf(instance)->setParent(instance.plugin, &window);
}

// Qtractor's order: create, set_parent, then the size.
bool open(const Instance& instance)
{
    const clap::PluginGui* gui = guiOf(instance);
    // A refused create stops the chain before setParent. A refused parent leaves the gui created,
    // so a caller that goes on from there still has to destroy it.
    return gui->create(instance.plugin, clap::kWindowApiX11, false) && setParent(instance);
}

// Gives one tick to each timer now registered with the host, and does nothing when there is none.
// The loop walks the host's own list, so a tick must not register or unregister timers.
void fireTimers(const Instance& instance, const HostRecord& host)
{
    const auto* timers = instance.extension<clap::PluginTimerSupport>(clap::kExtTimerSupport);
    for (const clap::Id timer : host.timers) timers->onTimer(instance.plugin, timer);
}

// The first continuous parameter, and its plain value at a normalized one.
clap::Id continuousParameter(const Instance& instance)
{
    const clap::PluginParams& params = instance.params();
    for (uint32_t i = 0; i < params.count(instance.plugin); ++i) {
        clap::ParamInfo info = {};
        params.getInfo(instance.plugin, i, &info);
        // A stepped parameter could round a value such as 0.25 to a step, and a read-only one
        // takes no edits; neither would end at the plain value a test computes from the range.
        if ((info.flags & (clap::kParamIsStepped | clap::kParamIsReadonly)) == 0) return info.id;
    }
    // ASSERT macros need a function that returns void, so the failure is recorded here and the
    // test goes on with id 0.
    ADD_FAILURE() << "no continuous parameter";
    return 0;
}

TEST(ClapEditor, ScannersAskAndLoadNothing)
{
    // The order of these locals is their order of life: the instance is destroyed first, then the
    // host record, the library and last the files the library was loaded from.
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE);
    Library library(files.library());
    // Qtractor's scanner: an instance whose host offers no extension at all.
    HostRecord bare(false);
    Instance instance(library, bare);
    const clap::PluginGui* gui = guiOf(instance);
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->isApiSupported(instance.plugin, clap::kWindowApiX11, false));
    EXPECT_FALSE(gui->isApiSupported(instance.plugin, clap::kWindowApiX11, true)) << "floating";
    EXPECT_FALSE(gui->isApiSupported(instance.plugin, "win32", false));
    EXPECT_FALSE(gui->isApiSupported(instance.plugin, nullptr, false));
    const char* api = nullptr;
    // Both results start as the opposite of what is expected, a null api and a floating window, so
    // a call that returns true without writing them fails below.
    bool floating = true;
    ASSERT_TRUE(gui->getPreferredApi(instance.plugin, &api, &floating));
    EXPECT_STREQ(api, clap::kWindowApiX11);
    EXPECT_FALSE(floating);
    // The refused floating create must leave the gui uncreated, or the embedded create that
    // follows would be refused as a second one.
    EXPECT_FALSE(gui->create(instance.plugin, clap::kWindowApiX11, true));
    ASSERT_TRUE(gui->create(instance.plugin, clap::kWindowApiX11, false));
    EXPECT_FALSE(gui->create(instance.plugin, clap::kWindowApiX11, false)) << "created twice";
    // A size before any parent: Qtractor asks after set_parent, others before.
    uint32_t width = 0, height = 0;
    // The size has to be known without the editor's object, since the last check of this test
    // demands that nothing was loaded by then.
    ASSERT_TRUE(gui->getSize(instance.plugin, &width, &height));
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
    clap::GuiResizeHints hints = {};
    EXPECT_TRUE(gui->getResizeHints(instance.plugin, &hints));
    EXPECT_TRUE(hints.canResizeHorizontally && hints.canResizeVertically);
    gui->destroy(instance.plugin);
    // A fit object stays loaded after its editor is destroyed, as the later tests read its record
    // then. Asking once at the end therefore still shows a load made by one of the calls above.
    EXPECT_EQ(files.loadedRecord(), nullptr) << "the editor's object was loaded before a parent was given";
}

TEST(ClapEditor, NoWindowWithoutAFitObject)
{
    {
        // The inner scope takes down this instance, library and set of files before the second
        // setup begins with its own.
        EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, nullptr);
        Library library(files.library());
        HostRecord host;
        Instance instance(library, host);
        EXPECT_EQ(guiOf(instance), nullptr) << "no object beside the library";
    }
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE_OTHER_LAYOUT);
    Library library(files.library());
    HostRecord host;
    Instance instance(library, host);
    const clap::PluginGui* gui = guiOf(instance);
    EXPECT_TRUE(gui->isApiSupported(instance.plugin, clap::kWindowApiX11, false)) << "the file alone is looked at";
    ASSERT_TRUE(gui->create(instance.plugin, clap::kWindowApiX11, false));
    // This is the first call that has to load the object, so the other layout is noticed here and
    // not in create, which succeeded just before.
    EXPECT_FALSE(setParent(instance));
    gui->destroy(instance.plugin);
    EXPECT_EQ(files.loadedRecord(), nullptr) << "an object of another layout stays loaded";
    // The refusal is remembered: the same question to the same instance was answered with true
    // before the load was tried.
    EXPECT_FALSE(gui->isApiSupported(instance.plugin, clap::kWindowApiX11, false)) << "an unfit object offered again";
    EXPECT_FALSE(gui->create(instance.plugin, clap::kWindowApiX11, false));
    // The failed open must also leave no timer behind, since there is no editor to tick.
    EXPECT_TRUE(host.timers.empty());
}

TEST(ClapEditor, OpensOnTheParentFollowsTheHostsSizesAndCloses)
{
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE);
    Library library(files.library());
    HostRecord host;
    Instance instance(library, host);
    const clap::PluginGui* gui = guiOf(instance);
    ASSERT_TRUE(gui->create(instance.plugin, clap::kWindowApiX11, false));
    uint32_t width = 0, height = 0;
    // Read before there is a parent, so the record's width and height below show that the window
    // opens at the size the host was already told.
    gui->getSize(instance.plugin, &width, &height);
    // A parent of the wrong window system is refused without using up the gui's one parent: the
    // right one is accepted directly afterwards.
    EXPECT_FALSE(setParent(instance, "win32"));
    ASSERT_TRUE(setParent(instance));
    const EditorFixtureRecord* record = files.loadedRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->opens, 1);
    EXPECT_EQ(record->parent, kParent);
    EXPECT_EQ(record->width, static_cast<int32_t>(width));
    EXPECT_EQ(record->height, static_cast<int32_t>(height));
    EXPECT_FALSE(setParent(instance)) << "a second parent";
    EXPECT_TRUE(gui->show(instance.plugin));

    // The host's timer and descriptor drive the editor.
    ASSERT_EQ(host.timers.size(), 1u);
    // The period is in milliseconds, so at most 50 means at least 20 ticks a second.
    EXPECT_LE(host.timerPeriods[0], 50u);
    ASSERT_EQ(host.descriptors.size(), 1u);
    // The host must be given the descriptor that the fixture itself reports, or events on the
    // editor's connection would not wake it.
    EXPECT_EQ(host.descriptors[0], record->descriptor);
    instance.extension<clap::PluginPosixFdSupport>(clap::kExtPosixFdSupport)
        ->onFd(instance.plugin, host.descriptors[0], clap::kPosixFdRead);
    EXPECT_EQ(record->eventsHandled, 1);
    fireTimers(instance, host);
    EXPECT_EQ(record->ticks, 1);
    // An id other than the registered timer's must be ignored, so the count stays at the 1 reached
    // above.
    instance.extension<clap::PluginTimerSupport>(clap::kExtTimerSupport)->onTimer(instance.plugin, 77);
    EXPECT_EQ(record->ticks, 1) << "another timer's tick";

    uint32_t adjustedWidth = 0, adjustedHeight = 0;
    // The sizes are read and written in place. Going in as 0 by 0, they must come back as a size a
    // window can have.
    EXPECT_TRUE(gui->adjustSize(instance.plugin, &adjustedWidth, &adjustedHeight));
    EXPECT_GT(adjustedWidth, 0u);
    EXPECT_GT(adjustedHeight, 0u);
    EXPECT_TRUE(gui->setSize(instance.plugin, 392, 160));
    EXPECT_EQ(record->width, 392);
    EXPECT_EQ(record->height, 160);
    // The scale multiplies the size already set: 392 by 160 at 2.0 becomes 784 by 320, for the
    // host and for the open window. The record's scale is read after both calls to show that the
    // refused -1.0 left 2.0 in place.
    EXPECT_TRUE(gui->setScale(instance.plugin, 2.0));
    EXPECT_FALSE(gui->setScale(instance.plugin, -1.0));
    EXPECT_EQ(record->scale, 2.0);
    gui->getSize(instance.plugin, &width, &height);
    EXPECT_EQ(width, 784u);
    EXPECT_EQ(height, 320u);
    EXPECT_EQ(record->width, 784);

    EXPECT_TRUE(gui->hide(instance.plugin));
    gui->destroy(instance.plugin);
    // Read after hide and destroy, so the two together must close the window once and not twice.
    EXPECT_EQ(record->closes, 1);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.descriptors.empty());
    EXPECT_FALSE(gui->getSize(instance.plugin, &width, &height)) << "a size after destroy";
}

// A host without timers or descriptors (trap of the first instance): the window opens and
// closes, with nothing registered.
TEST(ClapEditor, OpensWhereTheHostHasNoTimers)
{
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE);
    Library library(files.library());
    for (const bool anyExtension : {false, true}) {
        HostRecord host(anyExtension);
        // Cleared before the instance is made, because the plug-in asks for the host's extensions
        // in its init. In the first round nothing is offered at all; in the second the params
        // extension is there and timers and descriptors are not.
        host.offersTimersAndDescriptors = false;
        Instance instance(library, host);
        ASSERT_TRUE(open(instance));
        files.edit(static_cast<int>(continuousParameter(instance)), 0.5f);
        guiOf(instance)->destroy(instance.plugin);
        // Both directions count: without the params extension the edit must request nothing, and
        // with it the edit must request a flush.
        EXPECT_EQ(host.flushRequests > 0, anyExtension) << "a flush asked of a host without the params extension";
    }
    // The library stays loaded across both rounds, so the fixture's count adds up to one close for
    // each instance.
    EXPECT_EQ(files.loadedRecord()->closes, 2);
}

// The gesture arrives in the next process, or the next flush while the plug-in does not
// process, as begin, value, end; the value is the plain one, already the plug-in's.
TEST(ClapEditor, EditsLeaveAsGesturesInTheNextProcessOrFlush)
{
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE);
    Library library(files.library());
    HostRecord host;
    Instance instance(library, host);
    ASSERT_TRUE(open(instance));
    const clap::Id id = continuousParameter(instance);
    clap::ParamInfo info = {};
    instance.params().getInfo(instance.plugin, id, &info);
    // The edit below is given as a normalized 0.25, and this is its plain value on a linear range:
    // from -60 to 0 it would be -60 + 60 * 0.25 = -45.
    const double quarter = info.minValue + (info.maxValue - info.minValue) * 0.25;

    // The flush round has to come first: the process round activates the instance, and after that
    // the flush would no longer be the one of an inactive plug-in.
    for (const bool processing : {false, true}) {
        SCOPED_TRACE(processing ? "process" : "flush");
        files.edit(static_cast<int>(id), 0.25f);
        EXPECT_GT(host.flushRequests, 0);
        // The new value is readable before the host has taken the gesture. The tolerance grows
        // with the range, as the edit travels as a float: a range of 60 allows 0.006.
        EXPECT_NEAR(instance.value(id), quarter, 1e-4 * (info.maxValue - info.minValue));
        OutputList out;
        if (processing) {
            ASSERT_TRUE(instance.activate());
            std::vector<float> left(64), right(64);
            // The same channels serve as input and output, so the block is processed in place on
            // 64 frames of silence.
            float* channels[] = {left.data(), right.data()};
            ASSERT_EQ(instance.process(channels, channels, 64, nullptr, nullptr, &out), clap::kProcessContinue);
        } else {
            instance.params().flush(instance.plugin, nullptr, &out.record);
        }
        // At least three, not exactly three: the gesture has to lead the list, and other events
        // may follow it.
        ASSERT_GE(out.typeCount, 3u);
        EXPECT_EQ(out.types[0], clap::kEventParamGestureBegin);
        EXPECT_EQ(out.types[1], clap::kEventParamValue);
        EXPECT_EQ(out.types[2], clap::kEventParamGestureEnd);
        for (size_t e = 0; e < 3; ++e) EXPECT_EQ(out.typeParams[e], id);
        ASSERT_GE(out.valueCount, 1u);
        // Compared exactly, unlike the tolerance above: the event must carry the very value the
        // plug-in reports for the parameter.
        EXPECT_EQ(out.values[0].value, instance.value(id));
        EXPECT_EQ(out.values[0].header.time, 0u);

        OutputList again;
        // Also run after the processed block, so a gesture sent through process must not come out
        // again through flush.
        instance.params().flush(instance.plugin, nullptr, &again.record);
        EXPECT_EQ(again.typeCount, 0u) << "a gesture sent twice";
    }
}

// A host that takes no events now gets the gesture whole later; one that never flushes
// while the user drags on gets every gesture that fits, each with its end.
TEST(ClapEditor, GesturesWaitForAHostThatTakesThem)
{
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE);
    Library library(files.library());
    HostRecord host;
    Instance instance(library, host);
    ASSERT_TRUE(open(instance));
    const clap::Id id = continuousParameter(instance);
    files.edit(static_cast<int>(id), 0.5f);
    // This list refuses what it is offered, so the flush delivers nothing and the gesture has to
    // stay queued from its begin onwards.
    OutputList refusing(true);
    instance.params().flush(instance.plugin, nullptr, &refusing.record);
    OutputList taking;
    instance.params().flush(instance.plugin, nullptr, &taking.record);
    ASSERT_EQ(taking.typeCount, 3u);
    EXPECT_EQ(taking.types[0], clap::kEventParamGestureBegin);

    int begins = 0, ends = 0, values = 0;
    // The values run from 0.00 to 0.99 four times; drag 250, for example, sets 0.50. How many
    // gestures fit is left open, so the checks below compare the counts with each other and not
    // with 400.
    for (int drag = 0; drag < 400; ++drag) files.edit(static_cast<int>(id), static_cast<float>(drag % 100) / 100.0f);
    // A lambda without captures can become the plain function pointer that the event list needs,
    // so the counts travel through ctx. Holding pointers to the locals lets the test reset them
    // and use the same list again.
    struct Counter {
        int* begins;
        int* ends;
        int* values;
    } counter{&begins, &ends, &values};
    clap::OutputEvents counting = {&counter, [](const clap::OutputEvents* list, const clap::EventHeader* event) {
                                       auto& c = *static_cast<Counter*>(list->ctx);
                                       if (event->type == clap::kEventParamGestureBegin) ++*c.begins;
                                       if (event->type == clap::kEventParamGestureEnd) ++*c.ends;
                                       if (event->type == clap::kEventParamValue) ++*c.values;
                                       return true;
                                   }};
    instance.params().flush(instance.plugin, nullptr, &counting);
    EXPECT_GT(begins, 0);
    EXPECT_EQ(begins, ends);
    // An edit is one begin, one value and one end. Equal counts show that a full queue turned away
    // whole gestures and not single events, which could leave a host with a gesture that has no
    // end.
    EXPECT_EQ(values, begins);
    // Room again once the host has taken them.
    files.edit(static_cast<int>(id), 0.5f);
    begins = ends = values = 0;
    instance.params().flush(instance.plugin, nullptr, &counting);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

TEST(ClapEditor, OpenedAndClosedAThousandTimes)
{
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE);
    Library library(files.library());
    HostRecord host;
    Instance instance(library, host);
    // Activated once, before the loop, so that the editors open and close on a running instance.
    ASSERT_TRUE(instance.activate());
    for (int round = 0; round < 1000; ++round) {
        ASSERT_TRUE(open(instance));
        fireTimers(instance, host);
        guiOf(instance)->destroy(instance.plugin);
    }
    const EditorFixtureRecord* record = files.loadedRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->opens, 1000);
    EXPECT_EQ(record->closes, 1000);
    // One tick a round: a round in which the open had registered no timer would leave this count
    // short.
    EXPECT_EQ(record->ticks, 1000);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.descriptors.empty());
}

TEST(ClapEditor, DestroyedWithItsEditorOpen)
{
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE);
    Library library(files.library());
    HostRecord host;
    {
        Instance instance(library, host);
        ASSERT_TRUE(instance.activate());
        ASSERT_TRUE(open(instance));
        // No flush follows, so the instance is destroyed with an edit still waiting as well as
        // with its window open. The host record lives outside the scope and can be checked
        // afterwards.
        files.edit(static_cast<int>(continuousParameter(instance)), 0.5f);
    }
    EXPECT_EQ(files.loadedRecord()->closes, 1);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.descriptors.empty());
}

// The same blocks through two instances, one with its editor open and drawing between
// blocks: the same output bits.
TEST(ClapEditor, OutputTheSameWithTheEditorOpen)
{
    EditorBeside files(HOLLOWTIDE_CLAP_LIBRARY, EDITOR_FIXTURE);
    Library library(files.library());
    std::vector<std::vector<float>> outputs;
    // The round without an editor comes first and gives outputs[0], the reference for the
    // comparison at the end.
    for (const bool editorOpen : {false, true}) {
        HostRecord host;
        Instance instance(library, host);
        ASSERT_TRUE(instance.activate());
        if (editorOpen) {
            ASSERT_TRUE(open(instance));
        }
        std::vector<float> rendered, left(256), right(256);
        double beats = 0.0;
        for (int block = 0; block < 64; ++block) {
            for (int i = 0; i < 256; ++i) {
                // A ramp from -0.96 to 0.96 that repeats after 97 samples. As 97 does not divide
                // 256, blocks start at different points: block 1 starts at 256 % 97 = 62, which
                // gives 14 / 50 = 0.28. It is written anew for each block because processing in
                // place has overwritten the last one.
                left[static_cast<size_t>(i)] = static_cast<float>(((block * 256 + i) % 97) - 48) / 50.0f;
                right[static_cast<size_t>(i)] = -left[static_cast<size_t>(i)] * 0.5f;
            }
            const clap::EventTransport transport = transportAt(beats, 123.0, true);
            float* channels[] = {left.data(), right.data()};
            ASSERT_EQ(instance.process(channels, channels, 256, nullptr, &transport), clap::kProcessContinue);
            // One block at 48000 frames a second and 123 beats a minute is about 0.0109 beats, so
            // the last of the 64 blocks starts near 0.69.
            beats += 256.0 / 48000.0 * 123.0 / 60.0;
            // Called in both rounds to keep them alike. With the editor closed no timer is
            // registered, and the call does nothing.
            fireTimers(instance, host);
            rendered.insert(rendered.end(), left.begin(), left.end());
            rendered.insert(rendered.end(), right.begin(), right.end());
        }
        if (editorOpen) {
            EXPECT_EQ(files.loadedRecord()->ticks, 64);
            // The first block starts at beat 0, but the last tick comes after later blocks, so a
            // position still at 0.0 means that it did not reach the editor.
            EXPECT_NE(files.loadedRecord()->tickedPosition, 0.0) << "the position is not published while watched";
        }
        outputs.push_back(std::move(rendered));
    }
    testing_support::expectSameBits(outputs[1], outputs[0], "left and right, block by block");
}

}  // namespace
