// SPDX-License-Identifier: MIT
// The preset-discovery factory: one provider that declares the factory presets, which lie
// inside the library, each under its index in the preset table as its load key.
#include <string>

#include "clap/factory_presets.h"
#include "clap/instance.h"

namespace clap {
namespace {

// Gives a host the factory presets in three stages: it counts the providers and reads their
// descriptors, creates the provider by its id, then works through the provider's record. There
// init declares where the presets lie and getMetadata hands them one by one to a receiver. The
// record sits inside a Provider and points back at it through providerData, so the callbacks reach
// the indexer that create stored.
constexpr const char* kProviderId = "org.lorvane.hollowtide.factory-presets";

const PresetProviderDescriptor& providerDescriptor()
{
    // Built at the first call and kept, so each caller gets the same address, which the provider's
    // record goes on pointing to.
    static const PresetProviderDescriptor descriptor = {kVersion, kProviderId, "Factory presets",
                                                        pluginDescriptor().vendor};
    return descriptor;
}

struct Provider {
    PresetProvider record = {};
    const PresetIndexer* indexer = nullptr;
};

bool init(const PresetProvider* record)
{
    // The indexer is kept as a bare pointer and not owned: it must still live when init runs.
    const PresetIndexer* indexer = static_cast<const Provider*>(record->providerData)->indexer;
    if (indexer->declareLocation == nullptr) return false;
    // The null is the location's path. getMetadata refuses a location that is not null, so the two
    // must agree.
    const PresetLocation location = {kPresetIsFactoryContent, "Factory", kPresetLocationPlugin, nullptr};
    return indexer->declareLocation(indexer, &location);
}

// The record is a member of the Provider, so this frees it too; the host's pointer is dead
// afterwards.
void destroy(const PresetProvider* record) { delete static_cast<Provider*>(record->providerData); }

bool getMetadata(const PresetProvider*, uint32_t kind, const char* location, const PresetMetadataReceiver* receiver)
{
    if (receiver == nullptr || receiver->beginPreset == nullptr) return false;
    if (kind != kPresetLocationPlugin || location != nullptr) {
        if (receiver->onError != nullptr) receiver->onError(receiver, 0, "the presets lie inside the plug-in alone");
        return false;
    }
    try {
        const UniversalPluginId pluginId = {"clap", kPluginId};
        for (size_t k = 0; k < kFactoryPresetCount; ++k) {
            // Plain decimal digits without leading zeros, such as 0 or 12: preset_load.cpp refuses
            // other spellings. The key lives for this turn of the loop only.
            const std::string key = std::to_string(k);
            // A receiver that answers false wants no more presets. That ends the loop but is no
            // failure, so the call still returns true.
            if (!receiver->beginPreset(receiver, kFactoryPresets[k].name, key.c_str())) break;
            if (receiver->addPluginId != nullptr) receiver->addPluginId(receiver, &pluginId);
            if (receiver->setFlags != nullptr) receiver->setFlags(receiver, kPresetIsFactoryContent);
            if (receiver->setDescription != nullptr) receiver->setDescription(receiver, kFactoryPresets[k].description);
        }
        return true;
    } catch (...) {
        return false;
    }
}

const void* getExtension(const PresetProvider*, const char*) { return nullptr; }

uint32_t count(const PresetDiscoveryFactory*) { return 1; }

const PresetProviderDescriptor* getDescriptor(const PresetDiscoveryFactory*, uint32_t index)
{
    try {
        return index == 0 ? &providerDescriptor() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Calls nothing of the indexer's: it declares in init.
const PresetProvider* create(const PresetDiscoveryFactory*, const PresetIndexer* indexer, const char* providerId)
{
    if (indexer == nullptr || providerId == nullptr || std::string(providerId) != kProviderId) return nullptr;
    try {
        auto* provider = new Provider;
        provider->indexer = indexer;
        provider->record = {&providerDescriptor(), provider, init, destroy, getMetadata, getExtension};
        return &provider->record;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

const PresetDiscoveryFactory kPresetDiscoveryFactory = {count, getDescriptor, create};

}  // namespace clap
