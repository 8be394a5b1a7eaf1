// SPDX-License-Identifier: MIT
// Microbenchmarks of the effect's processing per frame: whole blocks of several sizes, and
// the pump's loop and the limiter's on their own, with a playing transport and loud
// noise so that the pump and the limiter both work.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "effect/hollowtide.h"
#include "framework/flush_to_zero.h"

namespace {

// Times the audio path at three depths: the whole effect, single loops taken from hostFrameLoops,
// and the sort of the MIDI queue. The loop benchmarks call the table directly and so leave out the
// block handling around it. Setup stays outside the timed part, while the pump's gain, the
// limiter's state and the song position carry over from one iteration to the next. Rates count
// frames, except for the sort, where one item is one whole sort.
constexpr double kRate = 48000.0;
constexpr double kTempo = 128.0;

// The fixed seed repeats the same samples in every run, and each channel gets a seed of its own.
// Peaks come close to 2.0, about 6 dB above full scale.
std::vector<float> noise(size_t frames, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> sample(-2.0f, 2.0f);
    std::vector<float> out(frames);
    for (float& s : out) s = sample(generator);
    return out;
}

// Sets no buffer pointers: effectProcess adds them before it calls process, while pump only hands
// the context to beginPumpBlock.
rad::ProcessContext playing(int32_t frames)
{
    rad::ProcessContext context;
    context.numInputs = 2;
    context.numOutputs = 2;
    context.numSamples = frames;
    context.sampleRate = kRate;
    context.hasTransport = true;
    context.isPlaying = true;
    context.ppqValid = true;
    context.tempoValid = true;
    context.tempo = kTempo;
    return context;
}

void effectProcess(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    HOLLOWTIDE effect;
    effect.setParameterPlain(hollowtide::kThreshold, -12.0f);
    effect.prepare(kRate, frames);
    std::vector<float> left = noise(static_cast<size_t>(frames), 1), right = noise(static_cast<size_t>(frames), 2);
    std::vector<float> outLeft(left.size()), outRight(left.size());
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    rad::ProcessContext context = playing(frames);
    context.inputs = inputs;
    context.outputs = outputs;

    const rad::FlushToZeroScope flushToZero;
    // Quarter notes per block: 512 frames give 512 × 128 / (48000 × 60), about 0.0228. Added after
    // each block, it moves the pump through its cycle as a running host would.
    const double step = frames * kTempo / (kRate * 60.0);
    for (auto _ : state) {
        effect.process(context);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
        context.ppqPosition += step;
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

// The pump loop and the limiter loop that the effect chunk runs, on their own.
void pump(benchmark::State& state)
{
    HOLLOWTIDE effect;
    effect.prepare(kRate, hollowtide::kMaxChunk);
    rad::ProcessContext context = playing(hollowtide::kMaxChunk);
    // Must come after prepare and before beginPumpBlock: it works out the pump's settings and the
    // smoothing coefficient that the timed loop reads.
    effect.refreshSettings();
    const hollowtide::PumpBlock block = effect.beginPumpBlock(context);
    const hollowtide::FrameLoops& loops = hollowtide::hostFrameLoops();
    float gains[hollowtide::kMaxChunk];
    float gain = 1.0f;
    int32_t first = 0;
    for (auto _ : state) {
        gain = loops.pumpTrack(block, gain, effect.chunk.pumpCoef, first, hollowtide::kMaxChunk, gains);
        benchmark::DoNotOptimize(gains);
        // Wraps after one second, which keeps the index from overflowing in a long run. A quarter
        // note lasts 22500 frames here, so the range spans a little over two cycles of the default
        // rate.
        first = (first + hollowtide::kMaxChunk) % 48000;
    }
    state.SetItemsProcessed(state.iterations() * hollowtide::kMaxChunk);
}

void limiter(benchmark::State& state)
{
    hollowtide::W1Limiter limiter = {};
    limiter.reset();
    limiter.configure(-12.0f, -1.0f, 120.0f, kRate);
    const std::vector<float> left = noise(hollowtide::kMaxChunk, 3), right = noise(hollowtide::kMaxChunk, 4);
    float outLeft[hollowtide::kMaxChunk], outRight[hollowtide::kMaxChunk];
    const hollowtide::FrameLoops& loops = hollowtide::hostFrameLoops();
    // One value is enough because the call says the mix has settled; 1 selects the limited signal
    // alone.
    const float limited = 1.0f;
    const rad::FlushToZeroScope flushToZero;
    for (auto _ : state) {
        loops.limitChunk(limiter, &limited, true, left.data(), right.data(), outLeft, outRight, hollowtide::kMaxChunk);
        benchmark::DoNotOptimize(outLeft);
    }
    state.SetItemsProcessed(state.iterations() * hollowtide::kMaxChunk);
}

// The block driver's sort of a full MIDI input queue that arrived in reverse order.
void midiSortOf1024Reversed(benchmark::State& state)
{
    HOLLOWTIDE effect;
    for (auto _ : state) {
        // The sort leaves the queue in order, so each iteration empties and refills it with the
        // clock stopped. The first argument falls from kMaxMidiEvents to 1.
        state.PauseTiming();
        effect.midiInputCount = 0;
        for (int32_t i = 0; i < rad::kMaxMidiEvents; ++i) effect.queueMidiInput(rad::kMaxMidiEvents - i, 0x90, 60, 90);
        state.ResumeTiming();
        effect.prepareMidiInput(256);
        benchmark::DoNotOptimize(effect.midiInput);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// One frame is below kFrameByFrameChunk (8) and takes the frame-by-frame path; the larger sizes
// show how the cost per block spreads over more frames.
BENCHMARK(effectProcess)->Arg(1)->Arg(32)->Arg(128)->Arg(512)->Arg(4096);
BENCHMARK(pump);
BENCHMARK(limiter);
BENCHMARK(midiSortOf1024Reversed);
