// SPDX-License-Identifier: MIT
// One LV2 plug-in instance: the plug-in object, the host's port buffers, the transport
// that the host's time events describe, the control values last seen on the ports, and
// the meters' readings.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "framework/gain_meter_reading.h"
#include "framework/plugin.h"
#include "lv2/ports.h"
#include "lv2/transport.h"

namespace lv2 {

// Created and destroyed on the host's instantiation thread, which writes every field
// above the ports once. The ports and the fields below them belong to the host's audio
// thread (connect_port, run); a state save on another thread reads only the plug-in's
// value cells and the URIDs.
struct Instance {
    // Without a URID map (offline tools offer none) the plug-in runs without the host's
    // transport and saves no state.
    Instance(std::unique_ptr<rad::Plugin> effect, double rate, const LV2_URID_Map* map);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void connect(uint32_t port, void* data);
    // Control values that changed since the last call reach their parameters, then the
    // block is processed in spans split at the host's time events, then the outputs'
    // values are written.
    void run(uint32_t frames);

    std::unique_ptr<rad::Plugin> plugin;
    PortLayout layout;
    bool mapped;
    TransportUrids urids;
    LV2_URID atomChunk;
    LV2_URID atomSequence;
    LV2_URID chunkKey;

    std::vector<void*> ports;  // connected by the host, indexed like the Turtle's ports
    // Per parameter, the control value last taken, bit for bit, at first the default that
    // the Turtle announces; and where its port's value is read: the host's buffer, or
    // while none is connected the value last taken itself, which then never changes. Both
    // padded to a multiple of four with entries of that kind that no port reaches.
    std::vector<float> controlsSeen;
    std::vector<const float*> controlValues;
    // How many neighbouring parameters' values lie one float apart, and while all do (hosts
    // that keep their control values in one array) the first value: the ports are then
    // compared with the values seen as one span of memory.
    size_t adjacentControls = 0;
    const float* controlSpan = nullptr;
    // The audio buffers as connected, inputs then outputs, and the same from a span's
    // first frame on.
    std::vector<float*> blockAudio;
    std::vector<float*> spanAudio;
    // Per meter, its reading in dB, worked out anew only when its cell has changed.
    std::vector<rad::GainMeterReading> meterReadings;
    // While the port of the place in the period is connected, the plug-in publishes its
    // playback for it.
    bool watchingPlayback = false;
    Transport transport;

private:
    void connectControl(size_t parameter, const float* value);
    void applyControls();
    void takeChangedControls();
    void processSpan(uint32_t start, uint32_t count);
    void writeOutputs();
};

// The state extension: the same chunk bytes as the VST 2.x build saves.
extern const LV2_State_Interface kStateInterface;

}  // namespace lv2
