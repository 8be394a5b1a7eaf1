// SPDX-License-Identifier: MIT
#include "host/formats/clap/clap_presets.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

// Runs a library's preset discovery and returns the presets meant for the loaded plug-in. For each
// provider, discoverClapPresets fills one Indexing through two tables of C callbacks: the indexer
// takes locations and file types during init, then the receiver takes presets during getMetadata.
// Both tables reach the Indexing through a raw pointer, so it must outlive them and stay in place.
// kind and location are set before each getMetadata call, because beginPreset copies them into the
// preset. found, namesPlugins and namesOurs grow together, one entry per preset, and the final
// filter reads them by the same index.
struct Indexing {
    std::string pluginId;
    std::vector<clap::PresetLocation> locations;
    std::vector<std::string> locationPaths;  // the path of each location (copied: the provider owns its texts)
    std::vector<std::string> extensions;     // declared file types; "" takes every file
    // The presets of the location being read, and whether each names our plug-in.
    uint32_t kind = clap::kPresetLocationPlugin;
    std::optional<std::string> location;
    std::vector<ClapPreset> found;
    // Whether each names plug-ins it is for, and whether ours is among them.
    std::vector<bool> namesPlugins, namesOurs;
};

Indexing& indexingOf(const clap::PresetIndexer* indexer) { return *static_cast<Indexing*>(indexer->indexerData); }
Indexing& indexingOf(const clap::PresetMetadataReceiver* receiver)
{
    return *static_cast<Indexing*>(receiver->receiverData);
}

// Every file of the folder (or the file itself) whose extension was declared.
std::vector<std::string> presetFiles(const std::string& path, const std::vector<std::string>& extensions)
{
    namespace fs = std::filesystem;
    // The error_code overloads keep a missing or unreadable path from throwing; such a path gives
    // an empty list.
    std::error_code error;
    // A location that is itself a file is taken without looking at the declared types.
    if (fs::is_regular_file(path, error)) return {path};
    // Types are declared without the dot, and extension() yields the last suffix with it: "abc"
    // matches lead.v2.abc.
    const auto wanted = [&extensions](const fs::path& file) {
        if (extensions.empty()) return true;
        return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
            return extension.empty() || file.extension() == "." + extension;
        });
    };
    std::vector<std::string> files;
    // increment(error) replaces ++, which would throw; a failure to advance ends the walk with the
    // files gathered so far.
    for (fs::recursive_directory_iterator entry(path, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error))
        if (entry->is_regular_file(error) && wanted(entry->path())) files.push_back(entry->path());
    // Directory order is unspecified, so sorting keeps the preset order the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The callbacks capture nothing, so that they convert to plain function pointers, and find their
// state through indexerData. The caller passes the address of the returned table to the provider,
// so that copy has to stay alive until the provider is destroyed.
clap::PresetIndexer makeIndexer(Indexing& context)
{
    clap::PresetIndexer indexer = {};
    indexer.clapVersion = clap::kVersion;
    indexer.name = "hollowtide-host";
    indexer.vendor = "";
    indexer.url = "";
    indexer.version = HOLLOWTIDE_VERSION;
    indexer.indexerData = &context;
    indexer.declareFiletype = [](const clap::PresetIndexer* self, const clap::PresetFiletype* filetype) {
        if (filetype == nullptr) return false;
        indexingOf(self).extensions.push_back(clapText(filetype->fileExtension));
        return true;
    };
    indexer.declareLocation = [](const clap::PresetIndexer* self, const clap::PresetLocation* location) {
        if (location == nullptr) return false;
        Indexing& indexing = indexingOf(self);
        // Both lists get their entry together, so locations[k] and locationPaths[k] describe the
        // same place.
        indexing.locations.push_back(*location);
        indexing.locationPaths.push_back(clapText(location->location));
        return true;
    };
    indexer.declareSoundpack = [](const clap::PresetIndexer*, const clap::PresetSoundpack*) { return true; };
    indexer.getExtension = [](const clap::PresetIndexer*, const char*) -> const void* { return nullptr; };
    return indexer;
}

// A preset arrives as one beginPreset call followed by calls that describe it, so addPluginId
// applies to the last entry. The details not kept have empty functions instead of null pointers,
// since a provider may call through any of them.
clap::PresetMetadataReceiver makeReceiver(Indexing& context)
{
    clap::PresetMetadataReceiver receiver = {};
    receiver.receiverData = &context;
    receiver.onError = [](const clap::PresetMetadataReceiver*, int32_t, const char*) {};
    receiver.beginPreset = [](const clap::PresetMetadataReceiver* self, const char* name, const char* loadKey) {
        Indexing& indexing = indexingOf(self);
        ClapPreset preset;
        preset.locationKind = indexing.kind;
        preset.location = indexing.location;
        // Without a key loadKey stays unset, which keeps "no key" distinct from an empty one.
        if (loadKey != nullptr) preset.loadKey = loadKey;
        // An unnamed preset from the file "Warm Pad.abc" is called "Warm Pad"; one inside the
        // plug-in takes its load key as its name.
        preset.name = name != nullptr && *name != '\0' ? std::string(name)
                      : indexing.location ? std::filesystem::path(*indexing.location).stem().string()
                                          : clapText(loadKey);
        indexing.found.push_back(preset);
        indexing.namesPlugins.push_back(false);
        indexing.namesOurs.push_back(false);
        return true;
    };
    receiver.addPluginId = [](const clap::PresetMetadataReceiver* self, const clap::UniversalPluginId* id) {
        Indexing& indexing = indexingOf(self);
        // Before the first beginPreset there is no entry, and back() on an empty vector is
        // undefined.
        if (indexing.found.empty() || id == nullptr) return;
        // Set for a foreign ABI too, so a preset that names only such plug-ins is dropped at the
        // end.
        indexing.namesPlugins.back() = true;
        if (clapText(id->abi) == "clap" && clapText(id->id) == indexing.pluginId) indexing.namesOurs.back() = true;
    };
    receiver.setSoundpackId = [](const clap::PresetMetadataReceiver*, const char*) {};
    receiver.setFlags = [](const clap::PresetMetadataReceiver*, uint32_t) {};
    receiver.addCreator = [](const clap::PresetMetadataReceiver*, const char*) {};
    receiver.setDescription = [](const clap::PresetMetadataReceiver*, const char*) {};
    receiver.setTimestamps = [](const clap::PresetMetadataReceiver*, uint64_t, uint64_t) {};
    receiver.addFeature = [](const clap::PresetMetadataReceiver*, const char*) {};
    receiver.addExtraInfo = [](const clap::PresetMetadataReceiver*, const char*, const char*) {};
    return receiver;
}

}  // namespace

std::vector<ClapPreset> discoverClapPresets(const ClapLibrary& library)
{
    const clap::PresetDiscoveryFactory* factory = library.presetFactory();
    if (factory == nullptr) return {};
    std::vector<ClapPreset> presets;
    const uint32_t providers = factory->count(factory);
    for (uint32_t index = 0; index < providers; ++index) {
        const clap::PresetProviderDescriptor* descriptor = factory->getDescriptor(factory, index);
        if (descriptor == nullptr || descriptor->id == nullptr) continue;
        // Each provider starts with a fresh record, so one provider's file types never filter
        // another's folders.
        Indexing indexing;
        indexing.pluginId = library.descriptor().id;
        const clap::PresetIndexer indexer = makeIndexer(indexing);
        const clap::PresetProvider* provider = factory->create(factory, &indexer, descriptor->id);
        if (provider == nullptr || provider->destroy == nullptr) continue;
        // init comes before the loop because the provider declares its locations during that call.
        if (provider->init != nullptr && provider->getMetadata != nullptr && provider->init(provider)) {
            const clap::PresetMetadataReceiver receiver = makeReceiver(indexing);
            for (size_t k = 0; k < indexing.locations.size(); ++k) {
                indexing.kind = indexing.locations[k].kind;
                if (indexing.kind == clap::kPresetLocationPlugin) {
                    // Clears the file left by an earlier location, which beginPreset would
                    // otherwise copy into this preset.
                    indexing.location.reset();
                    provider->getMetadata(provider, indexing.kind, nullptr, &receiver);
                    continue;
                }
                if (indexing.kind != clap::kPresetLocationFile || indexing.locations[k].location == nullptr) continue;
                for (const std::string& file : presetFiles(indexing.locationPaths[k], indexing.extensions)) {
                    indexing.location = file;
                    provider->getMetadata(provider, indexing.kind, file.c_str(), &receiver);
                }
            }
        }
        // Reached when init fails as well. The filter below reads only the host's own strings and
        // flags, so it can run after the provider is gone.
        provider->destroy(provider);
        // A preset that names only other plug-ins is theirs.
        for (size_t k = 0; k < indexing.found.size(); ++k)
            if (!indexing.namesPlugins[k] || indexing.namesOurs[k]) presets.push_back(indexing.found[k]);
    }
    return presets;
}

// For example, key "3" in /p/bank.abc gives "/p/bank.abc (key 3)", and without a location "in the
// plug-in (key 3)".
std::string clapPresetPlace(const ClapPreset& preset)
{
    std::string place = preset.location ? *preset.location : "in the plug-in";
    if (preset.loadKey) place += " (key " + *preset.loadKey + ")";
    return place;
}

}  // namespace host
