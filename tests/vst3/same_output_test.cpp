// SPDX-License-Identifier: MIT
// One varied session rendered through the VST 3 bundle and through the VST 2.x library:
// blocks of 1 and 7 frames among long ones, changes inside blocks (at their first frame,
// between frames and at their end), fractional tempos, a start in the middle of the song,
// playing and stopped, factory presets chosen. The VST 2.x host is handed the same values
// at the frames where the VST 3 changes lie, with the position the VST 3 host's context
// gives for that frame: the two outputs are the same bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "effect/factory_presets.h"
#include "effect/hollowtide.h"
#include "tests/support/fake_host.h"
#include "tests/support/plugin_library.h"
#include "tests/vst3/vst3_host.h"
#include "tests/support/same_bits.h"
#include "vst2/program_file/program_file.h"

namespace {

using testing_support::expectSameBits;

using namespace vst3_testing;
using testing_support::FakeHost;

constexpr double kSampleRate = 48000.0;
constexpr ParamID kProgramChange = 1000;

struct Change {
    int32_t offset;
    ParamID id;
    double normalized;
};

struct Block {
    int32_t frames;
    bool transport;
    bool playing;
    double tempo;
    double ppq;  // at the block's first frame
    std::vector<Change> changes;
};

uint32_t nextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Long and short blocks; the transport absent, then stopped with the own clock running,
// then playing from bar 9 and a half at fractional tempos, stopped and playing again.
std::vector<Block> session()
{
    const HOLLOWTIDE table;
    const int32_t sizes[] = {512, 1, 1, 7, 7, 300, 1024, 64, 7, 1, 333, 7, 7, 7, 1, 200};
    const int32_t automated[] = {hollowtide::kDepth,     hollowtide::kRate,    hollowtide::kShape,
                                 hollowtide::kHold,      hollowtide::kPhase,   hollowtide::kSmoothing,
                                 hollowtide::kOutput,    hollowtide::kMix,     hollowtide::kThreshold,
                                 hollowtide::kRelease,   hollowtide::kPoint1 + 2, hollowtide::kLimiter};
    std::vector<Block> blocks;
    uint32_t random = 2024u;
    double ppq = 37.5;
    int32_t program = 0;
    for (int32_t n = 0; n < 160; ++n) {
        Block block{sizes[n % std::size(sizes)], n >= 8, n >= 30 && (n < 90 || n >= 110), 0.0, ppq, {}};
        block.tempo = n < 60 ? 123.456 : 97.3;
        if (n == 0) {
            block.changes.push_back({0, hollowtide::kRunStopped, 1.0});
            block.changes.push_back({0, hollowtide::kDepth, 0.9});
        }
        // Changes at random frames of the block, its first and its end among them.
        const int32_t count = static_cast<int32_t>(nextRandom(random) % 4);
        for (int32_t c = 0; c < count; ++c) {
            const int32_t where = static_cast<int32_t>(nextRandom(random) % 3);
            const int32_t offset = where == 0   ? 0
                                   : where == 1 ? block.frames
                                                : static_cast<int32_t>(nextRandom(random) % (block.frames + 1));
            const int32_t index = automated[nextRandom(random) % std::size(automated)];
            const rad::ParamInfo& info = table.params[static_cast<size_t>(index)];
            double value = static_cast<double>(nextRandom(random) % 1001) / 1000.0;
            const double steps = static_cast<double>(info.max - info.min);
            if (info.kind == rad::ParamKind::Choice) value = std::round(value * steps) / steps;
            block.changes.push_back({offset, static_cast<ParamID>(index), static_cast<double>(static_cast<float>(value))});
        }
        if (n % 37 == 20) {
            program = (program + 5) % static_cast<int32_t>(std::size(hollowtide::kFactoryPresets));
            const int32_t offset = static_cast<int32_t>(nextRandom(random) % (block.frames + 1));
            block.changes.push_back({offset, kProgramChange, program / 12.0});
        }
        // In frame order, those of one frame as they came (a sort by insertion, which keeps them so).
        for (size_t i = 1; i < block.changes.size(); ++i) {
            for (size_t j = i; j > 0 && block.changes[j - 1].offset > block.changes[j].offset; --j) {
                std::swap(block.changes[j - 1], block.changes[j]);
            }
        }
        if (block.playing) ppq += block.frames * block.tempo / (60.0 * kSampleRate);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

struct Signal {
    std::vector<float> left, right;
};

Signal input(size_t frames)
{
    Signal in{std::vector<float>(frames), std::vector<float>(frames)};
    uint32_t state = 777u;
    for (size_t n = 0; n < frames; ++n) {
        const float noise = static_cast<float>(nextRandom(state)) / 16777216.0f - 0.5f;
        in.left[n] = 1.3f * std::sin(0.011f * static_cast<float>(n)) + noise;
        in.right[n] = 0.8f * std::sin(0.027f * static_cast<float>(n)) - noise;
    }
    return in;
}

size_t totalFrames(const std::vector<Block>& blocks)
{
    size_t total = 0;
    for (const Block& block : blocks) total += static_cast<size_t>(block.frames);
    return total;
}

ProcessContext contextOf(const Block& block)
{
    ProcessContext context = {};
    context.state = (block.playing ? uint32_t{ProcessContext::kPlaying} : 0u) | ProcessContext::kTempoValid |
                    ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
                    ProcessContext::kTimeSigValid;
    context.sampleRate = kSampleRate;
    context.tempo = block.tempo;
    context.projectTimeMusic = block.ppq;
    context.barPositionMusic = std::floor(block.ppq / 4.0) * 4.0 + 4.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    return context;
}

// In place, the input is copied into the output buffers and those are given as both, as
// Ardour gives them.
Signal renderVst3(const std::vector<Block>& blocks, const Signal& in, bool inPlace = false)
{
    Module module;
    Plugin plugin(module);
    Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    if (!plugin.valid()) return out;
    plugin.start(kSampleRate, 1024);
    size_t at = 0;
    for (const Block& block : blocks) {
        ParameterChanges changes;
        for (const Change& change : block.changes) changes.add(change.id, change.offset, change.normalized);
        ProcessContext context = contextOf(block);
        const Signal& source = inPlace ? out : in;
        if (inPlace) {
            std::copy_n(in.left.begin() + static_cast<std::ptrdiff_t>(at), block.frames, out.left.begin() + static_cast<std::ptrdiff_t>(at));
            std::copy_n(in.right.begin() + static_cast<std::ptrdiff_t>(at), block.frames, out.right.begin() + static_cast<std::ptrdiff_t>(at));
        }
        EXPECT_EQ(plugin.process(source.left.data() + at, source.right.data() + at, out.left.data() + at,
                                 out.right.data() + at, block.frames, &changes, block.transport ? &context : nullptr),
                  kResultOk);
        at += static_cast<size_t>(block.frames);
    }
    return out;
}

std::vector<std::vector<uint8_t>> factoryChunks()
{
    std::vector<std::vector<uint8_t>> chunks;
    for (const hollowtide::FactoryPreset& preset : hollowtide::kFactoryPresets) {
        const std::string path = std::string(HOLLOWTIDE_PRESETS_DIR) + "/" + std::string(preset.fileStem) + ".fxp";
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        chunks.push_back(vst2::readProgramFile(bytes.data(), bytes.size()).chunk);
    }
    return chunks;
}

// The VST 2.x host renders each block in the spans between the frames of its changes,
// each change applied before the span it starts: values by setParameter, a preset by its
// program file's chunk.
Signal renderVst2(const std::vector<Block>& blocks, const Signal& in)
{
    const std::vector<std::vector<uint8_t>> chunks = factoryChunks();
    FakeHost host;
    testing_support::PluginLibrary library;
    testing_support::LoadedEffect effect(library, FakeHost::callback);
    Signal out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    if (effect.get() == nullptr) return out;
    effect.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    effect.dispatch(vst2::effSetBlockSize, 0, 1024);
    effect.dispatch(vst2::effMainsChanged, 0, 1);
    size_t at = 0;
    for (const Block& block : blocks) {
        const auto span = [&](int32_t start, int32_t frames) {
            host.hasTransport = block.transport;
            host.timeInfo.flags = (block.playing ? vst2::kVstTransportPlaying : 0) | vst2::kVstTempoValid |
                                  vst2::kVstPpqPosValid | vst2::kVstTimeSigValid;
            host.timeInfo.tempo = block.tempo;
            host.timeInfo.ppqPos = block.playing ? block.ppq + start * block.tempo / (60.0 * kSampleRate) : block.ppq;
            host.timeInfo.timeSigNumerator = 4;
            host.timeInfo.timeSigDenominator = 4;
            float* inputs[2] = {const_cast<float*>(in.left.data()) + at + start,
                                const_cast<float*>(in.right.data()) + at + start};
            float* outputs[2] = {out.left.data() + at + start, out.right.data() + at + start};
            effect->processReplacing(effect.get(), inputs, outputs, frames);
        };
        size_t next = 0;
        int32_t done = 0;
        for (;;) {
            for (; next < block.changes.size() && block.changes[next].offset <= done; ++next) {
                const Change& change = block.changes[next];
                if (change.id != kProgramChange) {
                    effect->setParameter(effect.get(), static_cast<int32_t>(change.id), static_cast<float>(change.normalized));
                    continue;
                }
                const auto chosen = static_cast<int32_t>(std::lround(change.normalized * 12.0));
                std::vector<uint8_t> chunk = chunks[static_cast<size_t>(chosen)];
                effect.dispatch(vst2::effSetChunk, 1, static_cast<intptr_t>(chunk.size()), chunk.data());
            }
            if (done == block.frames) break;
            const int32_t until = next < block.changes.size() ? block.changes[next].offset : block.frames;
            span(done, until - done);
            done = until;
        }
        at += static_cast<size_t>(block.frames);
    }
    return out;
}

TEST(Vst3SameOutput, Vst3AndVst2RenderTheSameSessionBitForBit)
{
    const std::vector<Block> blocks = session();
    const Signal in = input(totalFrames(blocks));
    const Signal vst3 = renderVst3(blocks, in);
    const Signal vst2 = renderVst2(blocks, in);
    expectSameBits(vst3.left, vst2.left, "left");
    expectSameBits(vst3.right, vst2.right, "right");

    // The session is no trivial one: the pump and the limiter have shaped it.
    double difference = 0.0;
    for (size_t n = 64; n < in.left.size(); ++n) difference += static_cast<double>(std::fabs(vst3.left[n] - in.left[n - 64]));
    EXPECT_GT(difference / static_cast<double>(in.left.size()), 0.05);
}

TEST(Vst3SameOutput, InPlaceBuffersRenderWhatSeparateOnesRender)
{
    const std::vector<Block> blocks = session();
    const Signal in = input(totalFrames(blocks));
    const Signal separate = renderVst3(blocks, in);
    const Signal inPlace = renderVst3(blocks, in, true);
    expectSameBits(inPlace.left, separate.left, "left");
    expectSameBits(inPlace.right, separate.right, "right");
}

}  // namespace
