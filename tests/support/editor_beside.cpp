// SPDX-License-Identifier: MIT
#include "tests/support/editor_beside.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "framework/editor_loading.h"
#include "framework/plugin.h"

namespace testing_support {

// Sets up a temporary folder per test and reaches into the editor copy through symbols looked up
// by name. The paths carry the state: an empty folder or editorPath marks a step that was not
// reached, and the destructor and the lookup skip it. Both loadedRecord and edit go through
// symbolOfLoaded, so they find something only while that copy is loaded in the process.
EditorBeside::EditorBeside(const char* library, const char* editorObject)
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                          "/hollowtide-editor-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern names a real folder only after it succeeds; on
    // failure folder stays empty.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a folder like " << pattern;
        return;
    }
    folder = pattern;
    const std::filesystem::path from(library);
    libraryPath = folder + "/" + from.filename().string();
    std::filesystem::copy_file(from, libraryPath);
    if (editorObject != nullptr) {
        editorPath = folder + "/" + rad::kEditorLibraryFileName;
        std::filesystem::copy_file(editorObject, editorPath);
    }
}

EditorBeside::~EditorBeside()
{
    if (folder.empty()) return;
    unlink(libraryPath.c_str());
    if (!editorPath.empty()) unlink(editorPath.c_str());
    rmdir(folder.c_str());
}

void* EditorBeside::symbolOfLoaded(const char* name) const
{
    if (editorPath.empty()) return nullptr;
    // With RTLD_NOLOAD a handle comes back only if this copy is already loaded, so asking never
    // loads the editor itself.
    void* handle = dlopen(editorPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    void* symbol = dlsym(handle, name);
    // Gives back just the reference taken above; the symbol stays valid as long as another holder
    // keeps the editor loaded.
    dlclose(handle);
    return symbol;
}

EditorFixtureRecord* EditorBeside::loadedRecord() const
{
    auto* record = reinterpret_cast<EditorFixtureRecordFunction>(symbolOfLoaded("editor_fixture_record"));
    return record == nullptr ? nullptr : record();
}

// As the editor makes one: begin, the value into the plug-in's cell, perform, end.
void EditorBeside::edit(int parameter, float normalized) const
{
    auto* hostOfLast = reinterpret_cast<EditorFixtureHostFunction>(symbolOfLoaded("editor_fixture_host"));
    const HollowtideEditorHost* host = hostOfLast == nullptr ? nullptr : hostOfLast();
    ASSERT_NE(host, nullptr) << "no editor open";
    host->beginEdit(host->context, parameter);
    loadedRecord()->plugin->setParameterNormalized(parameter, normalized);
    host->performEdit(host->context, parameter, normalized);
    host->endEdit(host->context, parameter);
}

}  // namespace testing_support
