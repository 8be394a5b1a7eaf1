// SPDX-License-Identifier: MIT
// VST 2.x plug-ins as the instruction counts and the format timings drive them: switched on
// at 48 kHz with a playing transport that every instance in the process shares and that
// answers the time request from a record kept up to date, a limiter's threshold lowered so
// that it limits, the host's test signals fed block by block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/commands/bench_signals.h"
#include "host/formats/vst2/loaded_effect.h"
#include "vst2/interface.h"

namespace measuring {

class Plugin {
public:
    Plugin() = default;
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Loads the library and makes one effect, switched on for blocks of up to maxBlock
    // frames; on failure says why in error.
    bool open(const std::string& path, int32_t maxBlock, std::string& error);
    // Sets every parameter named like a threshold to the value whose display text is
    // nearest thresholdDb; returns how many it set.
    int setThreshold(float thresholdDb);
    // One block of frames from in to out.
    void process(float** in, float** out, int32_t frames);

    vst2::AEffect* effect = nullptr;
    std::string name;

private:
    std::unique_ptr<host::PluginLibrary> library;
    std::unique_ptr<host::LoadedEffect> instance;
};

// The test signal's buffers; moving on for the next block moves the shared transport too.
struct Buffers : SignalBuffers {
    using SignalBuffers::SignalBuffers;
    void advance(int32_t frames);
};

}  // namespace measuring
