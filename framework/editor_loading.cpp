// SPDX-License-Identifier: MIT
#include "framework/editor_loading.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace rad {
namespace {

// Holds the outcome of the one loading attempt. The state leaves NotTried once, for Loaded or
// Unfit, and table is non-null only when Loaded. It owns the dlopen handle, so copying is ruled
// out: a second owner would close it twice.
struct LoadedEditor {
    enum class State { NotTried, Loaded, Unfit };

    LoadedEditor() = default;
    LoadedEditor(const LoadedEditor&) = delete;
    LoadedEditor& operator=(const LoadedEditor&) = delete;
    ~LoadedEditor()
    {
        if (handle != nullptr) dlclose(handle);
    }

    // The GUI thread's, like every call here.
    State state = State::NotTried;
    void* handle = nullptr;
    const HollowtideEditorLibrary* table = nullptr;
};

// One for the library, left when the host unloads it.
LoadedEditor& loadedEditor()
{
    static LoadedEditor editor;
    return editor;
}

// The object's path beside the library that holds this code, or empty.
std::string editorPath()
{
    Dl_info info = {};
    // The address of an object inside this library makes dladdr name the library's own file, not
    // the host's program. From /usr/lib/vst/a.so the part up to and including the last slash is
    // kept, and the editor's file name is added.
    if (dladdr(&loadedEditor(), &info) == 0 || info.dli_fname == nullptr) return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    path.erase(slash == std::string::npos ? 0 : slash + 1);
    return path + kEditorLibraryFileName;
}

}  // namespace

bool editorOffered()
{
    const LoadedEditor& editor = loadedEditor();
    // After an attempt its result decides, and the file is not looked at again.
    if (editor.state != LoadedEditor::State::NotTried) return editor.state == LoadedEditor::State::Loaded;
    try {
        const std::string path = editorPath();
        return !path.empty() && access(path.c_str(), R_OK) == 0;
    } catch (...) {
        return false;
    }
}

const HollowtideEditorLibrary* loadEditorLibrary()
{
    LoadedEditor& editor = loadedEditor();
    if (editor.state != LoadedEditor::State::NotTried) return editor.table;
    // Set before anything can fail, so that each early return below leaves the refusal in place;
    // later calls then return the null table without another dlopen.
    editor.state = LoadedEditor::State::Unfit;
    try {
        const std::string path = editorPath();
        if (path.empty()) return nullptr;
        // RTLD_NOW resolves the object's functions here, so a missing one shows as a null handle
        // now and not as a crash at a later call.
        editor.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    } catch (...) {
        return nullptr;
    }
    if (editor.handle == nullptr) return nullptr;
    auto* entry = reinterpret_cast<HollowtideEditorEntry>(dlsym(editor.handle, HOLLOWTIDE_EDITOR_ENTRY));
    const HollowtideEditorLibrary* table = entry != nullptr ? entry() : nullptr;
    // The layout is compared before any function of the table is used. The table comes from the
    // loaded object, so it must not be read after dlclose.
    if (table == nullptr || table->layout != kEditorLibraryLayout) {
        dlclose(editor.handle);
        // Keeps the destructor from closing the handle again.
        editor.handle = nullptr;
        return nullptr;
    }
    editor.table = table;
    editor.state = LoadedEditor::State::Loaded;
    return table;
}

}  // namespace rad
