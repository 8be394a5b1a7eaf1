// SPDX-License-Identifier: MIT
#include "host/commands/demo_loop.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// A minor seventh around A3; the right channel is detuned a little for width.
constexpr double kChord[] = {220.0, 261.63, 329.63, 392.0};
constexpr double kDetuneRight = 1.003;
constexpr double kChordLevel = 0.11;
constexpr double kKickLevel = 0.45;
constexpr double kFadeSeconds = 0.01;

double chordSample(double t, double detune)
{
    double sum = 0.0;
    for (double frequency : kChord) {
        const double phase = kTwoPi * frequency * detune * t;
        // A soft, organ-like tone: the fundamental with two weaker harmonics.
        sum += std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
    }
    return kChordLevel * sum;
}

// A pitch-swept sine with a fast decay; its phase is the integral of the sweep.
double kickSample(double t)
{
    constexpr double low = 45.0, sweep = 110.0, sweepTime = 0.03, decay = 0.18;
    const double phase = kTwoPi * (low * t + sweep * sweepTime * (1.0 - std::exp(-t / sweepTime)));
    return kKickLevel * std::exp(-t / decay) * std::sin(phase);
}

}  // namespace

std::vector<float> demoLoop(double sampleRate, int bars)
{
    const double secondsPerBeat = 60.0 / kDemoTempo;
    const size_t frames = static_cast<size_t>(std::lround(bars * 4 * secondsPerBeat * sampleRate));
    const double length = static_cast<double>(frames) / sampleRate;
    std::vector<float> samples(2 * frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        const double t = static_cast<double>(frame) / sampleRate;
        const double sinceBeat = std::fmod(t, secondsPerBeat);
        const double fade = std::min({1.0, t / kFadeSeconds, (length - t) / kFadeSeconds});
        const double kick = kickSample(sinceBeat);
        samples[2 * frame] = static_cast<float>(fade * (chordSample(t, 1.0) + kick));
        samples[2 * frame + 1] = static_cast<float>(fade * (chordSample(t, kDetuneRight) + kick));
    }
    return samples;
}

}  // namespace host
