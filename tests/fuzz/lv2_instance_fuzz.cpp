// SPDX-License-Identifier: MIT
// An LV2 host session replayed from the input, through the plug-in's lv2_descriptor: the
// instance made with or without a URID map and at any sample rate, then control values,
// runs of any length whose control port holds any bytes (the sequence's own size within
// the buffer, everything inside it as the input says) or a time:Position sequence built
// from the input, activation, and state saved and restored with any value and type or as
// a chunk built in the plug-in's layout. After every run the outputs are finite; AddressSanitizer
// stops any read outside the sequence's buffer, which is allocated at its exact size.
//
// The input is read in order, little-endian; what is missing at its end reads as zeros.
//   setup: u8 (bit 0: a URID map is offered; bit 1: no feature list at all; bits 2-3:
//          the rate, 44.1, 48 or 96 kHz, or 3: an f64 follows)
//   then operations, each a u8 (modulo 5) and its operands:
//   0 control:  u8 parameter, f32 value
//   1 run:      u16 frames (modulo 4097), u8 audio (low 2 bits: sine times an f32 gain,
//               16 f32 samples repeated, silence; bit 7: in place), u8 control port (0:
//               as before, 1: disconnected, 2: a new sequence of words: u16 words (modulo
//               512), u32 claimed size (cut to the words), one word for its type, then the
//               words; else a new sequence built from a block, see positionSequence)
//   2 save:     the state saved through the state interface
//   3 restore:  u8 value (modulo 5; 0: the saved one, 1: the saved one with one u16-placed
//               byte changed to a u8, 2: u16 length and that many bytes, 3: none), one word
//               for its type; 4: a chunk of the plug-in's layout built from a block
//               (tests/fuzz/structured_input.h), of type atom:Chunk. A restored unchanged
//               save saves again to the same bytes
//   4 activate: u8 (even: activate, odd: deactivate)
// A word is a u8 token: 0, a u32 follows; 1, a u8 follows (a size); 2 to 17, the URID of
// that entry of kUris; else 0. A block is a u16 length and that many bytes, read through
// FuzzedDataProvider.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include "effect/hollowtide.h"
#include "lv2/ports.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/lv2_atoms.h"
#include "tests/fuzz/structured_input.h"

namespace {

using fuzzing::kUriCount;
using fuzzing::UridMap;
using fuzzing::uridOf;

constexpr uint32_t kLongestRun = 4096;


using fuzzing::Input;

uint32_t word(Input& input)
{
    const auto token = input.take<uint8_t>();
    if (token == 0) return input.take<uint32_t>();
    if (token == 1) return input.take<uint8_t>();
    if (token - 2u < kUriCount) return token - 1u;
    return 0;
}

struct SavedState {
    std::vector<uint8_t> chunk;
    uint32_t type = 0;
};

LV2_State_Status store(LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t type, uint32_t)
{
    auto& saved = *static_cast<SavedState*>(handle);
    const auto* bytes = static_cast<const uint8_t*>(value);
    saved.chunk.assign(bytes, bytes + size);
    saved.type = type;
    return LV2_STATE_SUCCESS;
}

// What retrieve hands over: a buffer of exactly the value's size, or nothing.
struct Retrieved {
    std::unique_ptr<uint8_t[]> value;
    size_t size = 0;
    uint32_t type = 0;
    bool present = false;
};

const void* retrieve(LV2_State_Handle handle, uint32_t, size_t* size, uint32_t* type, uint32_t* flags)
{
    auto& retrieved = *static_cast<Retrieved*>(handle);
    if (!retrieved.present) return nullptr;
    *size = retrieved.size;
    *type = retrieved.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return retrieved.value.get();
}

class Session {
public:
    Session(Input& in, const LV2_Feature* const* features, double rate) : input(in)
    {
        handle = descriptor->instantiate(descriptor, rate, "", features);
        if (handle == nullptr) return;
        const HOLLOWTIDE table;
        layout = lv2::PortLayout::of(table);
        for (const rad::ParamInfo& info : table.params) controls.push_back(info.defaultValue);
        for (uint32_t i = 0; i < controls.size(); ++i) descriptor->connect_port(handle, layout.firstParameter + i, &controls[i]);
        descriptor->connect_port(handle, layout.latency, &latency);
        descriptor->connect_port(handle, layout.control, nullptr);
        state = static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    }
    ~Session()
    {
        if (handle != nullptr) descriptor->cleanup(handle);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool valid() const { return handle != nullptr && state != nullptr; }

    void step()
    {
        switch (input.take<uint8_t>() % 5) {
        case 0: {
            const auto parameter = input.take<uint8_t>() % controls.size();
            controls[parameter] = input.take<float>();
            break;
        }
        case 1: run(); break;
        case 2: state->save(handle, store, &saved, LV2_STATE_IS_POD, nullptr); break;
        case 3: restore(); break;
        default:
            if (input.take<uint8_t>() % 2 == 0) descriptor->activate(handle);
            else descriptor->deactivate(handle);
            break;
        }
    }

private:
    void run()
    {
        const uint32_t frames = input.take<uint16_t>() % (kLongestRun + 1);
        const auto audio = input.take<uint8_t>();
        fillInputs(audio & 3, frames);
        const bool inPlace = (audio & 0x80) != 0;
        descriptor->connect_port(handle, layout.firstAudioInput, left.data());
        descriptor->connect_port(handle, layout.firstAudioInput + 1, right.data());
        descriptor->connect_port(handle, layout.firstAudioOutput, inPlace ? left.data() : outLeft.data());
        descriptor->connect_port(handle, layout.firstAudioOutput + 1, inPlace ? right.data() : outRight.data());
        switch (input.take<uint8_t>()) {
        case 0: break;
        case 1: descriptor->connect_port(handle, layout.control, nullptr); break;
        case 2: descriptor->connect_port(handle, layout.control, newSequence()); break;
        default: descriptor->connect_port(handle, layout.control, builtSequence(frames)); break;
        }
        descriptor->run(handle, frames);
        const float* outputs[] = {inPlace ? left.data() : outLeft.data(), inPlace ? right.data() : outRight.data()};
        for (const float* output : outputs) {
            for (uint32_t n = 0; n < frames; ++n) {
                if (!std::isfinite(output[n])) std::abort();
            }
        }
        if (!std::isfinite(latency)) std::abort();
    }

    void fillInputs(int kind, uint32_t frames)
    {
        if (kind == 0) {
            const auto gain = input.take<float>();
            for (uint32_t n = 0; n < frames; ++n) {
                left[n] = gain * std::sin(0.01f * static_cast<float>(n));
                right[n] = -left[n];
            }
        } else if (kind == 1) {
            float pattern[16];
            for (float& sample : pattern) sample = input.take<float>();
            for (uint32_t n = 0; n < frames; ++n) {
                left[n] = pattern[n % 16];
                right[n] = pattern[(n + 5) % 16];
            }
        } else {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
        }
    }

    // The header, its size claimed by the input but within the buffer, then the words.
    void* newSequence()
    {
        const uint32_t words = input.take<uint16_t>() % 512;
        const uint32_t bodyBytes = words * 4;
        const uint32_t claimed = std::min(input.take<uint32_t>(), bodyBytes);
        sequence = std::make_unique<uint8_t[]>(sizeof(LV2_Atom) + bodyBytes);
        const LV2_Atom header = {claimed, word(input)};
        std::memcpy(sequence.get(), &header, sizeof header);
        for (uint32_t i = 0; i < words; ++i) {
            const uint32_t value = word(input);
            std::memcpy(sequence.get() + sizeof(LV2_Atom) + 4 * i, &value, sizeof value);
        }
        return sequence.get();
    }

    void* builtSequence(uint32_t frames)
    {
        const std::vector<uint8_t> block = input.takeBlock();
        FuzzedDataProvider blockInput(block.data(), block.size());
        const std::vector<uint8_t> built = fuzzing::positionSequence(blockInput, frames);
        sequence = std::make_unique<uint8_t[]>(built.size());
        std::copy(built.begin(), built.end(), sequence.get());
        return sequence.get();
    }

    void restore()
    {
        Retrieved retrieved;
        const auto source = input.take<uint8_t>() % 5;
        std::vector<uint8_t> value = saved.chunk;
        if (source == 1 && !value.empty()) value[input.take<uint16_t>() % value.size()] = input.take<uint8_t>();
        if (source == 2) {
            value.resize(input.take<uint16_t>());
            for (uint8_t& byte : value) byte = input.take<uint8_t>();
        }
        if (source == 4) {
            const std::vector<uint8_t> block = input.takeBlock();
            FuzzedDataProvider blockInput(block.data(), block.size());
            value = fuzzing::stateChunk(blockInput);
        }
        retrieved.present = source != 3;
        retrieved.size = value.size();
        retrieved.value = std::make_unique<uint8_t[]>(value.size());
        std::copy(value.begin(), value.end(), retrieved.value.get());
        retrieved.type = source == 4 ? uridOf(LV2_ATOM__Chunk) : word(input);
        const LV2_State_Status status = state->restore(handle, retrieve, &retrieved, 0, nullptr);
        if (source == 0 && status == LV2_STATE_SUCCESS) {
            const std::vector<uint8_t> restored = saved.chunk;
            state->save(handle, store, &saved, LV2_STATE_IS_POD, nullptr);
            if (saved.chunk != restored) std::abort();
        }
    }

    Input& input;
    const LV2_Descriptor* descriptor = lv2_descriptor(0);
    LV2_Handle handle = nullptr;
    const LV2_State_Interface* state = nullptr;
    lv2::PortLayout layout = {};
    std::vector<float> controls;
    float latency = 0.0f;
    std::vector<float> left = std::vector<float>(kLongestRun), right = std::vector<float>(kLongestRun);
    std::vector<float> outLeft = std::vector<float>(kLongestRun), outRight = std::vector<float>(kLongestRun);
    std::unique_ptr<uint8_t[]> sequence;
    SavedState saved;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    const auto setup = input.take<uint8_t>();
    const double rates[] = {44100.0, 48000.0, 96000.0};
    const int rateChoice = (setup >> 2) & 3;
    const double rate = rateChoice < 3 ? rates[rateChoice] : input.take<double>();
    UridMap urids;
    const LV2_Feature mapFeature = {LV2_URID__map, &urids.map};
    const LV2_Feature unknownFeature = {"urn:example:unknown", nullptr};
    const LV2_Feature* withMap[] = {&unknownFeature, &mapFeature, nullptr};
    const LV2_Feature* withoutMap[] = {&unknownFeature, nullptr};
    const LV2_Feature* const* features = (setup & 2) != 0 ? nullptr : (setup & 1) != 0 ? withMap : withoutMap;

    Session session(input, features, rate);
    if (!session.valid()) return 0;
    while (!input.empty()) session.step();
    return 0;
}
