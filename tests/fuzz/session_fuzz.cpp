// SPDX-License-Identifier: MIT
// A host session replayed from the input: dispatcher requests with any opcode, index and
// value (against buffers of the documented sizes), parameter writes, time info of any
// content, state chunks built in the plug-in's layout (tests/fuzz/structured_input.h),
// and blocks of any length and samples. After every block the output is finite,
// and where the limiter is fully on and settled no sample passes its ceiling.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/structured_input.h"

namespace {

// Decodes the fuzz input into a sequence of operations on one plug-in session until the bytes run
// out. Each pass of the loop picks a dispatcher request, a parameter write, new time info, a mains
// switch or an audio block, then checks that the parameter values are still normalized. The sample
// rate, the frame count and the limiter watch live across passes: requests and parameter writes
// refresh the watch, and blocks move the frame count on. A failed check calls std::abort, which
// the fuzzer reports as a crash.
constexpr int32_t kLongestBlock = 4096;

void randomTime(FuzzedDataProvider& input, reliability::HostState& host)
{
    host.hasTransport = input.ConsumeBool();
    vst2::VstTimeInfo& time = host.time;
    time.flags = input.ConsumeIntegral<int32_t>();
    time.ppqPos = fuzzing::interestingNumber(input);
    time.tempo = fuzzing::interestingNumber(input);
    time.barStartPos = fuzzing::interestingNumber(input);
    time.cycleStartPos = fuzzing::interestingNumber(input);
    time.cycleEndPos = fuzzing::interestingNumber(input);
    time.samplePos = fuzzing::interestingNumber(input);
    time.timeSigNumerator = input.ConsumeIntegral<int32_t>();
    time.timeSigDenominator = input.ConsumeIntegral<int32_t>();
}

// One dispatcher request, each pointer argument a buffer of the size the request uses.
void request(FuzzedDataProvider& input, reliability::Session& session, double& rate)
{
    const auto opcode = input.ConsumeIntegralInRange<int32_t>(-1, 81);
    // Half the draws stay near the real parameter indices, 0 to 22, with a few misses on either
    // side; the rest can be any 32-bit number.
    const auto index = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-2, 25) : input.ConsumeIntegral<int32_t>();
    const intptr_t value = input.ConsumeBool() ? input.ConsumeIntegralInRange<intptr_t>(-2, 9000) : input.ConsumeIntegral<intptr_t>();
    const float opt = input.ConsumeFloatingPoint<float>();
    // Zeroed so that a request which writes nothing leaves null pointers and empty text behind,
    // and aligned so that a pointer or a record can be stored at its start.
    alignas(16) uint8_t buffer[512] = {};
    switch (opcode) {
    case vst2::effClose:
    case vst2::effMainsChanged:
        return;  // the session's own lifetime; switching on runs below
    case vst2::effSetSampleRate:
        session.dispatch(opcode, index, value, buffer, opt);
        // Keeps the caller's rate equal to the one just sent, because the watch is refreshed with
        // it right after this request.
        rate = static_cast<double>(opt);
        return;
    case vst2::effSetChunk: {
        // ConsumeBytes returns fewer bytes than asked when the input runs short, so the length
        // passed on comes from the vector. The random value drawn above would let the plug-in read
        // past the end.
        const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 600));
        session.dispatch(opcode, index, static_cast<intptr_t>(bytes.size()), const_cast<uint8_t*>(bytes.data()));
        return;
    }
    case vst2::effGetChunk:
    case vst2::effVendorSpecific:
        break;  // a pointer variable, or room for the largest vendor record
    case vst2::effCanDo:
    case vst2::effString2Parameter: {
        const std::string text = input.ConsumeRandomLengthString(64);
        session.dispatch(opcode, index, value, const_cast<char*>(text.c_str()), opt);
        return;
    }
    case vst2::effProcessEvents: {
        vst2::VstMidiEvent events[4] = {};
        // A local event list with room for four pointers. All four are set below whatever
        // numEvents says, so a count from 0 to 4 never reaches an unset one.
        struct {
            int32_t numEvents;
            intptr_t reserved;
            vst2::VstEvent* events[4];
        } list = {input.ConsumeIntegralInRange<int32_t>(0, 4), 0, {}};
        for (int e = 0; e < 4; ++e) {
            events[e].type = input.ConsumeIntegralInRange<int32_t>(0, 7);
            events[e].byteSize = sizeof(vst2::VstMidiEvent);
            events[e].deltaFrames = input.ConsumeIntegral<int32_t>();
            for (char& byte : events[e].midiData) byte = static_cast<char>(input.ConsumeIntegral<uint8_t>());
            list.events[e] = reinterpret_cast<vst2::VstEvent*>(&events[e]);
        }
        session.dispatch(opcode, index, value, &list, opt);
        return;
    }
    default:
        break;
    }
    // One draw in eight passes a null pointer. Once the input is used up the draw gives its lower
    // bound, 0, so the pointer is then null.
    session.dispatch(opcode, index, value, input.ConsumeIntegralInRange<int>(0, 7) == 0 ? nullptr : buffer, opt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    reliability::Session session(VSTPluginMain);
    double rate = 44100.0;
    reliability::LimiterWatch watch;
    uint64_t frame = 0;
    std::vector<float> left(kLongestBlock), right(kLongestBlock);
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            request(input, session, rate);
            watch.refresh(session, frame, rate);
            break;
        case 1:
            session.set(input.ConsumeIntegralInRange<int32_t>(-1, reliability::kNumParams), input.ConsumeFloatingPoint<float>());
            watch.refresh(session, frame, rate);
            break;
        case 2:
            randomTime(input, session.host);
            break;
        case 3:
            session.dispatch(vst2::effMainsChanged, 0, input.ConsumeBool() ? 1 : 0);
            break;
        case 4: {
            // A project's state, loaded as hosts load it.
            std::vector<uint8_t> chunk = fuzzing::stateChunk(input);
            session.dispatch(vst2::effSetChunk, input.ConsumeBool() ? 1 : 0, static_cast<intptr_t>(chunk.size()), chunk.data());
            watch.refresh(session, frame, rate);
            break;
        }
        default: {
            const auto frames = input.ConsumeIntegralInRange<int32_t>(1, kLongestBlock);
            const bool loud = input.ConsumeBool();
            for (int32_t n = 0; n < frames; ++n) {
                const auto i = static_cast<size_t>(n);
                left[i] = loud ? input.ConsumeFloatingPoint<float>() : input.ConsumeFloatingPointInRange<float>(-4.0f, 4.0f);
                right[i] = input.ConsumeFloatingPointInRange<float>(-2.0f, 2.0f);
            }
            float peak = 0.0f;
            for (int32_t n = 0; n < frames; ++n) {
                const auto i = static_cast<size_t>(n);
                peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            }
            watch.heard(peak, frame + static_cast<uint64_t>(frames));
            // Past hot input the bound is only what the soak has measured: not for a fuzzer.
            const bool settled = watch.settled(frame) && !watch.afterHotInput(frame);
            float* channels[2] = {left.data(), right.data()};
            session.process(channels, channels, frames);
            for (int32_t n = 0; n < frames; ++n) {
                const auto i = static_cast<size_t>(n);
                if (!std::isfinite(left[i]) || !std::isfinite(right[i])) std::abort();
                if (settled && (!watch.holds(left[i], frame) || !watch.holds(right[i], frame))) std::abort();
            }
            frame += static_cast<uint64_t>(frames);
            break;
        }
        }
        fuzzing::expectNormalizedValues(session);
    }
    return 0;
}
