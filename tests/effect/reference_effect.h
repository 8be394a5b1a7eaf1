// SPDX-License-Identifier: MIT
// The whole effect written out plainly, one frame after another, from the parameters' units
// and the formulas of the signal path: the tests hold every build of the optimised frame
// loops to it bit for bit. It shares no code and no computed value with the effect: it works
// out every coefficient itself, from the plain parameter values that a host reads.
#pragma once

#include <cstdint>

namespace reference {

// The parameters by index, in the order in which a host sees them.
enum Parameter : int32_t {
    kOutput,
    kDepth,
    kRate,
    kShape,
    kHold,
    kRecovery,
    kPhase,
    kSmoothing,
    kMix,
    kPumpOn,
    kRunStopped,
    kLimiter,
    kThreshold,
    kCeiling,
    kRelease,
    kPoint1,
    kNumParameters = kPoint1 + 8,
};

// Their ids, in the same order.
extern const char* const kParameterIds[kNumParameters];

using PlainValues = float[kNumParameters];

// The look-ahead limiter: both channels delayed by 64 frames and multiplied by one gain,
// the average of an envelope that follows the reciprocal of the window's loudest level.
class Limiter {
public:
    void reset();
    void configure(float thresholdDb, float ceilingDb, float releaseMs, double sampleRate);
    // One chunk of count frames: its limited and its delayed pair.
    void processChunk(const float* left, const float* right, float* limitedLeft, float* limitedRight,
                      float* delayedLeft, float* delayedRight, int32_t count);
    float envelopeValue() const { return envelope; }
    float drive() const { return inputScale; }
    float scale() const { return outputScale; }
    float release() const { return releaseCoef; }

private:
    void frame(float left, float right, float drive, float scale, float& limitedLeft, float& limitedRight,
               float& delayedLeft, float& delayedRight);

    float inputScale = 1.0f;
    float outputScale = 1.0f;
    float releaseCoef = 0.0f;
    float levels[64];  // the levels of the last 64 frames, by ring position
    float envelopes[64];
    float sums38[64];
    float delayLeft[64];
    float delayRight[64];
    float sum38;
    float sum27;
    float partial38;
    float partial27;
    float envelope;
    float glideInputScale;
    float glideOutputScale;
    int32_t position;
};

// What the effect reads of one host block: its audio (a null channel is missing) and the
// transport as the block's context holds it (the tempo is 120 when the host gives none).
struct HostBlock {
    const float* left;
    const float* right;
    float* outLeft;
    float* outRight;
    int32_t frames;
    bool playing;
    bool positionValid;
    double tempo;
    double position;
};

class Effect {
public:
    void prepare(double sampleRate, const PlainValues& plain);
    void reset(const PlainValues& plain);
    void process(const PlainValues& plain, const HostBlock& block);

private:
    // The pump's values for one block.
    struct Pump {
        bool active;
        double quarterNotesPerFrame;
        double start;
        double cycleLength;
        double phaseOffset;
        float hold;
        float span;
        float duck;
        int32_t shape;
        float points[8];
    };
    Pump pumpOf(const PlainValues& plain, const HostBlock& block) const;
    static float rawPumpGain(const Pump& pump, int32_t frame);

    double sampleRate = 44100.0;
    double clockPosition = 0.0;
    float lastSmoothingMs = -1.0f;
    float pumpGain = 1.0f;
    float pumpCoef = 1.0f;
    float outputGain = 1.0f;
    float outputTarget = 1.0f;
    float outputCoef = 1.0f;
    float limiterMix = 1.0f;
    float limiterMixTarget = 1.0f;
    float limiterMixCoef = 1.0f;
    Limiter limiter;
};

}  // namespace reference
