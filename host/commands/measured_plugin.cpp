// SPDX-License-Identifier: MIT
#include "host/commands/measured_plugin.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "host/loading/plugin_text.h"

namespace measuring {
namespace {

// One transport for the whole process: every plug-in hears the same playing host.
vst2::VstTimeInfo transport = {};

// Answers the version and the time, and 0 to every other request. The time is a pointer to the
// shared transport itself, so a plug-in that asks sees the position that Buffers::advance() last
// wrote.
intptr_t hostCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    switch (opcode) {
    case vst2::audioMasterVersion:
        return 2400;
    case vst2::audioMasterGetTime:
        return reinterpret_cast<intptr_t>(&transport);
    default:
        return 0;
    }
}

// Ignores case. "th" counts only as the whole name, since as a part it would also match "Width" or
// "Depth".
bool namesAThreshold(const std::string& name)
{
    std::string lower = name;
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which bytes outside ASCII have where char is signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("thresh") != std::string::npos || lower == "th";
}

}  // namespace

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

// Switches the effect off while it still exists: the members go after this body, first instance,
// then library, in reverse order of declaration. After a failed open() effect is null and nothing
// is sent.
Plugin::~Plugin()
{
    if (effect != nullptr) effect->dispatcher(effect, vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
}

bool Plugin::open(const std::string& path, int32_t maxBlock, std::string& error)
{
    // Set before the effect is made, since a plug-in may ask for the time while it is being
    // created. The positions are left alone: a plug-in opened later starts where advance() has
    // brought them.
    transport.sampleRate = kSampleRate;
    transport.tempo = kTempo;
    transport.timeSigNumerator = 4;
    transport.timeSigDenominator = 4;
    transport.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                      vst2::kVstTimeSigValid;
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole path
    // becomes the name.
    name = path.substr(path.find_last_of('/') + 1);
    try {
        library = std::make_unique<host::PluginLibrary>(path);
    } catch (const host::LoadError& failure) {
        error = failure.what();
        return false;
    }
    instance = std::make_unique<host::LoadedEffect>(library->entry(), hostCallback);
    effect = instance->get();
    if (effect == nullptr || effect->magic != vst2::kEffectMagic || effect->processReplacing == nullptr) {
        error = "no VST 2.x effect with processReplacing";
        if (effect != nullptr) instance->abandon();
        // Null again on each refusal, so that the destructor sends nothing to an effect that was
        // never switched on.
        effect = nullptr;
        return false;
    }
    if (effect->numInputs < 2 || effect->numOutputs < 2) {
        error = "not a stereo effect";
        effect = nullptr;
        return false;
    }
    // The order matters: the effect is opened first, told its rate and block size while still off,
    // and only then switched on, as VST 2 plug-ins size their buffers by these values.
    instance->dispatch(vst2::effOpen);
    instance->dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    instance->dispatch(vst2::effSetBlockSize, 0, maxBlock);
    instance->dispatch(vst2::effMainsChanged, 0, 1);
    return true;
}

// Needs a successful open(). A VST 2 effect shows only the text of its current value, so each of
// 1001 values is set in turn and its display read back. For a linear range from -60 to 0 dB with
// one decimal and a wish of -20, 0.666 is the first value to show "-20.0" and is kept; 0.667 shows
// the same but is not nearer.
int Plugin::setThreshold(float thresholdDb)
{
    int set = 0;
    for (int32_t index = 0; index < effect->numParams; ++index) {
        const std::string parameterName = host::askText(
            [&](void* buffer) { effect->dispatcher(effect, vst2::effGetParamName, index, 0, buffer, 0.0f); },
            host::kParameterTextLength);
        if (!namesAThreshold(parameterName)) continue;
        // Search the normalized range for the value whose display is nearest the wish.
        float best = effect->getParameter(effect, index);
        // A display that reads as "-inf" has an infinite distance, which is not below this start,
        // so it is never chosen.
        float bestDistance = INFINITY;
        for (int step = 0; step <= 1000; ++step) {
            const float value = static_cast<float>(step) / 1000.0f;
            effect->setParameter(effect, index, value);
            const std::string display = host::askText(
                [&](void* buffer) { effect->dispatcher(effect, vst2::effGetParamDisplay, index, 0, buffer, 0.0f); },
                host::kParameterTextLength);
            char* end = nullptr;
            const float shown = std::strtof(display.c_str(), &end);
            // No number at the start of the text, such as "Off": the value is passed over.
            if (end == display.c_str()) continue;
            const float distance = std::fabs(shown - thresholdDb);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = value;
            }
        }
        // The search leaves the parameter at 1.0, so the best value has to be set again. If no
        // display read as a number, this restores the value from before the search, and the
        // parameter is counted all the same.
        effect->setParameter(effect, index, best);
        ++set;
    }
    return set;
}

void Plugin::process(float** in, float** out, int32_t frames)
{
    effect->processReplacing(effect, in, out, frames);
}

// in and out point into this object's own vectors, which are declared before them and so already
// have their storage here. The vectors must not be resized afterwards.
Buffers::Buffers(Signal kind, int32_t frames)
    : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)), outLeft(static_cast<size_t>(frames)),
      outRight(static_cast<size_t>(frames)), in{left.data(), right.data()}, out{outLeft.data(), outRight.data()},
      signal(kind)
{
    // The fixed seed gives each run the same noise, so that timings of different runs compare like
    // with like.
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
            // 0.0576 radians a frame is about 440 Hz at 48 kHz; the amplitude of 0.01 is 40 dB
            // below full scale.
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

// Moves the shared transport, which process() leaves alone, and then the decay; the other signals
// repeat the same samples in each block.
void Buffers::advance(int32_t frames)
{
    // In quarter notes: 512 frames at 120 BPM and 48 kHz are 512 * 120 / 2880000, about 0.0213,
    // and 24000 frames make one beat.
    transport.ppqPos += frames * kTempo / (kSampleRate * 60.0);
    transport.samplePos += frames;
    if (signal != Signal::Decay) return;
    // Falls by 60 dB a second, on to zero: flushed below the smallest normal float, as a
    // host that flushes denormals leaves it, so that this host's own multiplies of
    // denormals take no time from the plug-in measured. In steps, four samples at a time:
    // this host's own work is timed with the plug-in's.
    framesSinceFall += frames;
    // With blocks of 512 frames, every fourth call gets past this line.
    if (framesSinceFall < kDecayStepFrames) return;
    typedef float FourSamples __attribute__((vector_size(16)));
    typedef int32_t FourBits __attribute__((vector_size(16)));
    constexpr int32_t kSmallestNormalBits = 0x00800000;
    // The factor follows the frames that really passed, so the rate of fall does not depend on the
    // block size: 2048 frames give 0.001 to the power 0.0427, about 0.745.
    const float fall = std::pow(0.001f, static_cast<float>(framesSinceFall) / static_cast<float>(kSampleRate));
    framesSinceFall = 0;
    const auto fallen = [fall](FourSamples samples) {
        const FourBits bits = reinterpret_cast<FourBits>(samples * fall);
        // Masking with INT32_MAX drops the sign, and the bits of positive floats order as integers
        // do. The comparison gives all ones or all zeros in each lane, so the AND keeps a sample
        // whole or makes it +0.
        return reinterpret_cast<FourSamples>(bits & ((bits & INT32_MAX) >= kSmallestNormalBits));
    };
    for (std::vector<float>* channel : {&left, &right}) {
        float* samples = channel->data();
        size_t n = 0;
        for (; n + 4 <= channel->size(); n += 4) {
            FourSamples four;
            // Copied with memcpy because the vector type expects 16-byte alignment, which an
            // offset into a float array need not have.
            std::memcpy(&four, samples + n, sizeof four);
            four = fallen(four);
            std::memcpy(samples + n, &four, sizeof four);
        }
        // The last one to three samples go through the same arithmetic in lane 0, with the other
        // lanes zero.
        for (; n < channel->size(); ++n) samples[n] = fallen(FourSamples{samples[n]})[0];
    }
}

}  // namespace measuring
