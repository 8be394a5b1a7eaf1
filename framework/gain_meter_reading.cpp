// SPDX-License-Identifier: MIT
#include "framework/gain_meter_reading.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rad {
namespace {

uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

// The base-2 logarithm of a positive finite float to within 3e-5 (2e-4 dB): its exponent
// and a polynomial fitted to the logarithm of its mantissa, exact at powers of two. A meter
// needs no more, and libm's logarithm would cost more than the rest of a block's meters.
float log2Of(float value)
{
    const uint32_t bits = bitsOf(value);
    const auto exponent = static_cast<float>(static_cast<int32_t>(bits >> 23) - 127);
    const float t = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    return exponent + t * (1.44182512f + t * (-0.708674935f + t * (0.415397767f + t * (-0.194390433f + t * 0.0458707517f))));
}

// A cell that holds no positive gain (0, or NaN) reads as the range's bottom or, as a
// reduction, its top.
float decibelsOf(float cell, float decibelsPerOctave, float reciprocalUnity, float minimumDb, float maximumDb)
{
    const float gain = cell * reciprocalUnity;
    const float octaves = gain > 0.0f ? log2Of(gain) : -std::numeric_limits<float>::infinity();
    const float decibels = decibelsPerOctave * octaves;
    if (!(decibels <= maximumDb)) return maximumDb;
    return decibels > minimumDb ? decibels : minimumDb;
}

}  // namespace

GainMeterReading::GainMeterReading(const GainMeter& meter)
    : cell(meter.cell),
      decibelsPerOctave((meter.asReduction ? -20.0f : 20.0f) * std::log10(2.0f)),
      reciprocalUnity(1.0f / meter.unity),
      minimumDb(meter.minimumDb),
      maximumDb(meter.maximumDb),
      cellSeen(meter.unity),
      reading(decibelsOf(meter.unity, decibelsPerOctave, reciprocalUnity, minimumDb, maximumDb))
{
}

bool GainMeterReading::update()
{
    const float value = *cell;
    if (bitsOf(value) == bitsOf(cellSeen)) return false;
    cellSeen = value;
    const float previous = reading;
    reading = decibelsOf(value, decibelsPerOctave, reciprocalUnity, minimumDb, maximumDb);
    return bitsOf(reading) != bitsOf(previous);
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
    info.defaultValue = GainMeterReading(meter).decibels();
    info.decimals = 1;
    info.automatable = false;
    return info;
}

}  // namespace rad
