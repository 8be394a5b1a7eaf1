// SPDX-License-Identifier: MIT
// A level that hosts may show: a gain that the effect already holds at the end of every
// block, in a cell of its own, and how an adapter reads it in dB.
#pragma once

#include <string>

namespace rad {

struct GainMeter {
    std::string id;
    std::string name;
    std::string comment;  // one line on what it shows
    // Written by the audio thread during process, read by the adapter after it on the
    // same thread; the cell lives as long as the effect.
    const float* cell = nullptr;
    // The cell's value for a gain of 1 (0 dB).
    float unity = 1.0f;
    // Shown as the dB that the gain lies below unity, a positive number, instead of the
    // gain in dB.
    bool asReduction = false;
    // The range shown, in dB; a reading beyond it is clamped to it.
    float minimumDb = 0.0f;
    float maximumDb = 0.0f;
};

}  // namespace rad
