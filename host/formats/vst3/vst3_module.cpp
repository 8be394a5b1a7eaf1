// SPDX-License-Identifier: MIT
#include "host/formats/vst3/vst3_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "host/loading/library_file.h"
#include "host/loading/load_error.h"

namespace host {

namespace {

#if defined(__x86_64__)
// Finds the one shared library in a bundle that fits the processor this host is compiled for, and
// keeps it loaded for as long as a Vst3Module lives. The folder name is fixed at compile time;
// vst3LibraryOf joins it to the bundle's path and checks that the library is there before the
// constructor opens it. The constructor then goes step by step, entry before factory, and undoes
// its steps with close() when one fails; the destructor uses the same close().
constexpr const char* kArchitectureFolder = "Contents/x86_64-linux";
#elif defined(__aarch64__)
constexpr const char* kArchitectureFolder = "Contents/aarch64-linux";
#elif defined(__arm__)
constexpr const char* kArchitectureFolder = "Contents/armv7l-linux";
#else
#error "unknown processor"
#endif

bool isFolder(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The bundle's name without its folders and its extension, e.g. "hollowtide".
std::string bundleName(const std::string& bundle)
{
    // "/plugs/hollowtide.vst3/" loses its last slash, then its folders, then the 5 characters of
    // ".vst3". Without a slash rfind gives npos, and npos + 1 is 0, so the whole name stays.
    std::string name = bundle;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    name = name.substr(name.rfind('/') + 1);
    return name.substr(0, name.size() - 5);
}

}  // namespace

bool namesVst3Bundle(const std::string& plugin)
{
    std::string name = plugin;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    // The length test comes first, as size() - 5 would wrap around for a shorter text and compare
    // would throw.
    return name.size() > 5 && name.compare(name.size() - 5, 5, ".vst3") == 0 && isFolder(plugin);
}

const char* vst3ArchitectureFolder() { return kArchitectureFolder; }

std::string vst3LibraryOf(const std::string& bundle)
{
    const std::string folder = bundle + (bundle.back() == '/' ? "" : "/") + kArchitectureFolder;
    if (!isFolder(folder))
        throw LoadError(bundle + " is not a VST 3 plug-in for this processor: it has no " + kArchitectureFolder +
                        " folder");
    const std::string library = folder + "/" + bundleName(bundle) + ".so";
    if (!isFile(library))
        throw LoadError(bundle + " is not a usable VST 3 bundle: " + library + " is missing");
    return library;
}

Vst3Module::Vst3Module(const std::string& bundle) : bundlePath(bundle)
{
    const std::string library = vst3LibraryOf(bundle);
    checkLibraryFile(library, "is not a VST 3 plug-in's library");
    handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw LoadError("cannot load the VST 3 library " + library + ": " + dlerror());
    const auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<vst3::IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
    const char* missing = entry == nullptr ? "ModuleEntry" : getFactory == nullptr ? "GetPluginFactory" : nullptr;
    if (missing != nullptr) {
        // A constructor that throws gets no destructor call, so each failure from here on closes
        // the library by itself.
        close();
        throw LoadError(library + " is not a VST 3 plug-in's library: it has no " + missing);
    }
    if (!entry(handle)) {
        close();
        throw LoadError(bundle + " refused to start: its ModuleEntry failed");
    }
    // Set only after ModuleEntry succeeded, so that close() calls ModuleExit just for a module
    // that was entered.
    entered = true;
    pluginFactory = getFactory();
    if (pluginFactory == nullptr) {
        close();
        throw LoadError(bundle + " gave no plug-in factory");
    }
    void* second = nullptr;
    if (pluginFactory->queryInterface(vst3::kIPluginFactory2Iid.data(), &second) == vst3::kResultOk)
        pluginFactory2 = static_cast<vst3::IPluginFactory2*>(second);
}

Vst3Module::~Vst3Module() { close(); }

// The factories' code lies in the library, so they are released before ModuleExit and dlclose.
// What is undone is reset, so a second call does nothing.
void Vst3Module::close()
{
    if (pluginFactory2 != nullptr) pluginFactory2->release();
    if (pluginFactory != nullptr) pluginFactory->release();
    pluginFactory2 = nullptr;
    pluginFactory = nullptr;
    if (entered) {
        if (const auto exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"))) exit();
        entered = false;
    }
    if (handle != nullptr) dlclose(handle);
    handle = nullptr;
}

}  // namespace host
