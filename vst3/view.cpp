// SPDX-License-Identifier: MIT
#include "vst3/view.h"

#include <cmath>
#include <cstring>

#include "editor/editor_model.h"
#include "framework/editor_loading.h"
#include "vst3/effect.h"

namespace vst3 {
namespace {

bool isX11(FIDString type) { return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0; }

View& viewOf(void* context) { return *static_cast<View*>(context); }

// Rounds to the nearest pixel, halves away from zero: 101 at 1.5 is 151.5 and gives 152.
int32_t scaled(int32_t size, double scale) { return static_cast<int32_t>(std::lround(size * scale)); }

// The controller shows what the processor renders: the position and the meters it
// publishes, copied over on every tick.
void followPlayback(const rad::PublishedPlayback& rendered, rad::PublishedPlayback& shown)
{
    // Relaxed order is enough for values that are shown one by one; the copy as a whole is no
    // consistent snapshot.
    shown.position.store(rendered.position.load(std::memory_order_relaxed), std::memory_order_relaxed);
    for (int32_t m = 0; m < rad::kMaxPublishedMeters; ++m) {
        shown.meterCells[m].store(rendered.meterCells[m].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

}  // namespace

// The view starts with one reference, which belongs to whoever made it. The editor gets plain
// function pointers, so the view travels along as their context and is cast back in viewOf.
View::View(Effect& viewed)
    : effect(viewed),
      rect{0, 0, editor::EditorModel::kDefaultWidth, editor::EditorModel::kDefaultHeight}
{
    effect.addRef();
    editorHost.context = this;
    // The parameter's index in the effect's table is its id.
    editorHost.beginEdit = [](void* context, int32_t parameter) {
        // The handler is asked for at each edit instead of being kept, so a change of handler
        // takes effect at once. With none, the edit is not reported.
        if (IComponentHandler* handler = viewOf(context).effect.hostHandler()) {
            handler->beginEdit(static_cast<ParamID>(parameter));
        }
    };
    editorHost.performEdit = [](void* context, int32_t parameter, float normalized) {
        if (IComponentHandler* handler = viewOf(context).effect.hostHandler()) {
            handler->performEdit(static_cast<ParamID>(parameter), static_cast<ParamValue>(normalized));
        }
    };
    editorHost.endEdit = [](void* context, int32_t parameter) {
        if (IComponentHandler* handler = viewOf(context).effect.hostHandler()) {
            handler->endEdit(static_cast<ParamID>(parameter));
        }
    };
}

// A host may release the view without removing it first (Ardour closes the window so).
View::~View()
{
    // The order matters: closing the editor still uses the run loop and the effect, so their
    // references go afterwards.
    closeEditor();
    if (runLoop != nullptr) runLoop->release();
    effect.release();
}

tresult View::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    if (sameIid(iid, kFUnknownIid) || sameIid(iid, kIPlugViewIid)) {
        // Each interface is a base with its own address inside the view, so the cast must come
        // before the pointer turns into void*. FUnknown is answered through IPlugView, which gives
        // the same pointer each time.
        found = static_cast<IPlugView*>(this);
    } else if (sameIid(iid, kIPlugViewContentScaleSupportIid)) {
        found = static_cast<IPlugViewContentScaleSupport*>(this);
    } else if (sameIid(iid, kIEventHandlerIid)) {
        found = static_cast<IEventHandler*>(this);
    } else if (sameIid(iid, kITimerHandlerIid)) {
        found = static_cast<ITimerHandler*>(this);
    }
    *obj = found;
    if (found == nullptr) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32_t View::addRef() { return references.fetch_add(1) + 1; }

uint32_t View::release()
{
    // The count is kept in a local because the members are gone after the delete.
    const uint32_t left = references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

tresult View::isPlatformTypeSupported(FIDString type) { return isX11(type) ? kResultTrue : kResultFalse; }

tresult View::attached(void* parent, FIDString type)
{
    if (!isX11(type) || parent == nullptr) return kResultFalse;
    // One editor at a time: a second attach is refused until removed has closed the first.
    if (editor != nullptr) return kResultFalse;
    library = rad::loadEditorLibrary();
    if (library == nullptr) return kResultFalse;
    // Size and scale set before the attach are used here, since onSize and setContentScaleFactor
    // keep them even with no editor open.
    editor = library->open(&effect.controllerEffect(), &editorHost, reinterpret_cast<uintptr_t>(parent), rect.width(),
                           rect.height(), scale);
    if (editor == nullptr) return kResultFalse;
    // Counted only once the editor is open; closeEditor takes it back under the same condition, so
    // the two stay balanced.
    effect.processorEffect().playback.watchers.fetch_add(1, std::memory_order_relaxed);
    joinRunLoop();
    return kResultOk;
}

tresult View::removed()
{
    // Does nothing when no editor is open, so a repeated call, or the destructor afterwards, is
    // harmless.
    closeEditor();
    return kResultOk;
}

tresult View::onWheel(float) { return kResultFalse; }
tresult View::onKeyDown(char16, int16_t, int16_t) { return kResultFalse; }
tresult View::onKeyUp(char16, int16_t, int16_t) { return kResultFalse; }

tresult View::getSize(ViewRect* size)
{
    if (size == nullptr) return kInvalidArgument;
    *size = rect;
    return kResultOk;
}

// The host's answer to a resize, or its own resize of the window: the only place where the
// view takes a new size.
tresult View::onSize(ViewRect* newSize)
{
    if (newSize == nullptr) return kInvalidArgument;
    // The correction is made on a copy, so the host's own rectangle stays as it was.
    ViewRect fitting = *newSize;
    checkSizeConstraint(&fitting);
    rect = fitting;
    if (editor != nullptr) library->setSize(editor, rect.width(), rect.height());
    return kResultOk;
}

tresult View::onFocus(TBool) { return kResultOk; }

tresult View::setFrame(IPlugFrame* newFrame)
{
    // The handlers must leave the old loop before its reference is given up. The flags are cleared
    // on the way, so the new loop gets its own registrations.
    leaveRunLoop();
    if (runLoop != nullptr) runLoop->release();
    runLoop = nullptr;
    frame = newFrame;
    void* found = nullptr;
    // A successful query hands over a reference, which the next setFrame or the destructor
    // releases.
    if (frame != nullptr && frame->queryInterface(kIRunLoopIid.data(), &found) == kResultOk) {
        runLoop = static_cast<IRunLoop*>(found);
    }
    // Covers a frame that arrives after the attach; for one set earlier, attached joins the loop
    // itself.
    if (editor != nullptr) joinRunLoop();
    return kResultOk;
}

tresult View::canResize() { return kResultTrue; }

// The layout fits every size of at least one pixel each way.
tresult View::checkSizeConstraint(ViewRect* size)
{
    if (size == nullptr) return kInvalidArgument;
    // An empty or inverted rectangle keeps its left and top edges and grows to one pixel: 0, 0, 0,
    // 0 becomes 0, 0, 1, 1.
    if (size->right <= size->left) size->right = size->left + 1;
    if (size->bottom <= size->top) size->bottom = size->top + 1;
    return kResultTrue;
}

// The view keeps its size in logical pixels: at a new factor it asks the frame for the
// size that keeps them, and takes it when the host answers with onSize.
tresult View::setContentScaleFactor(float factor)
{
    if (!std::isfinite(factor) || factor <= 0.0f) return kInvalidArgument;
    // Relative to the factor in force, so it must be taken before scale is overwritten: going from
    // 1.5 to 2 grows the size by 4/3, and 900 pixels become 1200.
    const double ratio = static_cast<double>(factor) / scale;
    scale = static_cast<double>(factor);
    if (editor != nullptr) library->setScale(editor, scale);
    ViewRect wanted{rect.left, rect.top, rect.left + scaled(rect.width(), ratio), rect.top + scaled(rect.height(), ratio)};
    checkSizeConstraint(&wanted);
    if (frame != nullptr) {
        // rect stays as it is here; if the host does not answer with onSize, the old size remains.
        frame->resizeView(this, &wanted);
    } else {
        // With no frame there is nobody to ask, so the size is taken directly and used at the next
        // attach.
        rect = wanted;
    }
    return kResultOk;
}

void View::onFDIsSet(FileDescriptor)
{
    if (editor != nullptr) library->handleEvents(editor);
}

// The descriptor fires only as events arrive: the timer drains them too, and draws.
void View::onTimer()
{
    if (editor == nullptr) return;
    // Copied before the tick, so that the drawing finds the latest values.
    followPlayback(effect.processorEffect().playback, effect.controllerEffect().playback);
    library->handleEvents(editor);
    library->tick(editor);
}

void View::joinRunLoop()
{
    if (runLoop == nullptr) return;
    // The flags make repeated joins harmless, and a registration that failed is tried again at the
    // next join.
    if (!timerRegistered) {
        timerRegistered = runLoop->registerTimer(static_cast<ITimerHandler*>(this), kTimerMilliseconds) == kResultOk;
    }
    // Both callers make sure that an editor is open. If the descriptor is negative, no event
    // handler is registered and the timer alone drains the events.
    const int32_t descriptor = library->connectionDescriptor(editor);
    if (!descriptorRegistered && descriptor >= 0) {
        descriptorRegistered =
            runLoop->registerEventHandler(static_cast<IEventHandler*>(this), descriptor) == kResultOk;
    }
}

void View::leaveRunLoop()
{
    if (runLoop == nullptr) return;
    if (timerRegistered) runLoop->unregisterTimer(static_cast<ITimerHandler*>(this));
    if (descriptorRegistered) runLoop->unregisterEventHandler(static_cast<IEventHandler*>(this));
    timerRegistered = false;
    descriptorRegistered = false;
}

void View::closeEditor()
{
    if (editor == nullptr) return;
    // The callbacks go first, so the loop no longer watches the editor's descriptor when the
    // library closes it.
    leaveRunLoop();
    library->close(editor);
    editor = nullptr;
    effect.processorEffect().playback.watchers.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace vst3
