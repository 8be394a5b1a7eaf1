// SPDX-License-Identifier: MIT
// A plug-in's shared library, opened the way hosts open it and closed with its scope.
#pragma once

#include <string>

namespace host {

class SharedLibrary {
public:
    // Checks the file (checkLibraryFile, with isNot for its messages) and opens it; throws
    // Failure when the file cannot be read, LoadError when it cannot be loaded.
    SharedLibrary(const std::string& path, const std::string& isNot);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address the library exports under name, or null.
    void* symbol(const char* name) const;

private:
    void* handle = nullptr;
};

}  // namespace host
