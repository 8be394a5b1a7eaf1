// SPDX-License-Identifier: MIT
// LV2 plug-ins through lilv: found by URI on the LV2 path (LV2_PATH, else lilv's
// installed folders) or loaded from their bundle folder, instantiated with a URID map and
// the block-length options, their ports connected, the transport sent as time:Position
// events, state and presets through lilv's state.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/session/parameters.h"
#include "host/session/plugin_session.h"
#include "host/session/transport.h"

namespace host {

// True when --plugin names an LV2 plug-in: a URI (scheme:...) or a bundle folder.
bool namesLv2Plugin(const std::string& plugin);

// The folders searched for LV2 plug-ins, separated by ':': LV2_PATH's alone when it is set
// and not empty, else ~/.lv2, /usr/local/lib/lv2, /usr/lib/lv2.
std::string lv2SearchPath();

// Whether the plug-in of that URI is on the LV2 path.
bool findsLv2Plugin(const std::string& uri);

// The URIs of the LV2 plug-ins on the LV2 path whose name is name, in any case.
std::vector<std::string> findLv2Plugins(const std::string& name);

// A state file's lilv state, to be freed by the caller; throws Failure (status 1) for bytes
// that are no LV2 state.
LilvState* readLv2State(LilvWorld* world, LV2_URID_Map* map, const std::vector<char>& bytes, const std::string& path);

// The URIs a plug-in's events and state are written with, mapped to numbers and back.
class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::vector<std::string> uris;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};

struct ValueLabel {
    std::string text;
    double value;
};

// A control input port as a parameter, with its scale points.
struct Lv2Control {
    uint32_t port = 0;
    std::vector<ValueLabel> labels;
};

struct Lv2Preset {
    std::string uri;
    std::string name;
};

class Lv2Plugin {
public:
    // Throws LoadError when there is no such plug-in or it cannot be instantiated here;
    // the instance is then active and has run once without frames.
    Lv2Plugin(const std::string& plugin, double sampleRate, int32_t blockSize, const TransportSettings& transport);
    ~Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    const LilvPlugin* plugin() const { return lilvPlugin; }
    LilvWorld* world() const { return lilvWorld; }
    const std::string& uri() const { return pluginUri; }
    int32_t audioInputs() const { return static_cast<int32_t>(audioIn.size()); }
    int32_t audioOutputs() const { return static_cast<int32_t>(audioOut.size()); }
    int32_t blockSize() const { return maxBlock; }
    const std::vector<Parameter>& parameters() const { return controlParameters; }
    const std::vector<Lv2Control>& controls() const { return controlPorts; }
    float value(size_t parameter) const { return values[controlPorts[parameter].port]; }
    // The latency port's index, or -1 when the plug-in reports none.
    int64_t latencyPort() const { return latencyIndex; }
    // Throws LoadError when the plug-in reports a latency beyond kMostLatencyFrames.
    int32_t latency() const;
    bool hasTransportInput() const { return !positionPorts.empty(); }
    std::vector<Lv2Preset> presets() const;

    void start();
    void stop();
    void process(float** inputs, float** outputs, int32_t frames);
    std::string set(const Parameter& parameter, const std::string& text, OutOfRange outOfRange);
    void loadState(const std::vector<char>& bytes, const std::string& path);
    std::vector<char> saveState();
    void applyPreset(const std::string& preset);

private:
    enum class PortKind { Audio, Control, Atom, Cv, Unconnected };

    void findPlugin(const std::string& plugin);
    void offerFeatures();
    void checkDescription();
    void describePorts();
    void openBinary();
    void connectPorts();
    void runWithoutFrames();
    static const void* portValue(const char* symbol, void* self, uint32_t* size, uint32_t* type);
    static void setPortValue(const char* symbol, void* self, const void* value, uint32_t size, uint32_t type);
    void restore(LilvState* state, const std::string& what);
    void writePosition(uint8_t* buffer, size_t capacity);
    LilvNode* node(const char* uri);

    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* lilvPlugin = nullptr;
    std::string pluginUri;
    std::vector<LilvNode*> nodes;
    UridMap urids;
    double rate;
    int32_t maxBlock;
    int32_t minBlock = 1;
    float optionRate = 0.0f;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureRecords;
    std::vector<const LV2_Feature*> features;
    void* binary = nullptr;  // the plug-in's library, as the host checked it
    LilvInstance* instance = nullptr;
    bool running = false;

    std::vector<PortKind> portKinds;  // by port index
    std::vector<float> values;        // every control port's cell, by port index
    std::vector<uint32_t> audioIn, audioOut;
    std::vector<Parameter> controlParameters;
    std::vector<Lv2Control> controlPorts;
    int64_t latencyIndex = -1;
    std::vector<uint32_t> positionPorts;  // atom inputs that take time:Position
    std::vector<uint32_t> atomInputs, atomOutputs;
    std::vector<std::vector<uint64_t>> atomBuffers;  // by atom port, 8-byte aligned
    std::vector<uint32_t> atomBufferOf;              // by port index
    std::vector<std::vector<float>> cvBuffers;

    Transport transport;
};

}  // namespace host
