// SPDX-License-Identifier: MIT
// The factory presets as LV2 hosts load them (lilv's preset API) and as VST 2.x hosts load
// their program files (effSetChunk): lilv reads the table's name and comment, the values
// they give are the ones set by hand, both formats render a preset to the same bits, and no
// two presets sound the same.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "effect/factory_presets.h"
#include "host/commands/demo_loop.h"
#include "tests/lv2/lv2_host.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "vst2/program_file/program_file.h"

namespace {

using testing_support::FakeHost;

constexpr double kSampleRate = 48000.0;
// Both renderers cut the loop into blocks of this size, so the two builds also see the same block
// boundaries.
constexpr uint32_t kBlock = 512;
constexpr int kBars = 2;
// A preset's fileStem completes this to its URI in the bundle. The same stem names the .fxp file
// in renderVst, so the two must stay in step.
const std::string kPresetUriPrefix = "urn:lorvane:hollowtide:preset:";

// The defaulted comparison works on float values: 0.0 equals -0.0 here, whereas firstDifference
// tells them apart.
struct Stereo {
    std::vector<float> left, right;
    bool operator==(const Stereo&) const = default;
};

Stereo demoInput()
{
    const std::vector<float> interleaved = host::demoLoop(kSampleRate, kBars);
    Stereo in;
    // The bound n + 1 means that an unpaired last sample would be dropped rather than read past
    // the end.
    for (size_t n = 0; n + 1 < interleaved.size(); n += 2) {
        in.left.push_back(interleaved[n]);
        in.right.push_back(interleaved[n + 1]);
    }
    return in;
}

// The port values that lilv hands the host for one preset, by parameter index.
struct PortValues {
    // Not owned. The table must outlive the restore call that fills this struct.
    const HOLLOWTIDE* table;
    // The URID of atom:Float. URIDs only compare within one map, so this has to come from the map
    // that lilv is given for the state.
    uint32_t floatType;
    std::map<int32_t, float> values;
    int wrongType = 0;
};

// lilv calls this once for a port value stored in the state, with the port's symbol and a typed
// value. A value that isn't a 4-byte float is counted, not stored, and the caller checks the
// count. A symbol that matches no parameter changes nothing, while a parameter left without a
// value shows up in the caller's size check.
void takePortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    auto& ports = *static_cast<PortValues*>(user);
    if (type != ports.floatType || size != sizeof(float)) {
        ++ports.wrongType;
        return;
    }
    for (size_t i = 0; i < ports.table->params.size(); ++i) {
        if (ports.table->params[i].id == symbol) ports.values[static_cast<int32_t>(i)] = *static_cast<const float*>(value);
    }
}

// Builds the reference for the state comparison in renderLv2: a fresh effect takes the preset's
// plain values one at a time by index and then serialises itself.
std::vector<uint8_t> byHandChunk(const hollowtide::FactoryPreset& preset)
{
    HOLLOWTIDE effect;
    const std::vector<float> values = hollowtide::presetPlainValues(preset, effect);
    for (size_t i = 0; i < values.size(); ++i) effect.setParameterPlain(static_cast<int32_t>(i), values[i]);
    return effect.getChunk();
}

// The preset through lilv: loaded from the bundle, restored into a fresh instance, then
// the demo loop with the transport playing from bar 0 at its tempo.
Stereo renderLv2(const hollowtide::FactoryPreset& preset, const Stereo& in)
{
    const HOLLOWTIDE table;
    lv2_testing::World world;
    lv2_testing::UridMap map;
    lv2_testing::Instance instance(world, map, kSampleRate);
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    // Returning here leaves nothing to free, as no lilv node exists yet. The result is silence of
    // full length.
    if (!instance.valid()) return out;

    const std::string uri = kPresetUriPrefix + std::string(preset.fileStem);
    LilvNode* presetClass = world.uri(LV2_PRESETS__Preset);
    LilvNode* label = world.uri("http://www.w3.org/2000/01/rdf-schema#label");
    LilvNodes* related = lilv_plugin_get_related(world.plugin(), presetClass);
    LilvNode* node = world.uri(uri.c_str());
    // EXPECT rather than ASSERT from here on, because gtest's fatal assertions need a function
    // that returns void. The code therefore goes on after a failure and has to check for null
    // itself.
    EXPECT_TRUE(lilv_nodes_contains(related, node)) << uri << " is not among the plug-in's presets";
    // Loads the preset's own data into the world. The label, the comment and the state are looked
    // up in the world afterwards, so this has to come first.
    lilv_world_load_resource(world.get(), node);
    // The null object is the wildcard: lilv returns whatever label the preset has, or null if
    // there is none.
    LilvNode* name = lilv_world_get(world.get(), node, label, nullptr);
    EXPECT_TRUE(name != nullptr && std::string(lilv_node_as_string(name)) == preset.name) << uri;
    LilvNode* commentProperty = world.uri("http://www.w3.org/2000/01/rdf-schema#comment");
    LilvNode* comment = lilv_world_get(world.get(), node, commentProperty, nullptr);
    EXPECT_TRUE(comment != nullptr && std::string(lilv_node_as_string(comment)) == preset.comment) << uri;

    auto* uridMap = const_cast<LV2_URID_Map*>(static_cast<const LV2_URID_Map*>(map.feature()->data));
    LilvState* state = lilv_state_new_from_world(world.get(), uridMap, node);
    EXPECT_NE(state, nullptr) << uri;
    // Uses the same map as the state above, so the type that takePortValue receives can be
    // compared with floatType.
    PortValues ports{&table, map.map(LV2_ATOM__Float), {}};
    if (state != nullptr) {
        // The preset is made of port values alone, with no state properties beside them.
        EXPECT_EQ(lilv_state_get_num_properties(state), 0u);
        const LV2_Feature* features[] = {map.feature(), nullptr};
        // The callback runs during this call, so ports is complete once it returns.
        lilv_state_restore(state, instance.get(), takePortValue, &ports, 0, features);
    }
    EXPECT_EQ(ports.wrongType, 0);
    const std::vector<float> expected = hollowtide::presetPlainValues(preset, table);
    EXPECT_EQ(ports.values.size(), expected.size()) << "every control port has a value";
    for (const auto& [index, value] : ports.values) {
        // Comparing the bit patterns also tells 0.0 from -0.0, which a float comparison would let
        // through.
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected[static_cast<size_t>(index)]))
            << table.params[static_cast<size_t>(index)].id;
        instance.setControl(index, value);
    }

    instance.activate();
    lv2_testing::Position start;
    start.beatsPerMinute = static_cast<float>(host::kDemoTempo);
    // The last block may be shorter: 1000 frames would run as 512 and then 488.
    for (uint32_t at = 0; at < in.left.size(); at += kBlock) {
        const uint32_t frames = std::min<uint32_t>(kBlock, static_cast<uint32_t>(in.left.size()) - at);
        std::vector<lv2_testing::TimedPosition> events;
        // The position goes out once, at frame 0. After that the plug-in has to carry the music on
        // by itself, whereas renderVst reports a new position before each block.
        if (at == 0) events.push_back({0, start});
        instance.run(in.left.data() + at, in.right.data() + at, out.left.data() + at, out.right.data() + at, frames,
                     events);
    }
    // What the preset set is what setting its plain values one by one sets.
    EXPECT_EQ(instance.saveState(), byHandChunk(preset)) << uri;

    // What came from lilv is released before world, declared at the top, is destroyed on return.
    if (state != nullptr) lilv_state_free(state);
    lilv_node_free(comment);
    lilv_node_free(commentProperty);
    lilv_node_free(name);
    lilv_node_free(node);
    lilv_nodes_free(related);
    lilv_node_free(label);
    lilv_node_free(presetClass);
    return out;
}

// The preset's program file through the VST 2.x library: its chunk handed over with
// effSetChunk, then the same loop with a playing host's transport.
Stereo renderVst(const hollowtide::FactoryPreset& preset, const Stereo& in)
{
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    const std::string path = HOLLOWTIDE_PRESETS_DIR "/" + std::string(preset.fileStem) + ".fxp";
    std::ifstream file(path, std::ios::binary);
    // A file that doesn't open yields no bytes, and the parser below then gets an empty buffer.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    vst2::ProgramFile program;
    try {
        program = vst2::readProgramFile(bytes.data(), bytes.size());
    } catch (const vst2::ProgramFileError& error) {
        ADD_FAILURE() << path << ": " << error.what();
        return out;
    }

    // Locals are destroyed in reverse order, so the effect goes before the library that holds its
    // code, and the host goes last.
    FakeHost host;
    testing_support::PluginLibrary library;
    testing_support::LoadedEffect effect(library, FakeHost::callback);
    if (effect.get() == nullptr) return out;
    // Sample rate and block size are set while the effect is still suspended; effMainsChanged with
    // 1 then switches it on.
    effect.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    effect.dispatch(vst2::effSetBlockSize, 0, kBlock);
    // Index 1 marks the chunk as a single program, where 0 would mean a whole bank. The value is
    // the size in bytes.
    EXPECT_EQ(effect.dispatch(vst2::effSetChunk, 1, static_cast<intptr_t>(program.chunk.size()), program.chunk.data()), 1);
    effect.dispatch(vst2::effMainsChanged, 0, 1);
    host.hasTransport = true;
    host.timeInfo.flags = vst2::kVstTransportPlaying | vst2::kVstTempoValid | vst2::kVstPpqPosValid |
                          vst2::kVstBarsValid | vst2::kVstTimeSigValid;
    host.timeInfo.tempo = host::kDemoTempo;
    host.timeInfo.ppqPos = 0.0;
    for (uint32_t at = 0; at < in.left.size(); at += kBlock) {
        const uint32_t frames = std::min<uint32_t>(kBlock, static_cast<uint32_t>(in.left.size()) - at);
        float* inputs[2] = {const_cast<float*>(in.left.data()) + at, const_cast<float*>(in.right.data()) + at};
        float* outputs[2] = {out.left.data() + at, out.right.data() + at};
        effect->processReplacing(effect.get(), inputs, outputs, static_cast<int32_t>(frames));
        // Advances after the call, so that a block sees the position of its own first frame. At
        // 120 BPM, 512 frames would add 512 * 120 / 2,880,000, about 0.0213 quarter notes.
        host.timeInfo.ppqPos += frames * host::kDemoTempo / (60.0 * kSampleRate);
    }
    return out;
}

// Returns the index of the first sample whose bits differ, or npos if there is none. When one
// vector is the start of the other, the shorter length is the answer: sizes 3 and 5 give 3.
size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t n = 0; n < a.size() && n < b.size(); ++n)
        if (std::memcmp(&a[n], &b[n], sizeof(float)) != 0) return n;
    return a.size() == b.size() ? std::string::npos : std::min(a.size(), b.size());
}

TEST(FactoryPresets, LoadedByLilvAndFromTheirProgramFilesTheyRenderTheSameBitsAndDifferFromEachOther)
{
    const Stereo in = demoInput();
    std::vector<Stereo> renders;
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        // Failures raised inside the two render functions then name the preset too.
        SCOPED_TRACE(std::string(preset.name));
        const Stereo lv2 = renderLv2(preset, in);
        const Stereo vst = renderVst(preset, in);
        EXPECT_EQ(firstDifference(lv2.left, vst.left), std::string::npos) << "left";
        EXPECT_EQ(firstDifference(lv2.right, vst.right), std::string::npos) << "right";
        // renders grows in the order of kFactoryPresets, so the index also names the earlier
        // preset. Comparing only with earlier ones covers each pair once: four presets would take
        // six comparisons. The LV2 renders suffice, as the checks above tie them to the VST ones.
        for (size_t other = 0; other < renders.size(); ++other)
            EXPECT_FALSE(renders[other] == lv2) << "sounds like " << hollowtide::kFactoryPresets[other].name;
        // Added after the loop, or the preset would be compared with itself.
        renders.push_back(lv2);
    }
}

}  // namespace
