// SPDX-License-Identifier: MIT
// The editor in an X11 window of its own inside a host's window: its own connection to the
// display, made when the editor opens (a host that only asks whether there is an editor
// connects nothing), a cairo surface that follows the window's size, and the pointer's
// events handed to the model in device pixels. The host's run loop watches the
// connection's descriptor and calls handleEvents when it fires; its timer calls tick. Every
// call comes on the host's GUI thread.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "editor/editor_model.h"

using Display = struct _XDisplay;
union _XEvent;

namespace editor {

class X11View {
public:
    // A view of plugin as a child of parent, of width by height device pixels (the model's
    // default size times scale where either is not positive), or null when no display can
    // be opened or parent is no window.
    static std::unique_ptr<X11View> open(rad::Plugin& plugin, ParameterEdits& edits, uint64_t parent, int32_t width,
                                         int32_t height, double scale);
    ~X11View();
    X11View(const X11View&) = delete;
    X11View& operator=(const X11View&) = delete;

    int32_t connectionDescriptor() const;
    // Handles every event that has come in, then redraws what changed.
    void handleEvents();
    // The timer's tick: the playback read then, every event that came in, and a redraw, so
    // that the host's own changes of the values show too.
    void tick(const PlaybackReading& reading);
    void setSize(int32_t width, int32_t height);
    void setScale(double scale);

    uint64_t window() const { return windowId; }
    const EditorModel& model() const { return editorModel; }

private:
    X11View(rad::Plugin& plugin, ParameterEdits& edits, Display* display, uint64_t window, int32_t width,
            int32_t height, double scale);
    void handle(const _XEvent& event);
    void resize(int32_t width, int32_t height);
    void redraw();
    void followTyping();

    EditorModel editorModel;
    Display* display;
    uint64_t windowId;
    cairo_surface_t* surface = nullptr;
    // The picture drawn for the window, at its size.
    cairo_surface_t* picture = nullptr;
    int32_t width;
    int32_t height;
    double scale;
    bool stale = true;
    // Destroyed by the server with the host's window.
    bool windowGone = false;
    // Whether the window takes the keys now, while a value is typed in, and where the focus
    // was before it took them (an X11 window and how it reverts), to give it back.
    bool takingKeys = false;
    uint64_t focusBefore = 0;
    int focusRevert = 0;
};

}  // namespace editor
