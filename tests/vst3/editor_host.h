// SPDX-License-Identifier: MIT
// What a host gives a VST 3 editor's view: a component handler that keeps the edits it is
// sent, and a frame that answers a resize at once with onSize, as the interface asks, with
// a run loop that keeps what is registered on it for the test to fire.
#pragma once

#include <vector>

#include "vst3/interface.h"

namespace vst3_testing {

using namespace vst3;

struct Edit {
    char kind;  // 'b'egin, 'p'erform, 'e'nd
    ParamID id;
    ParamValue value;

    bool operator==(const Edit&) const = default;
};

class RecordingHandler final : public IComponentHandler {
public:
    tresult queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    tresult beginEdit(ParamID id) override { return record('b', id, 0.0); }
    tresult performEdit(ParamID id, ParamValue value) override { return record('p', id, value); }
    tresult endEdit(ParamID id) override { return record('e', id, 0.0); }
    tresult restartComponent(int32_t) override { return kResultOk; }

    std::vector<Edit> edits;

private:
    tresult record(char kind, ParamID id, ParamValue value)
    {
        edits.push_back({kind, id, value});
        return kResultOk;
    }
};

class HostFrame final : public IPlugFrame, public IRunLoop {
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        *obj = nullptr;
        if (sameIid(iid, kIRunLoopIid)) *obj = static_cast<IRunLoop*>(this);
        if (sameIid(iid, kIPlugFrameIid)) *obj = static_cast<IPlugFrame*>(this);
        return *obj == nullptr ? kNoInterface : (addRef(), kResultOk);
    }
    uint32_t addRef() override { return ++references; }
    uint32_t release() override { return --references; }
    tresult resizeView(IPlugView* view, ViewRect* newSize) override
    {
        ++resizes;
        return view->onSize(newSize);
    }
    tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) override
    {
        eventHandler = handler;
        descriptor = fd;
        return kResultOk;
    }
    tresult unregisterEventHandler(IEventHandler* handler) override
    {
        if (handler == eventHandler) eventHandler = nullptr;
        return kResultOk;
    }
    tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override
    {
        timer = handler;
        interval = milliseconds;
        return kResultOk;
    }
    tresult unregisterTimer(ITimerHandler* handler) override
    {
        if (handler == timer) timer = nullptr;
        return kResultOk;
    }

    void fireTimer() const
    {
        if (timer != nullptr) timer->onTimer();
    }
    void fireDescriptor() const
    {
        if (eventHandler != nullptr) eventHandler->onFDIsSet(descriptor);
    }

    uint32_t references = 1;  // the host's own
    int resizes = 0;
    IEventHandler* eventHandler = nullptr;
    FileDescriptor descriptor = -1;
    ITimerHandler* timer = nullptr;
    TimerInterval interval = 0;
};

}  // namespace vst3_testing
