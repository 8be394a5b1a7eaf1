// SPDX-License-Identifier: MIT
// The library as a host first meets it: the entry, its counted initialisation, the
// factory and its one descriptor, and instances made by it, also for a host that offers
// no extensions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effect/hollowtide.h"
#include "effect/version.h"
#include "tests/clap/clap_host.h"

namespace {

using namespace clap_testing;

TEST(ClapEntry, InitialisationIsCountedAndGuardsTheFactories)
{
    Library library;
    ASSERT_NE(library.entry, nullptr);
    const clap::PluginEntry& entry = *library.entry;
    EXPECT_EQ(entry.clapVersion.major, 1u);
    // A factory is handed out before the test itself calls init, so the Library has already
    // initialised the entry once. The counting below starts from that 1.
    EXPECT_NE(library.pluginFactory(), nullptr);
    EXPECT_NE(library.presetFactory(), nullptr);
    // The preset factory answers to this draft id as well, with the same object.
    EXPECT_EQ(entry.getFactory("clap.preset-discovery-factory/draft-2"), library.presetFactory());
    // Near misses: a suffix too many, a letter too few, nothing at all, and a name without its
    // version. A comparison of prefixes would let some of them through.
    for (const char* id : {"clap.plugin-factory/2", "clap.plugin-factor", "", "clap.preset-discovery-factory"}) {
        EXPECT_EQ(entry.getFactory(id), nullptr) << id;
    }
    EXPECT_EQ(entry.getFactory(nullptr), nullptr);

    // A second init is matched by a second deinit; the factory stays until the last.
    ASSERT_TRUE(entry.init(HOLLOWTIDE_CLAP_LIBRARY));
    entry.deinit();
    EXPECT_NE(library.pluginFactory(), nullptr);
    // The count goes from 1 to 2 with the init above, then to 1 and here to 0, where the factories
    // are withdrawn.
    entry.deinit();
    EXPECT_EQ(library.pluginFactory(), nullptr);
    // Shows that the entry can start again from 0, and brings the count back to the 1 it had when
    // the test began.
    EXPECT_TRUE(entry.init(HOLLOWTIDE_CLAP_LIBRARY));
    EXPECT_NE(library.pluginFactory(), nullptr);
}

TEST(ClapEntry, TheFactoryDescribesThePluginAndMakesItForItsIdAlone)
{
    Library library;
    const clap::PluginFactory* factory = library.pluginFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->getPluginCount(factory), 1u);
    // With one plug-in, index 1 is the first one out of range.
    EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);
    const clap::PluginDescriptor* descriptor = factory->getPluginDescriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);
    // The effect itself supplies the expected name and vendor, so the descriptor cannot drift away
    // from it unnoticed.
    const HOLLOWTIDE table;
    EXPECT_EQ(descriptor->clapVersion.major, 1u);
    EXPECT_STREQ(descriptor->id, "org.lorvane.hollowtide");
    EXPECT_STREQ(descriptor->name, table.name);
    EXPECT_STREQ(descriptor->vendor, table.vendor);
    // The right side is a std::string, so the text is compared and not the pointers. The numbers
    // 1, 2 and 3 would give "1.2.3".
    EXPECT_EQ(descriptor->version, std::to_string(hollowtide::kVersionMajor) + "." +
                                       std::to_string(hollowtide::kVersionMinor) + "." +
                                       std::to_string(hollowtide::kVersionMicro));
    bool isEffect = false;
    // The list has no count: a null pointer ends it, and without that the loop would run past its
    // end.
    for (const char* const* feature = descriptor->features; *feature != nullptr; ++feature) {
        isEffect = isEffect || std::strcmp(*feature, "audio-effect") == 0;
    }
    EXPECT_TRUE(isEffect);

    HostRecord host;
    const std::string id = descriptor->id;
    for (const std::string& wrong : {id + " ", id + "x", id.substr(0, id.size() - 1), std::string()}) {
        EXPECT_EQ(factory->createPlugin(factory, &host.host, wrong.c_str()), nullptr) << wrong;
    }
    EXPECT_EQ(factory->createPlugin(factory, &host.host, nullptr), nullptr);
    EXPECT_EQ(factory->createPlugin(factory, nullptr, descriptor->id), nullptr);

    // Creating asks the host nothing; init asks it for its extensions.
    const clap::Plugin* plugin = factory->createPlugin(factory, &host.host, descriptor->id);
    ASSERT_NE(plugin, nullptr);
    // The same address, not an equal copy.
    EXPECT_EQ(plugin->desc, descriptor);
    // A CLAP plug-in may not use the host's callbacks until its init is called, so one query here
    // already breaks the rule.
    EXPECT_EQ(host.extensionQueries, 0);
    EXPECT_TRUE(plugin->init(plugin));
    EXPECT_GT(host.extensionQueries, 0);
    // Made directly by the factory and held by no Instance, so the test has to destroy it.
    plugin->destroy(plugin);
}

TEST(ClapEntry, AnInstanceListsItsParametersAndPorts)
{
    Library library;
    HostRecord host;
    Instance instance(library, host);
    ASSERT_NE(instance.plugin, nullptr);
    const auto* params = instance.extension<clap::PluginParams>(clap::kExtParams);
    const auto* ports = instance.extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    ASSERT_NE(params, nullptr);
    ASSERT_NE(ports, nullptr);
    // Asked for as void, since just the presence of the extension matters. Preset loading is also
    // found under its draft id, while the bare "clap.preset-load" in the next list is not.
    for (const char* id : {clap::kExtState, clap::kExtLatency, clap::kExtPresetLoad, "clap.preset-load.draft/2"}) {
        EXPECT_NE(instance.extension<void>(id), nullptr) << id;
    }
    for (const char* id : {"clap.params/2", "clap.state-context/2", "clap.preset-load", ""}) {
        EXPECT_EQ(instance.extension<void>(id), nullptr) << id;
    }

    const HOLLOWTIDE table;
    // Two more than the effect's own table. The loop below matches the first entries with the
    // table by index, so the meters have to come after them.
    ASSERT_EQ(params->count(instance.plugin), static_cast<uint32_t>(table.numParameters() + 2)) << "and the meters";
    for (uint32_t i = 0; i < static_cast<uint32_t>(table.numParameters()); ++i) {
        clap::ParamInfo info;
        ASSERT_TRUE(params->getInfo(instance.plugin, i, &info));
        EXPECT_STREQ(info.name, table.params[i].name.c_str());
    }
    EXPECT_EQ(ports->count(instance.plugin, true), 1u);
    EXPECT_EQ(ports->count(instance.plugin, false), 1u);
}

// A scanner's throw-away instance gets no host extensions at all, or a host offers them
// without their functions: the instance still works whole.
TEST(ClapEntry, AnInstanceRunsForAHostWithoutExtensions)
{
    Library library;
    // In round 0 the host answers extension queries with nothing, in round 1 it has no query
    // function at all, and in round 2 it hands out extensions whose function pointers are null.
    for (const int lacking : {0, 1, 2}) {
        HostRecord host(lacking == 2);
        if (lacking == 1) host.host.getExtension = nullptr;
        // Emptied before the instance is made, so its init already meets the null functions. This
        // matters in round 2 alone, as the other rounds do not hand these records out.
        host.params = {};
        host.presetLoad = {};
        Instance instance(library, host);
        ASSERT_NE(instance.plugin, nullptr);
        const auto* state = instance.extension<clap::PluginState>(clap::kExtState);
        OutputStream saved;
        ASSERT_TRUE(state->save(instance.plugin, &saved.record));
        InputStream restored(saved.bytes);
        EXPECT_TRUE(state->load(instance.plugin, &restored.record));
        const auto* presets = instance.extension<clap::PluginPresetLoad>(clap::kExtPresetLoad);
        // A preset inside the plug-in is found by its key, so the location may be null. The load
        // must succeed although the host has no usable function for being told of it.
        EXPECT_TRUE(presets->fromLocation(instance.plugin, clap::kPresetLocationPlugin, nullptr, "1"));
        EXPECT_FALSE(presets->fromLocation(instance.plugin, clap::kPresetLocationPlugin, nullptr, "x"));
        ASSERT_TRUE(instance.activate());
        float left[64] = {}, right[64] = {};
        float* channels[] = {left, right};
        // Null events and a null transport: the block is processed with the audio buffers alone.
        EXPECT_EQ(instance.process(channels, channels, 64, nullptr, nullptr), clap::kProcessContinue);
    }
}

}  // namespace
