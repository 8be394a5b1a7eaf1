// SPDX-License-Identifier: MIT
// A meter's reading in dB, worked out at the end of a block from the effect's cell, anew
// only when the cell has changed; and the meter as a read-only parameter in dB, for the
// formats that show meters as parameters.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "framework/gain_meter.h"
#include "framework/param_info.h"

namespace rad {

// Inline, as a block's meters cost a call more than their work when nothing changed.
namespace meter_reading {

inline uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

// The base-2 logarithm of a positive finite float to within 3e-5 (2e-4 dB): its exponent
// and a polynomial fitted to the logarithm of its mantissa, exact at powers of two. A meter
// needs no more, and libm's logarithm would cost more than the rest of a block's meters.
inline float log2Of(float value)
{
    const uint32_t bits = bitsOf(value);
    const auto exponent = static_cast<float>(static_cast<int32_t>(bits >> 23) - 127);
    const float t = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    return exponent + t * (1.44182512f + t * (-0.708674935f + t * (0.415397767f + t * (-0.194390433f + t * 0.0458707517f))));
}

// A cell that holds no positive gain (0, or NaN) reads as the range's bottom or, as a
// reduction, its top.
inline float decibelsOf(float cell, float decibelsPerOctave, float reciprocalUnity, float minimumDb, float maximumDb)
{
    const float gain = cell * reciprocalUnity;
    const float octaves = gain > 0.0f ? log2Of(gain) : -std::numeric_limits<float>::infinity();
    const float decibels = decibelsPerOctave * octaves;
    if (!(decibels <= maximumDb)) return maximumDb;
    return decibels > minimumDb ? decibels : minimumDb;
}

}  // namespace meter_reading

class GainMeterReading {
public:
    explicit GainMeterReading(const GainMeter& meter);

    // Reads the cell; true when the reading has changed since the last call. A cell within
    // kUnshownSteps float steps of the one read last (a gain 1 + 2^-11 times it or less,
    // 0.0042 dB, far below the tenth of a dB that meters show) keeps the reading, which so
    // lies within 0.005 dB of the cell's.
    bool update()
    {
        const float value = *cell;
        if (meter_reading::bitsOf(value) - meter_reading::bitsOf(cellSeen) + kUnshownSteps <= 2 * kUnshownSteps) return false;
        return read(value);
    }
    // In dB, within the meter's range; no reading is -0.
    float decibels() const { return reading; }

private:
    static constexpr uint32_t kUnshownSteps = 4096;
    // Apart, so that a block whose meters keep their readings sets up none of its constants.
    [[gnu::noinline]] bool read(float value)
    {
        cellSeen = value;
        const float previous = reading;
        reading = meter_reading::decibelsOf(value, decibelsPerOctave, reciprocalUnity, minimumDb, maximumDb);
        return meter_reading::bitsOf(reading) != meter_reading::bitsOf(previous);
    }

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
