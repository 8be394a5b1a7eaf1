// SPDX-License-Identifier: MIT
// The LV2 build as the benchmarks drive it, beside the VST 2.x loop of measured_plugin.h:
// the bundle loaded by lilv, one instance at 48 kHz, its threshold at -12 dB, and before
// every block a time:Position forged as a DAW sends one, with the transport playing at
// 120 bpm in 4/4, so that the block's run alone can be measured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

namespace measuring {

class Lv2Loop {
public:
    Lv2Loop();
    ~Lv2Loop();
    Lv2Loop(const Lv2Loop&) = delete;
    Lv2Loop& operator=(const Lv2Loop&) = delete;

    // Loads the bundle's first plug-in and makes one instance, switched on; on failure says
    // why in error.
    bool open(const std::string& bundleFolder, std::string& error);
    // The host's side of a block: the position of its first frame, forged, and the audio
    // ports connected.
    void prepareBlock(float** in, float** out);
    // The plug-in's side: one run. The transport then moves on by frames.
    void run(int32_t frames)
    {
        lilv_instance_run(instance, static_cast<uint32_t>(frames));
        frame += frames;
    }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    LV2_URID map(const char* uri);

    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<std::string> uris;
    LV2_URID_Map uridMap = {this, mapUri};
    LV2_Atom_Forge forge = {};
    struct {
        LV2_URID position, frame, speed, bar, barBeat, beatUnit, beatsPerBar, beatsPerMinute;
    } time = {};
    std::vector<uint32_t> audioInputs;
    std::vector<uint32_t> audioOutputs;
    std::vector<float> controls;
    std::vector<uint64_t> sequence = std::vector<uint64_t>(256);
    int64_t frame = 0;
};

}  // namespace measuring
