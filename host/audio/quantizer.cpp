// SPDX-License-Identifier: MIT
#include "host/audio/quantizer.h"

#include <cmath>

namespace host {

// For 16 bits shift is 16 and steps is 32768; for 24 bits they are 8 and 8388608.
Quantizer::Quantizer(int bits, bool dither)
    : shift(32 - bits), steps(std::ldexp(1.0, bits - 1)), dithered(dither && bits <= 16)
{
}

double Quantizer::nextNoise()
{
    // xorshift32: the same draws on every processor.
    const auto draw = [this] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // The upper 24 bits of the state become a value from -0.5 up to just under 0.5.
        return static_cast<double>(noise >> 8) * 0x1p-24 - 0.5;
    };
    const double first = draw();
    return first + draw();
}

void Quantizer::quantize(const float* samples, int32_t* out, size_t count)
{
    const double highest = steps - 1.0;
    for (size_t k = 0; k < count; ++k) {
        double value = static_cast<double>(samples[k]) * steps;
        // NaN has to go first: fmax would drop it and return -steps, a full-scale negative spike.
        if (std::isnan(value)) value = 0.0;
        if (value != std::nearbyint(value) && dithered) value += nextNoise();
        // At 16 bits, 1.0 scales to 32768 and is held at 32767, while -1.0 keeps -32768.
        value = std::fmin(std::fmax(std::nearbyint(value), -steps), highest);
        out[k] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) << shift);
    }
}

}  // namespace host
