// SPDX-License-Identifier: MIT
// Float to integer for values that may lie anywhere: converting a float outside the
// integer's range is undefined, and lroundf's answer for one is unspecified (and its long
// is 32 bits on 32-bit ARM), so such values saturate at the int32 limits instead.
#pragma once

#include <cmath>
#include <cstdint>

namespace rad {

// Halves away from zero; NaN gives 0.
inline int32_t roundToInt32(float value)
{
    if (std::isnan(value)) return 0;
    const float rounded = roundf(value);
    if (rounded >= 2147483648.0f) return INT32_MAX;
    if (rounded <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

}  // namespace rad
