// SPDX-License-Identifier: MIT
// time:Position events, as hosts send them and as they should not, through lv2_descriptor
// in short runs: an instance with a URID map at 48 kHz, then runs of 0 to 64 frames, each
// with a sequence built from the input (tests/fuzz/lv2_atoms.h). The runs are short so
// that many positions are read per second; after each run the outputs are finite.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include "effect/hollowtide.h"
#include "lv2/ports.h"
#include "tests/fuzz/lv2_atoms.h"

namespace {

constexpr uint32_t kLongestRun = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const HOLLOWTIDE table;
    static const lv2::PortLayout layout = lv2::PortLayout::of(table);
    FuzzedDataProvider input(data, size);
    fuzzing::UridMap urids;
    const LV2_Feature mapFeature = {LV2_URID__map, &urids.map};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    const LV2_Descriptor* descriptor = lv2_descriptor(0);
    LV2_Handle handle = descriptor->instantiate(descriptor, 48000.0, "", features);
    if (handle == nullptr) std::abort();
    std::vector<float> controls;
    for (const rad::ParamInfo& info : table.params) controls.push_back(info.defaultValue);
    for (uint32_t i = 0; i < controls.size(); ++i) descriptor->connect_port(handle, layout.firstParameter + i, &controls[i]);
    float latency = 0.0f;
    descriptor->connect_port(handle, layout.latency, &latency);
    std::array<float, kLongestRun> left{}, right{}, outLeft{}, outRight{};
    for (uint32_t n = 0; n < kLongestRun; ++n) {
        left[n] = 0.5f * std::sin(0.05f * static_cast<float>(n));
        right[n] = -left[n];
    }
    descriptor->connect_port(handle, layout.firstAudioInput, left.data());
    descriptor->connect_port(handle, layout.firstAudioInput + 1, right.data());
    descriptor->connect_port(handle, layout.firstAudioOutput, outLeft.data());
    descriptor->connect_port(handle, layout.firstAudioOutput + 1, outRight.data());
    descriptor->activate(handle);
    while (input.remaining_bytes() > 0) {
        const uint32_t frames = input.ConsumeIntegralInRange<uint32_t>(0, kLongestRun);
        std::vector<uint8_t> sequence = fuzzing::positionSequence(input, frames);
        descriptor->connect_port(handle, layout.control, sequence.data());
        descriptor->run(handle, frames);
        for (const auto* output : {&outLeft, &outRight})
            if (!std::all_of(output->begin(), output->begin() + frames, [](float sample) { return std::isfinite(sample); }))
                std::abort();
    }
    descriptor->deactivate(handle);
    descriptor->cleanup(handle);
    return 0;
}
