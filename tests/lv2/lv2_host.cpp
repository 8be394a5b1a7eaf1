// SPDX-License-Identifier: MIT
#include "tests/lv2/lv2_host.h"

#include <gtest/gtest.h>

#include <cmath>

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include "lv2/ports.h"

namespace lv2_testing {

// Hosts the plug-in through lilv: World finds it, and Instance creates it, connects its ports,
// runs blocks and carries its state in and out through callbacks. One UridMap supplies the ids to
// the plug-in, the forged events and the state callbacks, so that they agree on the meaning of a
// number. An Instance has to be activated before its first run. Each run writes its events into
// the buffer that the control port was given at construction.
UridMap::UridMap() : uridMap{this, mapUri}, mapFeature{LV2_URID__map, &uridMap} {}

LV2_URID UridMap::map(const char* uri)
{
    // An id is the position in the list plus one, since LV2 keeps 0 for a failed mapping: the
    // first URI gets 1, and asking for it again gives 1 again.
    for (size_t i = 0; i < uris.size(); ++i) {
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// The C callback has no object of its own; the handle is the this pointer that the constructor
// stored.
LV2_URID UridMap::mapUri(LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); }

World::World() : world(lilv_world_new())
{
#ifdef HOLLOWTIDE_LV2_BUNDLE
    // With a bundle named at build time only that one is loaded, so an installed copy cannot be
    // tested by mistake. The slash at the end marks the bundle's URI as a folder.
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, HOLLOWTIDE_LV2_BUNDLE "/");
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
#else
    lilv_world_load_all(world);
#endif
}

World::~World() { lilv_world_free(world); }

// The plug-in belongs to the world and must not be used after it. If it is not found, the test is
// marked as failed but goes on, so callers have to check for null.
const LilvPlugin* World::plugin() const
{
    LilvNode* pluginUri = uri(lv2::kPluginUri);
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
    lilv_node_free(pluginUri);
    EXPECT_NE(found, nullptr) << "no " << lv2::kPluginUri << " on LV2_PATH";
    return found;
}

namespace {

// A missing symbol records a failure and gives 0, which is also the index of a real port.
uint32_t portIndex(const World& world, const LilvPlugin* plugin, const char* symbol)
{
    LilvNode* node = lilv_new_string(world.get(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, node);
    lilv_node_free(node);
    EXPECT_NE(port, nullptr) << symbol;
    return port == nullptr ? 0 : lilv_port_get_index(plugin, port);
}

struct SavedState {
    UridMap* urids;
    std::vector<uint8_t> chunk;
    // Tells a plug-in that stored an empty chunk from one that never called storeChunk.
    bool stored = false;
};

LV2_State_Status storeChunk(LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type,
                            uint32_t flags)
{
    auto& saved = *static_cast<SavedState*>(handle);
    EXPECT_EQ(key, saved.urids->map(lv2::kChunkKeyUri));
    EXPECT_EQ(type, saved.urids->map(LV2_ATOM__Chunk));
    EXPECT_EQ(flags, static_cast<uint32_t>(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    const auto* bytes = static_cast<const uint8_t*>(value);
    // Copied here, because the plug-in's memory need only stay valid during the call.
    saved.chunk.assign(bytes, bytes + size);
    saved.stored = true;
    return LV2_STATE_SUCCESS;
}

struct RestoredState {
    UridMap* urids;
    // Points at the caller's bytes, which must outlive the restore call.
    const std::vector<uint8_t>* chunk;
};

const void* retrieveChunk(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    auto& restored = *static_cast<RestoredState*>(handle);
    // Null is the answer for a key without a value; size, type and flags are then left as they
    // were.
    if (key != restored.urids->map(lv2::kChunkKeyUri)) return nullptr;
    *size = restored.chunk->size();
    *type = restored.urids->map(LV2_ATOM__Chunk);
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return restored.chunk->data();
}

const LV2_State_Interface* stateInterface(LilvInstance* instance)
{
    return static_cast<const LV2_State_Interface*>(lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

}  // namespace

// Without withMap the plug-in is offered no features at all, and is still expected to instantiate.
Instance::Instance(const World& world, UridMap& map, double rate, bool withMap) : urids(map)
{
    const LilvPlugin* plugin = world.plugin();
    if (plugin == nullptr) return;
    firstParameter = portIndex(world, plugin, "output");
    latencyPort = portIndex(world, plugin, "latency");
    controlPort = portIndex(world, plugin, "control");
    // lilv writes one value for each port, so the array covers them all. The parameters are the
    // run from "output" up to, but not including, "latency": if these were ports 5 and 30, there
    // would be 25 controls.
    std::vector<float> defaults(lilv_plugin_get_num_ports(plugin));
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    controls.assign(defaults.begin() + firstParameter, defaults.begin() + latencyPort);

    const LV2_Feature* features[] = {map.feature(), nullptr};
    instance = lilv_plugin_instantiate(plugin, rate, withMap ? features : nullptr);
    EXPECT_NE(instance, nullptr);
    if (instance == nullptr) return;
    // The plug-in keeps these addresses, so controls must not grow or shrink from here on.
    for (uint32_t i = 0; i < controls.size(); ++i) lilv_instance_connect_port(instance, firstParameter + i, &controls[i]);
    lilv_instance_connect_port(instance, latencyPort, &latencyValue);
    lilv_instance_connect_port(instance, controlPort, sequence.data());

    LilvNode* controlClass = world.uri(LV2_CORE__ControlPort);
    LilvNode* outputClass = world.uri(LV2_CORE__OutputPort);
    std::vector<uint32_t> outputPorts;
    for (uint32_t i = 0; i < lilv_plugin_get_num_ports(plugin); ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        if (i == latencyPort || !lilv_port_is_a(plugin, port, controlClass) || !lilv_port_is_a(plugin, port, outputClass)) {
            continue;
        }
        // NAN shows a port that the plug-in has not written yet.
        outputs.emplace_back(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), NAN);
        outputPorts.push_back(i);
    }
    lilv_node_free(outputClass);
    lilv_node_free(controlClass);
    // Connected only after the list is complete, since adding an element can move the earlier ones
    // and leave the plug-in with stale addresses.
    for (size_t k = 0; k < outputs.size(); ++k) lilv_instance_connect_port(instance, outputPorts[k], &outputs[k].second);
}

float Instance::output(const char* symbol) const
{
    for (const auto& [name, value] : outputs) {
        if (name == symbol) return value;
    }
    ADD_FAILURE() << "no control output " << symbol;
    // NAN equals nothing, so a comparison with the result fails as well.
    return NAN;
}

Instance::~Instance()
{
    if (instance != nullptr) lilv_instance_free(instance);
}

void Instance::activate() { lilv_instance_activate(instance); }

// Events are written in the order given, and an LV2 sequence needs them by ascending frame. The
// storage is made of 64-bit words because atoms must be aligned to 8 bytes. Without events the
// result is a valid empty sequence.
void forgePositions(UridMap& urids, std::vector<uint64_t>& storage, const std::vector<TimedPosition>& events)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(static_cast<const LV2_URID_Map*>(urids.feature()->data)));
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(storage.data()), storage.size() * sizeof(uint64_t));
    LV2_Atom_Forge_Frame sequenceFrame;
    // Unit 0 means that the time stamps count audio frames.
    lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
    for (const TimedPosition& event : events) {
        const Position& p = event.position;
        lv2_atom_forge_frame_time(&forge, event.frame);
        LV2_Atom_Forge_Frame objectFrame;
        lv2_atom_forge_object(&forge, &objectFrame, 0, urids.map(LV2_TIME__Position));
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__frame));
        lv2_atom_forge_long(&forge, p.frame);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__speed));
        lv2_atom_forge_float(&forge, p.speed);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__bar));
        lv2_atom_forge_long(&forge, p.bar);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__barBeat));
        lv2_atom_forge_float(&forge, p.barBeat);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatUnit));
        lv2_atom_forge_int(&forge, p.beatUnit);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerBar));
        lv2_atom_forge_float(&forge, p.beatsPerBar);
        lv2_atom_forge_key(&forge, urids.map(LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, p.beatsPerMinute);
        // Closes the object before the next event; left open, it would count that event's bytes as
        // its own.
        lv2_atom_forge_pop(&forge, &objectFrame);
    }
    lv2_atom_forge_pop(&forge, &sequenceFrame);
}

void Instance::run(const float* left, const float* right, float* outLeft, float* outRight, uint32_t frames,
                   const std::vector<TimedPosition>& events)
{
    forgePositions(urids, sequence, events);
    // Audio is connected anew for each block, so the caller may pass other buffers every time.
    // Ports 0 to 3 are taken as left in, right in, left out and right out.
    lilv_instance_connect_port(instance, 0, const_cast<float*>(left));
    lilv_instance_connect_port(instance, 1, const_cast<float*>(right));
    lilv_instance_connect_port(instance, 2, outLeft);
    lilv_instance_connect_port(instance, 3, outRight);
    lilv_instance_run(instance, frames);
}

// Gives nothing if the plug-in has no state interface, if saving fails, or if it reports success
// without storing a chunk.
std::optional<std::vector<uint8_t>> Instance::saveState()
{
    const LV2_State_Interface* state = stateInterface(instance);
    if (state == nullptr) return std::nullopt;
    SavedState saved{&urids, {}, false};
    if (state->save(lilv_instance_get_handle(instance), storeChunk, &saved, LV2_STATE_IS_POD, nullptr) !=
            LV2_STATE_SUCCESS ||
        !saved.stored) {
        return std::nullopt;
    }
    return saved.chunk;
}

LV2_State_Status Instance::restoreState(const std::vector<uint8_t>& chunk)
{
    const LV2_State_Interface* state = stateInterface(instance);
    if (state == nullptr) return LV2_STATE_ERR_UNKNOWN;
    RestoredState restored{&urids, &chunk};
    // The callback reads the chunk in place, which works because both it and the local struct live
    // until restore returns.
    return state->restore(lilv_instance_get_handle(instance), retrieveChunk, &restored, 0, nullptr);
}

}  // namespace lv2_testing
