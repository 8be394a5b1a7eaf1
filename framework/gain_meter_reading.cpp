// SPDX-License-Identifier: MIT
#include "framework/gain_meter_reading.h"

#include <cmath>

namespace rad {

// Prepares a meter's dB conversion and its matching parameter descriptor, starting from the
// reading of a gain of 1, so the cell itself is not read here. The reading is initialized last
// because it needs the factors and range before it.
GainMeterReading::GainMeterReading(const GainMeter& meter)
    : cell(meter.cell),
      decibelsPerOctave((meter.asReduction ? -20.0f : 20.0f) * std::log10(2.0f)),
      reciprocalUnity(1.0f / meter.unity),
      minimumDb(meter.minimumDb),
      maximumDb(meter.maximumDb),
      cellSeen(meter.unity),
      reading(meter_reading::decibelsOf(meter.unity, decibelsPerOctave, reciprocalUnity, minimumDb, maximumDb))
{
}

ParamInfo readOnlyParameterOf(const GainMeter& meter)
{
    ParamInfo info;
    info.id = meter.id;
    info.name = meter.name;
    info.unit = "dB";
    info.comment = meter.comment;
    info.min = meter.minimumDb;
    info.max = meter.maximumDb;
    // Unity is 0 dB clamped into the range: a range of -60 to -10 defaults to -10.
    info.defaultValue = GainMeterReading(meter).decibels();
    info.decimals = 1;
    info.automatable = false;
    return info;
}

}  // namespace rad
