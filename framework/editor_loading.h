// SPDX-License-Identifier: MIT
// The editor's shared object, found beside the library that holds the plug-in and loaded
// the first time a host opens an editor: never when the host only asks whether there is
// one, since hosts ask at every scan and session load. Once loaded it stays until the
// plug-in's library is unloaded. Called on the host's GUI thread only.
#pragma once

#include "framework/editor_library.h"

namespace rad {

// The file name beside the plug-in's library, which no host scans as a plug-in.
constexpr const char* kEditorLibraryFileName = "hollowtide-editor.so";

// Whether an editor can be offered: the object lies beside the library, and no earlier
// attempt found it unfit. Looks at the file only.
bool editorOffered();

// The object's table, loaded now if it is not yet; null when it cannot be loaded, has no
// entry point or was built for another layout (then no editor is offered again).
const HollowtideEditorLibrary* loadEditorLibrary();

}  // namespace rad
