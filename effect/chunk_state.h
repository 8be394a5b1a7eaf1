// SPDX-License-Identifier: MIT
// What the chunk loop carries from one chunk to the next. Audio thread only: prepare and
// reset run on it too (the block driver calls them), and the tests read it between blocks.
#pragma once

#include "effect/w1_limiter.h"

namespace hollowtide {

struct ChunkState {
    // The pump's smoothed gain and its coefficient ("smoothing").
    float pumpGain = 1.0f;
    float pumpCoef = 1.0f;
    // The output gain and the limiter's crossfade, each gliding to the target of its block.
    float outputGain = 1.0f;
    float outputTarget = 1.0f;
    float outputCoef = 1.0f;
    float limiterMix = 1.0f;
    float limiterMixTarget = 1.0f;
    float limiterMixCoef = 1.0f;
    W1Limiter limiter = {};
};

}  // namespace hollowtide
