// SPDX-License-Identifier: MIT
// The factory presets as a host that indexes CLAP presets sees them: declared by the
// preset-discovery factory's provider, listed from inside the plug-in with their comments,
// and loaded by key through the preset-load extension with the values of the one preset table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/factory_presets.h"
#include "tests/clap/clap_host.h"

namespace {

using namespace clap_testing;

// An indexer and a metadata receiver that keep what the provider declares and lists.
struct Index {
    // The CLAP tables hold plain function pointers, so the lambdas capture nothing and find their
    // Index through the data pointer set here. That pointer is this object's address: a copied or
    // moved Index would still report to the old one.
    Index()
    {
        indexer.clapVersion = clap::kVersion;
        indexer.name = "test indexer";
        indexer.vendor = "";
        indexer.url = "";
        indexer.version = "1.0";
        indexer.indexerData = this;
        indexer.declareFiletype = [](const clap::PresetIndexer* i, const clap::PresetFiletype*) {
            ++of(i).filetypes;
            return true;
        };
        // The record is copied, but the strings it points to stay the provider's, so they are good
        // only as long as the provider keeps them.
        indexer.declareLocation = [](const clap::PresetIndexer* i, const clap::PresetLocation* location) {
            of(i).locations.push_back(*location);
            return true;
        };
        indexer.declareSoundpack = [](const clap::PresetIndexer*, const clap::PresetSoundpack*) { return true; };
        indexer.getExtension = [](const clap::PresetIndexer*, const char*) -> const void* { return nullptr; };

        receiver.receiverData = this;
        receiver.onError = [](const clap::PresetMetadataReceiver* r, int32_t, const char*) { ++of(r).errors; };
        // Opens the entry that the calls after it fill in through back(). The preset is kept even
        // when the answer is false: with stopAfter at 2 the first call returns 1 < 2, true, and
        // the second 2 < 2, false, which leaves two presets in the list.
        receiver.beginPreset = [](const clap::PresetMetadataReceiver* r, const char* name, const char* key) {
            Index& index = of(r);
            // Name and key are copied into strings, so they outlive the callback; neither may be
            // null.
            index.presets.push_back({name, key, "", "", "", 0});
            return index.presets.size() < index.stopAfter;
        };
        // Like setFlags and setDescription, this needs a beginPreset before it, since back() on an
        // empty list is undefined.
        receiver.addPluginId = [](const clap::PresetMetadataReceiver* r, const clap::UniversalPluginId* id) {
            of(r).presets.back().abi = id->abi;
            of(r).presets.back().pluginId = id->id;
        };
        // What the tests do not look at still gets a function, because a provider may call it and
        // a null pointer would crash.
        receiver.setSoundpackId = [](const clap::PresetMetadataReceiver*, const char*) {};
        receiver.setFlags = [](const clap::PresetMetadataReceiver* r, uint32_t flags) { of(r).presets.back().flags = flags; };
        receiver.addCreator = [](const clap::PresetMetadataReceiver*, const char*) {};
        receiver.setDescription = [](const clap::PresetMetadataReceiver* r, const char* description) {
            of(r).presets.back().description = description;
        };
        receiver.setTimestamps = [](const clap::PresetMetadataReceiver*, uint64_t, uint64_t) {};
        receiver.addFeature = [](const clap::PresetMetadataReceiver*, const char*) {};
        receiver.addExtraInfo = [](const clap::PresetMetadataReceiver*, const char*, const char*) {};
    }
    static Index& of(const clap::PresetIndexer* i) { return *static_cast<Index*>(i->indexerData); }
    static Index& of(const clap::PresetMetadataReceiver* r) { return *static_cast<Index*>(r->receiverData); }

    struct Preset {
        std::string name, key, abi, pluginId, description;
        uint32_t flags;
    };
    clap::PresetIndexer indexer = {};
    clap::PresetMetadataReceiver receiver = {};
    int filetypes = 0;
    std::vector<clap::PresetLocation> locations;
    std::vector<Preset> presets;
    int errors = 0;
    // The default is out of reach, so a listing runs to its end unless a test lowers it.
    size_t stopAfter = SIZE_MAX;
};

// Follows the order a host has to keep: descriptor, create, init, getMetadata, destroy. The
// provider reports into the Index objects, so they are still alive when it is destroyed.
TEST(ClapPresets, DiscoveryListsTheFactoryPresetsInsideThePlugin)
{
    Library library;
    const clap::PresetDiscoveryFactory* factory = library.presetFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->count(factory), 1u);
    EXPECT_EQ(factory->getDescriptor(factory, 1), nullptr);
    const clap::PresetProviderDescriptor* descriptor = factory->getDescriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);
    Index index;
    // An id other than the descriptor's own, or a missing indexer, gives no provider.
    EXPECT_EQ(factory->create(factory, &index.indexer, "org.lorvane.hollowtide"), nullptr);
    EXPECT_EQ(factory->create(factory, nullptr, descriptor->id), nullptr);
    const clap::PresetProvider* provider = factory->create(factory, &index.indexer, descriptor->id);
    ASSERT_NE(provider, nullptr);
    EXPECT_TRUE(index.locations.empty());  // nothing declared before init
    ASSERT_TRUE(provider->init(provider));
    ASSERT_EQ(index.locations.size(), 1u);
    EXPECT_EQ(index.locations[0].kind, clap::kPresetLocationPlugin);
    // Presets inside the plug-in have no path, so the location is null, and with no files to match
    // no file type is declared.
    EXPECT_EQ(index.locations[0].location, nullptr);
    EXPECT_EQ(index.locations[0].flags, clap::kPresetIsFactoryContent);
    EXPECT_EQ(index.filetypes, 0);

    ASSERT_TRUE(provider->getMetadata(provider, clap::kPresetLocationPlugin, nullptr, &index.receiver));
    ASSERT_EQ(index.presets.size(), std::size(hollowtide::kFactoryPresets));
    for (size_t k = 0; k < index.presets.size(); ++k) {
        // The left side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(index.presets[k].name, hollowtide::kFactoryPresets[k].name);
        EXPECT_EQ(index.presets[k].description, hollowtide::kFactoryPresets[k].comment);
        // The key is the index in the preset table written in decimal, so the third preset has the
        // key "2". The preset-load extension takes the same keys.
        EXPECT_EQ(index.presets[k].key, std::to_string(k));
        EXPECT_EQ(index.presets[k].abi, "clap");
        EXPECT_EQ(index.presets[k].pluginId, library.pluginFactory()->getPluginDescriptor(library.pluginFactory(), 0)->id);
        EXPECT_EQ(index.presets[k].flags, clap::kPresetIsFactoryContent);
    }
    EXPECT_EQ(index.errors, 0);

    // Other locations hold none; a receiver that has enough stops the listing.
    EXPECT_FALSE(provider->getMetadata(provider, clap::kPresetLocationFile, "/tmp", &index.receiver));
    // An empty path is not the same as none: for presets inside the plug-in the location has to be
    // null.
    EXPECT_FALSE(provider->getMetadata(provider, clap::kPresetLocationPlugin, "", &index.receiver));
    // The two refused calls have reported one error each.
    EXPECT_EQ(index.errors, 2);
    Index brief;
    brief.stopAfter = 2;
    // A listing that the receiver cuts short still counts as a success.
    EXPECT_TRUE(provider->getMetadata(provider, clap::kPresetLocationPlugin, nullptr, &brief.receiver));
    EXPECT_EQ(brief.presets.size(), 2u);
    provider->destroy(provider);
}

TEST(ClapPresets, LoadingByKeySetsThePresetsValuesAndTellsTheHost)
{
    Library library;
    HostRecord host;
    Instance instance(library, host);
    const auto* load = instance.extension<clap::PluginPresetLoad>(clap::kExtPresetLoad);
    ASSERT_NE(load, nullptr);
    // The presets are loaded one after another into the same instance, so a value left over from
    // the preset before would show up as a mismatch.
    for (size_t k = 0; k < std::size(hollowtide::kFactoryPresets); ++k) {
        const std::string key = std::to_string(k);
        ASSERT_TRUE(load->fromLocation(instance.plugin, clap::kPresetLocationPlugin, nullptr, key.c_str())) << key;
        // A fresh effect for each preset keeps the expected values free of earlier ones.
        HOLLOWTIDE expected;
        const std::vector<float> values = hollowtide::presetPlainValues(hollowtide::kFactoryPresets[k], expected);
        for (uint32_t i = 0; i < values.size(); ++i) {
            // The value is set and then read back, so the comparison is with what the effect holds
            // after its own conversion and not with the raw number of the table.
            expected.setParameterPlain(static_cast<int32_t>(i), values[i]);
            EXPECT_EQ(instance.value(i), static_cast<double>(expected.getParameterPlain(static_cast<int32_t>(i))))
                << hollowtide::kFactoryPresets[k].name << ": " << expected.params[i].id;
        }
    }
    // Each load asks the host for one rescan and reports one loaded preset.
    EXPECT_EQ(host.rescans.size(), std::size(hollowtide::kFactoryPresets));
    ASSERT_EQ(host.presetsLoaded.size(), std::size(hollowtide::kFactoryPresets));
    EXPECT_EQ(host.presetsLoaded.back(), std::to_string(std::size(hollowtide::kFactoryPresets) - 1));

    const std::string pastTheEnd = std::to_string(std::size(hollowtide::kFactoryPresets));
    const double before = instance.value(hollowtide::kDepth);
    // A key must be the exact decimal form of an index in the table. A lenient number parser would
    // read "01", "1x" and " 1" as 1, and the twenty nines exceed 64 bits, so an unchecked
    // conversion could wrap round to some valid index.
    for (const char* key : {pastTheEnd.c_str(), "-1", "01", "1x", " 1", "", "99999999999999999999"}) {
        EXPECT_FALSE(load->fromLocation(instance.plugin, clap::kPresetLocationPlugin, nullptr, key)) << key;
    }
    EXPECT_FALSE(load->fromLocation(instance.plugin, clap::kPresetLocationPlugin, nullptr, nullptr));
    EXPECT_FALSE(load->fromLocation(instance.plugin, clap::kPresetLocationPlugin, "/usr/lib/clap", "1"));
    EXPECT_FALSE(load->fromLocation(instance.plugin, clap::kPresetLocationFile, "/tmp/a.preset", nullptr));
    // Seven bad keys, a null key, a path given for the plug-in's own presets and a file location
    // make ten refusals, with one error for each.
    EXPECT_EQ(host.presetErrors.size(), 10u);
    EXPECT_EQ(host.presetsLoaded.size(), std::size(hollowtide::kFactoryPresets));
    // A refused load changes nothing: the count of loaded presets stands, and so does the depth,
    // taken as a sample of the values.
    EXPECT_EQ(instance.value(hollowtide::kDepth), before);
}

}  // namespace
