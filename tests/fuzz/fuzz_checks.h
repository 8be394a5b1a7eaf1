// SPDX-License-Identifier: MIT
// What every fuzz target holds the plug-in to after each request: the values the host
// reads stay normalized, so nothing it sent can reach the audio path as a NaN.
#pragma once

#include <cmath>
#include <cstdlib>

#include "tests/reliability/session.h"
#include "vst2/adapter.h"

namespace fuzzing {

inline void expectNormalizedValues(reliability::Session& session)
{
    for (int32_t i = 0; i < reliability::kNumParams; ++i) {
        const float value = session.get(i);
        if (!(value >= 0.0f && value <= 1.0f)) std::abort();
    }
}

}  // namespace fuzzing
