// SPDX-License-Identifier: MIT
// A meter's reading in dB, worked out at the end of a block from the effect's cell, anew
// only when the cell has changed; and the meter as a read-only parameter in dB, for the
// formats that show meters as parameters.
#pragma once

#include "framework/gain_meter.h"
#include "framework/param_info.h"

namespace rad {

class GainMeterReading {
public:
    explicit GainMeterReading(const GainMeter& meter);

    // Reads the cell; true when the reading has changed since the last call.
    bool update();
    // In dB, within the meter's range; no reading is -0.
    float decibels() const { return reading; }

private:
    const float* cell;
    float decibelsPerOctave;  // negative for a reduction
    float reciprocalUnity;
    float minimumDb;
    float maximumDb;
    float cellSeen;
    float reading;
};

// A continuous parameter in dB over the meter's range that hosts cannot automate; its
// default is the reading of a gain of 1.
ParamInfo readOnlyParameterOf(const GainMeter& meter);

}  // namespace rad
