// SPDX-License-Identifier: MIT
// The editor's view: an X11 child window that the editor's shared object draws in the
// host's parent window, loaded when the host attaches the view, never when it only makes
// one (hosts make views to ask whether there is an editor). It shows the controller's
// values and the processor's playback, and hands the editor's edits to the host as
// beginEdit, performEdit and endEdit. Every call comes on the host's GUI thread, as do the
// run loop's timer and descriptor callbacks.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/editor_library.h"
#include "vst3/interface.h"

namespace vst3 {

class Effect;

class View final : public IPlugView,
                   public IPlugViewContentScaleSupport,
                   public IEventHandler,
                   public ITimerHandler {
public:
    // About 30 redraws a second, as hosts run their own idle.
    static constexpr TimerInterval kTimerMilliseconds = 33;

    // Holds a reference to the effect for as long as the view lives.
    explicit View(Effect& effect);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;

    tresult isPlatformTypeSupported(FIDString type) override;
    tresult attached(void* parent, FIDString type) override;
    tresult removed() override;
    tresult onWheel(float distance) override;
    tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) override;
    tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) override;
    tresult getSize(ViewRect* size) override;
    tresult onSize(ViewRect* newSize) override;
    tresult onFocus(TBool state) override;
    tresult setFrame(IPlugFrame* frame) override;
    tresult canResize() override;
    tresult checkSizeConstraint(ViewRect* rect) override;

    tresult setContentScaleFactor(float factor) override;

    void onFDIsSet(FileDescriptor fd) override;
    void onTimer() override;

private:
    void joinRunLoop();
    void leaveRunLoop();
    void closeEditor();

    std::atomic<uint32_t> references{1};
    Effect& effect;
    // The host's, not counted: hosts keep the frame for as long as the view is attached.
    IPlugFrame* frame = nullptr;
    // Asked of the frame, counted; the view's handlers are registered on it while the
    // editor is open.
    IRunLoop* runLoop = nullptr;
    bool timerRegistered = false;
    bool descriptorRegistered = false;
    const HollowtideEditorLibrary* library = nullptr;
    void* editor = nullptr;
    HollowtideEditorHost editorHost;
    ViewRect rect;
    double scale = 1.0;
};

}  // namespace vst3
