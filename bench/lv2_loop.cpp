// SPDX-License-Identifier: MIT
#include "bench/lv2_loop.h"

#include <cmath>

#include <lv2/time/time.h>

#include "bench/measured_plugin.h"

namespace measuring {

Lv2Loop::Lv2Loop() : world(lilv_world_new()) {}

// The instance goes before the world, which owns the plug-in data it was made from. It is null
// when open failed before making one.
Lv2Loop::~Lv2Loop()
{
    if (instance != nullptr) {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    lilv_world_free(world);
}

// The C callback's way back to the object: the handle is the address stored in uridMap, which
// stays right because the class cannot be copied.
LV2_URID Lv2Loop::mapUri(LV2_URID_Map_Handle handle, const char* uri) { return static_cast<Lv2Loop*>(handle)->map(uri); }

// Returns the URI's position plus one, adding it if it is new, so equal strings get equal numbers
// and 0, LV2's mark of failure, never occurs. The plug-in and the forge both number through here,
// which is how the plug-in recognises the atoms forged for it.
LV2_URID Lv2Loop::map(const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i) {
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// Instantiates first, then connects the ports whose memory stays put, and activates last. Call it
// once per object, since the port lists are only added to, and with a path that is not empty,
// since its last character is read.
bool Lv2Loop::open(const std::string& bundleFolder, std::string& error)
{
    const std::string folder = bundleFolder.back() == '/' ? bundleFolder : bundleFolder + "/";
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, folder.c_str());
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    const LilvPlugins* plugins = lilv_world_get_all_plugins(world);
    if (lilv_plugins_size(plugins) == 0) {
        error = "no LV2 plug-in in the bundle";
        return false;
    }
    const LilvPlugin* plugin = lilv_plugins_get(plugins, lilv_plugins_begin(plugins));
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(ports);
    // lilv writes NaN for a port without a default, which is why the values are tested for being
    // finite below.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    // Sized once, before any port is connected: the plug-in keeps the addresses of these elements,
    // so the vector must not grow afterwards.
    controls.assign(ports, 0.0f);

    // The feature list may be local because it is needed only during instantiation, but the map it
    // points to is a member, since a plug-in may go on calling it.
    const LV2_Feature mapFeature = {LV2_URID__map, &uridMap};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    instance = lilv_plugin_instantiate(plugin, kSampleRate, features);
    if (instance == nullptr) {
        error = "the plug-in could not be instantiated";
        return false;
    }
    lv2_atom_forge_init(&forge, &uridMap);
    // The order must follow the fields of the struct in the header, as nothing but position ties a
    // number to its name.
    time = {map(LV2_TIME__Position), map(LV2_TIME__frame),   map(LV2_TIME__speed),       map(LV2_TIME__bar),
            map(LV2_TIME__barBeat),  map(LV2_TIME__beatUnit), map(LV2_TIME__beatsPerBar), map(LV2_TIME__beatsPerMinute)};
    LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    for (uint32_t index = 0; index < ports; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        // Audio ports are only noted, in index order, so the lowest input index receives in[0].
        // Their buffers are connected per block.
        if (lilv_port_is_a(plugin, port, audioClass)) {
            (lilv_port_is_a(plugin, port, inputClass) ? audioInputs : audioOutputs).push_back(index);
        } else if (lilv_port_is_a(plugin, port, controlClass)) {
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            // A port with the symbol threshold gets -12, another its default, and one without a
            // finite default 0.
            controls[index] = symbol == "threshold" ? -12.0f : (std::isfinite(defaults[index]) ? defaults[index] : 0.0f);
            lilv_instance_connect_port(instance, index, &controls[index]);
        } else if (lilv_port_is_a(plugin, port, atomClass)) {
            // One connection is enough, because prepareBlock rewrites the same memory.
            lilv_instance_connect_port(instance, index, sequence.data());
        }
    }
    // Freed before the stereo check, so that its early return leaves no node behind.
    for (LilvNode* node : {inputClass, audioClass, controlClass, atomClass}) lilv_node_free(node);
    // prepareBlock uses entries 0 and 1 of both lists, so exactly two of each are required.
    if (audioInputs.size() != 2 || audioOutputs.size() != 2) {
        error = "not a stereo effect";
        return false;
    }
    lilv_instance_activate(instance);
    return true;
}

// Where a DAW playing at a fixed tempo from the start is at the block's first frame, in
// the order and atom types that DAWs forge.
void Lv2Loop::prepareBlock(float** in, float** out)
{
    // At 120 bpm and 48 kHz a beat lasts 24000 frames. Frame 108000 is therefore beat 4.5, which
    // gives bar 1 and, below, beat 0.5 within it; both count from zero.
    const double beats = static_cast<double>(frame) * kTempo / (kSampleRate * 60.0);
    const double bar = std::floor(beats / 4.0);
    // Setting the buffer also rewinds the forge, so each block overwrites the last one's sequence.
    // The 256 words give 2048 bytes, aligned to 8 as atoms require.
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(sequence.data()), sequence.size() * sizeof(uint64_t));
    LV2_Atom_Forge_Frame sequenceFrame;
    // Unit 0 means that the events' time stamps count audio frames; the single event sits at frame
    // 0 of the block.
    lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
    lv2_atom_forge_frame_time(&forge, 0);
    LV2_Atom_Forge_Frame objectFrame;
    lv2_atom_forge_object(&forge, &objectFrame, 0, time.position);
    lv2_atom_forge_key(&forge, time.frame);
    lv2_atom_forge_long(&forge, frame);
    lv2_atom_forge_key(&forge, time.speed);
    lv2_atom_forge_float(&forge, 1.0f);
    lv2_atom_forge_key(&forge, time.bar);
    lv2_atom_forge_long(&forge, static_cast<int64_t>(bar));
    lv2_atom_forge_key(&forge, time.barBeat);
    lv2_atom_forge_float(&forge, static_cast<float>(beats - bar * 4.0));
    lv2_atom_forge_key(&forge, time.beatUnit);
    lv2_atom_forge_int(&forge, 4);
    lv2_atom_forge_key(&forge, time.beatsPerBar);
    lv2_atom_forge_float(&forge, 4.0f);
    lv2_atom_forge_key(&forge, time.beatsPerMinute);
    lv2_atom_forge_float(&forge, static_cast<float>(kTempo));
    // Closed from the inside out, because the forge keeps open containers as a stack. Both frames
    // are locals, so they must be closed before the method returns.
    lv2_atom_forge_pop(&forge, &objectFrame);
    lv2_atom_forge_pop(&forge, &sequenceFrame);
    for (size_t c = 0; c < 2; ++c) {
        lilv_instance_connect_port(instance, audioInputs[c], in[c]);
        lilv_instance_connect_port(instance, audioOutputs[c], out[c]);
    }
}

}  // namespace measuring
