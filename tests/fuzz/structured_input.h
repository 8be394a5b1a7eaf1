// SPDX-License-Identifier: MIT
// Inputs built from the fuzz input rather than taken as raw bytes, so that a fuzzer reaches
// the code behind their checks in seconds: numbers that hosts and users send (whole
// numbers, the ends of a range, NaN and infinities), and state chunks of HOLLOW TIDE's
// layout ("MPCP", version, count, then per entry a length-prefixed id, the plain and the
// normalized value, then the extra state's size and bytes) whose ids are the plug-in's own
// and whose every field may lie, and program files that hold them.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "effect/hollowtide.h"

namespace fuzzing {

// A number of the kind that reaches a plug-in: mostly whole or small, sometimes one of the
// values that break arithmetic, sometimes any bits.
inline double interestingNumber(FuzzedDataProvider& input, double low = -1000.0, double high = 1000.0)
{
    constexpr double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   -0.0,
                                   std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::lowest(),
                                   1e30,
                                   -1e30,
                                   static_cast<double>(std::numeric_limits<int64_t>::max())};
    switch (input.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
    case 1:
    case 2: return input.ConsumeIntegralInRange<int>(-8, 127);
    case 3: return input.PickValueInArray(kSpecial);
    case 4: return input.ConsumeBool() ? low : high;
    case 5: return input.ConsumeFloatingPointInRange<double>(low, high);
    default: return input.ConsumeFloatingPoint<double>();
    }
}

inline void appendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void appendF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

// A count or size as written, or a lie about it.
inline uint32_t maybeLying(FuzzedDataProvider& input, uint32_t truth)
{
    switch (input.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return truth + input.ConsumeIntegralInRange<uint32_t>(1, 3);
    case 1: return truth - input.ConsumeIntegralInRange<uint32_t>(1, 3);
    case 2: return input.ConsumeIntegral<uint32_t>();
    default: return truth;
    }
}

inline std::vector<uint8_t> stateChunk(FuzzedDataProvider& input)
{
    static const HOLLOWTIDE effect;
    const std::vector<rad::ParamInfo>& params = effect.params;
    std::vector<uint8_t> chunk = {'M', 'P', 'C', 'P'};
    if (input.ConsumeIntegralInRange<int>(0, 15) == 0) chunk[input.ConsumeIntegralInRange<size_t>(0, 3)] ^= 0x20;
    const uint32_t versions[] = {2, 1, 0, 3};
    const uint32_t version = input.ConsumeBool() ? 2 : input.PickValueInArray(versions);
    appendU32(chunk, version);
    const auto entries = input.ConsumeIntegralInRange<uint32_t>(0, 2 * static_cast<uint32_t>(params.size()));
    appendU32(chunk, maybeLying(input, entries));
    for (uint32_t n = 0; n < entries; ++n) {
        // Mostly the plug-in's parameters in its own order, as it writes them.
        const rad::ParamInfo& param = input.ConsumeIntegralInRange<int>(0, 7) == 0
                                          ? params[input.ConsumeIntegralInRange<size_t>(0, params.size() - 1)]
                                          : params[n % params.size()];
        const std::string id = input.ConsumeIntegralInRange<int>(0, 15) != 0 ? param.id : input.ConsumeRandomLengthString(12);
        const uint32_t idLength = input.ConsumeIntegralInRange<int>(0, 15) == 0 ? input.ConsumeIntegral<uint8_t>()
                                                                                : static_cast<uint32_t>(id.size());
        chunk.push_back(static_cast<uint8_t>(idLength));
        chunk.insert(chunk.end(), id.begin(), id.end());
        const float plain = static_cast<float>(interestingNumber(input, static_cast<double>(param.min), static_cast<double>(param.max)));
        appendF32(chunk, plain);
        if (version >= 2)
            appendF32(chunk, input.ConsumeBool() ? param.toNormalized(plain)
                                                 : static_cast<float>(interestingNumber(input, 0.0, 1.0)));
    }
    const std::vector<uint8_t> extra = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 64));
    appendU32(chunk, maybeLying(input, static_cast<uint32_t>(extra.size())));
    chunk.insert(chunk.end(), extra.begin(), extra.end());
    if (input.ConsumeIntegralInRange<int>(0, 15) == 0) chunk.resize(input.ConsumeIntegralInRange<size_t>(0, chunk.size()));
    return chunk;
}

inline void appendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A program file: 'CcnK', a size, 'FPCh' with a chunk of the plug-in's layout or 'FxCk'
// with values, for HOLLOW TIDE's id or another, each field now and then a lie.
inline std::vector<uint8_t> programFile(FuzzedDataProvider& input)
{
    const char* const kinds[] = {"FPCh", "FxCk", "FBCh", "FxBk", "Junk"};
    const bool chunkKind = input.ConsumeBool();
    const char* kind = input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.PickValueInArray(kinds) : chunkKind ? "FPCh" : "FxCk";
    std::vector<uint8_t> content;
    const std::vector<uint8_t> chunk = chunkKind ? stateChunk(input) : std::vector<uint8_t>{};
    const auto values = input.ConsumeIntegralInRange<uint32_t>(0, 40);
    if (chunkKind) {
        appendBigEndian(content, maybeLying(input, static_cast<uint32_t>(chunk.size())));
        content.insert(content.end(), chunk.begin(), chunk.end());
    } else {
        for (uint32_t n = 0; n < values; ++n) {
            const float value = static_cast<float>(interestingNumber(input, 0.0, 1.0));
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            appendBigEndian(content, bits);
        }
    }
    std::vector<uint8_t> file = {'C', 'c', 'n', 'K'};
    appendBigEndian(file, maybeLying(input, static_cast<uint32_t>(56 + content.size() - 8)));
    file.insert(file.end(), kind, kind + 4);
    appendBigEndian(file, 1);
    appendBigEndian(file, input.ConsumeBool() ? 0x4C763154 : input.ConsumeIntegral<uint32_t>());  // 'Lv1T'
    appendBigEndian(file, input.ConsumeIntegral<uint32_t>());
    appendBigEndian(file, chunkKind ? input.ConsumeIntegral<uint32_t>() : maybeLying(input, values));
    std::vector<uint8_t> name = input.ConsumeBytes<uint8_t>(28);
    name.resize(28);
    file.insert(file.end(), name.begin(), name.end());
    file.insert(file.end(), content.begin(), content.end());
    if (input.ConsumeIntegralInRange<int>(0, 15) == 0) file.resize(input.ConsumeIntegralInRange<size_t>(0, file.size()));
    return file;
}

}  // namespace fuzzing
