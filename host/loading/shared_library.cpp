// SPDX-License-Identifier: MIT
#include "host/loading/shared_library.h"

#include <dlfcn.h>

#include "host/loading/library_file.h"
#include "host/loading/load_error.h"

namespace host {

SharedLibrary::SharedLibrary(const std::string& path, const std::string& isNot)
{
    checkLibraryFile(path, isNot);
    // dlopen searches the library path for a bare name; a plug-in is always a file.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw LoadError("cannot load plug-in " + path + ": " + dlerror());
}

SharedLibrary::~SharedLibrary() { dlclose(handle); }

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle, name); }

}  // namespace host
