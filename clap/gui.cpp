// SPDX-License-Identifier: MIT
// The gui extension, embedded X11 windows only, and the timer and descriptor callbacks
// that drive the window. Where the editor's object is missing, or was found unfit, the
// plug-in supports no window, and hosts show their own controls.
#include <cmath>
#include <cstring>

#include "clap/instance.h"
#include "framework/editor_loading.h"

namespace clap {
namespace {

bool isEmbeddedX11(const char* api, bool isFloating)
{
    return api != nullptr && std::strcmp(api, kWindowApiX11) == 0 && !isFloating;
}

bool isApiSupported(const Plugin*, const char* api, bool isFloating)
{
    return isEmbeddedX11(api, isFloating) && rad::editorOffered();
}

bool getPreferredApi(const Plugin*, const char** api, bool* isFloating)
{
    if (api == nullptr || isFloating == nullptr || !rad::editorOffered()) return false;
    *api = kWindowApiX11;
    *isFloating = false;
    return true;
}

bool create(const Plugin* record, const char* api, bool isFloating)
{
    return isEmbeddedX11(api, isFloating) && rad::editorOffered() && instanceOf(record).editor.create();
}

void destroy(const Plugin* record) { instanceOf(record).editor.destroy(); }

bool setScale(const Plugin* record, double scale)
{
    if (!std::isfinite(scale) || scale <= 0.0) return false;
    instanceOf(record).editor.setScale(scale);
    return true;
}

bool getSize(const Plugin* record, uint32_t* width, uint32_t* height)
{
    const Editor& editor = instanceOf(record).editor;
    if (width == nullptr || height == nullptr || !editor.isCreated()) return false;
    *width = editor.width();
    *height = editor.height();
    return true;
}

bool canResize(const Plugin*) { return true; }

bool getResizeHints(const Plugin*, GuiResizeHints* hints)
{
    if (hints == nullptr) return false;
    *hints = GuiResizeHints{true, true, false, 0, 0};
    return true;
}

// The layout fits every size of at least one pixel each way.
bool adjustSize(const Plugin*, uint32_t* width, uint32_t* height)
{
    if (width == nullptr || height == nullptr) return false;
    if (*width < 1) *width = 1;
    if (*height < 1) *height = 1;
    return true;
}

bool setSize(const Plugin* record, uint32_t width, uint32_t height)
{
    Editor& editor = instanceOf(record).editor;
    if (!editor.isCreated()) return false;
    editor.setSize(width, height);
    return true;
}

bool setParent(const Plugin* record, const Window* window)
{
    if (window == nullptr || !isEmbeddedX11(window->api, false)) return false;
    return instanceOf(record).editor.setParent(window->x11);
}

bool setTransient(const Plugin*, const Window*) { return false; }

void suggestTitle(const Plugin*, const char*) {}

// The host maps and unmaps its own window, which holds the editor's.
bool show(const Plugin* record) { return instanceOf(record).editor.isCreated(); }
bool hide(const Plugin* record) { return instanceOf(record).editor.isCreated(); }

void onTimer(const Plugin* record, Id timer) { instanceOf(record).editor.onTimer(timer); }

void onFd(const Plugin* record, int descriptor, uint32_t) { instanceOf(record).editor.onDescriptor(descriptor); }

}  // namespace

const PluginGui kGui = {isApiSupported, getPreferredApi, create,  destroy,  setScale,     getSize, canResize, getResizeHints,
                        adjustSize,     setSize,         setParent, setTransient, suggestTitle, show,    hide};
const PluginTimerSupport kTimerSupport = {onTimer};
const PluginPosixFdSupport kPosixFdSupport = {onFd};

}  // namespace clap
