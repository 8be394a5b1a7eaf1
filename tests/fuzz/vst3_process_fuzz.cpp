// SPDX-License-Identifier: MIT
// Any bytes as a VST 3 host's calls: blocks of any length with parameter changes and a
// process context of any fields, missing buffers, states in pieces, controller edits and
// texts, new setups. Every block's audio stays finite, the controller's values normalized,
// and the state saved at the end loads into a new instance to the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/vst3/linked_plugin.h"

namespace {

using namespace vst3_testing;

// Two of the four draws land in 0 to 24: the 23 ids whose values the fuzz loop checks, and two
// just past them. The others send 1000 or any 32-bit id.
ParamID anyId(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return 1000;
    case 1:
        return input.ConsumeIntegral<ParamID>();
    default:
        return input.ConsumeIntegralInRange<ParamID>(0, 24);
    }
}

void processBlock(LinkedPlugin& plugin, FuzzedDataProvider& input)
{
    // Zero and negative lengths are sent on purpose; the sample check below then runs no pass, so
    // its casts to size_t never see a negative index.
    const int32_t frames = input.ConsumeIntegralInRange(-2, 512);
    ParameterChanges changes;
    const int queues = input.ConsumeIntegralInRange(0, 6);
    for (int q = 0; q < queues; ++q) {
        // One id serves the whole queue, but a later queue may draw the same id again. Offsets are
        // not sorted and may be negative or lie past the block: a 10-frame block can get a point
        // at 400.
        const ParamID id = anyId(input);
        const int points = input.ConsumeIntegralInRange(0, 5);
        for (int p = 0; p < points; ++p) {
            const int32_t offset = input.ConsumeBool() ? input.ConsumeIntegral<int32_t>() : input.ConsumeIntegralInRange(0, 512);
            // ConsumeFloatingPoint spans the finite range of double, so values far outside 0 to 1
            // arrive here, but never NaN or infinity.
            changes.add(id, offset, input.ConsumeBool() ? input.ConsumeFloatingPoint<double>()
                                                         : input.ConsumeProbability<double>());
        }
    }
    ProcessContext context = {};
    const bool withContext = input.ConsumeBool();
    if (withContext) {
        context.state = input.ConsumeIntegral<uint32_t>();
        context.tempo = input.ConsumeFloatingPoint<double>();
        context.projectTimeMusic = input.ConsumeFloatingPoint<double>();
        context.barPositionMusic = input.ConsumeFloatingPoint<double>();
        context.timeSigNumerator = input.ConsumeIntegral<int32_t>();
        context.timeSigDenominator = input.ConsumeIntegral<int32_t>();
        context.projectTimeSamples = input.ConsumeIntegral<int64_t>();
    }
    plugin.process(frames, &changes, withContext ? &context : nullptr);
    for (int32_t n = 0; n < frames; ++n) {
        if (!std::isfinite(plugin.outLeft[static_cast<size_t>(n)]) || !std::isfinite(plugin.outRight[static_cast<size_t>(n)])) {
            std::abort();
        }
    }
}

std::vector<uint8_t> savedState(LinkedPlugin& plugin)
{
    MemoryStream stream;
    if (plugin.component->getState(&stream) != kResultOk) std::abort();
    return stream.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    LinkedPlugin plugin;
    if (plugin.component == nullptr) std::abort();
    // Each pass takes at least one byte for its choice, so the loop ends. If the bytes run out
    // within a step, integer draws give the low end of their range: a block would then have -2
    // frames.
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0:
            processBlock(plugin, input);
            break;
        case 1:
        // The result of either call is ignored, since refusing these bytes is allowed. Only one
        // side gets the state, so component and controller may hold different values afterwards.
        case 2: {
            const bool component = input.ConsumeBool();
            const int32_t piece = input.ConsumeIntegralInRange(0, 16);
            MemoryStream stream(input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 400)), piece);
            if (component) plugin.component->setState(&stream);
            else plugin.controller->setComponentState(&stream);
            break;
        }
        case 3:
            plugin.controller->setParamNormalized(anyId(input), input.ConsumeFloatingPoint<double>());
            break;
        case 4: {
            const ParamID id = anyId(input);
            String128 text = {};
            plugin.controller->getParamStringByValue(id, input.ConsumeFloatingPoint<double>(), text);
            std::u16string typed = utf16Of(input.ConsumeRandomLengthString(40));
            ParamValue value = 0.0;
            // The range test is negated as a whole so that NaN, which fails both comparisons,
            // aborts too.
            if (plugin.controller->getParamValueByString(id, typed.data(), value) == kResultOk &&
                !(value >= 0.0 && value <= 1.0)) {
                std::abort();
            }
            break;
        }
        default: {
            // Braces evaluate the draws left to right, so an input always replays alike. The block
            // size given here does not limit processBlock, which still sends up to 512 frames.
            ProcessSetup setup{kRealtime, kSample32, input.ConsumeIntegralInRange(-1, 4096),
                               input.ConsumeFloatingPoint<double>()};
            plugin.processor->setupProcessing(setup);
            plugin.component->setActive(input.ConsumeBool() ? 1 : 0);
            break;
        }
        }
        for (ParamID id = 0; id < 23; ++id) {
            const double value = plugin.controller->getParamNormalized(id);
            if (!(value >= 0.0 && value <= 1.0)) std::abort();
        }
    }
    const std::vector<uint8_t> saved = savedState(plugin);
    LinkedPlugin again;
    MemoryStream stream(saved);
    // The order matters: the new instance must load the state before it is saved again for the
    // comparison.
    if (again.component->setState(&stream) != kResultOk || savedState(again) != saved) std::abort();
    return 0;
}
