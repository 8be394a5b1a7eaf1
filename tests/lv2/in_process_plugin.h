// SPDX-License-Identifier: MIT
// The LV2 adapter linked into the test program, reached through its descriptor as a host
// reaches it: one instance at 48 kHz with its ports connected to buffers of its own, the
// inputs a loud sine.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include "effect/hollowtide.h"
#include "lv2/ports.h"
#include "tests/lv2/lv2_host.h"

namespace lv2_testing {

class InProcessPlugin {
public:
    explicit InProcessPlugin(UridMap& urids) : map(urids)
    {
        const LV2_Feature* features[] = {map.feature(), nullptr};
        handle = descriptor->instantiate(descriptor, 48000.0, "", features);
        if (handle == nullptr) return;
        const HOLLOWTIDE table;
        layout = lv2::PortLayout::of(table);
        for (const rad::ParamInfo& info : table.params) controls.push_back(info.defaultValue);
        for (uint32_t i = 0; i < controls.size(); ++i) descriptor->connect_port(handle, layout.firstParameter + i, &controls[i]);
        descriptor->connect_port(handle, layout.latency, &latency);
        descriptor->connect_port(handle, layout.control, sequence.data());
        float* audio[] = {inLeft.data(), inRight.data(), outLeft.data(), outRight.data()};
        for (uint32_t i = 0; i < 4; ++i) descriptor->connect_port(handle, i, audio[i]);
        for (size_t n = 0; n < inLeft.size(); ++n) {
            inLeft[n] = 2.0f * std::sin(0.01f * static_cast<float>(n));
            inRight[n] = -inLeft[n];
        }
        descriptor->activate(handle);
    }
    ~InProcessPlugin()
    {
        if (handle != nullptr) descriptor->cleanup(handle);
    }
    InProcessPlugin(const InProcessPlugin&) = delete;
    InProcessPlugin& operator=(const InProcessPlugin&) = delete;

    void run(uint32_t frames) { descriptor->run(handle, frames); }
    // The control port reads this buffer instead of the forged sequence.
    void connectControl(const void* buffer) { descriptor->connect_port(handle, layout.control, const_cast<void*>(buffer)); }
    void events(const std::vector<TimedPosition>& positions)
    {
        forgePositions(map, sequence, positions);
    }
    const LV2_State_Interface* state() const
    {
        return static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    }

    const LV2_Descriptor* descriptor = lv2_descriptor(0);
    UridMap& map;
    LV2_Handle handle = nullptr;
    lv2::PortLayout layout = {};
    std::vector<float> controls;
    float latency = 0.0f;
    std::vector<uint64_t> sequence = std::vector<uint64_t>(1024);
    std::vector<float> inLeft = std::vector<float>(1024), inRight = std::vector<float>(1024);
    std::vector<float> outLeft = std::vector<float>(1024), outRight = std::vector<float>(1024);
};

}  // namespace lv2_testing
