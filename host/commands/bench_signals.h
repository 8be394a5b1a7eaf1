// SPDX-License-Identifier: MIT
// The test signals that bench feeds plug-ins block by block, at 48 kHz and 120 bpm.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace measuring {

constexpr double kSampleRate = 48000.0;
constexpr double kTempo = 120.0;

enum class Signal { Noise, QuietTone, Silence, Decay, Hot, Denormal };

// Parses "noise", "tone", "silence", "decay", "hot" or "denormal"; false for anything else.
bool parseSignal(const std::string& name, Signal& signal);

// The two input channels of a test signal, long enough for any block, and the output.
struct SignalBuffers {
    SignalBuffers(Signal signal, int32_t frames);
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

// True for a parameter name like a limiter's threshold ("threshold", "Thresh", "th").
bool namesAThreshold(const std::string& name);

}  // namespace measuring
