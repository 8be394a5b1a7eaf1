// SPDX-License-Identifier: MIT
// The editor's shared object, as a plug-in that shares one process with its editor loads it
// when the host opens the editor: one entry point that hands over a table of plain
// functions. The plug-in libraries thus never link X11 or cairo, and run where neither is
// installed: where the object cannot be loaded, the plug-in has no editor.
// Every call is made on the host's GUI thread.
#pragma once

#include <cstdint>

namespace rad {
class Plugin;
}

extern "C" {

// What the editor asks of the format's glue: its own edits, each perform between one begin
// and one end of the same parameter, the value already in the plug-in's cell.
struct HollowtideEditorHost {
    void* context;
    void (*beginEdit)(void* context, int32_t parameter);
    void (*performEdit)(void* context, int32_t parameter, float normalized);
    void (*endEdit)(void* context, int32_t parameter);
};

struct HollowtideEditorLibrary {
    // kEditorLibraryLayout of the build that made the object: a plug-in refuses any other.
    uint32_t layout;
    // A child window of parent (an X11 window) that shows plugin at a size in device pixels
    // and a scale factor, or null when no display can be opened. host must outlive it.
    void* (*open)(rad::Plugin* plugin, const HollowtideEditorHost* host, uint64_t parent, int32_t width,
                  int32_t height, double scale);
    // The display connection's descriptor, for the host's run loop to watch.
    int32_t (*connectionDescriptor)(void* editor);
    // Handles every event that has come in, as the descriptor or the timer fires.
    void (*handleEvents)(void* editor);
    // On the host's timer (about 30 times a second): reads the playback and redraws.
    void (*tick)(void* editor);
    void (*setSize)(void* editor, int32_t width, int32_t height);
    void (*setScale)(void* editor, double scale);
    void (*close)(void* editor);
};

// The entry point's name, as dlsym looks it up.
#define HOLLOWTIDE_EDITOR_ENTRY "hollowtide_editor_library"
using HollowtideEditorEntry = const HollowtideEditorLibrary* (*)();
}

namespace rad {

// Raised whenever rad::Plugin's layout or this table changes, since the editor's object
// works on the plug-in's own objects.
constexpr uint32_t kEditorLibraryLayout = 1;

}  // namespace rad
