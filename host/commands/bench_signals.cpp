// SPDX-License-Identifier: MIT
#include "host/commands/bench_signals.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <random>

namespace measuring {

bool namesAThreshold(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("thresh") != std::string::npos || lower == "th";
}

bool parseSignal(const std::string& name, Signal& signal)
{
    if (name == "noise") signal = Signal::Noise;
    else if (name == "tone") signal = Signal::QuietTone;
    else if (name == "silence") signal = Signal::Silence;
    else if (name == "decay") signal = Signal::Decay;
    else if (name == "hot") signal = Signal::Hot;
    else if (name == "denormal") signal = Signal::Denormal;
    else return false;
    return true;
}

SignalBuffers::SignalBuffers(Signal kind, int32_t frames)
    : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)), outLeft(static_cast<size_t>(frames)),
      outRight(static_cast<size_t>(frames)), in{left.data(), right.data()}, out{outLeft.data(), outRight.data()},
      signal(kind)
{
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> full(-1.0f, 1.0f);
    for (size_t n = 0; n < left.size(); ++n) {
        switch (signal) {
        case Signal::Noise:
        case Signal::Decay:
            left[n] = full(generator);
            right[n] = full(generator);
            break;
        case Signal::QuietTone:
            left[n] = right[n] = 0.01f * std::sin(static_cast<float>(n) * 0.0576f);
            break;
        case Signal::Silence:
            left[n] = right[n] = 0.0f;
            break;
        case Signal::Hot:
            // Noise 18 dB over full scale: the limiter works on every frame.
            left[n] = 8.0f * full(generator);
            right[n] = 8.0f * full(generator);
            break;
        case Signal::Denormal:
            // Noise of subnormal samples only.
            left[n] = 1e-39f * full(generator);
            right[n] = 1e-39f * full(generator);
            break;
        }
    }
}

void SignalBuffers::advance(int32_t frames)
{
    if (signal != Signal::Decay) return;
    // Falls by 60 dB a second, on to zero: flushed below the smallest normal float, as a
    // host that flushes denormals leaves it, so that this host's own multiplies of
    // denormals take no time from the plug-in measured. In steps, four samples at a time:
    // this host's own work is timed with the plug-in's.
    framesSinceFall += frames;
    if (framesSinceFall < kDecayStepFrames) return;
    typedef float FourSamples __attribute__((vector_size(16)));
    typedef int32_t FourBits __attribute__((vector_size(16)));
    constexpr int32_t kSmallestNormalBits = 0x00800000;
    const float fall = std::pow(0.001f, static_cast<float>(framesSinceFall) / static_cast<float>(kSampleRate));
    framesSinceFall = 0;
    const auto fallen = [fall](FourSamples samples) {
        const FourBits bits = reinterpret_cast<FourBits>(samples * fall);
        return reinterpret_cast<FourSamples>(bits & ((bits & INT32_MAX) >= kSmallestNormalBits));
    };
    for (std::vector<float>* channel : {&left, &right}) {
        float* samples = channel->data();
        size_t n = 0;
        for (; n + 4 <= channel->size(); n += 4) {
            FourSamples four;
            std::memcpy(&four, samples + n, sizeof four);
            four = fallen(four);
            std::memcpy(samples + n, &four, sizeof four);
        }
        for (; n < channel->size(); ++n) samples[n] = fallen(FourSamples{samples[n]})[0];
    }
}

}  // namespace measuring
