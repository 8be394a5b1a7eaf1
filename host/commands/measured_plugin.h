// SPDX-License-Identifier: MIT
// Plug-ins as the benchmarks drive them: switched on at 48 kHz with a playing transport
// that every instance in the process shares, a limiter's threshold lowered so that it
// limits, test signals fed block by block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/loading/plugin_loader.h"
#include "vst2/interface.h"

namespace measuring {

constexpr double kSampleRate = 48000.0;
constexpr double kTempo = 120.0;

enum class Signal { Noise, QuietTone, Silence, Decay, Hot, Denormal };

// Parses "noise", "tone", "silence", "decay", "hot" or "denormal"; false for anything else.
bool parseSignal(const std::string& name, Signal& signal);

class Plugin {
public:
    Plugin() = default;
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Loads the library and makes one effect, switched on for blocks of up to maxBlock
    // frames; on failure says why in error.
    bool open(const std::string& path, int32_t maxBlock, std::string& error);
    // Sets every parameter named like a threshold ("threshold", "Thresh", "th") to the
    // value whose display text is nearest thresholdDb; returns how many it set.
    int setThreshold(float thresholdDb);
    // One block of frames from in to out, with the transport moved on.
    void process(float** in, float** out, int32_t frames);

    vst2::AEffect* effect = nullptr;
    std::string name;

private:
    std::unique_ptr<host::PluginLibrary> library;
    std::unique_ptr<host::LoadedEffect> instance;
};

// The two input channels of a test signal, long enough for any block, and the output.
struct Buffers {
    Buffers(Signal signal, int32_t frames);
    // Moves the input on for the next block (the decay keeps falling).
    void advance(int32_t frames);

    std::vector<float> left, right, outLeft, outRight;
    float* in[2];
    float* out[2];
    Signal signal;
    // The decay falls in steps of kDecayStepFrames or more: frames since the last step.
    int32_t framesSinceFall = 0;
};

// The decay's steps: 2.6 dB at 60 dB a second, a small share of the time that the host's
// work on the buffers (timed with the plug-in's) then takes.
constexpr int32_t kDecayStepFrames = 2048;

}  // namespace measuring
