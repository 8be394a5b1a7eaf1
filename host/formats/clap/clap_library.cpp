// SPDX-License-Identifier: MIT
#include "host/formats/clap/clap_library.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "host/loading/library_file.h"
#include "host/loading/load_error.h"
#include "host/loading/search_path.h"
#include "host/text/case_insensitive.h"

namespace host {

namespace {

constexpr const char* kExtension = ".clap";

// The name must be longer than the extension, so a file called just ".clap" does not count.
// "Synth.CLAP" does: its last five characters match in any case.
bool endsWithExtension(const std::string& name)
{
    const size_t length = std::strlen(kExtension);
    return name.size() > length && equalIgnoringCase(name.substr(name.size() - length), kExtension);
}

}  // namespace

bool namesClapPlugin(const std::string& plugin)
{
    // Taking the file name first keeps a folder called "x.clap" in the middle of a path from
    // matching.
    return endsWithExtension(std::filesystem::path(plugin).filename());
}

std::vector<std::string> clapFolders()
{
    return searchFolders("CLAP_PATH", {".clap"}, {"/usr/local/lib/clap", "/usr/lib/clap"});
}

std::string findClapPlugin(const std::string& name)
{
    for (const std::string& folder : clapFolders())
        for (const std::string& file : filesIn(folder, kExtension)) {
            // The name may be given with or without its extension. The stem drops just the last
            // one, so "My.Synth.clap" is also found as "My.Synth". The first match ends the
            // search.
            const std::filesystem::path path(file);
            if (equalIgnoringCase(path.filename(), name) || equalIgnoringCase(path.stem(), name)) return file;
        }
    return {};
}

std::string clapText(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Loads in steps that each depend on the one before. A constructor that throws gets no destructor
// call, so from dlopen on each failure has to close the library itself.
ClapLibrary::ClapLibrary(const std::string& path) : libraryPath(path)
{
    // Comes before dlopen because loading a library already runs its initialisers.
    checkLibraryFile(path, "is not a CLAP plug-in");
    // dlopen searches the library path for a bare name; a plug-in is always a file.
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes an unresolved symbol fail here, with a message, and not in a later call.
    // RTLD_LOCAL keeps the plug-in's symbols from serving other libraries.
    handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw LoadError("cannot load plug-in " + path + ": " + dlerror());
    // Refuses the file, closing what was opened of it.
    bool started = false;
    // Calls deinit only after a successful init. The reason is a finished string before the
    // library is closed, so it may be built from the plug-in's own memory.
    const auto unusable = [&](const std::string& why) {
        if (started) entry->deinit();
        dlclose(handle);
        return LoadError(path + " is not a usable CLAP plug-in: " + why);
    };
    entry = static_cast<const clap::PluginEntry*>(dlsym(handle, "clap_entry"));
    if (entry == nullptr) {
        dlclose(handle);
        throw LoadError(path + " is not a CLAP plug-in: it has no clap_entry");
    }
    // Versions before 1 were drafts, which no host takes.
    if (entry->clapVersion.major < 1)
        throw unusable("it was made for the draft format " + std::to_string(entry->clapVersion.major) + "." +
                       std::to_string(entry->clapVersion.minor));
    if (entry->init == nullptr || entry->deinit == nullptr || entry->getFactory == nullptr)
        throw unusable("its clap_entry lacks init, deinit or get_factory");
    // This has to be the first call into the entry; the factory may be asked for only after it
    // succeeds.
    if (!entry->init(path.c_str())) throw unusable("its entry refused to start (init failed)");
    started = true;
    pluginFactory = static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
    if (pluginFactory == nullptr || pluginFactory->getPluginCount == nullptr ||
        pluginFactory->getPluginDescriptor == nullptr || pluginFactory->createPlugin == nullptr)
        throw unusable("it offers no plug-in factory");
    const uint32_t count = pluginFactory->getPluginCount(pluginFactory);
    pluginDescriptor = count == 0 ? nullptr : pluginFactory->getPluginDescriptor(pluginFactory, 0);
    // The id is required because creating the plug-in names it by this id.
    if (pluginDescriptor == nullptr || pluginDescriptor->id == nullptr || *pluginDescriptor->id == '\0')
        throw unusable(count == 0 ? "its factory offers no plug-in" : "its factory describes no plug-in");
}

// Factory and descriptor point into the library, so nothing made from them may be used after this.
ClapLibrary::~ClapLibrary()
{
    entry->deinit();
    dlclose(handle);
}

// Tries the final id before the draft one. A factory that lacks one of its functions is passed
// over, so callers can use a result without checking its pointers.
const clap::PresetDiscoveryFactory* ClapLibrary::presetFactory() const
{
    for (const char* id : {clap::kPresetDiscoveryFactoryId, clap::kPresetDiscoveryFactoryDraftId}) {
        const auto* factory = static_cast<const clap::PresetDiscoveryFactory*>(entry->getFactory(id));
        if (factory != nullptr && factory->count != nullptr && factory->getDescriptor != nullptr &&
            factory->create != nullptr)
            return factory;
    }
    return nullptr;
}

}  // namespace host
