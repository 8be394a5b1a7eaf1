// SPDX-License-Identifier: MIT
#include "clap/editor.h"

#include <algorithm>
#include <cmath>

#include "clap/instance.h"
#include "editor/editor_model.h"
#include "framework/editor_loading.h"

namespace clap {
namespace {

// Opens, scales, feeds and closes one plug-in window through the function table of a loaded
// library, and turns the window's edit callbacks into gestures queued for the host. create only
// sets a flag; setParent does the loading and opening, and needs that flag set and no window open
// yet. From then on the host's timer and descriptor callbacks drive the window, each matched
// against the id kept when it was registered. close takes back those registrations and then closes
// the window; destroy and the destructor both go through it.
Instance& instanceOf(void* context) { return *static_cast<Instance*>(context); }

// The editor's edits go to the host as gestures from the next process or flush, which the
// host is asked for.
void putGesture(void* context, Gesture::Kind kind, int32_t parameter, double value)
{
    // The cast turns a negative index into a huge id, -1 into 4294967295, so the one upper bound
    // in isParamId drops both kinds of bad index before anything is queued.
    Instance& instance = instanceOf(context);
    if (!isParamId(*instance.plugin, static_cast<Id>(parameter))) return;
    instance.gestures.put(Gesture{kind, static_cast<Id>(parameter), value});
    if (instance.hostParams != nullptr && instance.hostParams->requestFlush != nullptr) {
        instance.hostParams->requestFlush(instance.host);
    }
}

// Halves round away from zero: 333 pixels at 1.5 are 499.5 and become 500.
uint32_t scaled(int32_t size, double scale) { return static_cast<uint32_t>(std::lround(size * scale)); }

}  // namespace

Editor::Editor(Instance& owner)
    : instance(owner),
      viewWidth(static_cast<uint32_t>(editor::EditorModel::kDefaultWidth)),
      viewHeight(static_cast<uint32_t>(editor::EditorModel::kDefaultHeight))
{
    editorHost.context = &instance;
    editorHost.beginEdit = [](void* context, int32_t parameter) {
        putGesture(context, Gesture::Kind::Begin, parameter, 0.0);
    };
    // The host is sent the plain value as the plug-in's cell holds it.
    editorHost.performEdit = [](void* context, int32_t parameter, float) {
        const rad::Plugin& plugin = *instanceOf(context).plugin;
        // Tested here as well as in putGesture, because getParameterPlain reads by this index
        // first.
        if (!plugin.isParameterIndex(parameter)) return;
        putGesture(context, Gesture::Kind::Value, parameter, static_cast<double>(plugin.getParameterPlain(parameter)));
    };
    editorHost.endEdit = [](void* context, int32_t parameter) {
        putGesture(context, Gesture::Kind::End, parameter, 0.0);
    };
}

Editor::~Editor() { close(); }

bool Editor::create()
{
    if (created) return false;
    created = true;
    return true;
}

void Editor::destroy()
{
    close();
    created = false;
}

bool Editor::setParent(unsigned long parent)
{
    if (!created || window != nullptr || parent == 0) return false;
    library = rad::loadEditorLibrary();
    if (library == nullptr) return false;
    window = library->open(instance.plugin.get(), &editorHost, parent, static_cast<int32_t>(viewWidth),
                           static_cast<int32_t>(viewHeight), scale);
    if (window == nullptr) return false;
    const HostTimerSupport* timers = instance.hostTimerSupport;
    if (timers != nullptr && timers->registerTimer != nullptr &&
        !timers->registerTimer(instance.host, kTimerMilliseconds, &timer)) {
        // After a refusal the id is reset, whatever the call wrote to it, so close has nothing to
        // unregister.
        timer = kInvalidId;
    }
    const HostPosixFdSupport* descriptors = instance.hostPosixFdSupport;
    const int connection = library->connectionDescriptor(window);
    // The descriptor is kept only once the host has taken it. Otherwise it stays -1, and events
    // are handled from the timer alone.
    if (connection >= 0 && descriptors != nullptr && descriptors->registerFd != nullptr &&
        descriptors->registerFd(instance.host, connection, kPosixFdRead)) {
        descriptor = connection;
    }
    return true;
}

// The window keeps its size in logical pixels.
void Editor::setScale(double factor)
{
    // The size already includes the old scale, so only the ratio is applied: 600 pixels at 1.0
    // become 900 at 1.5, then 1200 at 2.0 by a ratio of 1.333. A scale of zero would break the
    // next division; the gui extension refuses it.
    const double ratio = factor / scale;
    scale = factor;
    viewWidth = std::max(scaled(static_cast<int32_t>(viewWidth), ratio), 1u);
    viewHeight = std::max(scaled(static_cast<int32_t>(viewHeight), ratio), 1u);
    if (window != nullptr) {
        library->setScale(window, scale);
        library->setSize(window, static_cast<int32_t>(viewWidth), static_cast<int32_t>(viewHeight));
    }
}

void Editor::setSize(uint32_t width, uint32_t height)
{
    // The upper bound keeps the casts to int32_t from turning negative, the lower one keeps the
    // window at one pixel or more.
    viewWidth = std::clamp(width, 1u, static_cast<uint32_t>(INT32_MAX));
    viewHeight = std::clamp(height, 1u, static_cast<uint32_t>(INT32_MAX));
    if (window != nullptr) library->setSize(window, static_cast<int32_t>(viewWidth), static_cast<int32_t>(viewHeight));
}

// The descriptor fires only as events arrive: the timer drains them too, and draws.
void Editor::onTimer(Id fired)
{
    if (window == nullptr || fired != timer) return;
    library->handleEvents(window);
    library->tick(window);
}

void Editor::onDescriptor(int fired)
{
    if (window != nullptr && fired == descriptor) library->handleEvents(window);
}

void Editor::close()
{
    if (window == nullptr) return;
    const HostTimerSupport* timers = instance.hostTimerSupport;
    // A timer id other than kInvalidId was stored by setParent through this same table, so the
    // table itself is not tested for null again.
    if (timer != kInvalidId && timers->unregisterTimer != nullptr) timers->unregisterTimer(instance.host, timer);
    const HostPosixFdSupport* descriptors = instance.hostPosixFdSupport;
    if (descriptor >= 0 && descriptors->unregisterFd != nullptr) descriptors->unregisterFd(instance.host, descriptor);
    timer = kInvalidId;
    descriptor = -1;
    library->close(window);
    window = nullptr;
}

}  // namespace clap
