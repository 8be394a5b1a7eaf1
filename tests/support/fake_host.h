// SPDX-License-Identifier: MIT
// A host for tests: answers the plug-in's audioMaster requests and records them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/plugin.h"
#include "vst2/host_link.h"
#include "vst2/interface.h"

namespace testing_support {

struct HostCall {
    vst2::AEffect* effect;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    void* ptr;
    float opt;
};

struct FakeHost {
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // The callback to hand to the plug-in; it reaches the host made last.
    static intptr_t callback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt);

    std::vector<HostCall> calls;
    intptr_t versionAnswer = 2400;
    bool hasTransport = false;  // answer audioMasterGetTime with timeInfo
    vst2::VstTimeInfo timeInfo = {};
    // MIDI events the host received through audioMasterProcessEvents, copied.
    std::vector<std::vector<vst2::VstMidiEvent>> receivedEvents;

    int countOf(int32_t opcode) const;
};

// A plug-in connected to the FakeHost as VSTPluginMain connects it, with a record of its
// own.
struct FakeHostLink {
    explicit FakeHostLink(rad::Plugin& plugin) { vst2::connectHost(instance, plugin, FakeHost::callback); }
    vst2::AEffect* record() { return &instance.record; }

    vst2::Instance instance = {};
};

}  // namespace testing_support
