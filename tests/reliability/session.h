// SPDX-License-Identifier: MIT
// The plug-in driven as a host drives it, for the reliability suite and the fuzz targets:
// an instance behind its effect record, a host that answers the time request from a
// record of its own without allocating, random automation and transport from a seed, and
// a watch on the limiter's ceiling.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "vst2/interface.h"

namespace reliability {

constexpr int32_t kNumParams = 23;
constexpr int32_t kLimiterOn = 11;
constexpr int32_t kThreshold = 12;
constexpr int32_t kCeiling = 13;
constexpr int32_t kLatency = 64;
// The limiter may pass its ceiling by up to about 3.1e-4 of it right after a sudden peak.
constexpr double kCeilingTolerance = 5e-4;
// That bound holds for inputs up to 12 dB over full scale. Hotter input, up to the ±32
// the effect clamps to, driven hard into the limiter, has been seen to pass the ceiling by
// 1.03e-3 of it after the pump's recovery: such stretches are held to a wider bound.
constexpr float kHottestBoundedInput = 4.0f;
constexpr double kHotInputCeilingTolerance = 1.5e-3;

using Entry = vst2::AEffect* (*)(vst2::HostCallback);

struct HostState {
    vst2::VstTimeInfo time = {};
    bool hasTransport = true;
};

// Finds its state through the record's user field, which belongs to the host.
inline intptr_t hostCallback(vst2::AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float)
{
    if (opcode == vst2::audioMasterVersion) return 2400;
    if (opcode != vst2::audioMasterGetTime || effect == nullptr || effect->user == nullptr) return 0;
    auto* host = static_cast<HostState*>(effect->user);
    return host->hasTransport ? reinterpret_cast<intptr_t>(&host->time) : 0;
}

class Session {
public:
    explicit Session(Entry entry) : effect(entry != nullptr ? entry(hostCallback) : nullptr)
    {
        if (effect != nullptr) effect->user = &host;
    }
    ~Session() { close(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void close()
    {
        if (effect != nullptr) effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // What a host does before its first block.
    void start(float rate, int32_t blockSize)
    {
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(vst2::effSetBlockSize, 0, blockSize);
        dispatch(vst2::effMainsChanged, 0, 1);
    }

    void set(int32_t index, float value) { effect->setParameter(effect, index, value); }
    float get(int32_t index) { return effect->getParameter(effect, index); }

    std::vector<uint32_t> valueBits()
    {
        std::vector<uint32_t> bits(kNumParams);
        for (int32_t i = 0; i < kNumParams; ++i) {
            const float value = get(i);
            std::memcpy(&bits[static_cast<size_t>(i)], &value, sizeof value);
        }
        return bits;
    }

    std::vector<uint8_t> chunk()
    {
        void* data = nullptr;
        const intptr_t size = dispatch(vst2::effGetChunk, 0, 0, &data);
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }

    bool load(const std::vector<uint8_t>& bytes)
    {
        return dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(bytes.size()), const_cast<uint8_t*>(bytes.data())) ==
               1;
    }

    void process(float** inputs, float** outputs, int32_t frames)
    {
        effect->processReplacing(effect, inputs, outputs, frames);
    }

    vst2::AEffect* effect;
    HostState host;
};

// Whether the limiter is fully on with constant scales, and so holds its ceiling: the
// switch on, threshold and ceiling untouched, for long enough that the crossfade and the
// scales' glide (0.001 per frame) have arrived, and the 64 delayed frames have passed.
class LimiterWatch {
public:
    // After anything that may have changed the limiter's settings.
    void refresh(Session& session, uint64_t frame, double rate)
    {
        const float nowLimiter = session.get(kLimiterOn), nowThreshold = session.get(kThreshold),
                    nowCeiling = session.get(kCeiling);
        if (nowLimiter == limiter && nowThreshold == threshold && nowCeiling == ceiling && rate == sampleRate) {
            return;
        }
        limiter = nowLimiter;
        threshold = nowThreshold;
        ceiling = nowCeiling;
        sampleRate = rate;
        lastChange = frame;
    }

    // Before a block that starts at frame and ends before end, with its input's peak.
    void heard(float peak, uint64_t end)
    {
        if (!(peak <= kHottestBoundedInput)) lastHotInput = end;
    }

    // The limiter is on and its settings have stood still long enough for its glides and
    // sums to settle.
    bool settled(uint64_t frame) const
    {
        if (!(sampleRate > 0.0 && sampleRate < 1e7) || frame < lastChange) return false;
        return limiter >= 0.5f && static_cast<double>(frame - lastChange) >= settleFrames();
    }

    // Whether the input has been hotter than kHottestBoundedInput since the settling time
    // before frame.
    bool afterHotInput(uint64_t frame) const
    {
        return lastHotInput != kNever && static_cast<double>(frame) < static_cast<double>(lastHotInput) + settleFrames();
    }

    double ceilingGain() const
    {
        const float decibels = fmaf(ceiling, 12.0f, -12.0f);
        return std::pow(10.0, static_cast<double>(decibels) * 0.05);
    }

    // A sample of a settled block that starts at frame.
    bool holds(float sample, uint64_t frame) const
    {
        const double tolerance = afterHotInput(frame) ? kHotInputCeilingTolerance : kCeilingTolerance;
        return static_cast<double>(std::fabs(sample)) <= ceilingGain() * (1.0 + tolerance);
    }

private:
    float limiter = 1.0f;
    float threshold = 1.0f;
    float ceiling = 11.0f / 12.0f;
    double sampleRate = 44100.0;
    uint64_t lastChange = 0;
    static constexpr uint64_t kNever = UINT64_MAX;
    uint64_t lastHotInput = kNever;

    double settleFrames() const { return 30000.0 + 0.1 * sampleRate; }
};

// Host behaviour from a seed: the same seed gives the same session on every target
// (only integer arithmetic decides).
class RandomHost {
public:
    explicit RandomHost(uint64_t seed, bool hostileTime) : generator(seed), hostile(hostileTime) {}

    uint64_t next() { return generator(); }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }

    // A few parameters per block; the limiter's own rarely, so that it settles between.
    void automate(Session& session, LimiterWatch& watch, uint64_t frame, double rate)
    {
        const uint32_t changes = below(4);
        bool limiterTouched = false;
        for (uint32_t c = 0; c < changes; ++c) {
            auto index = static_cast<int32_t>(below(kNumParams));
            if (index == kLimiterOn || index == kThreshold || index == kCeiling) {
                if (below(200) != 0) continue;
                limiterTouched = true;
            }
            session.set(index, unit());
        }
        if (limiterTouched) watch.refresh(session, frame, rate);
    }

    void transport(HostState& host, int32_t frames, double rate)
    {
        vst2::VstTimeInfo& time = host.time;
        const uint32_t event = below(1000);
        if (event < 5) {
            playing = !playing;
        } else if (event < 10) {
            tempo = 40.0 + below(2000) * 0.1;
        } else if (event < 15) {
            position = below(100000) * 0.25;
        }
        host.hasTransport = event != 20;
        time.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstBarsValid | vst2::kVstTimeSigValid |
                     (playing ? vst2::kVstTransportPlaying : 0) | (event < 100 ? vst2::kVstCyclePosValid : 0);
        time.tempo = tempo;
        time.ppqPos = position;
        time.barStartPos = std::floor(position / 4.0) * 4.0;
        time.cycleStartPos = 0.0;
        time.cycleEndPos = 16.0;
        time.samplePos = position * 60.0 / tempo * rate;
        time.sampleRate = rate;
        time.timeSigNumerator = 4;
        time.timeSigDenominator = 4;
        if (hostile && event >= 990) spoil(time);
        if (playing) position += frames * tempo / (rate * 60.0);
    }

private:
    // One field of the time info at a value no sane host sends.
    void spoil(vst2::VstTimeInfo& time)
    {
        const double values[] = {1e308, -1e308, std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                 0.0, -1.0, 4.9e-324, 1e15};
        const double value = values[below(sizeof values / sizeof values[0])];
        switch (below(7)) {
        case 0: time.ppqPos = value; break;
        case 1: time.tempo = value; break;
        case 2: time.barStartPos = value; break;
        case 3: time.samplePos = value; break;
        case 4: time.cycleStartPos = value; break;
        case 5: time.cycleEndPos = value; break;
        default: time.timeSigNumerator = static_cast<int32_t>(next()); time.timeSigDenominator = static_cast<int32_t>(next()); break;
        }
    }

    std::mt19937_64 generator;
    bool hostile;
    bool playing = true;
    double tempo = 120.0;
    double position = 0.0;
};

}  // namespace reliability
