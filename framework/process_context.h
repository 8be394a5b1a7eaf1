// SPDX-License-Identifier: MIT
// What one call of the effect's process sees; built afresh for every block.
#pragma once

#include <cstdint>

#include "framework/midi_event.h"

namespace rad {

// The block's own fields come first, then the transport's, those that default to zero last
// and together: building one for a block then clears just them, not the whole record (on
// x86_64; the ARM compilers still clear it whole).
struct ProcessContext {
    float** inputs = nullptr;
    float** outputs = nullptr;
    const MidiEvent* events = nullptr;
    double sampleRate = 0.0;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    int32_t numSamples = 0;
    int32_t numEvents = 0;
    double tempo = 120.0;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
    bool hasTransport = false;
    bool isPlaying = false;
    bool isRecording = false;
    bool isCycleActive = false;
    bool tempoValid = false;
    bool ppqValid = false;
    double ppqPosition = 0.0;
    double barStartPosition = 0.0;
    double cycleStart = 0.0;
    double cycleEnd = 0.0;
    double samplePosition = 0.0;
};

}  // namespace rad
