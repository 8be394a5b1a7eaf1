#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "effect/hollowtide.h"
#include "framework/flush_to_zero.h"

namespace {

// A playing transport and loud noise, so that the pump and the limiter both work.
void effectProcess(benchmark::State& state)
{
    const auto frames = static_cast<int32_t>(state.range(0));
    HOLLOWTIDE effect;
    effect.setParameterPlain(hollowtide::kThreshold, -12.0f);
    effect.prepare(48000.0, frames);

    std::mt19937 generator(1);
    std::uniform_real_distribution<float> sample(-2.0f, 2.0f);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (size_t n = 0; n < left.size(); ++n) {
        left[n] = sample(generator);
        right[n] = sample(generator);
    }
    std::vector<float> outLeft(left.size()), outRight(left.size());
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    rad::ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = 2;
    context.numOutputs = 2;
    context.numSamples = frames;
    context.sampleRate = 48000.0;
    context.hasTransport = true;
    context.isPlaying = true;
    context.ppqValid = true;
    context.tempoValid = true;
    context.tempo = 128.0;

    const rad::FlushToZeroScope flushToZero;
    const double step = frames * 128.0 / (48000.0 * 60.0);
    for (auto _ : state) {
        effect.process(context);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
        context.ppqPosition += step;
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

}  // namespace

BENCHMARK(effectProcess)->Arg(128)->Arg(512);
