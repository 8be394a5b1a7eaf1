// The stereo-linked look-ahead peak limiter: both channels delayed by 64 frames and
// multiplied by one gain that keeps every output sample at or below the ceiling.
#pragma once

#include <cstdint>

namespace hollowtide {

constexpr int32_t kLimiterDelay = 64;
constexpr int32_t kMaxChunk = 128;

struct W1Limiter {
    float inputScale;
    float outputScale;
    float releaseCoef;
    float lastLevel;
    float maxStage2[2];
    float maxStage4[4];
    float maxStage8[8];
    float maxStage16[16];
    float maxStage32[32];
    float envelopeHistory[kLimiterDelay];
    float sum38History[kLimiterDelay];
    float delayLeft[kLimiterDelay];
    float delayRight[kLimiterDelay];
    float sum38;
    float sum27;
    float partial38;
    float partial27;
    float envelope;
    float glideInputScale;
    float glideOutputScale;
    int32_t position;
};

}  // namespace hollowtide
