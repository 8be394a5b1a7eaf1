// SPDX-License-Identifier: MIT
// The editor's picture, drawn with cairo into whatever surface the caller gives: the
// window's, or an image in the tests. The view covers 0,0 to the layout's size in the
// context's user space, and nothing is drawn outside it.
#pragma once

#include <cairo.h>

#include "editor/editor_model.h"

namespace editor {

void drawEditor(cairo_t* cr, const EditorModel& model);

}  // namespace editor
