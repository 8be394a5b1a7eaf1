// SPDX-License-Identifier: MIT
// A plug-in library copied into a folder of the test's own, with a copy of one of the
// editor stand-ins beside it under the editor's file name, or nothing beside it: the
// plug-in finds its editor there as it does where it is installed. The folder is removed
// file by file (nothing lists it, which a 32-bit guest under qemu-user cannot do on ext4).
#pragma once

#include <string>

#include "tests/framework/fixtures/recording_editor.h"

namespace testing_support {

class EditorBeside {
public:
    // editorObject null: the library without an editor beside it.
    EditorBeside(const char* library, const char* editorObject);
    ~EditorBeside();
    EditorBeside(const EditorBeside&) = delete;
    EditorBeside& operator=(const EditorBeside&) = delete;

    const char* library() const { return libraryPath.c_str(); }
    // The stand-in's record once the plug-in has loaded it; null before.
    EditorFixtureRecord* loadedRecord() const;
    // An edit as the editor opened last makes it; fails the test when none is loaded.
    void edit(int parameter, float normalized) const;

private:
    void* symbolOfLoaded(const char* name) const;

    std::string folder;
    std::string libraryPath;
    std::string editorPath;
};

}  // namespace testing_support
