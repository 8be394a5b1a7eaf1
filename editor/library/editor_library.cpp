// SPDX-License-Identifier: MIT
// The editor's shared object, behind the table that the VST 3 and CLAP builds load: the
// X11 view of the plug-in they hand over, whose edits go to the host's callbacks, and
// which reads the plug-in's published playback on the host's timer. No exception leaves
// a call.
#include <memory>

#include "editor/x11_view.h"
#include "framework/editor_library.h"

namespace {

// Wraps the X11 view in a table of plain functions that work on an opaque handle. open builds an
// Editor, which joins the view to the plug-in and to the host's callbacks, and hands it out as
// that handle; the other calls cast it back without a null check, until close deletes it. Edits
// made in the view travel the other way, through HostEdits to the host's functions, each with the
// host's context.
class HostEdits final : public editor::ParameterEdits {
public:
    explicit HostEdits(const HollowtideEditorHost& callbacks) : host(callbacks) {}

    void beginEdit(int32_t parameter) override { host.beginEdit(host.context, parameter); }
    void performEdit(int32_t parameter, float normalized) override
    {
        host.performEdit(host.context, parameter, normalized);
    }
    void endEdit(int32_t parameter) override { host.endEdit(host.context, parameter); }

private:
    // Held by reference, so the host's struct must outlive the Editor.
    const HollowtideEditorHost& host;
};

struct Editor {
    Editor(rad::Plugin& effect, const HollowtideEditorHost& host) : plugin(effect), edits(host) {}

    rad::Plugin& plugin;
    HostEdits edits;
    // Declared after edits, and so destroyed before it, because the view's model keeps a reference
    // to edits.
    std::unique_ptr<editor::X11View> view;
};

Editor* editorOf(void* editor) { return static_cast<Editor*>(editor); }

// An exception ends the call early and is swallowed; the caller gets no sign of it.
template <typename Call>
void guarded(Call&& call)
{
    try {
        call();
    } catch (...) {
    }
}

void* open(rad::Plugin* plugin, const HollowtideEditorHost* host, uint64_t parent, int32_t width, int32_t height,
           double scale)
{
    if (plugin == nullptr || host == nullptr) return nullptr;
    try {
        auto editor = std::make_unique<Editor>(*plugin, *host);
        editor->view = editor::X11View::open(*plugin, editor->edits, parent, width, height, scale);
        // Without a view the unique_ptr frees the Editor; otherwise the caller owns it until
        // close.
        return editor->view == nullptr ? nullptr : editor.release();
    } catch (...) {
        return nullptr;
    }
}

int32_t connectionDescriptor(void* editor) { return editorOf(editor)->view->connectionDescriptor(); }

void handleEvents(void* editor)
{
    guarded([editor] { editorOf(editor)->view->handleEvents(); });
}

void tick(void* editor)
{
    guarded([editor] {
        Editor& shown = *editorOf(editor);
        shown.view->tick(editor::readPlayback(shown.plugin));
    });
}

void setSize(void* editor, int32_t width, int32_t height)
{
    guarded([=] { editorOf(editor)->view->setSize(width, height); });
}

void setScale(void* editor, double scale)
{
    guarded([=] { editorOf(editor)->view->setScale(scale); });
}

void close(void* editor) { delete editorOf(editor); }

// Filled by position, so the order must match the fields of HollowtideEditorLibrary.
constexpr HollowtideEditorLibrary kLibrary = {
    rad::kEditorLibraryLayout, open, connectionDescriptor, handleEvents, tick, setSize, setScale, close,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const HollowtideEditorLibrary* hollowtide_editor_library()
{
    return &kLibrary;
}
