// SPDX-License-Identifier: MIT
// The host's transport as CLAP hosts describe it, at the start of a block and by transport
// events inside it, moved on with every processed span and read into a span's context as a
// VST 2.x host's time info would be. Each field group counts only when its flag says so.
#pragma once

#include <cstdint>

#include "clap/interface.h"
#include "framework/process_context.h"

namespace clap {

// Audio thread only.
struct Transport {
    void take(const EventTransport& event);
    // The host has no transport for this block.
    void forget() { known = false; }
    void fill(rad::ProcessContext& context) const;
    // The host's position moves on by frames while it plays.
    void advance(uint32_t frames, double sampleRate);

    bool known = false;
    bool playing = false;
    bool recording = false;
    bool looping = false;
    bool tempoKnown = false;
    bool beatsKnown = false;
    bool secondsKnown = false;
    bool meterKnown = false;
    double tempo = 120.0;
    double beats = 0.0;  // quarter notes from the song's start
    double barStart = 0.0;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    double seconds = 0.0;
    int32_t numerator = 4;
    int32_t denominator = 4;
};

}  // namespace clap
