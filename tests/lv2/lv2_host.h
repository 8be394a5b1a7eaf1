// SPDX-License-Identifier: MIT
// A host for the LV2 bundle built with these tests: the bundle found through LV2_PATH
// and loaded by lilv, a URID map, and one instance with its ports connected.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

namespace lv2_testing {

class UridMap {
public:
    UridMap();
    LV2_URID map(const char* uri);
    const LV2_Feature* feature() const { return &mapFeature; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);

    std::vector<std::string> uris;
    LV2_URID_Map uridMap;
    LV2_Feature mapFeature;
};

// The lilv world with every bundle on LV2_PATH, which the tests point at the build tree;
// or with the build tree's bundle alone, where the tests say so.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvWorld* get() const { return world; }
    // The plug-in under test, or null (with a test failure) when lilv does not find it.
    const LilvPlugin* plugin() const;
    LilvNode* uri(const char* text) const { return lilv_new_uri(world, text); }

private:
    LilvWorld* world;
};

// A time:Position as LV2 hosts send it.
struct Position {
    int64_t bar = 0;
    float barBeat = 0.0f;
    float beatsPerBar = 4.0f;
    int32_t beatUnit = 4;
    float beatsPerMinute = 120.0f;
    float speed = 1.0f;
    int64_t frame = 0;
};

struct TimedPosition {
    uint32_t frame;
    Position position;
};

// Writes an atom sequence of time:Position events into storage, 8-byte aligned.
void forgePositions(UridMap& urids, std::vector<uint64_t>& storage, const std::vector<TimedPosition>& events);

// One instance of the bundle's plug-in, its control ports at their defaults.
class Instance {
public:
    Instance(const World& world, UridMap& map, double rate, bool withMap = true);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return instance != nullptr; }
    void activate();
    void setControl(int32_t parameter, float plain) { controls[static_cast<size_t>(parameter)] = plain; }
    // One run over separate input and output buffers, with these time events.
    void run(const float* left, const float* right, float* outLeft, float* outRight, uint32_t frames,
             const std::vector<TimedPosition>& events = {});
    float latency() const { return latencyValue; }
    // The value that the last run left on the control output with this symbol (a meter).
    float output(const char* symbol) const;

    // The state extension with a host-side store of the saved chunk.
    std::optional<std::vector<uint8_t>> saveState();
    LV2_State_Status restoreState(const std::vector<uint8_t>& chunk);
    LilvInstance* get() const { return instance; }

private:
    UridMap& urids;
    LilvInstance* instance = nullptr;
    uint32_t firstParameter = 0;
    uint32_t latencyPort = 0;
    uint32_t controlPort = 0;
    std::vector<float> controls;
    float latencyValue = -1.0f;
    // The control outputs but the latency, by symbol, each connected to a value of its own.
    std::vector<std::pair<std::string, float>> outputs;
    std::vector<uint64_t> sequence = std::vector<uint64_t>(4096);
};

}  // namespace lv2_testing
