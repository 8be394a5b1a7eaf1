// SPDX-License-Identifier: MIT
// Integer samples from a float render, each rounded to the nearest step of the output's
// last bit. For outputs of 16 bits or fewer, TPDF dither (two uniform draws, together
// spanning one step either way) goes in before the rounding, so that a signal below a
// step keeps its level instead of vanishing or turning into distortion. Samples already
// on the output's grid (digital silence, an unchanged integer input) pass as they are.
// The noise comes from a fixed seed: a render is reproducible bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

class Quantizer {
public:
    Quantizer(int bits, bool dither);

    bool dithers() const { return dithered; }
    // libsndfile's int samples: the output's value in the top bits.
    void quantize(const float* samples, int32_t* out, size_t count);

private:
    double nextNoise();  // TPDF, in steps

    int shift;
    double steps;  // of the output's last bit in full scale
    bool dithered;
    uint32_t noise = 0x9e3779b9u;
};

}  // namespace host
